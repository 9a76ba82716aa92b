// Character offsets of the editor as screen readers receive them: counts from
// the start of long UTF-8 documents, and the offsets carried by the text and
// caret events of typing at the end of such a document.

#include "testenv.h"

#include "documents/editor.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QKeyEvent>

using namespace tavrel;

namespace {

// Each line holds one-, two-, three- and four-byte characters.
QByteArray mixedText(int lines, const QByteArray &lineEnd = "\n")
{
    QByteArray out;
    for (int i = 0; i < lines; ++i)
        out += "ligne " + QByteArray::number(i) + " \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 fin" + lineEnd;
    return out;
}

// Characters before byte position `pos` (a position inside a character
// counts the characters before that one).
long charactersBefore(const QByteArray &utf8, long pos)
{
    while (pos > 0 && pos < utf8.size() && (uchar(utf8.at(pos)) & 0xC0) == 0x80)
        --pos;
    return long(QString::fromUtf8(utf8.left(pos)).toUcs4().size());
}

long countFromStart(Editor &editor, long pos)
{
    return editor.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, 0ul, pos);
}

// A key as the window delivers it (QTest only types ASCII).
void typeKey(Editor &editor, Qt::Key key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&editor, &release);
}

} // namespace

class TestEditorAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void countsFromStart_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<long>>("positions");
        const QByteArray lf = mixedText(20000);
        const QByteArray crlf = mixedText(20000, "\r\n");
        QByteArray oneLine = mixedText(8000, " ");
        QTest::newRow("short lines") << lf
                                     << QList<long>{0, 5, 70000, 100001, 100002, 100003, 400000, lf.size() - 1, lf.size()};
        QTest::newRow("CR LF") << crlf << QList<long>{70000, 300001, crlf.size() - 2, crlf.size()};
        QTest::newRow("one long line") << oneLine << QList<long>{65537, 200003, oneLine.size()};
        QTest::newRow("short document") << mixedText(3) << QList<long>{0, 17, 40};
    }

    void countsFromStart()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<long>, positions);
        Editor editor;
        editor.loadText(text, TextFormat{});
        for (long pos : positions)
            QCOMPARE(countFromStart(editor, pos), charactersBefore(text, pos));
        QCOMPARE(countFromStart(editor, text.size() + 1000), charactersBefore(text, text.size()));
    }

    // The counts follow the text after edits made anywhere, undo included.
    void countsFollowEdits()
    {
        QByteArray text = mixedText(20000);
        Editor editor;
        editor.loadText(text, TextFormat{});
        QCOMPARE(countFromStart(editor, text.size()), charactersBefore(text, text.size()));
        // The long count went through Scintilla's line index.
        QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_GETLINECHARACTERINDEX)
                & QsciScintillaBase::SC_LINECHARACTERINDEX_UTF32);

        const QByteArray added = "\xC3\xA0\n\xF0\x9F\x98\x80x\r\n";
        editor.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 10ul, added.constData());
        text.insert(10, added);
        QCOMPARE(countFromStart(editor, text.size()), charactersBefore(text, text.size()));
        QCOMPARE(countFromStart(editor, 250001), charactersBefore(text, 250001));

        editor.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, 300000ul, 5000l);
        text.remove(300000, 5000);
        QCOMPARE(countFromStart(editor, text.size()), charactersBefore(text, text.size()));

        editor.undo();
        editor.undo();
        const QByteArray original = mixedText(20000);
        QCOMPARE(editor.textBytes(), original);
        QCOMPARE(countFromStart(editor, original.size()), charactersBefore(original, original.size()));
    }

    // What a screen reader reads after typing and erasing at the end: the
    // editor's accessible text, whose offsets are characters.
    void typingAtTheEndKeepsCharacterOffsets()
    {
        const QByteArray text = mixedText(20000);
        const int characters = int(charactersBefore(text, text.size()));
        Editor editor;
        editor.loadText(text, TextFormat{});
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);

        typeKey(editor, Qt::Key_Eacute, QStringLiteral("é"));
        typeKey(editor, Qt::Key_Z, QStringLiteral("z"));
        QTest::keyClick(&editor, Qt::Key_Backspace);
        typeKey(editor, Qt::Key_Z, QStringLiteral("z"));
        editor.viewport()->repaint();
        QCOMPARE(editor.textBytes(), text + "\xC3\xA9z");

        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&editor);
        QVERIFY(iface && iface->textInterface());
        QAccessibleTextInterface *textInterface = iface->textInterface();
        QCOMPARE(textInterface->characterCount(), characters + 2);
        QCOMPARE(textInterface->cursorPosition(), characters + 2);
        QCOMPARE(textInterface->text(characters - 4, characters + 2), QStringLiteral("fin\néz"));

        textInterface->setCursorPosition(characters - 4);
        QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), long(text.size() - 4));
        textInterface->setSelection(0, characters, characters + 1);
        QCOMPARE(editor.selectedText(), QStringLiteral("é"));
    }
};

TAVREL_TEST_MAIN(TestEditorAccessibility)
#include "tst_editoraccessibility.moc"
