/*
 * Tests multi-caret editing in Editor: typing, deletion, paste, the insertion commands,
 * next-occurrence selection and column selection all act at every caret and are undone in one
 * step. Rows use a marked text notation. parse turns it into plain text plus byte (anchor, caret)
 * pairs, place loads these into the editor, and marked writes the editor's current selections
 * back, read from caretSpans, in the same notation for comparison. Mouse tests drive the viewport
 * with Alt-drag and Ctrl-click, and linesPerCaret is checked on its own.
 */
#include "testenv.h"

#include "documents/editor.h"
#include "documents/multicaret.h"
#include "editing/insertion.h"

#include <QClipboard>
#include <QMouseEvent>
#include <QGuiApplication>

using namespace tavrel;

namespace {

using Sci = QsciScintillaBase;

// A text with its selections marked: "|" a caret, "[...]" a selection whose
// caret is at "]". The last mark is the main selection.
struct Marked
{
    // The text with every mark removed.
    QString text;
    QList<QPair<long, long>> selections; // (anchor, caret) in bytes
};

Marked parse(const QString &marked)
{
    Marked m;
    // Holds the byte offset of the most recent '[', which the next ']' pairs with.
    long anchor = -1;
    for (const QChar c : marked) {
        // Offsets are UTF-8 bytes of the text built so far, so marks take no room and an accented
        // letter counts 2: in "é|x" the caret is at 2.
        const long here = long(m.text.toUtf8().size());
        if (c == QLatin1Char('|'))
            m.selections.append({here, here});
        else if (c == QLatin1Char('['))
            anchor = here;
        else if (c == QLatin1Char(']'))
            m.selections.append({anchor, here});
        else
            m.text += c;
    }
    return m;
}

void place(Editor &e, const Marked &m)
{
    e.setText(m.text);
    e.SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
    e.setModified(false);
    for (qsizetype i = 0; i < m.selections.size(); ++i) {
        const auto [anchor, caret] = m.selections[i];
        // Both messages take the caret before the anchor. The first one replaces any current
        // selection, and the later ones add selections beside it.
        if (i == 0)
            e.SendScintilla(Sci::SCI_SETSELECTION, static_cast<unsigned long>(caret), anchor);
        else
            e.SendScintilla(Sci::SCI_ADDSELECTION, static_cast<unsigned long>(caret), anchor);
    }
}

// The carets of the editor written into its text, as in the table.
QString marked(Editor &e)
{
    const QByteArray bytes = e.text().toUtf8();
    QMap<long, QString> marks;
    // Marks are keyed by byte position, so marks at the same spot are joined, and QMap yields them
    // in rising order.
    for (const CaretSpan &s : caretSpans(&e)) {
        if (s.anchor == s.caret) {
            marks[s.caret] += QLatin1Char('|');
        } else {
            // The opening bracket always goes at the lower position, so a backwards selection
            // prints the same as a forward one.
            marks[s.anchor] += QLatin1Char(s.anchor < s.caret ? '[' : ']');
            marks[s.caret] += QLatin1Char(s.anchor < s.caret ? ']' : '[');
        }
    }
    QString out;
    long from = 0;
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        // Copies the bytes up to the next mark, then the mark itself, and moves on from that
        // position.
        out += QString::fromUtf8(bytes.mid(from, it.key() - from)) + it.value();
        from = it.key();
    }
    return out + QString::fromUtf8(bytes.mid(from));
}

enum Op { Type, Backspace, Delete, Paste, Insert, Surround, Prefix, Escape, NextOccurrence, ColumnDown };

} // namespace

class TestMultiCaret : public QObject
{
    Q_OBJECT

private:
    Editor *m_editor = nullptr;

private slots:
    void init()
    {
        m_editor = new Editor;
        // Key and mouse events need a visible, exposed editor that has focus.
        m_editor->resize(600, 300);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor));
        m_editor->setFocus();
    }

    void cleanup()
    {
        delete m_editor;
        m_editor = nullptr;
    }

    void editsReachEveryCaretInOneUndoStep_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("after");

        // Each keystroke is its own undo step.
        QTest::newRow("typing") << "a|b\nc|d\ne|f" << int(Type) << "x" << "ax|b\ncx|d\nex|f";
        // Each selection is replaced by the typed character, leaving a caret after it.
        QTest::newRow("typing over selections") << "[ab] [cd]" << int(Type) << "z" << "z| z|";
        QTest::newRow("accented typing") << "|x\n|y" << int(Type) << "é" << "é|x\né|y";
        QTest::newRow("backspace") << "ab|c\nde|f" << int(Backspace) << "" << "a|c\nd|f";
        QTest::newRow("delete") << "|abc\n|def" << int(Delete) << "" << "|bc\n|ef";
        // Clipboard lines match the caret count (the final break adds no line), so each caret gets
        // one line.
        QTest::newRow("paste one line per caret") << "|a\n|b\n|c" << int(Paste) << "1\n2\n3\n" << "1|a\n2|b\n3|c";
        // "un\r\ndeux" splits into two lines for the two selections, and the CRLF between them is
        // dropped.
        QTest::newRow("paste over selections, windows line ends") << "[x]-[y]" << int(Paste) << "un\r\ndeux" << "un|-deux|";
        // Three lines for two carets do not match, so the whole text goes in at each caret.
        QTest::newRow("paste whole text when lines differ") << "|a\n|b" << int(Paste) << "p\nq\nr" << "p\nq\nr|a\np\nq\nr|b";
        QTest::newRow("tag inserted at each caret") << "a|b c|d" << int(Insert) << "<br>" << "a<br>|b c<br>|d";
        // Insertion lands after each selection and collapses it, just as with a single selection.
        QTest::newRow("selected text stays before the insertion") << "[ab] [cd]" << int(Insert) << "!" << "ab!| cd!|";
        QTest::newRow("tags around each selection") << "[un] et [deux]" << int(Surround) << "<b>" << "<b>un</b>| et <b>deux</b>|";
        // At an empty caret both tags go in, and the caret ends after the closing tag.
        QTest::newRow("tags around empty carets") << "x|y|" << int(Surround) << "<i>" << "x<i></i>|y<i></i>|";
        QTest::newRow("prefix") << "[a]\n[b]" << int(Prefix) << "// " << "// a|\n// b|";
        // The first call selects the "foo" at the caret and the second adds the next "foo"; typing
        // then replaces both.
        QTest::newRow("next occurrence then typing") << "f|oo bar foo" << int(NextOccurrence) << "x" << "x| bar x|";
        // Two Alt+Shift+Down presses extend a rectangular selection over three lines, so "-" is
        // typed on each.
        QTest::newRow("column of carets then typing") << "a|bc\nabc\nabc" << int(ColumnDown) << "-" << "a-|bc\na-|bc\na-|bc";
    }

    void editsReachEveryCaretInOneUndoStep()
    {
        QFETCH(QString, before);
        QFETCH(int, op);
        QFETCH(QString, argument);
        QFETCH(QString, after);
        const Marked start = parse(before);
        place(*m_editor, start);
        switch (op) {
        case Type:
            for (const QChar c : argument)
                QTest::sendKeyEvent(QTest::Click, m_editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
            break;
        case Backspace:
            QTest::keyClick(m_editor, Qt::Key_Backspace);
            break;
        case Delete:
            QTest::keyClick(m_editor, Qt::Key_Delete);
            break;
        case Paste:
            QGuiApplication::clipboard()->setText(argument);
            QTest::keyClick(m_editor, Qt::Key_V, Qt::ControlModifier);
            break;
        case Insert:
            insertText(m_editor, argument);
            break;
        case Surround:
            // The closing tag is made by inserting '/' after the first character: "<b>" becomes
            // "</b>".
            wrapSelection(m_editor, argument, QString(argument).insert(1, QLatin1Char('/')));
            break;
        case Prefix:
            PrefixerSelection(m_editor, argument);
            break;
        case NextOccurrence:
            QVERIFY(selectNextOccurrence(m_editor)); // the word at the caret
            QVERIFY(selectNextOccurrence(m_editor)); // its next match
            // There are only two matches, so a third call must either fail or leave the caret
            // count at two.
            QVERIFY(!selectNextOccurrence(m_editor) || caretCount(m_editor) == 2);
            QTest::sendKeyEvent(QTest::Click, m_editor, Qt::Key_unknown, argument, Qt::NoModifier);
            break;
        case ColumnDown:
            QTest::keyClick(m_editor, Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
            QTest::keyClick(m_editor, Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
            QVERIFY(m_editor->SendScintilla(Sci::SCI_SELECTIONISRECTANGLE));
            QTest::sendKeyEvent(QTest::Click, m_editor, Qt::Key_unknown, argument, Qt::NoModifier);
            break;
        }
        QCOMPARE(marked(*m_editor), after);
        QVERIFY(m_editor->isModified());

        // The editor's own undo must restore the text with nothing left to undo, which proves the
        // whole multi-caret edit was one step.
        m_editor->undo();
        QCOMPARE(m_editor->text(), start.text);
        QVERIFY(!m_editor->isModified());
        QVERIFY(!m_editor->isUndoAvailable());
    }

    void altDragSelectsAColumn()
    {
        place(*m_editor, parse("abcd\n|efgh\nijkl"));
        QWidget *view = m_editor->viewport();
        // Converts a byte position to a viewport point; the +2 moves the point just inside the
        // line, off its top edge.
        const auto pointAt = [this](long position) {
            return QPoint(int(m_editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position)),
                          int(m_editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, position)) + 2);
        };
        // Alt press at "b", byte 1.
        QTest::mousePress(view, Qt::LeftButton, Qt::AltModifier, pointAt(1));
        // From "b" down to between "j" and "k".
        QMouseEvent move(QEvent::MouseMove, pointAt(12), view->mapToGlobal(pointAt(12)), Qt::NoButton, Qt::LeftButton,
                         Qt::AltModifier);
        // The button is held while moving to byte 12, between "j" and "k" ("abcd\n" is 5 bytes and
        // "efgh\n" ends at 10). This makes a rectangle one column wide over three lines.
        QCoreApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::AltModifier, pointAt(12));
        QVERIFY(m_editor->SendScintilla(Sci::SCI_SELECTIONISRECTANGLE));
        QCOMPARE(caretCount(m_editor), 3);
        QTest::keyClick(m_editor, Qt::Key_Delete);
        // Delete removes the character after each of the three carets: "b", "f" and "j".
        QCOMPARE(m_editor->text(), QStringLiteral("acd\negh\nikl"));
        m_editor->undo();
        QCOMPARE(m_editor->text(), QStringLiteral("abcd\nefgh\nijkl"));
    }

    void ctrlClickAddsACaret()
    {
        place(*m_editor, parse("abc\n|def"));
        QWidget *view = m_editor->viewport();
        const auto pointAt = [this](long position) {
            return QPoint(int(m_editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position)),
                          int(m_editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, position)) + 2);
        };
        // Ctrl-click at byte 1 adds a caret there, and the one at byte 4 stays.
        QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, pointAt(1));
        QCOMPARE(caretCount(m_editor), 2);
        QTest::sendKeyEvent(QTest::Click, m_editor, Qt::Key_unknown, QStringLiteral("#"), Qt::NoModifier);
        QCOMPARE(m_editor->text(), QStringLiteral("a#bc\n#def"));
    }

    void escapeKeepsOnlyTheMainCaret_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("column");
        QTest::addColumn<QString>("after");
        // The main caret is the last one marked, at the end of the text.
        QTest::newRow("carets") << "a|b|c|" << false << "abc|";
        QTest::newRow("selections keep the main one") << "[a]b[c]" << false << "ab[c]";
        // Alt+Shift+Down from the start makes a column over two lines; the caret kept is the one
        // on the second line.
        QTest::newRow("column") << "|ab\nab" << true << "ab\n|ab";
    }

    void escapeKeepsOnlyTheMainCaret()
    {
        QFETCH(QString, before);
        QFETCH(bool, column);
        QFETCH(QString, after);
        place(*m_editor, parse(before));
        if (column)
            QTest::keyClick(m_editor, Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
        QTest::keyClick(m_editor, Qt::Key_Escape);
        QCOMPARE(caretCount(m_editor), 1);
        QVERIFY(!m_editor->SendScintilla(Sci::SCI_SELECTIONISRECTANGLE));
        QCOMPARE(marked(*m_editor), after);
        // Still one caret when typing afterwards.
        QTest::sendKeyEvent(QTest::Click, m_editor, Qt::Key_unknown, QStringLiteral("z"), Qt::NoModifier);
        QCOMPARE(m_editor->text().count(QLatin1Char('z')), 1);
    }

    void linesPerCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("lines"); // empty: the whole text at each caret
        QTest::newRow("as many lines") << "a\nb" << 2 << QStringList{"a", "b"};
        // A trailing CRLF ends the last line and adds no empty line.
        QTest::newRow("final break adds no line") << "a\r\nb\r\n" << 2 << QStringList{"a", "b"};
        QTest::newRow("empty line in the middle counts") << "a\n\nc" << 3 << QStringList{"a", "", "c"};
        QTest::newRow("old mac breaks") << "a\rb" << 2 << QStringList{"a", "b"};
        // With fewer lines than carets the result is empty, and with one caret it is empty too.
        QTest::newRow("fewer lines") << "a\nb" << 3 << QStringList{};
        QTest::newRow("one caret") << "a" << 1 << QStringList{};
    }

    void linesPerCaret()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QStringList, lines);
        const auto got = tavrel::linesPerCaret(text, count);
        // A value must be returned exactly when the row lists lines.
        QCOMPARE(got.has_value(), !lines.isEmpty());
        if (got)
            QCOMPARE(*got, lines);
    }
};

TAVREL_TEST_MAIN(TestMultiCaret)
#include "tst_multicaret.moc"
