/*
 * Exercises the insertion commands insertText, wrapSelection and PrefixerSelection on a bare
 * QsciScintilla, together with undoEdit, redoEdit and adaptLineEnds. One table gives, for each
 * row, the start text, a selection in byte offsets, the operation and the expected text with its
 * collapsed caret. That same table also drives the undo and redo test. init creates a fresh UTF-8
 * editor with LF line ends before each test, and cleanup deletes it. Other tests cover document
 * line ends, empty input, an embedded NUL, read-only or null editors, and keyboard focus.
 */
#include "testenv.h"

#include "editing/editcommands.h"
#include "editing/insertion.h"

#include <Qsci/qsciscintilla.h>

#include <QLineEdit>
#include <QVBoxLayout>

using namespace tavrel;

namespace {

// Test data stores these values as int columns, and run switches on them.
enum Op { InsertOp, WrapOp, PrefixOp };

// Sends a message that takes no arguments and returns its raw result; used here for positions and
// lengths.
long sci(QsciScintilla &editor, unsigned int message)
{
    return editor.SendScintilla(message);
}

// Selection as (anchor, caret) in bytes of the document.
QPair<long, long> selection(QsciScintilla &editor)
{
    return {sci(editor, QsciScintillaBase::SCI_GETANCHOR), sci(editor, QsciScintillaBase::SCI_GETCURRENTPOS)};
}

// SCI_SETSEL takes the anchor first and the caret second, so a caret below the anchor gives a
// backwards selection.
void select(QsciScintilla &editor, long anchor, long caret)
{
    editor.SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

// second is read only by WrapOp, as the closing text.
void run(QsciScintilla *editor, int op, const QString &first, const QString &second)
{
    switch (op) {
    case InsertOp:
        insertText(editor, first);
        break;
    case WrapOp:
        wrapSelection(editor, first, second);
        break;
    case PrefixOp:
        PrefixerSelection(editor, first);
        break;
    }
}

} // namespace

class TestInsertion : public QObject
{
    Q_OBJECT

private:
    QsciScintilla *m_editor = nullptr;

private slots:
    void init()
    {
        m_editor = new QsciScintilla;
        // In UTF-8 mode positions count UTF-8 bytes, which the "accents" row relies on.
        m_editor->setUtf8(true);
        // With LF line ends, the "\n" in the inserted texts of the table is kept as written.
        m_editor->setEolMode(QsciScintilla::EolUnix);
    }
    void cleanup() { delete m_editor; }

    void operations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caretAfter");

        // caretAfter is the byte offset where the caret ends up, with no selection left: inserting
        // 4 bytes at 3 gives 7.
        QTest::newRow("inserer au curseur") << "abcdef" << 3 << 3 << int(InsertOp) << "<br>" << "" << "abc<br>def" << 7;
        // The text goes after the end of the selection instead of replacing it: "abc" stays and
        // the caret lands at 3+4=7.
        QTest::newRow("inserer apres la selection") << "abc" << 0 << 3 << int(InsertOp) << "<br>" << "" << "abc<br>" << 7;
        // With anchor 5 and caret 2, the insertion still goes after the higher end, 5, and the
        // caret lands at 5+4=9.
        QTest::newRow("inserer apres une selection a rebours")
            << "x abc y" << 5 << 2 << int(InsertOp) << "<br>" << "" << "x abc<br> y" << 9;
        // With no selection both tags are inserted, and the caret lands after the closing tag at
        // 3+4=7.
        QTest::newRow("entourer sans selection") << "" << 0 << 0 << int(WrapOp) << "<b>" << "</b>" << "<b></b>" << 7;
        // The caret ends after "</b>": 2 + 3 + 3 + 4 = 12.
        QTest::newRow("entourer la selection")
            << "x abc y" << 2 << 5 << int(WrapOp) << "<b>" << "</b>" << "x <b>abc</b> y" << 12;
        QTest::newRow("entourer sur plusieurs lignes")
            << "abc" << 0 << 3 << int(WrapOp) << "/*\n" << "\n*/" << "/*\nabc\n*/" << 9;
        QTest::newRow("prefixer la selection") << "abc" << 0 << 3 << int(PrefixOp) << "//" << "" << "//abc" << 5;
        // The prefix is added once, at the start of the selection, not on every line, so the caret
        // lands at 8+2=10.
        QTest::newRow("prefixer plusieurs lignes une fois")
            << "l1\nl2\nl3" << 0 << 8 << int(PrefixOp) << "//" << "" << "//l1\nl2\nl3" << 10;
        // With no selection the prefix goes in at the caret, which moves past it to 1+1=2.
        QTest::newRow("prefixer sans selection") << "abc" << 1 << 1 << int(PrefixOp) << "#" << "" << "a#bc" << 2;
        // The opening tag is 30 bytes, plus 3 line breaks and the 7-byte closing tag, which puts
        // the caret at 40.
        QTest::newRow("texte de plusieurs lignes")
            << "" << 0 << 0 << int(InsertOp) << "<form method=\"POST\" action=\"\">\n\n\n</form>" << ""
            << "<form method=\"POST\" action=\"\">\n\n\n</form>" << 40;
        // "été" is 5 bytes: positions are bytes in the editor.
        QTest::newRow("accents") << "été" << 0 << 5 << int(WrapOp) << "<i>" << "</i>" << "<i>été</i>" << 12;
    }

    void operations()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(int, op);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        QFETCH(int, caretAfter);

        m_editor->setText(text);
        // Clearing the modified flag first means the later isModified check proves the operation
        // itself changed the document.
        m_editor->setModified(false);
        select(*m_editor, anchor, caret);
        run(m_editor, op, first, second);

        QCOMPARE(m_editor->text(), expected);
        // Both ends of the selection must sit at caretAfter, so no text stays selected.
        QCOMPARE(selection(*m_editor), qMakePair(long(caretAfter), long(caretAfter)));
        QVERIFY(m_editor->isModified());
    }

    // One undo gives back the text and the selection exactly, whichever way
    // the undo comes: the edit command, or the editor's own undo.
    void undoRestoresTextAndSelection_data() { operations_data(); }
    void undoRestoresTextAndSelection()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(int, op);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        QFETCH(int, caretAfter);

        m_editor->setText(text);
        // Emptying the undo buffer drops the setText step, so after one undo an empty undo stack
        // shows the operation was a single step.
        m_editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        m_editor->setModified(false);
        select(*m_editor, anchor, caret);
        run(m_editor, op, first, second);
        QVERIFY(m_editor->isModified());

        undoEdit(m_editor);
        QCOMPARE(m_editor->text(), text);
        QCOMPARE(selection(*m_editor), qMakePair(long(anchor), long(caret)));
        QVERIFY(!m_editor->isUndoAvailable());
        // Undo returns to the point that was marked unmodified before the operation.
        QVERIFY(!m_editor->isModified());

        redoEdit(m_editor);
        QCOMPARE(m_editor->text(), expected);
        QCOMPARE(selection(*m_editor), qMakePair(long(caretAfter), long(caretAfter)));

        // This is the editor's own undo path. Pending events are processed before the checks so
        // that any work queued by the undo has run.
        m_editor->undo();
        QCoreApplication::processEvents();
        QCOMPARE(m_editor->text(), text);
        QCOMPARE(selection(*m_editor), qMakePair(long(anchor), long(caret)));
    }

    void typingAfterInsertionIsItsOwnStep()
    {
        m_editor->setText(QStringLiteral("abc"));
        select(*m_editor, 0, 3);
        insertText(m_editor, QStringLiteral("<br>"));
        // SCI_ADDTEXT with length 1 types "x" at the caret as a separate edit. The first undo
        // removes only the "x", and the second restores "abc" along with the original 0..3
        // selection.
        m_editor->SendScintilla(QsciScintillaBase::SCI_ADDTEXT, 1UL, "x");
        QCOMPARE(m_editor->text(), QStringLiteral("abc<br>x"));
        undoEdit(m_editor);
        QCOMPARE(m_editor->text(), QStringLiteral("abc<br>"));
        undoEdit(m_editor);
        QCOMPARE(m_editor->text(), QStringLiteral("abc"));
        QCOMPARE(selection(*m_editor), qMakePair(0L, 3L));
    }

    void lineEndsOfTheDocument_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("expected");

        // mixed holds an LF, a CRLF and a lone CR; each one must come out as the document's own
        // line end.
        const QString mixed = QStringLiteral("1\n2\r\n3\r4");
        QTest::newRow("CR LF") << int(QsciScintilla::EolWindows) << "a\r\nb" << mixed << "a\r\nb1\r\n2\r\n3\r\n4";
        QTest::newRow("LF") << int(QsciScintilla::EolUnix) << "a\nb" << mixed << "a\nb1\n2\n3\n4";
        QTest::newRow("CR") << int(QsciScintilla::EolMac) << "a\rb" << mixed << "a\rb1\r2\r3\r4";
    }

    void lineEndsOfTheDocument()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QString, inserted);
        QFETCH(QString, expected);

        m_editor->setEolMode(QsciScintilla::EolMode(mode));
        m_editor->setText(text);
        // The caret is moved to the end, so the insertion is appended after "b".
        m_editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        insertText(m_editor, inserted);
        QCOMPARE(m_editor->text(), expected);
        // The caret ends after the inserted text, so its byte position equals the byte length of
        // the whole expected text.
        QCOMPARE(sci(*m_editor, QsciScintillaBase::SCI_GETCURRENTPOS), long(expected.toUtf8().size()));
    }

    void selectedTextKeepsItsLineEnds()
    {
        m_editor->setEolMode(QsciScintilla::EolWindows);
        m_editor->setText(QStringLiteral("a\nb"));
        select(*m_editor, 0, 3);
        wrapSelection(m_editor, QStringLiteral("/*\n"), QStringLiteral("\n*/"));
        // Only the text added by the command follows the document's CRLF mode; the selected "a\nb"
        // keeps its LF.
        QCOMPARE(m_editor->text(), QStringLiteral("/*\r\na\nb\r\n*/"));
    }

    void adapterFinsDeLigne_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("vide") << "" << int(QsciScintilla::EolWindows) << "";
        QTest::newRow("sans saut") << "abc" << int(QsciScintilla::EolWindows) << "abc";
        QTest::newRow("CR LF reste un saut") << "a\r\nb" << int(QsciScintilla::EolUnix) << "a\nb";
        // A CR pairs only with a following LF, so "\n\r" counts as two breaks and becomes two
        // CRLFs.
        QTest::newRow("LF CR donne deux sauts") << "a\n\rb" << int(QsciScintilla::EolWindows) << "a\r\n\r\nb";
        // A lone CR at the very end is converted as well.
        QTest::newRow("CR final") << "a\r" << int(QsciScintilla::EolWindows) << "a\r\n";
        QTest::newRow("vers CR") << "a\r\nb\nc" << int(QsciScintilla::EolMac) << "a\rb\rc";
    }

    void adapterFinsDeLigne()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QCOMPARE(adaptLineEnds(text, QsciScintilla::EolMode(mode)), expected);
    }

    void nothingToInsertLeavesNoUndoStep()
    {
        m_editor->setText(QStringLiteral("abc"));
        m_editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        select(*m_editor, 0, 3);
        // Inserting an empty string and wrapping with empty tags must record no undo action.
        insertText(m_editor, QString());
        wrapSelection(m_editor, QString(), QString());
        QCOMPARE(m_editor->text(), QStringLiteral("abc"));
        QVERIFY(!m_editor->isUndoAvailable());
    }

    void textWithNulGoesInWhole()
    {
        m_editor->setText(QStringLiteral("ab"));
        select(*m_editor, 1, 1);
        insertText(m_editor, QStringLiteral("x") + QChar(0) + QStringLiteral("y"));
        // "ab" plus "x", NUL and "y" makes 5 bytes, so the NUL did not cut the insertion short.
        QCOMPARE(sci(*m_editor, QsciScintillaBase::SCI_GETLENGTH), 5L);
    }

    void readOnlyAndMissingEditorChangeNothing()
    {
        m_editor->setText(QStringLiteral("abc"));
        m_editor->setReadOnly(true);
        insertText(m_editor, QStringLiteral("x"));
        QCOMPARE(m_editor->text(), QStringLiteral("abc"));
        // Each command must simply return when given a null editor; reaching the end of the test
        // is the check.
        insertText(nullptr, QStringLiteral("x"));
        wrapSelection(nullptr, QStringLiteral("<b>"), QStringLiteral("</b>"));
        PrefixerSelection(nullptr, QStringLiteral("//"));
    }

    void focusStaysInTheEditor()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *other = new QLineEdit(&window);
        auto *editor = new QsciScintilla(&window);
        layout->addWidget(other);
        layout->addWidget(editor);
        window.show();
        // The window has to be active before focus can be checked. QTRY_VERIFY keeps polling until
        // the focus change arrives.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        insertText(editor, QStringLiteral("<br>"));
        // insertText must leave keyboard focus in the editor instead of moving it to the line
        // edit.
        QVERIFY(editor->hasFocus());
    }
};

TAVREL_TEST_MAIN(TestInsertion)
#include "tst_insertion.moc"
