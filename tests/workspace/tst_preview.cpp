/*
 * Exercises the preview controller end to end. Each test feeds a document (path, bytes, charset
 * and sometimes a kind) to showPreview, then checks the preview file written to disk, the
 * settings-driven server modes and the page the web view renders, read back through JavaScript
 * evaluation. init clears the server settings and builds a fresh window around the controller's
 * panel before every test. cleanup deletes preview files before deleting that window, so each test
 * starts with no web view and no leftover tmp files. The preview helper waits up to 30 seconds for
 * loadFinished; tests that go through a server poll with QTRY macros instead.
 */
#include "shots.h"
#include "testenv.h"

#include "httpserver.h"
#include "webtestutil.h"

#include "core/settingsstore.h"
#include "workspace/browserwindow.h"
#include "workspace/phpserver.h"
#include "workspace/previewcontroller.h"
#include "workspace/previewpanel.h"
#include "workspace/previewrules.h"
#include "workspace/webview.h"

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <sys/stat.h>

using namespace tavrel;

class TestPreview : public QObject
{
    Q_OBJECT

private:
    // Parent of the controller and of every widget a test adds, so deleting it in cleanup frees
    // them all.
    QWidget *m_window = nullptr;
    // Created in init with m_window as parent; it dangles after cleanup until the next init
    // replaces it.
    PreviewController *m_controller = nullptr;
    // Filled by the reporter set in init; tests that expect no error check that it stays empty.
    QStringList m_messages;

    // Null until the first preview, because the controller creates the web view only then.
    WebView *web() { return m_controller->panel()->web(); }

    // Shows the document and waits for the page.
    bool preview(const PreviewDocument &document)
    {
        // The spy must watch the view that will emit. On a first preview no view exists yet, so
        // the spy can only be attached after showPreview has created it.
        const bool firstTime = web() == nullptr;
        std::unique_ptr<QSignalSpy> spy;
        if (!firstTime)
            spy = std::make_unique<QSignalSpy>(web(), &QWebEngineView::loadFinished);
        m_controller->showPreview(document);
        if (firstTime)
            spy = std::make_unique<QSignalSpy>(web(), &QWebEngineView::loadFinished);
        // Polls every 10 ms for at most 30 s; a timeout leaves the spy empty and makes the helper
        // return false.
        QDeadlineTimer deadline(30000);
        while (spy->isEmpty() && !deadline.hasExpired())
            QTest::qWait(10);
        // The first argument of loadFinished is the ok flag, so a page that fails to load also
        // returns false.
        return !spy->isEmpty() && spy->first().first().toBool();
    }

    // Expected preview path for documents without a folder: cleanPath drops a trailing slash from
    // XDG_RUNTIME_DIR so the joined path has no doubled separator.
    static QString privateTmp() { return QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR")) + "/Tavrel/tmp.htm"; }

private slots:
    void init()
    {
        // Empty values keep server mode off and leave the PHP executable unset; tests that need a
        // server set these again themselves.
        for (const char *name : {"UtilServeur", "c_serveur", "a_serveur", "t_serveur", "executable_php"})
            SettingsStore::set(name, "");
        m_messages.clear();
        m_window = new QWidget;
        m_window->setObjectName("Form1");
        m_window->resize(700, 500);
        m_controller = new PreviewController(m_window);
        m_controller->setMessageReporter([this](const QString &m) { m_messages << m; });
        auto *layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_controller->panel());
        m_window->show();
        // Waiting for exposure makes isVisible and grab meaningful in the tests that use them.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanup()
    {
        // Runs while the controller still exists, so tmp files written in temporary folders or the
        // runtime folder are gone before the next test.
        m_controller->removePreviewFiles();
        delete m_window;
    }

    void webEngineStartsAtTheFirstPreview()
    {
        // Creating every piece of UI the controller offers must not start the web engine; only the
        // first showPreview may create a view.
        m_controller->createDefaultBrowserButton(m_window);
        m_controller->createBrowserMenuButton(m_window);
        m_controller->createShortcutActions(m_window);
        m_controller->createHelpAction(m_window);
        QVERIFY(m_window->findChildren<QWebEngineView *>().isEmpty());
        QVERIFY(m_controller->browserWindow()->findChildren<QWebEngineView *>().isEmpty());
        QVERIFY(preview({"Sans Titre.htm", "<p>x</p>", "UTF-8"}));
        // Exactly one view appears, named "web" and owned by the panel rather than by the browser
        // window.
        QCOMPARE(m_window->findChildren<QWebEngineView *>().size(), 1);
        QCOMPARE(web()->objectName(), QString("web"));
        QCOMPARE(web()->parent(), m_controller->panel());
    }

    void savedPageLoadsImageAndStyleSheet()
    {
        QTemporaryDir dir;
        QImage image(37, 21, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        QVERIFY(image.save(dir.filePath("logo.png")));
        QVERIFY(test::writeFile(dir.filePath("style.css"),
                                "body { background: #ffffe0; font-family: sans-serif; }\n"
                                "p { color: rgb(1, 2, 3); margin-left: 17px; }\n"));
        // CRLF line ends and single-byte accents are kept as they are, and the document path ends
        // in .php without a kind.
        const QByteArray page = "<html>\r\n<head><title>Essai</title><link rel=\"stylesheet\" href=\"style.css\">"
                                "</head>\r\n<body>\r\n<h1>Aper\xE7u \xE9t\xE9</h1>\r\n<p>Une image :</p>\r\n"
                                "<img src=\"logo.png\">\r\n</body>\r\n</html>\r\n";
        const QString documentPath = dir.filePath("index.php");
        QVERIFY(preview({documentPath, page, "windows-1252"}));

        // The preview file sits beside the document and holds its bytes unchanged, so the relative
        // style.css and logo.png resolve from the same folder.
        QCOMPARE(test::readFile(dir.filePath("tmp.htm")), page);
        QCOMPARE(m_controller->files().lastPreview(), dir.filePath("tmp.htm"));
        QVERIFY(m_controller->panel()->isVisible());
        // A natural width of 37 matches the saved image, which shows that logo.png was fetched
        // relative to tmp.htm.
        QCOMPARE(evaluate(web(), "document.images[0].naturalWidth").toInt(), 37);
        QCOMPARE(evaluate(web(), "getComputedStyle(document.querySelector('p')).color").toString(),
                 QString("rgb(1, 2, 3)"));
        QCOMPARE(evaluate(web(), "getComputedStyle(document.querySelector('p')).marginLeft").toString(),
                 QString("17px"));
        QCOMPARE(evaluate(web(), "document.querySelector('h1').innerText").toString(), QString("Aperçu été"));

        // Waits until text is painted before grabbing, so the screenshot shows the rendered page
        // rather than a blank view.
        const QString shot = test::shotPath("tavrel-preview.png");
        QVERIFY(!waitForPaintedText(web()).isNull());
        QVERIFY(m_window->grab().save(shot));
        qInfo("screenshot: %s", qPrintable(shot));
    }

    void untitledPagePreviewsThroughPrivateFile()
    {
        const QByteArray page = "<p>Sans titre encore</p>\n";
        // A name with no folder has nowhere beside it to write, so the copy goes to the private
        // runtime file.
        QVERIFY(preview({"Sans Titre.xhtml", page, "UTF-8"}));
        QCOMPARE(m_controller->files().lastPreview(), privateTmp());
        QCOMPARE(test::readFile(privateTmp()), page);
        QCOMPARE(bodyText(web()), QString("Sans titre encore"));
        m_controller->removePreviewFiles();
        QVERIFY(!QFile::exists(privateTmp()));
    }

    void usersOwnTmpIsLeftUntouched()
    {
        // A tmp.htm the user already has must survive: the controller writes tmp-1.htm instead and
        // removes only its own file.
        QTemporaryDir dir;
        const QByteArray mine = "<p>my own tmp.htm</p>";
        QVERIFY(test::writeFile(dir.filePath("tmp.htm"), mine));
        QVERIFY(preview({dir.filePath("page.htm"), "<p>the document</p>", "UTF-8"}));
        QCOMPARE(bodyText(web()), QString("the document"));
        QCOMPARE(test::readFile(dir.filePath("tmp-1.htm")), QByteArray("<p>the document</p>"));
        // A second preview of the same document must show the new text, not the first load.
        QVERIFY(preview({dir.filePath("page.htm"), "<p>changed</p>", "UTF-8"}));
        QCOMPARE(bodyText(web()), QString("changed"));
        m_controller->removePreviewFiles();
        QVERIFY(!QFile::exists(dir.filePath("tmp-1.htm")));
        QCOMPARE(test::readFile(dir.filePath("tmp.htm")), mine);
    }

    // Pages without any charset declaration: the view must decode them with the charset passed in,
    // and document.characterSet must report that same charset.
    void accentsWithoutCharsetDeclaration_data()
    {
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString sentence = "Titre été € ça À l'île";
        QTest::newRow("windows-1252")
            << "windows-1252" << QByteArray("<html><body><p>Titre \xE9t\xE9 \x80 \xE7" "a \xC0 l'\xEEle</p></body></html>")
            << sentence;
        QTest::newRow("UTF-8") << "UTF-8"
                               << QByteArray("<html><body><p>Titre \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xC3\xA7" "a "
                                             "\xC3\x80 l'\xC3\xAEle</p></body></html>")
                               << sentence;
        // Chromium guesses ISO-8859-4 for this one when it reads the file alone.
        QTest::newRow("short UTF-8")
            << "UTF-8"
            << QByteArray("<html><head><title>Titre \xC3\xA9t\xC3\xA9</title></head><body>Titre \xC3\xA9t\xC3\xA9</body></html>")
            << "Titre été";
        // A short single-byte page checks that detection-free decoding also holds for little text.
        QTest::newRow("short windows-1252")
            << "windows-1252" << QByteArray("<html><body>Titre \xE9t\xE9</body></html>") << "Titre été";
    }
    void accentsWithoutCharsetDeclaration()
    {
        QFETCH(QString, charset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTemporaryDir dir;
        QVERIFY(preview({dir.filePath("accents.htm"), bytes, charset}));
        QCOMPARE(bodyText(web()), text);
        // Compared in lower case because the engine's spelling of the charset name may differ in
        // case from the one passed.
        QCOMPARE(evaluate(web(), "document.characterSet").toString().toLower(), charset.toLower());
    }

    // A page that declares its charset is shown as the browser will show the
    // published file, mistakes included; Tavrel's own detection does not hide them.
    void declaredCharsetIsObeyed_data()
    {
        // detected is the charset handed to the controller, characterSet and text are what the
        // engine reports once the page's own declaration has been applied.
        QTest::addColumn<QString>("detected");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("characterSet");
        QTest::addColumn<QString>("text");
        // A page labelled iso-8859-1 is reported as windows-1252, since the HTML encoding standard
        // maps that label to windows-1252.
        QTest::newRow("UTF-8 declaree iso-8859-1")
            << "UTF-8" << QByteArray("<html><head><meta charset=\"iso-8859-1\"></head><body>Titre \xC3\xA9t\xC3\xA9</body></html>")
            << "windows-1252" << QString::fromUtf8("Titre \xC3\x83\xC2\xA9t\xC3\x83\xC2\xA9");
        QTest::newRow("UTF-8 declaree par http-equiv windows-1252")
            << "UTF-8"
            << QByteArray("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                          "</head><body>\xE2\x82\xAC</body></html>")
            << "windows-1252" << QString::fromUtf8("\xC3\xA2\xE2\x80\x9A\xC2\xAC");
        QTest::newRow("1252 declaree utf-8")
            << "windows-1252" << QByteArray("<html><head><meta charset=\"utf-8\"></head><body>Titre \xE9t\xE9</body></html>")
            << "utf-8" << QString::fromUtf8("Titre \xEF\xBF\xBDt\xEF\xBF\xBD");
        QTest::newRow("declaration juste") << "UTF-8"
                                            << QByteArray("<html><head><meta charset=\"utf-8\"></head><body>Titre \xC3\xA9t\xC3\xA9</body></html>")
                                            << "utf-8" << "Titre été";
        // A byte order mark takes precedence over the passed charset and over any declaration.
        QTest::newRow("BOM") << "UTF-8" << QByteArray("\xEF\xBB\xBF<html><body>Titre \xC3\xA9t\xC3\xA9</body></html>")
                             << "utf-8" << "Titre été";
    }
    void declaredCharsetIsObeyed()
    {
        QFETCH(QString, detected);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, characterSet);
        QFETCH(QString, text);
        QTemporaryDir dir;
        // The preview succeeds even when the detected charset and the declaration disagree; only
        // the rendering differs.
        QVERIFY(preview({dir.filePath("declare.htm"), bytes, detected}));
        QCOMPARE(evaluate(web(), "document.characterSet").toString().toLower(), characterSet);
        QCOMPARE(bodyText(web()), text);
    }

    void pageTooLargeForMemoryIsLoadedFromItsFile()
    {
        QTemporaryDir dir;
        // Accented letters percent-encode to six characters: well over the limit.
        QByteArray page = "<html><head><meta charset=\"utf-8\"></head><body>\n<h1>Grand \xC3\xA9t\xC3\xA9</h1>\n<pre>";
        // Each line is twenty copies of the accented word plus a newline, repeated until the page
        // passes 800 KiB.
        const QByteArray line = QByteArray("\xC3\xA9t\xC3\xA9 ").repeated(20) + "\n";
        while (page.size() < 800 * 1024)
            page += line;
        page += "</pre></body></html>\n";
        QVERIFY(preview({dir.filePath("big.htm"), page, "UTF-8"}));
        // The URL is the file URL of tmp.htm, so the page was loaded from disk rather than handed
        // to the view inline.
        QCOMPARE(evaluate(web(), "document.URL").toString(), QUrl::fromLocalFile(dir.filePath("tmp.htm")).toString());
        QCOMPARE(evaluate(web(), "document.querySelector('h1').innerText").toString(), QString("Grand été"));
        // The whole pre block must arrive: its length is compared with the decoded text between
        // "<pre>" and "</pre>", starting 5 characters after the opening tag, which is exactly the
        // tag's length.
        QCOMPARE(evaluate(web(), "document.querySelector('pre').textContent.length").toInt(),
                 QString::fromUtf8(page.mid(page.indexOf("<pre>") + 5, page.indexOf("</pre>") - page.indexOf("<pre>") - 5)).size());
    }

    // The file name follows the server type in lower case: "Perl" gives tmp.perl and "Html" gives
    // tmp.html.
    void serverModeGoesThroughTheLocalServer_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("Perl") << "Perl" << "tmp.perl";
        QTest::newRow("free text Html") << "Html" << "tmp.html";
    }
    void serverModeGoesThroughTheLocalServer()
    {
        QFETCH(QString, type);
        QFETCH(QString, fileName);
        QTemporaryDir www;
        LocalHttpServer server;
        QVERIFY(server.start(www.path()));
        // Server mode is switched on by UtilServeur "1", with c_serveur as the served folder,
        // a_serveur as its address and t_serveur as the page type.
        SettingsStore::set("UtilServeur", "1");
        SettingsStore::set("c_serveur", www.path());
        SettingsStore::set("a_serveur", server.address());
        SettingsStore::set("t_serveur", type);
        const QByteArray page = "<html><head><meta charset=\"utf-8\"></head><body>Servi par le serveur</body></html>";
        const QString address = server.address() + "/" + fileName;

        // The document's folder does not exist; in server mode the copy goes into the served
        // folder, so that does not matter.
        m_controller->showPreview({"/nowhere/script.pl", page, "UTF-8"});
        QCOMPARE(test::readFile(www.filePath(fileName)), page);
        QCOMPARE(m_controller->files().lastPreview(), www.filePath(fileName));
        const QString request = "GET /" + fileName + " HTTP/1.1";
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().contains(request), 30000);
        // Only the Html row checks the view; for Perl the test only checks that the server
        // received the request.
        if (type == "Html") {
            QTRY_COMPARE_WITH_TIMEOUT(web()->url(), QUrl(address), 30000);
            QTRY_COMPARE_WITH_TIMEOUT(bodyText(web()), QString("Servi par le serveur"), 30000);
        }
        // One request per preview: no burst of reloads.
        QCOMPARE(server.requests().count(request), 1);
        // A server preview that succeeds reports nothing.
        QVERIFY(m_messages.isEmpty());
    }

    void badServerTypeIsRefused()
    {
        QTemporaryDir www;
        SettingsStore::set("UtilServeur", "1");
        SettingsStore::set("c_serveur", www.path());
        SettingsStore::set("a_serveur", "http://127.0.0.1");
        // A type with path characters could steer the file name out of the served folder, so the
        // controller must reject it.
        SettingsStore::set("t_serveur", "../../etc");
        m_controller->showPreview({"/site/a.php", "<p>x</p>", "UTF-8"});
        // Refusal gives one message, writes nothing into the served folder and records no last
        // preview.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().contains("lettres et des chiffres"));
        QVERIFY(QDir(www.path()).isEmpty());
        QVERIFY(m_controller->files().lastPreview().isEmpty());
    }

    void unwritableFolderIsReportedAndThePageStillShown()
    {
        QTemporaryDir dir;
        // The "deleted" folder does not exist, so writing the copy fails; the helper still sees a
        // successful load, so the page reaches the view without that file.
        QVERIFY(preview({dir.filePath("deleted/page.htm"), "<p>encore visible</p>", "UTF-8"}));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages.first().startsWith("Impossible d'écrire le fichier d'aperçu"));
        QCOMPARE(bodyText(web()), QString("encore visible"));
    }

    void controlsAreDisabledDuringPreview()
    {
        // The exact list and order of the 13 control names are part of the contract.
        QCOMPARE(PreviewController::controlNamesDisabledDuringPreview(),
                 (QStringList{"control", "pc", "menu", "Fichier1", "Edition1", "Recherche1", "Outils", "Html1",
                              "Formulaire1", "N6", "Affichage1", "Projet1", "fermerencours"}));
        auto *bar = new QMenuBar(m_window);
        QList<QObject *> expected;
        for (const QString &name : PreviewController::controlNamesDisabledDuringPreview()) {
            // Four names are widgets: three tab widgets and one push button; the rest are menus,
            // whose enabled state lives on their menuAction.
            if (name == "control" || name == "pc" || name == "menu" || name == "fermerencours") {
                auto *w = name == "fermerencours" ? static_cast<QWidget *>(new QPushButton("X", m_window))
                                                  : new QTabWidget(m_window);
                w->setObjectName(name);
                expected << w;
            } else {
                QMenu *menu = bar->addMenu(name);
                menu->setObjectName(name);
                expected << menu->menuAction();
            }
        }
        // Reads the enabled property through QObject so that widgets and QActions are checked
        // alike.
        auto enabled = [&] {
            QList<bool> states;
            for (QObject *o : expected)
                states << o->property("enabled").toBool();
            return states;
        };
        // The controller finds the controls by name under m_window, so this lookup must come
        // before the preview that disables them.
        m_controller->useControlsNamedIn(m_window);
        QSignalSpy changed(m_controller, &PreviewController::controlsEnabledChanged);
        QSignalSpy focus(m_controller, &PreviewController::editorFocusRequested);

        // One preview disables every control and emits controlsEnabledChanged once with false.
        QVERIFY(preview({"Sans Titre", "<p>x</p>", "UTF-8"}));
        QCOMPARE(enabled(), QList<bool>(expected.size(), false));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().toBool(), false);

        // Leaving the preview re-enables every control, hides the panel, emits true and asks once
        // for editor focus.
        m_controller->QuitterApercu();
        QCOMPARE(enabled(), QList<bool>(expected.size(), true));
        QVERIFY(!m_controller->panel()->isVisible());
        QCOMPARE(changed.last().first().toBool(), true);
        QCOMPARE(focus.size(), 1);
    }

    void frenchContextMenu()
    {
        QVERIFY(preview({"Sans Titre.htm", "<p>texte</p>", "UTF-8"}));
        std::unique_ptr<QMenu> menu(web()->createFrenchContextMenu({}));
        QStringList texts;
        // Separators are written as "-" so the expected list also pins where they sit.
        for (QAction *a : menu->actions())
            texts << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(texts, (QStringList{"Précédent", "Suivant", "Recharger", "-", "Tout sélectionner"}));

        // A real right click on the page pops up that menu.
        QWidget *surface = web()->focusProxy();
        QVERIFY(surface);
        const QPoint where(40, 40);
        QTest::mousePress(surface, Qt::RightButton, {}, where);
        QTest::mouseRelease(surface, Qt::RightButton, {}, where);
        QMenu *shown = nullptr;
        // The lambda runs again at each retry and searches top-level widgets for a visible QMenu.
        QTRY_VERIFY_WITH_TIMEOUT((shown = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *m = qobject_cast<QMenu *>(w); m && m->isVisible())
                    return m;
            return static_cast<QMenu *>(nullptr);
        }()) != nullptr, 30000);
        // Separators are skipped here, so only the item texts and their order are compared.
        QStringList shownTexts;
        for (QAction *a : shown->actions())
            if (!a->isSeparator())
                shownTexts << a->text();
        QCOMPARE(shownTexts, (QStringList{"Précédent", "Suivant", "Recharger", "Tout sélectionner"}));
        // Closing the menu keeps it from lingering into the next test.
        shown->close();
    }

    // The preview copy beside a page is no more readable than the page.
    void previewCopyKeepsThePagesMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("prive 0600") << 0600;
        QTest::newRow("groupe 0640") << 0640;
        QTest::newRow("public 0644") << 0644;
    }
    void previewCopyKeepsThePagesMode()
    {
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString page = dir.filePath("secret.htm");
        QVERIFY(test::writeFile(page, "<p>secret</p>"));
        // The page's permission bits are set before the preview so the copy can inherit them.
        QCOMPARE(::chmod(QFile::encodeName(page).constData(), mode_t(mode)), 0);
        QVERIFY(preview({page, "<p>secret</p>", "UTF-8"}));
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(dir.filePath("tmp.htm")).constData(), &st), 0);
        // Both values are printed in octal, so a mismatch reads as, for example, 640 against 644.
        QCOMPARE(QString::number(st.st_mode & 0777, 8), QString::number(mode, 8));
    }

    void previousPreviewFileGoesAtTheNextPreview()
    {
        QTemporaryDir a, b;
        // Previewing a second document deletes the first one's tmp.htm; removeLastPreview then
        // deletes the current one.
        QVERIFY(preview({a.filePath("one.htm"), "<p>1</p>", "UTF-8"}));
        QVERIFY(QFile::exists(a.filePath("tmp.htm")));
        QVERIFY(preview({b.filePath("two.htm"), "<p>2</p>", "UTF-8"}));
        QVERIFY(!QFile::exists(a.filePath("tmp.htm")));
        QVERIFY(QFile::exists(b.filePath("tmp.htm")));
        m_controller->removeLastPreview();
        QVERIFY(!QFile::exists(b.filePath("tmp.htm")));
    }

    void phpPageRunsThroughPhpsOwnServer_data()
    {
        // name decides where the page lives; kind is passed as the fourth document field and
        // selects PHP handling.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("saved page") << "page.php" << "Php";
        QTest::newRow("untitled page") << "Sans Titre.php" << "Php";
        QTest::newRow("php4") << "vieux.php4" << "Php4";
    }
    void phpPageRunsThroughPhpsOwnServer()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QTemporaryDir dir;
        // Untitled names carry no folder and are never written to disk by the test.
        const bool untitled = name.startsWith("Sans Titre");
        const QString path = untitled ? name : dir.filePath(name);
        // The disk contents differ from the editor text, so reading 42 proves that the editor text
        // was run, not the saved file.
        const QByteArray saved = "<?php echo 'sur le disque'; ?>";
        if (!untitled)
            QVERIFY(test::writeFile(path, saved));
        const QByteArray text = "<html><body><?php echo 6*7; ?></body></html>";
        m_controller->showPreview({path, text, "UTF-8", kind});
        // web() may still be null while the server starts, so the check returns an empty string
        // until the view exists.
        QTRY_COMPARE_WITH_TIMEOUT(web() ? bodyText(web()) : QString(), QString("42"), 30000);
        QCOMPARE(web()->url().host(), QString("127.0.0.1"));
        QCOMPARE(web()->url().scheme(), QString("http"));
        // The text went to a preview file of its own; the document's file is untouched.
        const QString file = m_controller->files().lastPreview();
        // The preview file is named tmp.php for both Php and Php4.
        QCOMPARE(QFileInfo(file).fileName(), QString("tmp.php"));
        QCOMPARE(test::readFile(file), text);
        if (untitled) {
            // The server publishes a folder that holds nothing but the page.
            QCOMPARE(QFileInfo(file).absolutePath(),
                     QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR")) + "/Tavrel/pages");
        } else {
            // For a saved page the copy sits beside it and the page itself keeps the contents it
            // had on disk.
            QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(path).absolutePath());
            QCOMPARE(test::readFile(path), saved);
        }
        QVERIFY(m_messages.isEmpty());
        // Removing the preview files also deletes tmp.php, including the one in the runtime pages
        // folder.
        m_controller->removePreviewFiles();
        QVERIFY(!QFile::exists(file));
    }

    void phpErrorsShowInThePage()
    {
        QTemporaryDir dir;
        // Calling an undefined function makes PHP print its fatal error, which the view should
        // display as page text.
        m_controller->showPreview({dir.filePath("erreur.php"), "<?php appel_inconnu(); ?>", "UTF-8", "Php"});
        QTRY_VERIFY_WITH_TIMEOUT(web() && bodyText(web()).contains("Uncaught Error"), 30000);
        QVERIFY(bodyText(web()).contains("Fatal error"));
    }

    void withoutPhpOneFrenchLineShows()
    {
        QTemporaryDir dir, empty;
        // Points the executable at a path inside an empty folder, so no PHP binary can be found.
        SettingsStore::set("executable_php", empty.filePath("php"));
        m_controller->showPreview({dir.filePath("page.php"), "<?php echo 6*7; ?>", "UTF-8", "Php"});
        QTRY_COMPARE_WITH_TIMEOUT(web() ? bodyText(web()) : QString(),
                                  QString("Pour exécuter les pages PHP dans l'aperçu, installez php-cli "
                                          "(sudo apt install php-cli) ou indiquez un serveur local dans les options."),
                                  30000);
        // With no interpreter, no tmp.php is written and the PHP server never starts; only the
        // explanatory line is shown.
        QVERIFY(!QFile::exists(dir.filePath("tmp.php")));
        QVERIFY(!m_controller->phpServer()->isRunning());
    }

    void serverModeIsNotReplacedForPhpPages()
    {
        QTemporaryDir www;
        LocalHttpServer server;
        QVERIFY(server.start(www.path()));
        SettingsStore::set("UtilServeur", "1");
        SettingsStore::set("c_serveur", www.path());
        SettingsStore::set("a_serveur", server.address());
        // Type Php together with server mode: the configured server receives the page instead of
        // the controller's PHP server.
        SettingsStore::set("t_serveur", "Php");
        m_controller->showPreview({"/nowhere/page.php", "<?php echo 1; ?>", "UTF-8", "Php"});
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().contains("GET /tmp.php HTTP/1.1"), 30000);
        // The built-in PHP server stays stopped when server mode handles the page.
        QVERIFY(!m_controller->phpServer()->isRunning());
    }
};

TAVREL_TEST_MAIN(TestPreview)
#include "tst_preview.moc"
