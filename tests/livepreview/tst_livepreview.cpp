// The live preview beside the editor, as the main window shows it: the
// command, the page following the typing and the current document, the
// scroll position kept, the layout settings, and PHP pages run by PHP.

#include "testenv.h"
#include "windowdriver.h"

#include "../workspace/webtestutil.h"

#include "app/mainwindow.h"
#include "core/settingsstore.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "livepreview/livepreviewfeature.h"
#include "livepreview/liverules.h"
#include "workspace/phpserver.h"
#include "workspace/webview.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QtTest>

using namespace tavrel;

// Opens the main window on pages in a sandbox folder and checks the side live preview. The
// ApercuLateral command puts the current editor and a WebView named ApercuDirect into a QSplitter
// inside the editor's tab. The page follows unsaved typing for HTML, but only the saved file for
// PHP, which is run by a local PHP server whose process must end with the window. The shown flag,
// orientation and splitter sizes are read from and written to SettingsStore. init clears settings
// and the folder before each test. Two data-driven tests check live::parseSizes, formatSizes and
// renderingFor without a window.
class TestLivePreview : public QObject
{
    Q_OBJECT

    QString m_dir;

    // Found by object name, so it is null until the preview has been created.
    static WebView *liveView(MainWindow &w) { return w.findChild<WebView *>("ApercuDirect"); }

    // Puts the caret at the end of the last line first, so the text is appended after the existing
    // content.
    static void typeAtEnd(Editor *e, const QString &text)
    {
        e->setFocus();
        const int last = e->lines() - 1;
        e->setCursorPosition(last, e->text(last).size());
        QTest::keyClicks(e, text);
    }

    static std::unique_ptr<MainWindow> openWindow(const QString &page)
    {
        return test::openMainWindow(page, test::WindowWait::Exposed, QSize(1000, 700));
    }

private slots:
    void init()
    {
        QFile::remove(SettingsStore::path());
        m_dir = test::sandboxRoot() + "/live";
        // Removing the folder keeps files from an earlier test out of this one.
        QDir(m_dir).removeRecursively();
    }

    void commandShowsAndHidesTheView()
    {
        const QString page = m_dir + "/index.html";
        QVERIFY(test::writeFile(page, "<html><body><p>Bonjour</p></body></html>"));
        auto w = openWindow(page);
        QVERIFY(w);
        QAction *toggle = w->action("ApercuLateral");
        QVERIFY(toggle);
        QCOMPARE(toggle->text(), QString("Aperçu à côté"));
        QVERIFY(toggle->isCheckable());
        QCOMPARE(toggle->shortcut(), QKeySequence(Qt::Key_F12));
        QVERIFY(w->menuNamed("Affichage1")->actions().contains(toggle));
        QVERIFY(w->menuNamed("Affichage1")->actions().contains(w->action("ApercuLateralVertical")));
        // Before the command, the preview either does not exist yet or is hidden.
        QVERIFY(!liveView(*w) || !liveView(*w)->isVisible());

        Editor *e = w->currentEditor();
        QWidget *editTab = e->parentWidget();
        toggle->trigger();
        WebView *view = liveView(*w);
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(view->accessibleName(), QString("Aperçu direct"));
        // Showing the preview moves the editor into a splitter, editor first and page second.
        auto *splitter = qobject_cast<QSplitter *>(e->parentWidget());
        QVERIFY(splitter);
        QCOMPARE(splitter->widget(0), e);
        QCOMPARE(splitter->widget(1), view);
        QCOMPARE(splitter->orientation(), Qt::Horizontal);
        // With no share kept, the editor and the page get half each (the
        // editor's Expanding policy must not squeeze the page to nothing).
        QTRY_VERIFY(splitter->sizes().value(1) > 0);
        {
            const QList<int> sizes = splitter->sizes();
            QVERIFY2(qAbs(sizes[0] - sizes[1]) <= 4, qPrintable(live::formatSizes(sizes)));
        }
        // The splitter takes the editor's place inside the same tab widget.
        QCOMPARE(splitter->parentWidget(), editTab);
        QTRY_COMPARE_WITH_TIMEOUT(bodyText(view), QString("Bonjour"), 30000);
        // The shown state is stored at once: "1" when shown and "0" when hidden below.
        QCOMPARE(SettingsStore::get("apercu_lateral"), QString("1"));

        toggle->trigger();
        QVERIFY(!view->isVisible());
        // Hiding puts the editor straight back into its tab, without the splitter.
        QCOMPARE(e->parentWidget(), editTab);
        QVERIFY(e->isVisible());
        QCOMPARE(SettingsStore::get("apercu_lateral"), QString("0"));
    }

    void typingUpdatesThePage()
    {
        const QString page = m_dir + "/page.html";
        const QByteArray saved = "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head>"
                                 "<body><p id=\"t\">Avant</p>\n</body></html>";
        QVERIFY(test::writeFile(page, saved));
        QVERIFY(test::writeFile(m_dir + "/style.css", "p { color: rgb(1, 2, 3); }"));
        auto w = openWindow(page);
        QVERIFY(w);
        w->action("ApercuLateral")->trigger();
        WebView *view = liveView(*w);
        QTRY_COMPARE_WITH_TIMEOUT(bodyText(view), QString("Avant"), 30000);
        // Relative style sheets are found in the document's folder.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, "getComputedStyle(document.getElementById('t')).color").toString(),
                                  QString("rgb(1, 2, 3)"), 30000);

        Editor *e = w->currentEditor();
        typeAtEnd(e, "<p>Tape</p>");
        // Typing only marks a refresh as pending; the page is redrawn afterwards, not on each key.
        QVERIFY(w->findChild<LivePreviewFeature *>()->refreshPending());
        QTRY_COMPARE_WITH_TIMEOUT(bodyText(view), QString("Avant\n\nTape"), 30000);
        // Nothing was written: the file is the user's.
        QCOMPARE(test::readFile(page), saved);
        QVERIFY(e->isModified());
        // The preview is built from the editor's text without writing the page or a temporary file
        // into the folder.
        QVERIFY(!QFile::exists(m_dir + "/tmp.htm"));
    }

    void scrollPositionIsKept()
    {
        const QString page = m_dir + "/long.html";
        QByteArray body;
        // 300 paragraphs make the page taller than the view, so scrolling down to 600 is possible.
        for (int i = 0; i < 300; ++i)
            body += "<p>ligne " + QByteArray::number(i) + "</p>\n";
        QVERIFY(test::writeFile(page, "<html><body>" + body + "<p>fin</p>\n</body></html>"));
        auto w = openWindow(page);
        QVERIFY(w);
        w->action("ApercuLateral")->trigger();
        WebView *view = liveView(*w);
        QTRY_VERIFY_WITH_TIMEOUT(bodyText(view).endsWith("fin"), 30000);
        evaluate(view, "window.scrollTo(0, 600)");
        QTRY_COMPARE(evaluate(view, "window.scrollY").toInt(), 600);

        typeAtEnd(w->currentEditor(), "<p>ajout</p>");
        QTRY_VERIFY_WITH_TIMEOUT(bodyText(view).endsWith("ajout"), 30000);
        // After the refresh the page is scrolled back to where it was, not to the top.
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, "window.scrollY").toInt(), 600, 30000);
    }

    void followsTheCurrentDocument()
    {
        const QString first = m_dir + "/un.html";
        const QString second = m_dir + "/deux.html";
        QVERIFY(test::writeFile(first, "<p>Premier</p>"));
        QVERIFY(test::writeFile(second, "<p>Second</p>"));
        auto w = openWindow(first);
        QVERIFY(w);
        w->action("ApercuLateral")->trigger();
        WebView *view = liveView(*w);
        QTRY_COMPARE_WITH_TIMEOUT(bodyText(view), QString("Premier"), 30000);
        Editor *firstEditor = w->currentEditor();

        QVERIFY(w->openDocumentFile(second));
        Editor *secondEditor = w->currentEditor();
        QVERIFY(secondEditor != firstEditor);
        QTRY_COMPARE_WITH_TIMEOUT(bodyText(view), QString("Second"), 30000);
        // The view moves to the new current editor: only that editor sits in a splitter.
        QVERIFY(qobject_cast<QSplitter *>(secondEditor->parentWidget()));
        QVERIFY(!qobject_cast<QSplitter *>(firstEditor->parentWidget()));
        QVERIFY(view->isVisible());

        // Switching back through the first document's outer tab must move the view back as well.
        w->documentTabs()->setCurrentIndex(w->documentTabs()->indexOf(
            w->documents().find(w->documentManager()->findOpen(first))->outerTab));
        QTRY_COMPARE_WITH_TIMEOUT(bodyText(view), QString("Premier"), 30000);
        QVERIFY(qobject_cast<QSplitter *>(firstEditor->parentWidget()));

        // Closing the document that shows the view keeps the view for the next one.
        w->closeCurrentDocument();
        // The view is looked up again after closing, since it now sits in the remaining document's
        // splitter.
        QTRY_COMPARE_WITH_TIMEOUT(bodyText(liveView(*w)), QString("Second"), 30000);
        QVERIFY(qobject_cast<QSplitter *>(w->currentEditor()->parentWidget()));
    }

    void orientationAndSizesFollowTheSettings()
    {
        SettingsStore::set("apercu_lateral_orientation", "verticale");
        // Sizes "300,100" ask for an editor three times as large as the page, checked below within
        // 4 pixels.
        SettingsStore::set("apercu_lateral_tailles", "300,100");
        const QString page = m_dir + "/o.html";
        QVERIFY(test::writeFile(page, "<p>o</p>"));
        auto w = openWindow(page);
        QVERIFY(w);
        QAction *vertical = w->action("ApercuLateralVertical");
        QVERIFY(vertical->isChecked());
        w->action("ApercuLateral")->trigger();
        auto *splitter = qobject_cast<QSplitter *>(w->currentEditor()->parentWidget());
        QVERIFY(splitter);
        QCOMPARE(splitter->orientation(), Qt::Vertical);
        QTRY_VERIFY(splitter->sizes().value(1) > 0);
        const QList<int> sizes = splitter->sizes();
        QVERIFY2(qAbs(sizes[0] - 3 * sizes[1]) <= 4, qPrintable(live::formatSizes(sizes)));

        // Moving the handle keeps the new sizes for the next time.
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint middle = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, middle);
        QTest::mouseMove(handle, middle - QPoint(0, 60));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, middle - QPoint(0, 60));
        QTRY_COMPARE(SettingsStore::get("apercu_lateral_tailles"), live::formatSizes(splitter->sizes()));
        QVERIFY(splitter->sizes() != sizes);

        // The orientation action flips the splitter both ways and stores each choice at once.
        vertical->trigger();
        QCOMPARE(splitter->orientation(), Qt::Horizontal);
        QCOMPARE(SettingsStore::get("apercu_lateral_orientation"), QString("horizontale"));
        vertical->trigger();
        QCOMPARE(splitter->orientation(), Qt::Vertical);
        QCOMPARE(SettingsStore::get("apercu_lateral_orientation"), QString("verticale"));
    }

    void shownAtStartWhenLeftOn()
    {
        // A preview left on in the settings is shown again when the window opens.
        SettingsStore::set("apercu_lateral", "1");
        const QString page = m_dir + "/start.html";
        QVERIFY(test::writeFile(page, "<p>Au démarrage</p>"));
        auto w = openWindow(page);
        QVERIFY(w);
        QVERIFY(w->action("ApercuLateral")->isChecked());
        QVERIFY(liveView(*w));
        QTRY_COMPARE_WITH_TIMEOUT(bodyText(liveView(*w)), QString("Au démarrage"), 30000);
    }

    void phpPageFollowsItsSavedFile()
    {
        if (PhpServer::program().isEmpty())
            QSKIP("php-cli is not installed");
        const QString page = m_dir + "/calcul.php";
        QVERIFY(test::writeFile(page, "<?php echo 6*7; ?>\n"));
        // Kept outside the block so the server process can be checked after the window is
        // destroyed.
        qint64 pid = 0;
        {
            auto w = openWindow(page);
            QVERIFY(w);
            w->action("ApercuLateral")->trigger();
            WebView *view = liveView(*w);
            QTRY_COMPARE_WITH_TIMEOUT(bodyText(view), QString("42"), 30000);
            // PHP pages are loaded from the local PHP server, not from the editor's text.
            QCOMPARE(view->url().host(), QString("127.0.0.1"));
            auto *feature = w->findChild<LivePreviewFeature *>();
            QVERIFY(feature);
            pid = feature->phpServer()->processId();

            // Typing changes nothing on disk and the page stays the saved one...
            Editor *e = w->currentEditor();
            typeAtEnd(e, "<?php echo 'x'; ?>");
            // For PHP, typing schedules no refresh: the page keeps showing the saved file.
            QVERIFY(!feature->refreshPending());
            QCOMPARE(bodyText(view), QString("42"));
            QCOMPARE(test::readFile(page), QByteArray("<?php echo 6*7; ?>\n"));
            // ...until the user saves.
            QVERIFY(w->saveCurrentDocument());
            // Saving writes "<?php echo 'x'; ?>" after the first line, so the server's output
            // becomes "42x".
            QTRY_COMPARE_WITH_TIMEOUT(bodyText(view), QString("42x"), 30000);
        }
        // Destroying the window must end the PHP server process too.
        QVERIFY(!QFileInfo::exists(QString("/proc/%1").arg(pid)));
    }

    void untitledPhpPageAsksToBeSaved()
    {
        auto w = openWindow(QString());
        QVERIFY(w);
        QVERIFY(w->newDocumentFromModel("Sans Titre.php", "<?php echo 1; ?>", "Php"));
        w->action("ApercuLateral")->trigger();
        // An untitled PHP page cannot be run, so the view shows a request to save it.
        QTRY_COMPARE_WITH_TIMEOUT(bodyText(liveView(*w)),
                                  QString("Enregistrez la page PHP pour la voir exécutée ici ; "
                                          "l'aperçu suit ensuite chaque enregistrement."),
                                  30000);
    }

    // Only exactly two positive integers are accepted; spaces around them are allowed, anything
    // else gives an empty list.
    void sizesText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("deux tailles") << "600,400" << QList<int>{600, 400};
        QTest::newRow("espaces") << " 10 , 20 " << QList<int>{10, 20};
        QTest::newRow("vide") << "" << QList<int>{};
        QTest::newRow("une seule") << "600" << QList<int>{};
        QTest::newRow("trois") << "1,2,3" << QList<int>{};
        QTest::newRow("négative") << "-5,10" << QList<int>{};
        QTest::newRow("texte") << "a,b" << QList<int>{};
        QTest::newRow("zéros") << "0,0" << QList<int>{};
    }
    void sizesText()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, sizes);
        QCOMPARE(live::parseSizes(text), sizes);
        // Valid sizes must survive formatSizes then parseSizes unchanged.
        if (!sizes.isEmpty())
            QCOMPARE(live::parseSizes(live::formatSizes(sizes)), sizes);
    }

    void renderingByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("untitled");
        QTest::addColumn<bool>("serverMode");
        QTest::addColumn<int>("rendering");
        // Rows cover file kind, untitled state and server mode; CSS stays Text even in server
        // mode, Php4 renders like Php, and an untitled page comes before server mode.
        QTest::newRow("Html") << "Html" << false << false << int(live::Rendering::Text);
        QTest::newRow("Css") << "Css" << false << true << int(live::Rendering::Text);
        QTest::newRow("Php") << "Php" << false << false << int(live::Rendering::PhpServer);
        QTest::newRow("Php4") << "Php4" << false << false << int(live::Rendering::PhpServer);
        QTest::newRow("Php sans titre") << "Php" << true << false << int(live::Rendering::PhpUntitled);
        QTest::newRow("Php serveur local") << "Php" << false << true << int(live::Rendering::PhpLocalServer);
    }
    void renderingByKind()
    {
        QFETCH(QString, kind);
        QFETCH(bool, untitled);
        QFETCH(bool, serverMode);
        QFETCH(int, rendering);
        QCOMPARE(int(live::renderingFor(kind, untitled, serverMode)), rendering);
    }
};

TAVREL_TEST_MAIN(TestLivePreview)
#include "tst_livepreview.moc"
