// "Rechercher dans les fichiers" inside the real main window: its place in
// the search menu, its own key, and the explorer's folder as the default.

#include "testenv.h"

#include "app/mainwindow.h"
#include "core/feature.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "explorer/explorerpanel.h"
#include "findinfiles/findinfilesdialog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeView>

using namespace tavrel;

class TestFindInFilesWiring : public QObject
{
    Q_OBJECT

private slots:
    void keyOpensTheWindowOnTheExplorerFolder()
    {
        // The folder holds a single page with one occurrence of the searched word, so the results
        // tree is expected to show exactly one file row.
        const QString dir = test::sandboxRoot() + "/site";
        QVERIFY(test::writeFile(dir + "/index.html", "<p>motcible</p>\n"));
        MainWindow w{QString()};
        w.show();
        // Key clicks below go through the window's shortcuts, which only fire in the active
        // window, so the test waits until the window manager has activated it.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));

        // FindDirectChildrenOnly limits the lookup to menus hung directly on the menu bar, so a
        // submenu of the same name further down cannot satisfy the check.
        QMenu *searchMenu = w.menuBar()->findChild<QMenu *>("Recherche1", Qt::FindDirectChildrenOnly);
        QVERIFY(searchMenu);
        QAction *command = w.findChild<QAction *>("RechercherDansFichiers");
        QVERIFY(command);
        QVERIFY(searchMenu->actions().contains(command));
        // The key is the command's alone.
        for (QAction *a : w.findChildren<QAction *>())
            if (a != command && !a->shortcut().isEmpty())
                QVERIFY2(a->shortcut() != command->shortcut(), qPrintable(a->objectName()));

        auto *explorer = w.findChild<explorer::ExplorerPanel *>();
        QVERIFY(explorer);
        // The folder is set before the dialog is opened, because the dialog's default folder,
        // compared further down, is read from the explorer at that moment.
        explorer->setFolder(dir);
        Editor *e = w.currentEditor();
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        // The key goes to the focused editor rather than to the window, so the command's shortcut
        // must be reachable from inside a document.
        QTest::keyClick(e, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        auto *d = w.findChild<findinfiles::FindInFilesDialog *>("RechercheFichiers");
        QVERIFY(d);
        QTRY_VERIFY(d->isVisible());
        // The combo box shows the folder in the platform's own form, so on Windows "/site" is
        // compared as "\site".
        QCOMPARE(d->findChild<QComboBox *>("dossier")->currentText(), QDir::toNativeSeparators(dir));

        d->findChild<QLineEdit *>("texteRecherche")->setText("motcible");
        QTest::mouseClick(d->findChild<QPushButton *>("rechercher"), Qt::LeftButton);
        // The search runs while the event loop turns; this polls isSearching for up to sixty
        // seconds before reading the model.
        QTRY_VERIFY_WITH_TIMEOUT(!d->isSearching(), 60000);
        auto *tree = d->findChild<QTreeView *>("ResultatsRecherche");
        QCOMPARE(tree->model()->rowCount(), 1);
        // Row 0 under file row 0 is the first match of the only file found.
        const QModelIndex hit = tree->model()->index(0, 0, tree->model()->index(0, 0));
        const QRect rect = tree->visualRect(hit);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        // Only the double click opens the match; the current document must then be the page
        // written at the start.
        QTRY_COMPARE(w.documentManager()->currentPath(), dir + "/index.html");
        QCOMPARE(w.currentEditor()->selectedText(), QStringLiteral("motcible"));
    }
};

TAVREL_TEST_MAIN(TestFindInFilesWiring)
#include "tst_findinfileswiring.moc"
