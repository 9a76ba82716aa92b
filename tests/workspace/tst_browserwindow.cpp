/*
 * Checks the window PreviewController uses to show pages, named Form35: its designed size, flags
 * and toolbar, the resolution test that writes a preview and shows it at a fixed, centred size,
 * the panel's resolution menu limited by screen height, PHP pages run through the local server,
 * and the help page, built in or taken from a setting. init blanks the server and help settings
 * and makes every message from the controller fail the test. Page content loads asynchronously, so
 * it is checked by polling the web view's body text.
 */
#include "shots.h"
#include "testenv.h"

#include "httpserver.h"
#include "webtestutil.h"

#include "core/settingsstore.h"
#include "workspace/browserwindow.h"
#include "workspace/previewcontroller.h"
#include "workspace/previewpanel.h"
#include "workspace/webview.h"

#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace tavrel;

class TestBrowserWindow : public QObject
{
    Q_OBJECT

private:
    QWidget *m_window = nullptr;
    PreviewController *m_controller = nullptr;
    std::optional<PreviewDocument> m_document;

    BrowserWindow *form35() { return m_controller->browserWindow(); }

    static bool centred(QWidget *w)
    {
        // Centre of the frame against the centre of the screen's available area, allowing 2 pixels
        // for rounding.
        const QPoint delta = w->frameGeometry().center() - w->screen()->availableGeometry().center();
        return delta.manhattanLength() <= 2;
    }

    static bool waitForText(QWebEngineView *view, const QString &text)
    {
        // Polls every 20 ms for at most 30 s; the body text must equal text exactly.
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            if (bodyText(view) == text)
                return true;
            QTest::qWait(20);
        }
        return false;
    }

private slots:
    void init()
    {
        for (const char *name : {"UtilServeur", "c_serveur", "a_serveur", "t_serveur", "adresse_aide"})
            SettingsStore::set(name, "");
        m_window = new QWidget;
        m_window->setObjectName("Form1");
        m_window->resize(600, 400);
        m_controller = new PreviewController(m_window);
        // QFAIL in the reporter turns any message into a failure.
        m_controller->setMessageReporter([](const QString &m) { QFAIL(qPrintable(m)); });
        m_controller->setDocumentProvider([this] { return m_document; });
    }
    void cleanup()
    {
        m_controller->removePreviewFiles();
        delete m_window;
    }

    void asDesigned()
    {
        QCOMPARE(form35()->objectName(), QString("Form35"));
        QCOMPARE(form35()->size(), QSize(736, 526));
        QVERIFY(form35()->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!form35()->isVisible());
        // No web view exists until a page is first shown.
        QVERIFY(!form35()->web());
        const QStringList hints{"Precedent", "Suivant", "Annuler", "Rafraichir"};
        // SpeedButton155 to SpeedButton158 carry the four hints in this order, all on Panel1.
        for (int i = 0; i < 4; ++i) {
            auto *b = form35()->findChild<QToolButton *>(QString("SpeedButton%1").arg(155 + i));
            QVERIFY(b);
            QCOMPARE(b->toolTip(), hints[i]);
            QCOMPARE(b->parent()->objectName(), QString("Panel1"));
        }
    }

    void testResolution_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("onDisk");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // A page saved on disk gets its tmp.htm beside it; an unsaved name, or "Sans Titre", sends
        // the preview to the private folder.
        QTest::newRow("saved page") << "page.htm" << true << "Tavrel - page.htm" << 640 << 480;
        QTest::newRow("named, not on disk") << "page.php" << false << "Tavrel - page.php" << 800 << 600;
        QTest::newRow("Sans Titre") << "Sans Titre" << false << "Tavrel - Sans Titre" << 1024 << 768;
    }
    void testResolution()
    {
        QFETCH(QString, name);
        QFETCH(bool, onDisk);
        QFETCH(QString, caption);
        QFETCH(int, width);
        QFETCH(int, height);
        QTemporaryDir dir;
        // "Sans Titre" is passed as the path itself, not as a file in dir.
        const QString path = name == "Sans Titre" ? name : dir.filePath(name);
        if (onDisk)
            QVERIFY(test::writeFile(path, "old"));
        const QByteArray page = "<p>R\xE9solution</p>";
        // Maximised first, so the test shows the window is brought back to the normal state before
        // being sized.
        form35()->setWindowState(Qt::WindowMaximized);

        m_controller->testResolution(width, height, {path, page, "windows-1252"});
        const QString file = onDisk ? dir.filePath("tmp.htm") : PreviewFiles::privateFolder() + "tmp.htm";
        QCOMPARE(test::readFile(file), page);
        QCOMPARE(m_controller->files().lastPreview(), file);
        QVERIFY(form35()->isVisible());
        QCOMPARE(form35()->windowModality(), Qt::ApplicationModal);
        QCOMPARE(form35()->windowTitle(), caption);
        QCOMPARE(form35()->windowState(), Qt::WindowNoState);
        // The frame, not the client area, must match the chosen size exactly.
        QCOMPARE(form35()->frameGeometry().size(), QSize(width, height));
        QVERIFY(centred(form35()));
        QVERIFY(waitForText(form35()->web(), "Résolution"));
        form35()->hide();
    }

    void resolutionMenuOfThePanel_data()
    {
        QTest::addColumn<int>("screenHeight");
        QTest::addColumn<QList<bool>>("visible");
        // An entry shows when the screen is taller than its own height: 600 shows only 640 x 480,
        // 768 adds 800 x 600, and 1024 x 768 needs more than 768, as at 1200.
        QTest::newRow("600") << 600 << QList<bool>{true, false, false};
        QTest::newRow("768") << 768 << QList<bool>{true, true, false};
        QTest::newRow("1200") << 1200 << QList<bool>{true, true, true};
    }
    void resolutionMenuOfThePanel()
    {
        QFETCH(int, screenHeight);
        QFETCH(QList<bool>, visible);
        PreviewPanel *panel = m_controller->panel();
        auto *button = panel->findChild<QToolButton *>("SpeedButton159");
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QString("Tester dans une autre resolution"));
        QCOMPARE(button->menu()->objectName(), QString("test_resolution"));
        panel->offerResolutionsFor(screenHeight);
        const char *names[] = {"N640x4801", "N800x6001", "N1024x7681"};
        // Captions are compared exactly, including "800 x600".
        const char *captions[] = {"640 x 480", "800 x600", "1024 x 768"};
        for (int i = 0; i < 3; ++i) {
            auto *action = panel->findChild<QAction *>(names[i]);
            QVERIFY(action);
            QCOMPARE(action->text(), QString(captions[i]));
            QCOMPARE(action->isVisible(), visible[i]);
        }
    }

    void resolutionMenuFollowsTheScreen()
    {
        // The offscreen screen of the tests is 800 x 600.
        QMenu *menu = m_controller->panel()->resolutionMenu();
        // The 2000 offered here does not decide: once popped up, the menu follows the height of
        // the screen it is on.
        m_controller->panel()->offerResolutionsFor(2000);
        menu->popup(QPoint(0, 0));
        QTRY_VERIFY(menu->isVisible());
        const int height = menu->screen()->geometry().height();
        QCOMPARE(m_controller->panel()->findChild<QAction *>("N800x6001")->isVisible(), height > 600);
        QCOMPARE(m_controller->panel()->findChild<QAction *>("N1024x7681")->isVisible(), height > 768);
        menu->close();
    }

    void choosingASizeTestsTheCurrentDocument()
    {
        QTemporaryDir dir;
        m_document = PreviewDocument{dir.filePath("a.htm"), "<p>choisi</p>", "UTF-8"};
        // The action tests the document from the provider at 800 x 600.
        m_controller->panel()->findChild<QAction *>("N800x6001")->trigger();
        QCOMPARE(form35()->frameGeometry().size(), QSize(800, 600));
        QVERIFY(waitForText(form35()->web(), "choisi"));
        form35()->hide();
    }

    void resolutionTestRunsAPhpPage()
    {
        QTemporaryDir dir;
        QVERIFY(test::writeFile(dir.filePath("calcul.php"), "<?php echo 'disque'; ?>"));
        // The document differs from the file on disk; "calcul 42" and the untouched file show that
        // the editor's text is what runs, served from 127.0.0.1.
        m_document = PreviewDocument{dir.filePath("calcul.php"), "<?php echo 'calcul ', 6*7; ?>", "UTF-8", "Php"};
        m_controller->panel()->findChild<QAction *>("N640x4801")->trigger();
        QVERIFY(waitForText(form35()->web(), "calcul 42"));
        QCOMPARE(form35()->web()->url().host(), QString("127.0.0.1"));
        QCOMPARE(test::readFile(dir.filePath("calcul.php")), QByteArray("<?php echo 'disque'; ?>"));
        form35()->hide();
    }

    // Without a setting, the help is the page shipped with the program: it
    // shows with no network at all.
    void helpShowsTheBuiltInPageByDefault()
    {
        // Deleting the key, not blanking it, is what selects the built-in page.
        SettingsStore::deleteValue(SettingsStore::kKey, "adresse_aide");
        m_controller->createHelpAction(m_window)->trigger();
        QVERIFY(form35()->isVisible());
        QCOMPARE(form35()->windowTitle(), QString("Aide de Tavrel"));
        QDeadlineTimer deadline(30000);
        // Polls up to 30 s for the page's text.
        while (!bodyText(form35()->web()).contains("Raccourcis clavier") && !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY2(bodyText(form35()->web()).contains("Raccourcis clavier"), qPrintable(bodyText(form35()->web())));
        QCOMPARE(evaluate(form35()->web(), "document.title").toString(), QString("Aide de Tavrel"));
        QCOMPARE(evaluate(form35()->web(), "document.characterSet").toString().toLower(), QString("utf-8"));
        QVERIFY(bodyText(form35()->web()).contains("Où sont rangés les fichiers"));
        QCOMPARE(form35()->web()->url(), QUrl("qrc:/data/help/aide.html"));
        form35()->hide();
    }

    void helpShowsTheDocumentationPage()
    {
        QTemporaryDir site;
        QVERIFY(test::writeFile(site.filePath("doc.html"), "<html><body>Documentation</body></html>"));
        LocalHttpServer server;
        QVERIFY(server.start(site.path()));
        SettingsStore::set("adresse_aide", server.address() + "/doc.html");

        // A modal resolution test first: the help must not stay modal.
        m_controller->testResolution(640, 480, {"Sans Titre", "<p>x</p>", "UTF-8"});
        QCOMPARE(form35()->windowModality(), Qt::ApplicationModal);

        m_controller->createHelpAction(m_window)->trigger();
        QVERIFY(form35()->isVisible());
        QCOMPARE(form35()->windowTitle(), QString("Aide de Tavrel"));
        QCOMPARE(form35()->windowModality(), Qt::NonModal);
        // Help opens at 800 x 600 whatever size the resolution test left.
        QCOMPARE(form35()->frameGeometry().size(), QSize(800, 600));
        QVERIFY(waitForText(form35()->web(), "Documentation"));
        QCOMPARE(form35()->web()->url(), QUrl(server.address() + "/doc.html"));

        const QString shot = test::shotPath("tavrel-form35.png");
        // The shot is taken only once the text has been painted.
        QVERIFY(!waitForPaintedText(form35()->web()).isNull());
        QVERIFY(form35()->grab().save(shot));
        qInfo("screenshot: %s", qPrintable(shot));
        form35()->hide();
    }
};

TAVREL_TEST_MAIN(TestBrowserWindow)
#include "tst_browserwindow.moc"
