/*
 * Drives a PreviewController in a small window whose second tab holds its panel, loads pages into
 * the panel's web view, and watches the page's lifecycle state and renderer process. preview() and
 * plainText() wait, for up to 30 seconds, on the web engine's asynchronous signal and callback.
 * init and cleanup build and tear down the window and controller around each test, with the
 * discard delay stored as one second.
 */
#include "testenv.h"

#include "webtestutil.h"

#include "core/settingsstore.h"
#include "workspace/previewcontroller.h"
#include "workspace/previewpanel.h"
#include "workspace/webview.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace tavrel;
using State = QWebEnginePage::LifecycleState;

// A preview left alone gives its renderer process back; showing it again
// brings the current document, never the page that was discarded.
class TestPreviewLifecycle : public QObject
{
    Q_OBJECT

private:
    // Owns the tabs and, through Qt parenting, the controller, so deleting it in cleanup frees
    // them all.
    QWidget *m_window = nullptr;
    QTabWidget *m_tabs = nullptr;
    PreviewController *m_controller = nullptr;

    WebView *web() { return m_controller->panel()->web(); }

    // Shows the preview tab, asks the controller for a preview, and returns whether the next
    // loadFinished reported success. The web view may only exist after the first showPreview, so
    // the spy is attached before the call when it can be, and after it otherwise.
    bool preview(const PreviewDocument &document)
    {
        m_tabs->setCurrentIndex(1);
        QSignalSpy *spy = web() ? new QSignalSpy(web(), &QWebEngineView::loadFinished) : nullptr;
        m_controller->showPreview(document);
        if (!spy)
            spy = new QSignalSpy(web(), &QWebEngineView::loadFinished);
        QDeadlineTimer deadline(30000);
        while (spy->isEmpty() && !deadline.hasExpired())
            QTest::qWait(10);
        const bool ok = !spy->isEmpty() && spy->last().first().toBool();
        delete spy;
        return ok;
    }

    QString plainText()
    {
        QString text;
        bool done = false;
        // toPlainText answers asynchronously, so the event loop runs until the callback has filled
        // text.
        web()->page()->toPlainText([&](const QString &t) {
            text = t;
            done = true;
        });
        QDeadlineTimer deadline(30000);
        while (!done && !deadline.hasExpired())
            QTest::qWait(10);
        return text.trimmed();
    }

    static bool processAlive(qint64 pid)
    {
        // A zombie waiting for its parent has ended too.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        // The process name in parentheses may itself contain a ')', so the last one is used. The
        // state letter follows it after one space.
        const qsizetype close = line.lastIndexOf(')');
        return close > 0 && line.mid(close + 2, 1) != "Z";
    }

private slots:
    void init()
    {
        for (const char *name : {"UtilServeur", "c_serveur", "a_serveur", "t_serveur"})
            SettingsStore::set(name, "");
        // A one-second delay lets a preview that has been left be discarded quickly.
        SettingsStore::set("apercu_abandon_secondes", "1");
        // The preview panel lives in the "Aperçu" page of a document's inner tabs.
        m_window = new QWidget;
        m_window->resize(700, 500);
        m_tabs = new QTabWidget(m_window);
        m_tabs->addTab(new QWidget, "Edition");
        auto *previewPage = new QWidget;
        m_tabs->addTab(previewPage, "Aperçu");
        auto *layout = new QVBoxLayout(m_window);
        layout->addWidget(m_tabs);
        m_controller = new PreviewController(m_window);
        // Any message the controller would show the user fails the test.
        m_controller->setMessageReporter([](const QString &m) { QFAIL(qPrintable(m)); });
        auto *pageLayout = new QVBoxLayout(previewPage);
        pageLayout->addWidget(m_controller->panel());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }
    void cleanup()
    {
        // Preview files are removed before the window, which owns the controller, is deleted.
        m_controller->removePreviewFiles();
        delete m_window;
        SettingsStore::set("apercu_abandon_secondes", "");
    }

    void leftPreviewIsDiscardedAndComesBackWithTheCurrentDocument_data()
    {
        QTest::addColumn<bool>("byEditionTab");
        QTest::newRow("onglet Edition") << true;
        QTest::newRow("fenetre cachee") << false;
    }
    void leftPreviewIsDiscardedAndComesBackWithTheCurrentDocument()
    {
        QFETCH(bool, byEditionTab);
        QTemporaryDir dir;
        const QString path = dir.filePath("page.htm");
        QVERIFY(preview({path, "<p>Premier état</p>", "UTF-8"}));
        QCOMPARE(plainText(), QString("Premier état"));
        QWebEnginePage *page = web()->page();
        const qint64 renderer = page->renderProcessPid();
        QVERIFY(renderer > 0);
        QVERIFY(processAlive(renderer));

        // Leaving the preview is tried in two ways: switching to the Edition tab and calling
        // QuitterApercu, or hiding the whole window.
        if (byEditionTab) {
            m_tabs->setCurrentIndex(0);
            m_controller->QuitterApercu();
        } else {
            m_window->hide();
        }
        QTRY_COMPARE_WITH_TIMEOUT(page->lifecycleState(), State::Discarded, 30000);
        // The page may drop its renderer pid or keep reporting it; either way the process must
        // end, zombies included.
        QTRY_VERIFY_WITH_TIMEOUT(page->renderProcessPid() == 0 || !processAlive(renderer), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!processAlive(renderer), 30000);

        if (!byEditionTab) {
            m_window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_window));
        }
        // The page object kept from before must return to Active and show the new text, not the
        // discarded one.
        QVERIFY(preview({path, "<p>Second état</p>", "UTF-8"}));
        QCOMPARE(page->lifecycleState(), State::Active);
        QTRY_COMPARE_WITH_TIMEOUT(plainText(), QString("Second état"), 30000);
        QVERIFY(page->renderProcessPid() > 0);
        QVERIFY(processAlive(page->renderProcessPid()));
    }

    void shownPreviewIsNeverDiscarded()
    {
        QTemporaryDir dir;
        QVERIFY(preview({dir.filePath("page.htm"), "<p>Visible</p>", "UTF-8"}));
        // Far longer than the one-second delay.
        QTest::qWait(2500);
        QCOMPARE(web()->page()->lifecycleState(), State::Active);
        QCOMPARE(plainText(), QString("Visible"));
    }
};

TAVREL_TEST_MAIN(TestPreviewLifecycle)
#include "tst_previewlifecycle.moc"
