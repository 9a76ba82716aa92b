// Faults a new user meets in the first hour with the main window.

#include "testenv.h"
#include "windowdriver.h"
#include "dialogdriver.h"

#include "app/mainwindow.h"
#include "app/singleinstance.h"
#include "core/settingsstore.h"
#include "documents/editor.h"
#include "editing/insertion.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace tavrel;

class TestFirstHour : public QObject
{
    Q_OBJECT

    static std::unique_ptr<MainWindow> openWindow(const QString &arg = QString())
    {
        // Each test waits for the window to be active, so focus and key checks start from a known
        // state.
        return test::openMainWindow(arg, test::WindowWait::Active);
    }

    // Aborts the whole run with qFatal if the file cannot be opened; returns the path so a call
    // can both create the file and name it.
    static QString writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write(bytes);
        return path;
    }

private slots:
    // Runs before every test: removing the settings file and the queued dialog answers keeps one
    // test's stored state from reaching the next.
    void init()
    {
        QFile::remove(SettingsStore::path());
        test::clearAnswers();
    }

    // Switching full screen on and off never loses the window.
    void fullScreenKeepsTheWindowShown()
    {
        auto w = openWindow();
        QVERIFY(w->isVisible());
        // The same action switches full screen on and off; the frameless flag shows which state is
        // current. Changing window flags hides a shown Qt widget, which is what the visibility
        // checks catch.
        w->action("Pleincran1")->trigger();
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(w->isVisible());
        w->action("Pleincran1")->trigger();
        QVERIFY(!(w->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(w->isVisible());
    }

    // A side panel hidden at exit keeps the width it last had on screen.
    void hiddenSidePanelKeepsItsWidth()
    {
        auto w = openWindow();
        auto *menu = w->findChild<QTabWidget *>("menu");
        auto *splitter = w->findChild<QSplitter *>("Splitter1");
        // The splitter gives the side panel about 260 px; QTRY waits for the layout, and the width
        // actually reached is what must be stored.
        splitter->setSizes({260, w->width() - 260});
        QTRY_VERIFY(menu->width() > 200);
        const int shown = menu->width();
        w->action("Explorateurdefichier1")->trigger();
        QVERIFY(menu->isHidden());
        // Saved after the panel is hidden, the stored FExplorateur must still be the width the
        // panel had on screen.
        w->saveInterfaceState();
        QCOMPARE(SettingsStore::readInteger(SettingsStore::kKey, "FExplorateur").value_or(-1), shown);
    }
    void sidePanelHiddenSinceStartKeepsItsWidth()
    {
        // Here the panel is hidden from the first show and never laid out, so the 260 stored
        // beforehand must come back unchanged.
        SettingsStore::writeInteger(SettingsStore::kKey, "FExplorateur", 260);
        SettingsStore::set("menu", "0");
        {
            auto w = openWindow();
            QVERIFY(w->findChild<QTabWidget *>("menu")->isHidden());
            w->saveInterfaceState();
        }
        // Read after the window was destroyed at the end of the block, so anything it writes when
        // it goes is included.
        QCOMPARE(SettingsStore::readInteger(SettingsStore::kKey, "FExplorateur").value_or(-1), 260);
    }

    // "std" and "xp" give two different menu looks.
    void theTwoMenuLooksDiffer()
    {
        auto w = openWindow();
        // Only the menu bar's style names are compared; the test asks just that the two looks
        // differ.
        w->action("XP1")->trigger();
        const QString xp = w->menuBar()->style()->name();
        w->action("mStandard1")->trigger();
        const QString std = w->menuBar()->style()->name();
        QVERIFY2(xp != std, qPrintable(xp + " / " + std));
    }

    // After opening, closing or creating a document the keys go to its editor.
    void keysReachTheEditor_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("start with a file") << "start";
        QTest::newRow("close the only document") << "close";
        QTest::newRow("close one of two") << "closeOne";
        QTest::newRow("open through the model") << "open";
        QTest::newRow("handed over by a second start") << "handOver";
        QTest::newRow("handed over to the untitled page") << "handOverUntitled";
    }
    void keysReachTheEditor()
    {
        QFETCH(QString, step);
        QTemporaryDir dir;
        const QString a = writeFile(dir.filePath("a.txt"), "");
        const QString b = writeFile(dir.filePath("b.txt"), "");
        // Only "start" passes a file at launch; every other step begins with the window's default
        // document.
        auto w = openWindow(step == "start" ? a : QString());
        if (step == "close") {
            w->closeCurrentDocument();
        } else if (step == "closeOne") {
            w->openFiles({a});
            w->closeCurrentDocument();
        } else if (step == "open") {
            w->documentManager()->open(b);
        } else if (step == "handOver") {
            w->takeHandedOverFile(b);
        } else if (step == "handOverUntitled") {
            // An empty path is the hand-over that lands on the untitled page.
            w->takeHandedOverFile(QString());
        }
        // Focus can arrive later through the event loop, hence QTRY; typing "k" and checking the
        // first character proves the key reached the text even when the document already holds
        // something after the cursor.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->currentEditor()));
        QTest::keyClicks(QApplication::focusWidget(), "k");
        QCOMPARE(QString::fromUtf8(w->currentEditor()->textBytes()).left(1), QStringLiteral("k"));
    }

    // Open a file, type at once, Ctrl+S: the keys reach the editor and the file.
    void typeThenSaveWithTheKeyboard()
    {
        QTemporaryDir dir;
        // With the cursor at the start, "abc" ends up in front of the old content; Ctrl+S must
        // write the named file to disk without asking for a name.
        const QString path = writeFile(dir.filePath("page.asp"), "<html>\n<% Dim x %>\n</html>\n");
        auto w = openWindow(path);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->currentEditor()));
        QTest::keyClicks(QApplication::focusWidget(), "abc");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(test::readFile(path), QByteArray("abc<html>\n<% Dim x %>\n</html>\n"));
    }

    // A project given at start, dropped or handed over opens as the project.
    void projectsOpenAsProjects_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("start") << "start";
        QTest::newRow("hand-over") << "handover";
    }
    void projectsOpenAsProjects()
    {
        QFETCH(QString, how);
        QTemporaryDir dir;
        const QString page = writeFile(dir.filePath("index.html"), "<p>x</p>");
        // The project lists its page under [Fichiers] as key 0, with CRLF line ends.
        const QString project = writeFile(dir.filePath("site.ptv"), "[Fichiers]\r\n0=" + page.toUtf8() + "\r\n");
        auto w = openWindow(how == "start" ? project : QString());
        if (how == "handover")
            w->takeHandedOverFile(project);
        auto *list = w->findChild<QListWidget *>("lprj");
        QVERIFY(list);
        // One entry in the project list shows it was read as a project; findOpen giving 0 means no
        // text tab was made for the project file itself.
        QTRY_COMPARE(list->count(), 1);
        QCOMPARE(w->documentManager()->findOpen(project), 0); // never opened as text
        if (how == "start")
            QVERIFY(w->documentManager()->findOpen(page) != 0);
    }

    // Typed text then an insertion or a paste on the same line: the new text
    // stays exactly as it is, and one Ctrl+Z undoes the command.
    void insertedTextIsKeptAndUndoneAtOnce_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        // Every row ends lines with spaces, two on several lines, one on a single line, one as a
        // paste, so any trimming or re-indenting would show.
        QTest::newRow("insertion") << "insert" << "If  then  \n\nEnd If";
        QTest::newRow("insertion on one line") << "insert" << "If  ";
        QTest::newRow("paste") << "paste" << "x  \ny";
    }
    void insertedTextIsKeptAndUndoneAtOnce()
    {
        QFETCH(QString, how);
        QFETCH(QString, text);
        auto w = openWindow();
        Editor *e = w->currentEditor();
        // Clearing the editor and typing "abc" leaves the cursor at the end of the line where the
        // new text goes.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, "abc");
        if (how == "insert") {
            insertText(e, text);
        } else {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(QString::fromUtf8(e->textBytes()), "abc" + text);
        // A single Ctrl+Z must remove the whole inserted or pasted text but not the typed "abc",
        // so the command is one undo step separate from the typing.
        QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(QString::fromUtf8(e->textBytes()), QStringLiteral("abc"));
    }

    // A file handed over by a second instance while "…a été modifié" is open
    // waits: "Oui" saves the document the question was about, and the other
    // file opens once the question and the save dialog are gone.
    void handOverDuringTheCloseQuestion()
    {
        // The built program is run as the second instance that hands its file over; without it the
        // test is skipped.
        const QString program = qEnvironmentVariable("TAVREL_PROGRAM");
        if (program.isEmpty() || !QFileInfo::exists(program))
            QSKIP("the program is not built");
        QTemporaryDir dir;
        const QString victim = writeFile(dir.filePath("victim.txt"), "victim\n");
        const QString saved = dir.filePath("page.htm");

        // This test becomes the primary instance, so the second program delivers its file here
        // through fileReceived, which feeds takeHandedOverFile.
        SingleInstance instance;
        QVERIFY(instance.tryBecomePrimary());
        auto w = openWindow();
        connect(&instance, &SingleInstance::fileReceived, w.get(), &MainWindow::takeHandedOverFile);
        instance.startDelivery();
        bool received = false;
        // Connected after takeHandedOverFile, so this flag is set once the window has already been
        // given the file.
        connect(&instance, &SingleInstance::fileReceived, this, [&] { received = true; });

        w->currentEditor()->selectAll();
        QTest::keyClicks(w->currentEditor(), "typed page");
        QVERIFY(w->currentEditor()->isModified());

        // While the question is open: the second instance hands its file over,
        // then "Oui" is clicked and the save dialog gets a name.
        QProcess second;
        QString question;
        bool openedDuringQuestion = true;
        // Runs every 20 ms inside the close question's event loop: it waits for the message box,
        // records its text and starts the second instance once, waits until the file has arrived,
        // checks the file was not opened meanwhile, then answers.
        std::function<void()> drive = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(20, drive);
                return;
            }
            if (second.state() == QProcess::NotRunning && !received) {
                question = box->text();
                second.start(program, {victim});
            }
            if (!received) {
                QTimer::singleShot(20, drive);
                return;
            }
            openedDuringQuestion = w->documentManager()->findOpen(victim) != 0;
            // The answer is queued before clicking "Oui" because saving the untitled document
            // opens a save dialog that takes the name from it.
            test::answerFileDialog(saved);
            box->button(QMessageBox::Yes)->click();
        };
        // A zero delay makes drive start only once closeCurrentDocument is running its question.
        QTimer::singleShot(0, drive);
        w->closeCurrentDocument();

        // The question names the untitled document, the one typed into.
        QVERIFY2(question.contains("Sans Titre.htm"), qPrintable(question));
        QVERIFY(!openedDuringQuestion);
        if (second.state() != QProcess::NotRunning)
            QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 0);
        // "Oui" saved only the document asked about; the handed-over file keeps its bytes, and the
        // typed text went to the name given in the save dialog.
        QCOMPARE(test::readFile(victim), QByteArray("victim\n"));
        QCOMPARE(test::readFile(saved), QByteArray("typed page"));
        // The handed-over file opens only after the question and the save dialog are gone.
        QTRY_VERIFY(w->documentManager()->findOpen(victim) != 0);
        QCOMPARE(w->documentManager()->findOpen(saved), 0); // closed after its save
    }
};

TAVREL_TEST_MAIN(TestFirstHour)
#include "tst_firsthour.moc"
