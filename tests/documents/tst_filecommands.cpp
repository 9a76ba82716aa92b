// Open, save, close, quit, the recent files and dropped files, driven through
// the main window with its real dialogs answered from a timer.

#include "testenv.h"
#include "windowdriver.h"
#include "dialogdriver.h"

#include "app/mainwindow.h"
#include "core/settingsstore.h"
#include "app/statuspanels.h"
#include "documents/editor.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabWidget>

#include <csignal>
#include <sys/resource.h>

using namespace tavrel;

// Each test opens its own window; init resets the settings and queued dialog answers before every
// test and gives it a fresh folder for its files.
class TestFileCommands : public QObject
{
    Q_OBJECT

    QString dir;

    static std::unique_ptr<MainWindow> openWindow() { return test::openMainWindow(); }

    // Creates the named file under the test's folder with the given bytes and returns its full
    // path, for the test to open and later read back.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir + "/" + name;
        test::writeFile(path, bytes);
        return path;
    }

    // Focuses the editor, then sends each character as a key click, so the text goes in as typed
    // and the document counts as modified, which the close and quit tests depend on.
    static void type(Editor *e, const char *text)
    {
        e->setFocus();
        QTest::keyClicks(e, text);
    }

private slots:
    // Deleting the settings file empties the recent entries f1 to f10 and the stored layout;
    // clearing answers drops replies an earlier failed test may have left queued. The static
    // counter gives folders files1, files2 and so on, one per test.
    void init()
    {
        QFile::remove(SettingsStore::path());
        test::clearAnswers();
        static int round = 0;
        dir = test::sandboxRoot() + QStringLiteral("/files%1").arg(++round);
        QDir().mkpath(dir);
    }

    void openTwoFilesOneAlreadyOpen()
    {
        const QString a = file("a.html", "a"), b = file("b.css", "b");
        auto w = openWindow();
        w->openFiles({a});
        // Emptying f1 after the first open lets the last check tell whether the second call wrote
        // a or b there.
        SettingsStore::set("f1", QString());
        const int before = w->documentCount();
        w->openFiles({a, b});
        QCOMPARE(w->documentCount(), before + 1);
        // Panel 1 holds the current path and panel 3 the kind taken from the extension, Css for
        // b.css.
        QCOMPARE(w->statusPanels()->text(1), b);
        QCOMPARE(w->statusPanels()->text(3), QStringLiteral("Css"));
        QCOMPARE(SettingsStore::get("f1"), b); // only the new one enters the list
    }

    void openThroughTheDialog()
    {
        const QString a = file("x.php", "<?php ?>");
        auto w = openWindow();
        // The answer is queued before the call, because the dialog blocks inside openWithDialog
        // and the timer replies to it there.
        test::answerFileDialog(a);
        w->openWithDialog();
        QCOMPARE(w->statusPanels()->text(1), a);
        QCOMPARE(QString::fromUtf8(w->currentEditor()->textBytes()), QStringLiteral("<?php ?>"));
    }

    void recentListKeepsItsOrder()
    {
        const QString a = file("a.html", "a"), b = file("b.html", "b");
        SettingsStore::set("f1", b);
        SettingsStore::set("f2", a);
        auto w = openWindow();
        // Opening a path already listed, here at f2, leaves the order as it was instead of moving
        // it to f1.
        w->openFiles({a});
        QCOMPARE(SettingsStore::get("f1"), b);
        QCOMPARE(SettingsStore::get("f2"), a);
    }

    void aHoleStopsTheShift()
    {
        for (int n = 1; n <= 10; ++n)
            SettingsStore::set(QStringLiteral("f%1").arg(n), n == 3 ? QString() : QStringLiteral("/old%1").arg(n));
        // Only f3 is empty. After adding /new the expected list is /new, /old1, /old2, then /old4
        // in both f4 and f5, and so on up to /old9 in f10; /old3 and /old10 are no longer there.
        auto w = openWindow();
        w->addRecentFile("/new");
        QCOMPARE(SettingsStore::get("f1"), QStringLiteral("/new"));
        QCOMPARE(SettingsStore::get("f2"), QStringLiteral("/old1"));
        QCOMPARE(SettingsStore::get("f3"), QStringLiteral("/old2"));
        QCOMPARE(SettingsStore::get("f4"), QStringLiteral("/old4"));
        QCOMPARE(SettingsStore::get("f5"), QStringLiteral("/old4"));
        QCOMPARE(SettingsStore::get("f10"), QStringLiteral("/old9"));
    }

    void recentCaptions()
    {
        for (int n = 1; n <= 10; ++n)
            SettingsStore::set(QStringLiteral("f%1").arg(n), QStringLiteral("/p%1").arg(n));
        SettingsStore::set("f4", QString());
        auto w = openWindow();
        // A caption is the number with its mnemonic, padded to the width of 10, three spaces and
        // the path; with f4 emptied its action is hidden while f5 stays visible.
        QCOMPARE(w->action("f1")->text(), QStringLiteral("  &1   /p1"));
        QCOMPARE(w->action("f10")->text(), QStringLiteral("1&0   /p10"));
        QCOMPARE(w->action("f101")->text(), QStringLiteral("1&0   /p10"));
        QVERIFY(!w->action("f4")->isVisible());
        QVERIFY(w->action("f5")->isVisible());
        // After deleteCurrentFile the Fichiersrcent1 menu is expected hidden and SpeedButton131
        // disabled.
        w->deleteCurrentFile();
        QVERIFY(!w->menuNamed("Fichiersrcent1")->menuAction()->isVisible());
        QVERIFY(!w->findChild<QWidget *>("SpeedButton131")->isEnabled());
    }

    void missingRecentFile()
    {
        SettingsStore::set("f1", dir + "/gone.html");
        auto w = openWindow();
        QString text, caption;
        test::answerMessageBox(QMessageBox::Ok, &text, &caption);
        // A recent entry whose file is gone shows the message box and opens nothing; the entry
        // stays in the list and only the starting untitled page remains.
        w->action("f1")->trigger();
        QCOMPARE(caption, QStringLiteral("Fichier inexistant"));
        QCOMPARE(text, QStringLiteral("Le fichier spécifié n'existe plus"));
        QCOMPARE(SettingsStore::get("f1"), dir + "/gone.html");
        QCOMPARE(w->documentCount(), 1);
    }

    void savingAnUntitledDocumentAsksForAName()
    {
        auto w = openWindow();
        w->newDocumentFromModel("Sans Titre.xhtml", "<html/>", "Xhtml");
        // The untitled document is modified, so saving must ask for a name; the file goes to the
        // chosen path, nothing named Sans Titre is written, and title, panel and f1 follow the new
        // name.
        type(w->currentEditor(), "x");
        const QString target = dir + "/page.xhtml";
        test::answerFileDialog(target);
        QVERIFY(w->saveCurrentDocument());
        QVERIFY(QFile::exists(target));
        QVERIFY(!QFile::exists(dir + "/Sans Titre.xhtml"));
        QCOMPARE(w->statusPanels()->text(1), target);
        QCOMPARE(w->windowTitle(), QStringLiteral("Tavrel - page.xhtml"));
        QCOMPARE(SettingsStore::get("f1"), target);
        QVERIFY(!w->currentEditor()->isModified());
    }

    void saveDialogGivesTheChosenEntrysExtension()
    {
        auto w = openWindow();
        type(w->currentEditor(), "x");
        // The answered name has no extension; choosing the Wap entry makes the saved file
        // carte.wml.
        test::answerFileDialog(dir + "/carte", "Fichiers Wap (*.wml)");
        QVERIFY(w->saveCurrentDocument());
        QVERIFY(QFile::exists(dir + "/carte.wml"));
    }

    void closingTheOnlyDocumentLeavesAnUntitledPage()
    {
        auto w = openWindow();
        type(w->currentEditor(), "x");
        QString text, caption;
        // No discards the typed x without saving.
        test::answerMessageBox(QMessageBox::No, &text, &caption);
        w->closeCurrentDocument();
        QCOMPARE(caption, QStringLiteral("Fichier modifié"));
        QCOMPARE(text, QStringLiteral("Le fichier Sans Titre.htm a été modifié, souhaitez vous l'enregistrer avant de le fermer ?"));
        // Closing the only document puts a fresh untitled page in its place, so one tab remains
        // and the new page is number 2.
        QCOMPARE(w->documentTabs()->count(), 1);
        QCOMPARE(w->currentDocument(), 2);
        QCOMPARE(w->statusPanels()->text(1), QStringLiteral("Sans Titre.htm"));
    }

    void yesThenCancelledDialogKeepsTheDocument()
    {
        auto w = openWindow();
        type(w->currentEditor(), "x");
        test::answerMessageBox(QMessageBox::Yes);
        // An empty path answers the save dialog with a cancel; Yes followed by that must leave
        // document 1 open, modified and holding the typed text.
        test::answerFileDialog(QString());
        w->closeCurrentDocument();
        QCOMPARE(w->currentDocument(), 1);
        QVERIFY(w->currentEditor()->isModified());
        QVERIFY(w->currentEditor()->text().startsWith("x"));
    }

    void closeAllCancelOnTheSecond()
    {
        auto w = openWindow(); // its untitled page, unmodified, closes without a question
        const QString a = file("a.html", "a"), b = file("b.html", "b"), c = file("c.html", "c");
        w->openFiles({a, b, c});
        // Documents are the untitled page as 1, then a, b and c as 2, 3 and 4, each given a typed
        // z.
        for (int n : {2, 3, 4}) {
            w->bringToFront(n);
            type(w->currentEditor(), "z");
        }
        // Answers are used in order: No closes a without saving, then Cancel on b stops closing
        // all, leaving b and c in two tabs and a's file still holding a.
        test::answerMessageBox(QMessageBox::No);
        test::answerMessageBox(QMessageBox::Cancel);
        w->closeAllDocuments();
        QCOMPARE(w->documentTabs()->count(), 2);
        QVERIFY(!w->editorAt(2));
        QVERIFY(w->editorAt(3) && w->editorAt(4));
        QCOMPARE(test::readFile(a), QByteArray("a"));
    }

    void closeAllYesThenCancelledDialogStops()
    {
        auto w = openWindow();
        type(w->currentEditor(), "x");
        const QString a = file("a.html", "a");
        w->openFiles({a});
        type(w->currentEditor(), "y");
        // Yes and a cancelled save dialog on document 1 must stop closing all before document 2 is
        // reached.
        test::answerMessageBox(QMessageBox::Yes);
        test::answerFileDialog(QString());
        w->closeAllDocuments();
        QVERIFY(w->editorAt(1));
        QVERIFY(w->editorAt(1)->isModified());
        QVERIFY(w->editorAt(2)); // the loop stopped before it
    }

    void quitCancelKeepsTheProgramButWritesTheLayout()
    {
        auto w = openWindow();
        type(w->currentEditor(), "x");
        // The width 610 is expected in settings under largeur even though Cancel keeps the window
        // open.
        w->resize(610, 410);
        test::answerMessageBox(QMessageBox::Cancel);
        // close() returns false when closing was refused, as QWidget::close does when the close
        // event is ignored.
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(SettingsStore::get("largeur"), QStringLiteral("610"));
    }

    void quitYesThenCancelledDialogKeepsTheProgram()
    {
        auto w = openWindow();
        type(w->currentEditor(), "x");
        test::answerMessageBox(QMessageBox::Yes);
        test::answerFileDialog(QString());
        QVERIFY(!w->close());
        QVERIFY(w->currentEditor()->isModified());
    }

    void quitYesSavesEverything()
    {
        const QString a = file("a.html", "a");
        auto w = openWindow();
        w->openFiles({a});
        w->currentEditor()->setCursorPosition(0, 1);
        type(w->currentEditor(), "b");
        test::answerMessageBox(QMessageBox::Yes);
        QVERIFY(w->close());
        QCOMPARE(test::readFile(a), QByteArray("ab"));
    }

    void aFailedSaveKeepsTheOldBytes()
    {
        const QString path = file("big.html", "old contents");
        auto w = openWindow();
        w->openFiles({path});
        // 200000 characters are far beyond the 4096-byte limit set below.
        w->currentEditor()->setText(QString(200000, 'x'));
        // A file size limit makes the write fail, also when the tests run as root.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        // Only the soft limit is lowered, and the saved old limits are put back after each save.
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        QString text, caption;
        test::answerMessageBox(QMessageBox::Ok, &text, &caption);
        const bool saved = w->saveCurrentDocument();
        // The limit is restored before any check, since a failing QVERIFY returns from the test at
        // once and would leave all later writes limited.
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!saved);
        QCOMPARE(caption, QStringLiteral("Erreur"));
        QVERIFY(text.contains("big.html"));
        // The file keeps its old bytes; besides this, the save reports failure, the message names
        // the file and the editor stays modified.
        QCOMPARE(test::readFile(path), QByteArray("old contents"));
        QVERIFY(w->currentEditor()->isModified());
        // The same failure in close keeps the document open.
        setrlimit(RLIMIT_FSIZE, &small);
        // Yes answers the save question, then Ok the error box that follows the failed write.
        test::answerMessageBox(QMessageBox::Yes);
        test::answerMessageBox(QMessageBox::Ok);
        w->closeCurrentDocument();
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(w->currentEditor());
        QCOMPARE(w->statusPanels()->text(1), path);
        QCOMPARE(test::readFile(path), QByteArray("old contents"));
    }

    void anUnencodableCharacterAsksForUtf8()
    {
        // The file's bytes are not valid UTF-8; appending characters its current encoding cannot
        // hold brings a question, and Yes saves the whole text, old part included, as UTF-8.
        const QString path = file("latin.html", "caf\xe9");
        auto w = openWindow();
        w->openFiles({path});
        w->currentEditor()->append(QStringLiteral("€ → ok"));
        test::answerMessageBox(QMessageBox::Yes);
        QVERIFY(w->saveCurrentDocument());
        QCOMPARE(test::readFile(path), QStringLiteral("café€ → ok").toUtf8());
    }

    void droppedFilesOpenEvenWhenAlreadyOpen()
    {
        const QString a = file("a.html", "a");
        const QString project = file("site.ptv", "[Fichiers]\n");
        auto w = openWindow();
        w->openFiles({a});
        const int before = w->documentCount();
        // The spy records each projectDropped emission with its arguments; the first argument of
        // the first emission is checked against the project path.
        QSignalSpy projects(w.get(), &MainWindow::projectDropped);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(project)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(w->documentCount(), before + 1);
        QCOMPARE(w->statusPanels()->text(1), a);
        QCOMPARE(projects.count(), 1);
        QCOMPARE(projects.at(0).at(0).toString(), project);
    }

    void handOverBringsAnOpenFileToTheFront()
    {
        const QString a = file("a.html", "a"), b = file("b.php", "b");
        auto w = openWindow();
        w->openFiles({a});
        // A second document is made current, so handing over a must bring a forward from behind
        // it.
        w->newDocumentFromModel("Sans Titre.txt", QString(), QString());
        const int before = w->documentCount();
        // An open file is brought to the front with no new document; b, not yet open, is opened as
        // a new Php document.
        w->takeHandedOverFile(a);
        QCOMPARE(w->documentCount(), before);
        QCOMPARE(w->statusPanels()->text(1), a);
        w->takeHandedOverFile(b);
        QCOMPARE(w->documentCount(), before + 1);
        QCOMPARE(w->statusPanels()->text(3), QStringLiteral("Php"));
    }

    void keyboardOnlySession()
    {
        // Everything through the keyboard: Ctrl+O with the dialog answered, Ctrl+End and typing to
        // add fin, Ctrl+S to save, Ctrl+F4 to close.
        const QString path = file("clavier.html", "debut\n");
        auto w = openWindow();
        w->activateWindow();
        test::answerFileDialog(path);
        QTest::keyClick(w.get(), Qt::Key_O, Qt::ControlModifier);
        // QTRY_COMPARE keeps processing events until the dialog, answered from the timer, has
        // returned and the opened file is current.
        QTRY_COMPARE(w->statusPanels()->text(1), path);
        // The window is active again once the dialog is gone.
        w->activateWindow();
        QTRY_VERIFY(w->isActiveWindow());
        Editor *e = w->currentEditor();
        e->setFocus();
        // Ctrl+End lands after the file's final newline, so fin goes on a line of its own.
        QTest::keyClick(e, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(e, "fin");
        QTest::keyClick(e, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(test::readFile(path), QByteArray("debut\nfin"));
        QTest::keyClick(e, Qt::Key_F4, Qt::ControlModifier);
        // The opened file was document 2, after the starting untitled page; Ctrl+F4 must have
        // closed it.
        QVERIFY(!w->editorAt(2));
    }
};

TAVREL_TEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
