/*
 * Checks PreviewController's browser controls against a bare window: the names, tooltips and
 * shortcuts of its buttons and actions, which of the three configured browsers show in the menu,
 * what program and arguments a preview launches, what the default browser opens, how the
 * stop-server command line is split into words, and the F5 tab switch. init blanks the server and
 * browser settings and builds a fresh window and controller for every test, and cleanup removes
 * the preview files before deleting the window. Launches are seen either through recordStarts,
 * which only records them, or through a real shell script from recordingProgram that writes the
 * arguments it receives to a file.
 */
#include "fakeopener.h"
#include "testenv.h"

#include "core/settingsstore.h"
#include "workspace/phpserver.h"
#include "workspace/previewcontroller.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace tavrel;

class TestBrowsers : public QObject
{
    Q_OBJECT

private:
    QWidget *m_window = nullptr;
    PreviewController *m_controller = nullptr;
    // Program and argument list of each start seen by the recording starter, in order.
    QList<QPair<QString, QStringList>> m_started;
    QStringList m_messages;
    // What the controller's document provider returns; tests set it before triggering a preview.
    std::optional<PreviewDocument> m_document;

    // A "browser" that writes its arguments, one a line, into `out`.
    static QString recordingProgram(const QString &folder, const QString &out)
    {
        // The space in the script's name checks that the path reaches the system as one program.
        const QString path = folder + "/navigateur de test.sh";
        // The script prints each argument on its own line to "<out>.part" and then renames it, so
        // out only appears once complete and waiting on QFile::exists sees the whole text.
        test::writeFile(path, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out.toUtf8() + ".part\"\nmv \""
                                  + out.toUtf8() + ".part\" \"" + out.toUtf8() + "\"\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    void recordStarts()
    {
        m_controller->setProgramStarter([this](const QString &program, const QStringList &arguments) {
            // Returning true reports the start as successful without launching anything.
            m_started << qMakePair(program, arguments);
            return true;
        });
    }

    static void configureBrowsers(const QStringList &programs, const QStringList &names)
    {
        // QStringList::value gives an empty string past the end, so shorter lists blank the
        // remaining browsers; configureBrowsers({}, {}) clears all three.
        for (int n = 1; n <= 3; ++n) {
            SettingsStore::set(QString("nav%1").arg(n), programs.value(n - 1));
            SettingsStore::set(QString("nomnav%1").arg(n), names.value(n - 1));
        }
    }

private slots:
    void init()
    {
        // Server options are blanked so that only the tests that set them run in server mode.
        for (const char *name : {"UtilServeur", "c_serveur", "a_serveur", "t_serveur", "arret_serveur", "LServeur"})
            SettingsStore::set(name, "");
        configureBrowsers({}, {});
        m_started.clear();
        m_messages.clear();
        m_window = new QWidget;
        m_window->resize(300, 200);
        m_controller = new PreviewController(m_window);
        m_controller->setMessageReporter([this](const QString &m) { m_messages << m; });
        m_controller->setDocumentProvider([this] { return m_document; });
        m_controller->createDefaultBrowserButton(m_window);
        m_controller->createBrowserMenuButton(m_window)->move(40, 0);
        m_controller->createShortcutActions(m_window);
    }
    void cleanup()
    {
        m_controller->removePreviewFiles();
        delete m_window;
    }

    void buttonsAndActions()
    {
        auto *defaultButton = m_window->findChild<QToolButton *>("SpeedButton19");
        QVERIFY(defaultButton);
        QCOMPARE(defaultButton->toolTip(), QString("Voir le fichier en cours dans le navigateur par défaut (F4)"));
        auto *menuButton = m_window->findChild<QToolButton *>("SpeedButton50");
        QVERIFY(menuButton);
        QCOMPARE(menuButton->toolTip(), QString("Voir le fichier en cours dans le navigateur de votre choix"));
        QCOMPARE(menuButton->menu()->objectName(), QString("nav"));
        QCOMPARE(menuButton->popupMode(), QToolButton::InstantPopup);

        struct Expected
        {
            const char *name, *caption, *keys;
        };
        // Each action must also be in the window's actions list: a QAction's shortcut only fires
        // through a widget it has been added to.
        const Expected actions[] = {{"Navigateur11", "Navigateur 1", "Ctrl+F1"},
                                    {"Navigateur21", "Navigateur 2", "Ctrl+F2"},
                                    {"Navigateur31", "Navigateur 3", "Ctrl+F3"},
                                    {"Lancer1", "Lancer ", "F4"},
                                    {"editionapercu1", "edition/apercu", "F5"}};
        for (const Expected &e : actions) {
            auto *action = m_window->findChild<QAction *>(e.name);
            QVERIFY2(action, e.name);
            QCOMPARE(action->text(), QString(e.caption));
            QCOMPARE(action->shortcut(), QKeySequence(e.keys));
            QVERIFY(m_window->actions().contains(action));
        }
        QAction *help = m_controller->createHelpAction(m_window);
        QCOMPARE(help->objectName(), QString("Aide1"));
        QCOMPARE(help->text(), QString("Aide..."));
    }

    void browserMenuFollowsTheSettings_data()
    {
        QTest::addColumn<QStringList>("programs");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<bool>>("visible");
        QTest::addColumn<bool>("buttonEnabled");
        // An item shows only when its program is set; names alone show nothing, and the menu
        // button is enabled only when at least one item shows.
        QTest::newRow("none") << QStringList{} << QStringList{} << QList<bool>{false, false, false} << false;
        QTest::newRow("second only") << QStringList{"", "/usr/bin/b"} << QStringList{"", "Bravo"}
                                     << QList<bool>{false, true, false} << true;
        QTest::newRow("names without programs") << QStringList{} << QStringList{"A", "B", "C"}
                                                << QList<bool>{false, false, false} << false;
        QTest::newRow("all") << QStringList{"/a", "/b", "/c"} << QStringList{"Alpha", "Bravo", "Charlie"}
                             << QList<bool>{true, true, true} << true;
    }
    void browserMenuFollowsTheSettings()
    {
        QFETCH(QStringList, programs);
        QFETCH(QStringList, names);
        QFETCH(QList<bool>, visible);
        QFETCH(bool, buttonEnabled);
        configureBrowsers(programs, names);
        m_controller->loadBrowsers();
        for (int n = 1; n <= 3; ++n) {
            auto *item = m_window->findChild<QAction *>(QString("nav%1").arg(n));
            QVERIFY(item);
            QCOMPARE(item->isVisible(), visible[n - 1]);
            // Captions are checked only for the items that show.
            if (visible[n - 1])
                QCOMPARE(item->text(), names[n - 1]);
        }
        QCOMPARE(m_window->findChild<QToolButton *>("SpeedButton50")->isEnabled(), buttonEnabled);
    }

    void ctrlF1WithoutBrowserDoesNothing_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::newRow("no browser") << false;
        QTest::newRow("browser 1 configured") << true;
    }
    void ctrlF1WithoutBrowserDoesNothing()
    {
        QFETCH(bool, configured);
        QTemporaryDir dir;
        // Browsers 2 and 3 are always set, so the row without browser 1 shows that Ctrl+F1 does
        // not fall back to another browser.
        configureBrowsers({configured ? "/usr/bin/navigateur" : "", "/usr/bin/deux", "/usr/bin/trois"},
                          {"Un", "Deux", "Trois"});
        recordStarts();
        m_document = PreviewDocument{dir.filePath("page.htm"), "<p>x</p>", "UTF-8"};
        m_window->show();
        // The window must be active for the key click to reach the shortcut.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTest::keyClick(m_window, Qt::Key_F1, Qt::ControlModifier);
        if (configured) {
            QCOMPARE(m_started.size(), 1);
            QCOMPARE(m_started.first().first, QString("/usr/bin/navigateur"));
            // The preview is written as tmp.htm beside the document, and that path is the
            // browser's only argument.
            QCOMPARE(m_started.first().second, QStringList{dir.filePath("tmp.htm")});
            QVERIFY(QFile::exists(dir.filePath("tmp.htm")));
        } else {
            QVERIFY(m_started.isEmpty());
            // Without a browser nothing is written, neither beside the document nor in the private
            // folder, and no last preview is recorded.
            QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
            QVERIFY(!QFile::exists(PreviewFiles::privateFolder() + "tmp.htm"));
            QVERIFY(m_controller->files().lastPreview().isEmpty());
        }
        QVERIFY(m_messages.isEmpty());
    }

    void externalBrowserReceivesThePreview_data()
    {
        QTest::addColumn<bool>("serverMode");
        QTest::newRow("local file") << false;
        QTest::newRow("local server") << true;
    }
    void externalBrowserReceivesThePreview()
    {
        QFETCH(bool, serverMode);
        QTemporaryDir dir, www;
        const QString out = dir.filePath("argument reçu.txt");
        // Only browser 3 is set, and its program is the script, whose path holds spaces.
        configureBrowsers({"", "", recordingProgram(dir.path(), out)}, {"", "", "Essai"});
        if (serverMode) {
            SettingsStore::set("UtilServeur", "1");
            SettingsStore::set("c_serveur", www.path());
            SettingsStore::set("a_serveur", "http://127.0.0.1:8123/site");
            SettingsStore::set("t_serveur", "Php");
        }
        m_controller->loadBrowsers();
        const QByteArray page = "<?php echo 'été'; ?>\n";
        // Shell characters in the document's name must not reach a shell: the script has to
        // receive just the one path or address.
        m_document = PreviewDocument{dir.filePath("my page; $(rm -rf x).php"), page, "UTF-8"};
        m_window->findChild<QAction *>("nav3")->trigger();

        // In server mode the preview is tmp.php in the c_serveur folder and the browser gets
        // a_serveur plus "/tmp.php"; otherwise the .php document is still previewed as tmp.htm
        // beside it.
        const QString file = serverMode ? www.filePath("tmp.php") : dir.filePath("tmp.htm");
        QCOMPARE(test::readFile(file), page);
        // Waits up to 30 s for the real script to finish.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 30000);
        const QString expected = serverMode ? "http://127.0.0.1:8123/site/tmp.php" : file;
        QCOMPARE(QString::fromUtf8(test::readFile(out)), expected + "\n");
    }

    void externalBrowserGetsThePhpServersAddress()
    {
        QTemporaryDir dir;
        configureBrowsers({"/usr/bin/navigateur", "", ""}, {"Un", "", ""});
        recordStarts();
        m_controller->loadBrowsers();
        m_document = PreviewDocument{dir.filePath("page.php"), "<?php echo 6*7; ?>", "UTF-8", "Php"};
        m_window->findChild<QAction *>("nav1")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(m_started.size(), 1, 30000);
        QCOMPARE(m_started.first().first, QString("/usr/bin/navigateur"));
        const quint16 port = m_controller->phpServer()->port();
        QCOMPARE(m_started.first().second, QStringList{QString("http://127.0.0.1:%1/tmp.php").arg(port)});
        QCOMPARE(test::readFile(dir.filePath("tmp.php")), QByteArray("<?php echo 6*7; ?>"));
        QVERIFY(m_messages.isEmpty());
        m_controller->removePreviewFiles();
    }

    void defaultBrowserOpensTheLocalFile()
    {
        QTemporaryDir dir, www;
        // The server option is not consulted by the default browser.
        SettingsStore::set("UtilServeur", "1");
        SettingsStore::set("c_serveur", www.path());
        SettingsStore::set("a_serveur", "http://127.0.0.1");
        SettingsStore::set("t_serveur", "Php");
        test::FakeOpener opener;
        m_document = PreviewDocument{dir.filePath("index.htm"), "<p>défaut</p>", "UTF-8"};
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTest::keyClick(m_window, Qt::Key_F4);
        m_window->findChild<QToolButton *>("SpeedButton19")->click();
        // F4 and the button each open the local tmp.htm once, so opener.urls() is expected to list
        // it twice, and the server folder www must stay empty.
        QTRY_COMPARE_WITH_TIMEOUT(opener.urls(), (QList<QUrl>{QUrl::fromLocalFile(dir.filePath("tmp.htm")),
                                                               QUrl::fromLocalFile(dir.filePath("tmp.htm"))}),
                                  30000);
        QCOMPARE(test::readFile(dir.filePath("tmp.htm")), QByteArray("<p>défaut</p>"));
        QVERIFY(QDir(www.path()).isEmpty());
    }

    void stopLocalServer_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("arguments"); // empty: nothing is started
        QTest::newRow("not set") << "" << QStringList{};
        QTest::newRow("blank") << "   " << QStringList{};
        // %1 becomes the script's path; the quoted program is split off and the remaining words
        // become its arguments.
        QTest::newRow("quoted program") << "\"%1\" -k stop" << QStringList{"-k", "stop"};
        // ";" and "$(touch x)" reach the script as plain arguments and no file x is created, so no
        // shell ran the line.
        QTest::newRow("shell characters stay words") << "\"%1\" ; \"$(touch x)\""
                                                     << QStringList{";", "$(touch x)"};
    }
    void stopLocalServer()
    {
        QFETCH(QString, commandLine);
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const QString out = dir.filePath("arrêt.txt");
        const QString program = recordingProgram(dir.path(), out);
        SettingsStore::set("arret_serveur", commandLine.contains("%1") ? commandLine.arg(program) : commandLine);
        SettingsStore::set("LServeur", "1");
        // Rows that expect nothing to start install the recorder, so any start would show in
        // m_started; the other rows need the real script to run.
        if (arguments.isEmpty())
            recordStarts();
        m_controller->stopLocalWebServer();
        // LServeur drops to "0" in every row, even when nothing is started.
        QCOMPARE(SettingsStore::get("LServeur"), QString("0"));
        if (arguments.isEmpty()) {
            QVERIFY(m_started.isEmpty());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 30000);
        QCOMPARE(QString::fromUtf8(test::readFile(out)), arguments.join('\n') + '\n');
        QVERIFY(!QFile::exists(dir.filePath("x")));
    }

    void f5ShowsThePreviewTabOnly_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("switched");
        QTest::newRow("from Edition") << 0 << 1 << true;
        QTest::newRow("already Aperçu") << 1 << 1 << false;
    }
    void f5ShowsThePreviewTabOnly()
    {
        QFETCH(int, current);
        QFETCH(int, after);
        QFETCH(bool, switched);
        auto *tabs = new QTabWidget(m_window);
        tabs->addTab(new QWidget, "Edition");
        tabs->addTab(new QWidget, "Aperçu");
        tabs->setCurrentIndex(current);
        // showPreviewTab moves to index 1 and returns whether it changed anything; the same result
        // is then checked through the editionapercu1 action and the inner tabs provider.
        QCOMPARE(PreviewController::showPreviewTab(tabs), switched);
        QCOMPARE(tabs->currentIndex(), after);

        // The tab is reset so the action starts from the same state.
        tabs->setCurrentIndex(current);
        m_controller->setInnerTabsProvider([tabs] { return tabs; });
        m_window->findChild<QAction *>("editionapercu1")->trigger();
        QCOMPARE(tabs->currentIndex(), after);
    }
};

TAVREL_TEST_MAIN(TestBrowsers)
#include "tst_browsers.moc"
