// The preview as the main window drives it: the document's "Aperçu" tab,
// F5, and the document left untouched.

#include "testenv.h"

#include "app/mainwindow.h"
#include "core/settingsstore.h"
#include "app/statuspanels.h"
#include "documents/editor.h"
#include "workspace/previewcontroller.h"
#include "workspace/phpserver.h"
#include "workspace/previewpanel.h"
#include "workspace/webview.h"

#include "webtestutil.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QWebEngineView>

using namespace tavrel;

// Checks that the document's inner preview tab, the F5 action and the quit path drive the preview,
// while the editor text stays modified and the file on disk stays as it was saved.
class TestPreviewWiring : public QObject
{
    Q_OBJECT

    static QTabWidget *innerTabs(MainWindow &w)
    {
        return w.documentTabs()->currentWidget()->findChild<QTabWidget *>();
    }

private slots:
    // Runs before each test function: it deletes the settings file so that interface state saved
    // by one test is not picked up by the next.
    void init() { QFile::remove(SettingsStore::path()); }

    void previewOfASavedPage()
    {
        const QString dir = test::sandboxRoot() + "/site";
        const QString page = dir + "/index.html";
        QVERIFY(test::writeFile(page, "<html><body><p id=\"t\">Bonjour</p></body></html>"));
        MainWindow w(page);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Editor *e = w.currentEditor();
        // Typing at the start of the text makes the editor content differ from the saved file, so
        // the preview shows which of the two it was built from.
        e->setCursorPosition(0, 0);
        QTest::keyClicks(e, "<!-- x -->");
        QVERIFY(e->isModified());
        // The preview file must match these unsaved editor bytes exactly, not the file on disk.
        const QString before = QString::fromUtf8(e->textBytes());

        innerTabs(w)->setCurrentIndex(1);
        PreviewPanel *panel = w.preview()->panel();
        QTRY_VERIFY(panel->isVisible());
        QVERIFY(innerTabs(w)->widget(1)->isAncestorOf(panel));
        // The preview is written next to the page as tmp.htm; QTRY polls because the write may
        // happen later in the event loop.
        QTRY_VERIFY(QFile::exists(dir + "/tmp.htm"));
        QCOMPARE(test::readFile(dir + "/tmp.htm"), before.toUtf8());
        // The document is neither saved nor marked unmodified by a preview.
        QVERIFY(e->isModified());
        QCOMPARE(test::readFile(page), QByteArray("<html><body><p id=\"t\">Bonjour</p></body></html>"));
        // SpeedButton3 is disabled while the preview tab is shown and enabled again once the
        // editor tab is back.
        QVERIFY(!w.findChild<QWidget *>("SpeedButton3")->isEnabled());

        innerTabs(w)->setCurrentIndex(0);
        QTRY_VERIFY(w.findChild<QWidget *>("SpeedButton3")->isEnabled());

        // F5 goes to the preview, never back.
        QAction *f5 = w.action("editionapercu1");
        QVERIFY(f5);
        f5->trigger();
        QCOMPARE(innerTabs(w)->currentIndex(), 1);
        f5->trigger();
        QCOMPARE(innerTabs(w)->currentIndex(), 1);
        innerTabs(w)->setCurrentIndex(0);

        // Quitting removes the preview file written in this run.
        w.saveInterfaceState();
        // saveInterfaceState stands in for quitting here.
        QVERIFY(!QFile::exists(dir + "/tmp.htm"));
    }

    void phpPageIsRunByPhp()
    {
        const QString dir = test::sandboxRoot() + "/php";
        const QString page = dir + "/index.php";
        const QByteArray saved = "<html><body><?php echo 6*7; ?></body></html>";
        QVERIFY(test::writeFile(page, saved));
        // The pid is kept outside the block so the process can still be checked after the window
        // is destroyed.
        qint64 pid = 0;
        {
            MainWindow w(page);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            Editor *e = w.currentEditor();
            e->setCursorPosition(0, 0);
            QTest::keyClicks(e, "<?php echo 'x'; ?>");

            innerTabs(w)->setCurrentIndex(1);
            WebView *web = w.preview()->panel()->web();
            QVERIFY(web);
            // The text as typed runs, the saved file is left as it was.
            QTRY_COMPARE_WITH_TIMEOUT(bodyText(web), QString("x42"), 30000);
            QCOMPARE(web->url().host(), QString("127.0.0.1"));
            QVERIFY(e->isModified());
            QCOMPARE(test::readFile(page), saved);
            pid = w.preview()->phpServer()->processId();
            // A /proc entry exists only while the PHP server process is alive.
            QVERIFY(QFileInfo::exists(QString("/proc/%1").arg(pid)));
            innerTabs(w)->setCurrentIndex(0);
            w.saveInterfaceState();
            QVERIFY(!QFile::exists(dir + "/tmp.php"));
        }
        // No server outlives the window.
        QVERIFY(!QFileInfo::exists(QString("/proc/%1").arg(pid)));
    }

    void closingAPreviewedDocumentKeepsThePanel()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.newDocumentFromModel("Sans Titre.htm", "<p>a</p>", "");
        innerTabs(w)->setCurrentIndex(1);
        QTRY_VERIFY(w.preview()->panel()->isVisible());
        // Closing the previewed document must not delete the shared panel: the preview tab still
        // shows it afterwards.
        w.closeCurrentDocument();
        QVERIFY(w.preview()->panel());
        innerTabs(w)->setCurrentIndex(1);
        QTRY_VERIFY(w.preview()->panel()->isVisible());
    }
};

TAVREL_TEST_MAIN(TestPreviewWiring)
#include "tst_previewwiring.moc"
