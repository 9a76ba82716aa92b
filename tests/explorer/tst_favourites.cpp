// Favourite folders: favoris.ini, the pop-up's sub-menu and Form20.

#include "testenv.h"
#include "explorerfixture.h"

#include "explorer/favourites.h"
#include "explorer/favouritesdialog.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

using namespace tavrel;
using namespace tavrel::explorer;

namespace {

// Path where the tests expect the favourites file: the per-user generic data location followed by
// Tavrel/favoris.ini, which `Favourites::defaultPath()` must match.
QString favourisIni()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tavrel/favoris.ini";
}

// Makes the named folder under the sandbox root if it is absent and returns its path. Existing
// contents are kept. The menu and dialog tests need real folders, because a favourite that does
// not exist only gives a message.
QString folder(const QString &name)
{
    const QString dir = test::sandboxRoot() + "/" + name;
    QDir().mkpath(dir);
    return dir;
}

} // namespace

class TestFavourites : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so no test sees favourites written by an earlier one.
    void init() { QFile::remove(favourisIni()); }

    void fileIsInTheProgramFolder() { QCOMPARE(Favourites::defaultPath(), favourisIni()); }

    // A path already in the list is refused, but the comparison keeps case. The file is a
    // [Repertoire] section with keys numbered from 0 in insertion order and CRLF line ends.
    void addingTwiceIsRefusedButCaseCounts()
    {
        Favourites f;
        QCOMPARE(f.add("/srv/www"), Favourites::AddResult::Added);
        QCOMPARE(f.add("/srv/www"), Favourites::AddResult::AlreadyThere);
        QCOMPARE(f.add("/srv/WWW"), Favourites::AddResult::Added);
        QCOMPARE(f.read(), (QStringList{"/srv/www", "/srv/WWW"}));
        QCOMPARE(test::readFile(favourisIni()), QByteArray("[Repertoire]\r\n0=/srv/www\r\n1=/srv/WWW\r\n"));
    }

    // The file has keys 0 and 5. `read` returns two entries, and the second is "default" because
    // key 1 is absent.
    void missingKeysReadAsDefault()
    {
        QVERIFY(test::writeFile(favourisIni(), "[Repertoire]\r\n0=/srv/www\r\n5=/srv/other\r\n"));
        QCOMPARE(Favourites().read(), (QStringList{"/srv/www", "default"}));
    }

    void windowsFileReadsTheSame()
    {
        // Backslash paths and accented bytes in the file read back as the test's accented path.
        QVERIFY(test::writeFile(favourisIni(), "[Repertoire]\r\n0=C:\\Mes documents\\\xe9t\xe9\r\n1=D:\\site\r\n"));
        QCOMPARE(Favourites().read(), (QStringList{QString::fromUtf8("C:\\Mes documents\\été"), "D:\\site"}));
    }

    // Writing an empty list deletes the file instead of leaving an empty section, and reading a
    // missing file gives an empty list.
    void emptyListLeavesNoFile()
    {
        Favourites f;
        QVERIFY(f.write({"/a", "/b"}));
        QCOMPARE(f.read(), (QStringList{"/a", "/b"}));
        QVERIFY(f.write({}));
        QVERIFY(!QFile::exists(favourisIni()));
        QVERIFY(f.read().isEmpty());
    }

    // `moveRow` shifts one row by delta, wraps past either end and returns the row's new index.
    // For example, "first up" (row 0, delta -1) sends "a" to the end: a,b,c becomes b,c,a and the
    // result is 2. Moves inside the list are plain swaps. A row of -1 means no selection: the list
    // is untouched and -1 comes back.
    void moveWrapsAround_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("newRow");
        QTest::newRow("first up") << 0 << -1 << QStringList{"b", "c", "a"} << 2;
        QTest::newRow("last down") << 2 << 1 << QStringList{"c", "a", "b"} << 0;
        QTest::newRow("middle up") << 1 << -1 << QStringList{"b", "a", "c"} << 0;
        QTest::newRow("middle down") << 1 << 1 << QStringList{"a", "c", "b"} << 2;
        QTest::newRow("no row") << -1 << 1 << QStringList{"a", "b", "c"} << -1;
    }

    void moveWrapsAround()
    {
        QFETCH(int, row);
        QFETCH(int, delta);
        QFETCH(QStringList, after);
        QFETCH(int, newRow);
        QStringList rows{"a", "b", "c"};
        QCOMPARE(moveRow(rows, row, delta), newRow);
        QCOMPARE(rows, after);
    }

    // The "Dossiersfavoris1" sub-menu holds one action per favourite. The entry for the explorer's
    // current folder is disabled, and the add command is disabled while the current folder is
    // already a favourite.
    void menuDisablesTheCurrentFolder()
    {
        const QString a = folder("fa"), b = folder("fb"), c = folder("fc");
        QVERIFY(Favourites().write({a, b}));
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(a);
        fx.explorer()->preparePopup();
        QMenu *list = fx.commands.menu("Dossiersfavoris1");
        QVERIFY(list);
        QCOMPARE(list->title(), QString("Liste des dossiers"));
        QCOMPARE(list->actions().size(), 2);
        QCOMPARE(list->actions()[0]->text(), a);
        QVERIFY(!list->actions()[0]->isEnabled());
        QVERIFY(list->actions()[1]->isEnabled());
        QVERIFY(!fx.action("Ajouterledossieractifauxfavoris1")->isEnabled());

        // A second `preparePopup` refills the same menu object, and it still has two actions, so
        // the entries are replaced, not appended.
        fx.explorer()->setFolder(c);
        fx.explorer()->preparePopup();
        QCOMPARE(list->actions().size(), 2);
        QVERIFY(list->actions()[0]->isEnabled());
        QVERIFY(fx.action("Ajouterledossieractifauxfavoris1")->isEnabled());

        // Choosing a favourite moves the explorer there.
        list->actions()[1]->trigger();
        QCOMPARE(fx.explorer()->folder(), b);
    }

    // The second add of the same folder shows a message through the prompter and leaves the list
    // at one entry.
    void addingTheCurrentFolder()
    {
        const QString a = folder("add");
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(a);
        fx.action("Ajouterledossieractifauxfavoris1")->trigger();
        QCOMPARE(Favourites().read(), QStringList{a});
        QVERIFY(fx.prompter.messages.isEmpty());
        fx.action("Ajouterledossieractifauxfavoris1")->trigger();
        QCOMPARE(fx.prompter.messages, QStringList{QString::fromUtf8("Le dossier actif existe déjà dans les favoris")});
        QCOMPARE(Favourites().read(), QStringList{a});
    }

    // Keys 0 and 2 give two entries, the second "default". Neither exists as a folder, so each
    // triggered entry reports it and the explorer stays where it was.
    void vanishedFavouriteIsReported()
    {
        const QString here = folder("here");
        QVERIFY(test::writeFile(favourisIni(), "[Repertoire]\r\n0=/nowhere/at/all\r\n2=/x\r\n"));
        test::ExplorerFixture fx;
        fx.explorer()->setFolder(here);
        fx.explorer()->preparePopup();
        QMenu *list = fx.commands.menu("Dossiersfavoris1");
        QCOMPARE(list->actions().size(), 2);
        QCOMPARE(list->actions()[1]->text(), QString("default"));
        for (QAction *item : list->actions())
            item->trigger();
        const QString gone = QString::fromUtf8("Le dossier spécifié n'existe plus");
        QCOMPARE(fx.prompter.messages, (QStringList{gone, gone}));
        QCOMPARE(fx.explorer()->folder(), here);
    }

    // Form20 is reused across calls, so `reload()` refills its rows from the file before each use.
    // The buttons do the following: SpeedButton1 moves the current row up, SpeedButton2 moves it
    // down, Button2 removes it, Button3 adds a chosen folder, Button1 stores the rows and Button4
    // cancels.
    void organiseDialog()
    {
        const QString a = folder("oa"), b = folder("ob"), c = folder("oc"), d = folder("od");
        QVERIFY(Favourites().write({a, b, c}));
        test::ExplorerFixture fx;
        FavouritesDialog *form = fx.explorer()->favouritesDialog();
        QCOMPARE(form->objectName(), QString("Form20"));
        QCOMPARE(form->windowTitle(), QString("Organisation des dossiers favoris"));
        QVERIFY(form->minimumWidth() >= 533 && form->minimumHeight() >= 266);
        form->reload();
        auto *list = form->findChild<QListWidget *>("favoris");
        QCOMPARE(form->rows(), (QStringList{a, b, c}));

        // No selection: the moves and the removal do nothing.
        list->clearSelection();
        form->findChild<QToolButton *>("SpeedButton1")->click();
        form->findChild<QPushButton *>("Button2")->click();
        QCOMPARE(form->rows(), (QStringList{a, b, c}));

        // Row 0 moved up wraps to the end and the selection follows it to row 2. Moving down from
        // row 2 wraps it back to 0.
        list->setCurrentRow(0);
        form->findChild<QToolButton *>("SpeedButton1")->click();
        QCOMPARE(form->rows(), (QStringList{b, c, a}));
        QCOMPARE(list->currentRow(), 2);
        form->findChild<QToolButton *>("SpeedButton2")->click();
        QCOMPARE(form->rows(), (QStringList{a, b, c}));
        QCOMPARE(list->currentRow(), 0);

        // `fx.folders` queues the folder chooser's answers. b is already listed, so the first add
        // gives a message and adds nothing. d is new and is appended.
        fx.folders.enqueue(b);
        form->findChild<QPushButton *>("Button3")->click();
        QCOMPARE(fx.folderTitles.last(), QString::fromUtf8("Dossier à ajouter"));
        QCOMPARE(fx.prompter.messages.last(), QString::fromUtf8("Le dossier sélectionné existe déjà dans les favoris"));
        fx.folders.enqueue(d);
        form->findChild<QPushButton *>("Button3")->click();
        QCOMPARE(form->rows(), (QStringList{a, b, c, d}));

        list->setCurrentRow(1);
        // The Delete key on the list removes the current row, like Button2.
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(form->rows(), (QStringList{a, c, d}));

        // A double-click shows the row's path through the prompter.
        emit list->itemDoubleClicked(list->item(0));
        QCOMPARE(fx.prompter.messages.last(), a);

        // "Annuler" stores nothing.
        form->findChild<QPushButton *>("Button4")->click();
        // The rows at this point were a,c,d, but cancelling left the file as it was written before
        // the dialog opened.
        QCOMPARE(Favourites().read(), (QStringList{a, b, c}));

        // "Ok" stores the rows in order.
        form->reload();
        // Row 2 (c) moved down wraps to row 0, so Ok stores c,a,b.
        list->setCurrentRow(2);
        form->findChild<QToolButton *>("SpeedButton2")->click();
        form->findChild<QPushButton *>("Button1")->click();
        QCOMPARE(Favourites().read(), (QStringList{c, a, b}));

        // Every row removed: no file, an empty sub-menu.
        form->reload();
        // Removes from the top until the list is empty. Ok then deletes the file, as an empty
        // write does.
        while (list->count()) {
            list->setCurrentRow(0);
            form->findChild<QPushButton *>("Button2")->click();
        }
        form->findChild<QPushButton *>("Button1")->click();
        QVERIFY(!QFile::exists(favourisIni()));
        fx.explorer()->preparePopup();
        QVERIFY(fx.commands.menu("Dossiersfavoris1")->actions().isEmpty());
    }
};

TAVREL_TEST_MAIN(TestFavourites)
#include "tst_favourites.moc"
