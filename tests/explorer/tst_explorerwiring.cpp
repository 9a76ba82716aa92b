// The explorer and the projects as the main window installs them.

#include "testenv.h"
#include "dialogdriver.h"
#include "scriptedprompter.h"

#include "app/mainwindow.h"
#include "core/settingsstore.h"
#include "documents/documentmanager.h"
#include "explorer/explorerpanel.h"
#include "explorer/newprojectdialog.h"
#include "explorer/pickers.h"
#include "explorer/projectfile.h"
#include "explorer/projectpanel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using namespace tavrel;

class TestExplorerWiring : public QObject
{
    Q_OBJECT

    // Saved only when asked for (TAVREL_SCREENSHOTS names a folder).
    static void screenshot(QWidget &w, const QString &name)
    {
        // A screenshot is written only when the variable names a folder. Otherwise nothing is
        // saved.
        const QString dir = qEnvironmentVariable("TAVREL_SCREENSHOTS");
        if (!dir.isEmpty())
            w.grab().save(dir + "/" + name);
    }

private slots:
    // This runs before each slot. Removing the settings file means the values set in a test are
    // the only ones present.
    void init() { QFile::remove(SettingsStore::path()); }

    void panelsAreInTheSidePanel()
    {
        // With filter 19 ("support") the list shows the 7 files with a supported extension.
        // README, logo.png and the images folder are left out.
        const QString site = test::sandboxRoot() + "/site";
        for (const char *f : {"index.htm", "CONTACT.HTML", "style.css", "script.js", "page.php", "README",
                              "logo.png", "notes.txt", "data.xml"})
            QVERIFY(test::writeFile(site + "/" + f, "<p>x</p>\n"));
        QVERIFY(QDir().mkpath(site + "/images"));
        // The settings are written before MainWindow is built, and the explorer is then expected
        // to start in this folder with this filter.
        QVERIFY(SettingsStore::set("repertoire", site));
        QVERIFY(SettingsStore::set("filtre", "19"));

        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *menu = w.findChild<QTabWidget *>("menu");
        QVERIFY(menu);
        auto *explorer = w.findChild<explorer::ExplorerPanel *>("explorateur");
        auto *projects = w.findChild<explorer::ProjectPanel *>("prj");
        QVERIFY(explorer && projects);
        // Each panel sits in a page of the "menu" tab widget, so the tab is found through the
        // panel's parent.
        QCOMPARE(menu->tabText(menu->indexOf(explorer->parentWidget())), QString("Explorateur"));
        QCOMPARE(menu->tabText(menu->indexOf(projects->parentWidget())), QString("Projet"));
        QCOMPARE(explorer->folder(), site);
        QCOMPARE(w.findChild<QListWidget *>("fichier")->count(), 7);

        // Menus of the window.
        QStringList projectMenu;
        // Separators are skipped, and the order of the named actions is checked.
        for (QAction *a : w.menuNamed("Projet1")->actions())
            if (!a->isSeparator())
                projectMenu << a->objectName();
        QCOMPARE(projectMenu, (QStringList{"Nouveau2", "Ouvrir3", "Ajouterunfichier1", "Supprimer4", "Fermerleprojet1"}));
        QVERIFY(w.menuNamed("Fichier1")->actions().contains(w.findChild<QAction *>("Ouvrirunprojet1")));
        auto *toolbarButton = w.findChild<QToolButton *>("SpeedButton86");
        QVERIFY(toolbarButton->isEnabled());
        QCOMPARE(toolbarButton->defaultAction(), w.findChild<QAction *>("Ouvrirunprojet1"));
        QCOMPARE(toolbarButton->toolTip(), QString("Ouvrir un projet"));
        screenshot(w, "explorer.png");

        // A project made with Form40 and two files added from the explorer.
        QTimer::singleShot(0, &w, [site] {
            auto *form = qobject_cast<explorer::NewProjectDialog *>(QApplication::activeModalWidget());
            QVERIFY(form);
            QCOMPARE(form->windowTitle(), QString("Nouveau projet"));
            form->findChild<QLineEdit *>("nom")->setText("site");
            form->findChild<QLineEdit *>("chemin")->setText(site);
            form->findChild<QPushButton *>("Button1")->click();
        });
        w.findChild<QToolButton *>("SpeedButton139")->click();
        // Creating a project sets its path but writes no file. The file appears only after the
        // first add.
        QCOMPARE(projects->projectPath(), site + "/site.ptv");
        QVERIFY(!QFile::exists(site + "/site.ptv"));
        QCOMPARE(menu->currentWidget(), projects->parentWidget());
        QVERIFY(w.findChild<QToolButton *>("SpeedButton137")->isEnabled());

        auto *fileList = w.findChild<QListWidget *>("fichier");
        for (const char *name : {"index.htm", "contact.html", "style.css"}) {
            // Rows are found by their lower-cased listed names. The project, however, keeps the
            // on-disk case ("CONTACT.HTML").
            fileList->setCurrentItem(fileList->findItems(name, Qt::MatchExactly).value(0));
            // preparePopup is called directly, without showing the menu, so that the add action
            // becomes visible for the current row.
            explorer->preparePopup();
            QVERIFY(w.findChild<QAction *>("Ajouterauprojet1")->isVisible());
            w.findChild<QAction *>("Ajouterauprojet1")->trigger();
        }
        QCOMPARE(projects->names(), (QStringList{"index.htm", "CONTACT.HTML", "style.css"}));
        QVERIFY(QFile::exists(site + "/site.ptv"));
        screenshot(w, "project.png");

        // A double-click on a row opens the file in a tab of the window, once.
        auto *documents = w.findChild<DocumentManager *>();
        QVERIFY(documents);
        auto *lprj = w.findChild<QListWidget *>("lprj");
        // Row 1 is CONTACT.HTML, following the order the files were added in.
        emit lprj->itemDoubleClicked(lprj->item(1));
        QCOMPARE(documents->currentPath(), site + "/CONTACT.HTML");
        const int tabs = documents->numbers().size();
        fileList->setCurrentItem(fileList->findItems("index.htm", Qt::MatchExactly).value(0));
        emit fileList->itemDoubleClicked(fileList->currentItem());
        QCOMPARE(documents->currentPath(), site + "/index.htm");
        emit lprj->itemDoubleClicked(lprj->item(1));
        QCOMPARE(documents->currentPath(), site + "/CONTACT.HTML");
        // Only index.htm adds a tab. Opening CONTACT.HTML again switches to its existing tab.
        QCOMPARE(documents->numbers().size(), tabs + 1);

        // Loading the project again, as the window does for a dropped one.
        projects->closeProject();
        QVERIFY(projects->names().isEmpty());
        projects->loadProject(site + "/site.ptv");
        QCOMPARE(projects->names().size(), 3);
    }

    // The system's dialogs behind the pickers, answered as a user would.
    void systemDialogs()
    {
        const QString dir = test::sandboxRoot() + "/dialogs";
        QVERIFY(test::writeFile(dir + "/site.ptv", "[Fichiers]\r\n"));
        QVERIFY(test::writeFile(dir + "/a.htm", "a"));
        QWidget window;
        test::ScriptedPrompter prompter;
        const explorer::Pickers pickers = explorer::Pickers::system(&window, &prompter);

        // Each answer is queued for the next system dialog. An empty answer cancels it, and the
        // picker returns an empty string.
        test::answerFileDialog(dir + "/site.ptv");
        QCOMPARE(pickers.openFile("Projet Tavrel (*.ptv)"), dir + "/site.ptv");
        test::answerFileDialog(QString());
        QCOMPARE(pickers.openFile("Projet Tavrel (*.ptv)"), QString());

        // The project's file filters are turned into Qt name-filter strings, and the last one is
        // preselected.
        const QStringList filters = explorer::qtNameFilters(explorer::projectFilesFilter());
        test::answerFileDialog(dir + "/a.htm");
        QCOMPARE(pickers.openFiles(filters, filters.last()), QStringList{dir + "/a.htm"});

        test::answerFileDialog(dir);
        QCOMPARE(pickers.folder(QString::fromUtf8("Dossier à ajouter")), dir);
        // No answer is left over, so each picker call opened exactly one dialog.
        QCOMPARE(test::pendingAnswers(), 0);
    }
};

TAVREL_TEST_MAIN(TestExplorerWiring)
#include "tst_explorerwiring.moc"
