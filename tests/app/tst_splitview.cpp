/*
 * Checks split views, where one document is shown in two Editor halves, created either by the main
 * window's split commands or directly by splitView(). Both halves must share text, lexer, modified
 * state and undo history while each keeps its own caret. Saving must write back the original line
 * ends and encoding. Closing either half keeps the document and its history, and closing the
 * document removes both halves. Commands and the Ctrl+D shortcut act on whichever half has focus.
 * The helpers type text as key clicks and move the Scintilla caret by position.
 */
#include "testenv.h"
#include "windowdriver.h"

#include "app/mainwindow.h"
#include "core/commandtable.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "editing/insertion.h"
#include "editing/splitview.h"

#include <QAction>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace tavrel;

namespace {

using Sci = QsciScintillaBase;

// Each character goes as its own key click with no key code, so the editor takes it as typed text
// through its normal input path rather than having its text set directly.
void type(Editor *e, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// SCI_GOTOPOS takes a Scintilla position; in the ASCII stretches used here that equals the
// character count.
void moveTo(Editor *e, long position)
{
    e->SendScintilla(Sci::SCI_GOTOPOS, static_cast<unsigned long>(position));
}

} // namespace

class TestSplitView : public QObject
{
    Q_OBJECT

private:
    // Holds every test file for the whole run; each test or row uses its own file name, so rows
    // never share a file.
    QTemporaryDir m_dir;

    // The bytes are written raw, so line ends and encoding reach the editor exactly as given; the
    // full path is returned.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        test::writeFile(path, bytes);
        return path;
    }

private slots:
    // Each row pairs a split command with the QSplitter orientation it must produce: the row named
    // horizontal expects Qt::Vertical (halves stacked), the row named vertical expects
    // Qt::Horizontal (halves side by side).
    void bothHalvesEditOneDocumentSavedByteExact_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("orientation");
        QTest::newRow("horizontal") << "Diviserhorizontalement1" << int(Qt::Vertical);
        QTest::newRow("vertical") << "Diviserverticalement1" << int(Qt::Horizontal);
    }

    void bothHalvesEditOneDocumentSavedByteExact()
    {
        QFETCH(QString, command);
        QFETCH(int, orientation);
        // Windows line ends and a Latin-1 file: both are written back as they came.
        const QString path = file(command + ".html", "<p>caf\xe9</p>\r\n<div></div>\r\n");
        auto w = test::openMainWindow(path, test::WindowWait::Active);
        DocumentManager *documents = w->documentManager();
        const int number = documents->current();
        Editor *first = documents->editor(number);
        QSignalSpy modified(documents, &DocumentManager::modifiedChanged);

        // Triggering the command on the current document creates its second view, whose parent
        // widget must be the splitter.
        w->action(command)->trigger();
        Editor *second = documents->secondView(number);
        QVERIFY(second);
        auto *splitter = qobject_cast<QSplitter *>(second->parentWidget());
        QVERIFY(splitter);
        QCOMPARE(int(splitter->orientation()), orientation);
        QTRY_VERIFY(second->isVisible() && first->isVisible());
        QCOMPARE(second->text(), first->text());
        QCOMPARE(second->lexer(), first->lexer());
        QVERIFY(w->action("Fermerlavue1")->isEnabled());

        // The focused half is the one commands act on.
        second->setFocus();
        QTRY_COMPARE(w->currentEditor(), second);
        // The caret goes to the very end of the second half, so "fin" is appended after the last
        // CRLF.
        moveTo(second, second->SendScintilla(Sci::SCI_GETLENGTH));
        type(second, "fin");
        QCOMPARE(first->text(), second->text());
        first->setFocus();
        QTRY_COMPARE(w->currentEditor(), first);
        // Position 3 is just after "<p>", so "X" lands before "caf" and the first caret then
        // stands at 4.
        moveTo(first, 3);
        type(first, "X");
        QCOMPARE(second->text(), first->text());
        // One caret each: the second half's caret was moved along by the first's edit.
        QCOMPARE(first->SendScintilla(Sci::SCI_GETCURRENTPOS), 4L);
        QCOMPARE(second->SendScintilla(Sci::SCI_GETCURRENTPOS), second->SendScintilla(Sci::SCI_GETLENGTH));
        // One modified state, told once.
        QCOMPARE(modified.count(), 1);
        QVERIFY(first->isModified() && second->isModified());

        // Undo from either half walks one history.
        second->setFocus();
        QTRY_COMPARE(w->currentEditor(), second);
        // Undo and redo are triggered while the second half has focus, yet they remove and restore
        // the X typed in the first half.
        w->action("Dfaire1")->trigger();
        QVERIFY(!first->text().contains(QLatin1Char('X')));
        w->action("Refaire1")->trigger();
        QVERIFY(first->text().contains(QLatin1Char('X')));

        QVERIFY(w->saveCurrentDocument());
        // The expected bytes keep both CRLFs and the single non-ASCII byte, and add no line end
        // after "fin".
        QCOMPARE(test::readFile(path), QByteArray("<p>Xcaf\xe9</p>\r\n<div></div>\r\nfin"));
        QVERIFY(!first->isModified() && !second->isModified());
        // Saving clears the modified flag in both halves, and emits the second and last
        // modifiedChanged signal.
        QCOMPARE(modified.count(), 2);
    }

    void closingEitherHalfKeepsTheDocument_data()
    {
        QTest::addColumn<bool>("closeFirst");
        QTest::newRow("second half") << false;
        QTest::newRow("first half") << true;
    }

    void closingEitherHalfKeepsTheDocument()
    {
        QFETCH(bool, closeFirst);
        // arg(closeFirst) yields moitie0 or moitie1, so the two rows write separate files.
        const QString path = file(QStringLiteral("moitie%1.html").arg(closeFirst), "ligne 1\nligne 2\nligne 3\n");
        auto w = test::openMainWindow(path, test::WindowWait::Active);
        DocumentManager *documents = w->documentManager();
        const int number = documents->current();
        const int tabs = w->documentTabs()->count();
        Editor *first = documents->editor(number);
        // splitView() opens the second half directly, without going through the menu action.
        Editor *second = splitView(documents, number, Qt::Horizontal);
        QVERIFY(second);
        // Position 8 is the start of the second line, just after "ligne 1\n"; typing "b" there
        // leaves the second caret at 9.
        moveTo(second, 8); // line 2
        type(second, "b");
        // The guarded pointer becomes null once the second editor is deleted, which can happen
        // after the action returns, hence the QTRY check below.
        QPointer<Editor> gone = second;

        Editor *closing = closeFirst ? first : second;
        closing->setFocus();
        QTRY_COMPARE(w->currentEditor(), closing);
        w->action("Fermerlavue1")->trigger();

        QCOMPARE(w->documentTabs()->count(), tabs);
        QVERIFY(documents->contains(number));
        // Whichever half is closed, the Editor object that remains is first and the second object
        // is deleted; when the first half was the one closed, the caret check below shows the
        // second half's caret carried over.
        QCOMPARE(documents->editor(number), first);
        QCOMPARE(documents->secondView(number), nullptr);
        QTRY_VERIFY(gone.isNull());
        QTRY_VERIFY(first->isVisible());
        QCOMPARE(w->currentEditor(), first);
        QCOMPARE(first->text(), QStringLiteral("ligne 1\nbligne 2\nligne 3\n"));
        QVERIFY(first->isModified());
        // The history outlives the closed half.
        QVERIFY(first->isUndoAvailable());
        // Closing the first half leaves its place to the second's caret.
        QCOMPARE(first->SendScintilla(Sci::SCI_GETCURRENTPOS), closeFirst ? 9L : 0L);
        QVERIFY(!w->action("Fermerlavue1")->isEnabled() || !documents->secondView(number));
        type(first, "!");
        QVERIFY(first->text().contains(QLatin1Char('!')));
    }

    // Closing the whole document must emit documentClosed exactly once and delete the second half
    // along with it.
    void closingTheDocumentClosesBothHalves()
    {
        const QString path = file("ferme.html", "abc");
        auto w = test::openMainWindow(path, test::WindowWait::Active);
        DocumentManager *documents = w->documentManager();
        const int number = documents->current();
        // The QPointer lets the test see the deletion, which may come only after
        // closeCurrentDocument() returns.
        QPointer<Editor> second = splitView(documents, number, Qt::Vertical);
        QVERIFY(second);
        QSignalSpy closed(documents, &DocumentManager::documentClosed);
        w->closeCurrentDocument();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!documents->contains(number));
        QTRY_VERIFY(second.isNull());
    }

    void nextOccurrenceShortcutReachesTheFocusedHalf()
    {
        const QString path = file("suivante.html", "un deux un");
        auto w = test::openMainWindow(path, test::WindowWait::Active);
        DocumentManager *documents = w->documentManager();
        Editor *second = splitView(documents, documents->current(), Qt::Vertical);
        QVERIFY(second);
        // The key clicks below go to the second half, so Ctrl+D must act on the focused editor and
        // not on the document's first one.
        QCOMPARE(w->action("Occurrencesuivante1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
        second->setFocus();
        QTRY_VERIFY(second->hasFocus());
        moveTo(second, 0);
        QTest::keyClick(second, Qt::Key_D, Qt::ControlModifier);
        QTest::keyClick(second, Qt::Key_D, Qt::ControlModifier);
        // Two presses from position 0 leave two selections in the second half, while the first
        // half keeps its single selection.
        QCOMPARE(second->SendScintilla(Sci::SCI_GETSELECTIONS), 2L);
        QCOMPARE(documents->editor(documents->current())->SendScintilla(Sci::SCI_GETSELECTIONS), 1L);
        // Insertions reach both carets of the focused half, in one undo step.
        insertText(w->currentEditor(), QStringLiteral("<br>"));
        QCOMPARE(second->text(), QStringLiteral("un<br> deux un<br>"));
        w->action("Dfaire1")->trigger();
        QCOMPARE(second->text(), QStringLiteral("un deux un"));
    }
};

TAVREL_TEST_MAIN(TestSplitView)
#include "tst_splitview.moc"
