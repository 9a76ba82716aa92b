// The search feature inside the real main window: its menus, its keys and a
// new document that no model replaces.

#include "dialogdriver.h"
#include "testenv.h"
#include "windowdriver.h"

#include "app/mainwindow.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>

using namespace tavrel;

// Each test opens its own main window, and init runs before every test function, so file-dialog
// answers queued by one test, such as the one in convertedFileIgnoresTheModel, are cleared before
// the next test starts.
class TestSearchWiring : public QObject
{
    Q_OBJECT

    static std::unique_ptr<MainWindow> openWindow() { return test::openMainWindow(QString(), test::WindowWait::Active); }

    static QMenu *topMenu(MainWindow *w, const char *name)
    {
        // Only menus directly under the menu bar match, so a nested submenu with the same object
        // name is never returned; a missing menu gives null.
        return w->menuBar()->findChild<QMenu *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }

private slots:
    void init() { test::clearAnswers(); }

    void menusHoldTheItems()
    {
        auto w = openWindow();
        QMenu *searchMenu = topMenu(w.get(), "Recherche1");
        QVERIFY(searchMenu);
        QStringList names;
        // Separators are skipped, so the comparison below checks only the actions and their order.
        for (QAction *a : searchMenu->actions())
            if (!a->isSeparator())
                names << a->objectName();
        QCOMPARE(names, (QStringList{"Chercher1", "Remplacer1", "Suivant1", "Ligne1", "RechercherDansFichiers"}));
        QMenu *edition = topMenu(w.get(), "Edition1");
        // This findChild searches recursively, so the submenu may sit at any depth under Edition1;
        // the same holds for Slection2 under the popup.
        QVERIFY(edition->findChild<QMenu *>("Slection1"));
        QMenu *popup = w->findChild<QMenu *>("PopupMenu1");
        QVERIFY(popup->findChild<QMenu *>("Slection2"));
        QMenu *fileMenu = topMenu(w.get(), "Fichier1");
        // contains checks that these exact action objects were placed in Fichier1, not merely that
        // they exist somewhere in the window.
        QVERIFY(fileMenu->actions().contains(w->findChild<QAction *>("Insererunfichier1")));
        QVERIFY(fileMenu->actions().contains(w->findChild<QAction *>("Convertirunfichiertexte1")));
    }

    void keysReachTheCommands()
    {
        auto w = openWindow();
        Editor *e = w->currentEditor();
        e->setText(QStringLiteral("déjà vu"));
        e->selectAll();
        e->setFocus();
        // Focus arrives through the event loop, so the test waits for it; a key sent earlier would
        // miss the editor's shortcuts.
        QTRY_VERIFY(e->hasFocus());
        // Ctrl+M must uppercase the whole selection, accented letters included, and Ctrl+Alt+M
        // must undo it back to lower case.
        QTest::keyClick(e, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(e->text(), QStringLiteral("DÉJÀ VU"));
        e->selectAll();
        QTest::keyClick(e, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(e->text(), QStringLiteral("déjà vu"));

        // The cursor goes back to the start before the search, so the selection checked below
        // comes from the search and not from selectAll.
        e->setCursorPosition(0, 0);
        QTest::keyClick(e, Qt::Key_F, Qt::ControlModifier);
        auto *form21 = w->findChild<QDialog *>("Form21");
        QTRY_VERIFY(form21->isVisible());
        form21->findChild<QComboBox *>("recherche")->setEditText(QStringLiteral("vu"));
        QTest::keyClick(form21->findChild<QComboBox *>("recherche"), Qt::Key_Return);
        // Return both runs the search and closes Form21, and the test checks this at once, without
        // waiting.
        QVERIFY(!form21->isVisible());
        QCOMPARE(e->selectedText(), QStringLiteral("vu"));

        QTest::keyClick(e, Qt::Key_G, Qt::ControlModifier);
        auto *form19 = w->findChild<QDialog *>("Form19");
        QTRY_VERIFY(form19->isVisible());
        // Form19 is closed before the next shortcut is sent to the editor.
        form19->reject();
        QTest::keyClick(e, Qt::Key_R, Qt::ControlModifier);
        auto *form23 = w->findChild<QDialog *>("Form23");
        QTRY_VERIFY(form23->isVisible());
        // Form23 opens with "vu" already filled in, so the last search term is carried over from
        // Form21.
        QCOMPARE(form23->findChild<QComboBox *>("recherche")->currentText(), QStringLiteral("vu"));
        form23->reject();
    }

    // A text file becomes a new untitled HTML page even when an HTML model exists.
    void convertedFileIgnoresTheModel()
    {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tavrel/";
        QVERIFY(test::writeFile(data + "modele/html.mtv", "<p>modele</p>"));
        QVERIFY(test::writeFile(test::sandboxRoot() + "/deux.txt", "one\ntwo"));
        auto w = openWindow();
        const int before = w->documentManager()->numbers().size();
        // The answer is queued before the trigger, so the file dialog that the action opens picks
        // deux.txt.
        test::answerFileDialog(test::sandboxRoot() + "/deux.txt");
        w->findChild<QAction *>("Convertirunfichiertexte1")->trigger();
        QCOMPARE(w->documentManager()->numbers().size(), before + 1);
        QCOMPARE(w->documentManager()->currentPath(), QStringLiteral("Sans Titre.htm"));
        QCOMPARE(w->documentManager()->currentKind(), QStringLiteral("Html"));
        // The expected text holds nothing from the model file, only each line of deux.txt followed
        // by <br>.
        QCOMPARE(QString::fromUtf8(w->currentEditor()->textBytes()),
                 QStringLiteral("<html>\n<head>\n      <title></title>\n</head>\n\n<body>\n\n"
                                "one<br>\ntwo<br>\n\n</body>\n\n</html>\n"));
    }
};

TAVREL_TEST_MAIN(TestSearchWiring)
#include "tst_searchwiring.moc"
