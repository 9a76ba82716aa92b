// The "Objets" panel and the list editor Form30 as the feature installs them,
// with bare documents, a scripted prompter and a real browser window.

#include "testenv.h"
#include "scriptedprompter.h"

#include "../workspace/httpserver.h"

#include "core/commandtable.h"
#include "core/feature.h"
#include "core/settingsstore.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "objects/listeditor.h"
#include "objects/objectlists.h"
#include "objects/objectsfeature.h"
#include "objects/objectspanel.h"
#include "workspace/browserwindow.h"
#include "workspace/previewcontroller.h"
#include "workspace/webview.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace tavrel;
using namespace tavrel::objects;

namespace {

// A double-click as the user makes it: a click, then the second press.
void doubleClick(QAbstractItemView *view, const QRect &rect)
{
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rect.center());
}

// The controls of the twelve built-in types in display order, as typesInDisplayOrder lists them,
// plus bpers, which shows user lists; choosingAType_data pairs only the first twelve with type
// names.
const QStringList kControls{"lasp", "lcfml", "lcss", "comp", "ljava", "objet", "lperl", "lphp", "lpython", "lsql",
                            "lssi", "lvbs", "bpers"};

// A window holding a three-tab side panel, a preview controller offered through the services and
// the objects feature installed into them; each test builds its own.
struct Fixture
{
    QWidget window;
    DocumentManager documents;
    // The command table is parented to the window, like the other widgets the tests search by
    // name.
    CommandTable commands{&window};
    QTabWidget *sidePanel = nullptr;
    test::ScriptedPrompter prompter;
    Services services;
    PreviewController *preview = nullptr;
    ObjectsFeature *feature = nullptr;

    Fixture()
    {
        window.setObjectName("Form1");
        window.resize(300, 600);
        sidePanel = new QTabWidget(&window);
        sidePanel->setObjectName("menu");
        // Tab 1 is "Objets", the one that showObjects selects; tabs 0 and 2 exist so that the
        // tests can switch away and back.
        for (const char *caption : {"Explorateur", "Objets", "Projet"})
            sidePanel->addTab(new QWidget(sidePanel), QString::fromUtf8(caption));
        sidePanel->resize(300, 600);
        preview = new PreviewController(&window);
        // The controller is offered before install; Rechercher1 later opens this controller's
        // browser window.
        services.provide(preview);
        feature = new ObjectsFeature;
        feature->setParent(&window);
        FeatureContext context{&documents, &commands, sidePanel, &prompter, &window, &services};
        feature->install(context);
    }

    ObjectsPanel *panel() const { return feature->panel(); }
    // Searches the whole window tree by object name and returns the first match, or null when
    // there is none.
    template <class T = QWidget> T *get(const char *name) const { return window.findChild<T *>(name); }
    QListWidget *types() const { return get<QListWidget>("type"); }
    // The list editor is found below the window although it is a separate tool window.
    ListEditor *editor() const { return get<ListEditor>("Form30"); }

    void showObjects()
    {
        window.show();
        // Selecting tab 1 after the window is shown is what the tests use to build the panel and
        // refresh its type list.
        sidePanel->setCurrentIndex(1);
    }
    // occurrence counts down only on rows with the same text, so occurrence 1 skips the first
    // match: with a user list named Php, occurrence 0 is the built-in row and 1 the later user
    // row; -1 when no match remains.
    int typeRow(const QString &name, int occurrence = 0) const
    {
        for (int i = 0; i < types()->count(); ++i)
            if (types()->item(i)->text() == name && occurrence-- == 0)
                return i;
        return -1;
    }
    void choose(const QString &name, int occurrence = 0)
    {
        const int row = typeRow(name, occurrence);
        // A failed QVERIFY2 returns from choose only, but QtTest still records the failure for the
        // test.
        QVERIFY2(row >= 0, qPrintable(name));
        QListWidgetItem *item = types()->item(row);
        // Scrolling first keeps the item's rectangle inside the viewport, so the click lands on
        // it.
        types()->scrollToItem(item);
        QTest::mouseClick(types()->viewport(), Qt::LeftButton, {}, types()->visualItemRect(item).center());
    }
    QStringList visibleControls() const
    {
        QStringList shown;
        // isVisible is only true once the window is shown, so this is meaningful after
        // showObjects.
        for (const QString &name : kControls)
            if (get(qPrintable(name))->isVisible())
                shown << name;
        return shown;
    }
    static QStringList items(QListWidget *list)
    {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text();
        return t;
    }
    static void pick(QListWidget *list, const QString &text)
    {
        const auto found = list->findItems(text, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        // Makes the item current without a click, so that keys sent to the list act on it.
        list->setCurrentItem(found.first());
        list->scrollToItem(found.first());
    }
    QString text() const { return documents.currentEditor()->text(); }
    // A bare editor placed in the window, so that it can take the keyboard focus.
    void createDocument(const QString &text)
    {
        QVERIFY(documents.create("Sans Titre.htm", text));
        Editor *editor = documents.currentEditor();
        // Reparented and shown in the window's bottom-right 10x10 corner, so that it can take
        // focus.
        editor->setParent(&window);
        editor->setGeometry(290, 590, 10, 10);
        editor->show();
    }
};

QString templateFile(const QString &name)
{
    // The same name-to-file mapping the panel's tests rely on: name plus ".tv" in the template
    // folder.
    return templateFolder() + name + ".tv";
}

} // namespace

class TestObjectsPanel : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function: no user lists remain and the PHP address is blank, so every
    // test starts from the built-in types only.
    void init()
    {
        QDir(templateFolder()).removeRecursively();
        SettingsStore::set("adresse_php", "");
    }

    // The lists hold thousands of words: nothing is made before the page shows.
    void madeWhenItsPageIsShown()
    {
        Fixture f;
        f.window.show();
        // With tab 0 current, neither the panel nor the type list exists.
        QVERIFY(!f.get("objets"));
        QVERIFY(!f.get("type"));
        // Switching to tab 2 creates nothing either; only tab 1 does.
        f.sidePanel->setCurrentIndex(2);
        QVERIFY(!f.get("objets"));
        f.sidePanel->setCurrentIndex(1);
        QVERIFY(f.get("objets"));
        // The widget named "objets" is the panel itself, placed inside tab 1.
        QCOMPARE(f.get("objets"), f.panel());
        QVERIFY(f.sidePanel->widget(1)->isAncestorOf(f.get("objets")));
        QVERIFY(f.get<QListWidget>("type")->isVisible());
    }

    void layoutAsDesigned()
    {
        Fixture f;
        QWidget *page = f.sidePanel->widget(1);
        QCOMPARE(page->objectName(), QString("exp_objet"));
        QVERIFY(page->isAncestorOf(f.panel()));
        for (const char *name : {"type", "spl", "opt", "SpeedButton134", "SpeedButton135", "SpeedButton136"})
            QVERIFY2(f.get(name), name);
        for (const QString &name : kControls)
            QVERIFY2(f.get(qPrintable(name)), qPrintable(name));
        QVERIFY(f.get<QTreeWidget>("objet"));
        QCOMPARE(f.get<QToolButton>("SpeedButton134")->toolTip(), QString("Ajouter une liste"));
        QCOMPARE(f.get<QToolButton>("SpeedButton135")->toolTip(), QString("Supprimer cette liste"));
        QCOMPARE(f.get<QToolButton>("SpeedButton136")->toolTip(), QString("Modifier cette liste"));
        QCOMPARE(f.get<QToolButton>("SpeedButton134")->accessibleName(), QString("Ajouter une liste"));
        QVERIFY(f.get("SpeedButton134")->isEnabled());
        QVERIFY(!f.get("SpeedButton135")->isEnabled());
        QVERIFY(!f.get("SpeedButton136")->isEnabled());
        f.showObjects();
        // Default sizes once shown: the first splitter pane is 161 pixels and only the Asp list
        // shows, with no type chosen yet.
        QCOMPARE(f.get<QSplitter>("spl")->sizes().value(0), 161);
        QCOMPARE(f.visibleControls(), QStringList{"lasp"});
        // Seven top-level groups, as in the loaded JavaScript tree.
        QCOMPARE(f.get<QTreeWidget>("objet")->topLevelItemCount(), 7);
        QCOMPARE(f.editor()->windowFlags() & Qt::Tool, Qt::Tool);
    }

    void typeListRefreshedOnShow()
    {
        Fixture f;
        // The folder is removed again here, so that showing the tab is seen creating it.
        QVERIFY(QDir(templateFolder()).removeRecursively());
        f.showObjects();
        QVERIFY(QDir(templateFolder()).exists());
        const QStringList builtIn{"Asp", "Cfml", "CSS", "Html", "Java", "Javascript", "Perl", "Php", "Python",
                                  "Sql", "SSI", "VBScript"};
        QCOMPARE(Fixture::items(f.types()), builtIn);

        // Lists made outside the program appear the next time the tab is shown.
        QVERIFY(test::writeFile(templateFile("Php"), "mon_php\r\n"));
        QVERIFY(test::writeFile(templateFolder() + "ma.liste.tv", "x\r\n"));
        // Switching away and back re-reads the folder, clears the type selection and shows the Asp
        // list again.
        f.sidePanel->setCurrentIndex(0);
        f.sidePanel->setCurrentIndex(1);
        const QStringList withUserLists = builtIn + QStringList{"Php", "ma"};
        QCOMPARE(Fixture::items(f.types()), withUserLists);
        QCOMPARE(f.types()->currentRow(), -1);
        QCOMPARE(f.visibleControls(), QStringList{"lasp"});
    }

    void choosingAType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("control");
        const QStringList names{"Asp", "Cfml", "CSS", "Html", "Java", "Javascript", "Perl", "Php", "Python", "Sql",
                                "SSI", "VBScript"};
        // Row i of the twelve built-ins pairs with kControls[i]; bpers is never used here.
        for (int i = 0; i < names.size(); ++i)
            QTest::newRow(qPrintable(names[i])) << names[i] << kControls[i];
    }
    void choosingAType()
    {
        QFETCH(QString, type);
        QFETCH(QString, control);
        Fixture f;
        f.showObjects();
        // Showing the Javascript tree first checks that the previously shown control is hidden
        // again.
        f.choose("Javascript"); // another list was visible before
        f.choose(type);
        QCOMPARE(f.visibleControls(), QStringList{control});
        // Delete and modify stay disabled for every built-in type.
        QVERIFY(!f.get("SpeedButton135")->isEnabled());
        QVERIFY(!f.get("SpeedButton136")->isEnabled());
    }

    void aspKeepsItsStoredOrderJavaIsSorted()
    {
        Fixture f;
        f.showObjects();
        f.choose("Asp");
        const QStringList asp = Fixture::items(f.get<QListWidget>("lasp"));
        QCOMPARE(asp.mid(0, 3), (QStringList{"Abs", "Accept", "AccessKeyPress"}));
        QCOMPARE(asp.mid(asp.size() - 2), (QStringList{"vbWhite", "vbYellow"}));
        // Asp is shown in stored order, which is not the sortedWords order, while Java below is
        // shown sorted.
        QVERIFY(asp != sortedWords(asp));
        f.choose("Java");
        const QStringList java = Fixture::items(f.get<QListWidget>("ljava"));
        QCOMPARE(java.first(), QString("_ActivatorImplBase"));
        QCOMPARE(java.last(), QString("ZoneView"));
        QCOMPARE(java, sortedWords(java));
    }

    void insertingFromLists_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("how"); // 0 double-click, 1 Enter, 2 Space
        QTest::addColumn<QString>("expected");
        QTest::newRow("SSI variable, Enter") << "SSI" << "REMOTE_ADDR" << 1 << "x<!--#ECHO VAR=\"REMOTE_ADDR\" -->";
        QTest::newRow("SSI directive, double-click") << "SSI" << "<!--#break -->" << 0 << "x<!--#break -->";
        QTest::newRow("PHP function, Space") << "Php" << "strlen" << 2 << "xstrlen";
        QTest::newRow("HTML tag, double-click") << "Html" << "<A></A>" << 0 << "x<A></A>";
    }
    void insertingFromLists()
    {
        QFETCH(QString, type);
        QFETCH(QString, item);
        QFETCH(int, how);
        QFETCH(QString, expected);
        Fixture f;
        f.createDocument("x");
        // The whole "x" is selected; the expected texts keep it and put the item after it.
        f.documents.currentEditor()->setSelection(0, 0, 0, 1);
        f.showObjects();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The window must be active for the keys and the focus check below to reach the list and
        // the editor.
        QApplication::setActiveWindow(&f.window);
        f.choose(type);
        // visibleList gives the control for the chosen type; all types in these rows show a list,
        // not the tree.
        auto *list = qobject_cast<QListWidget *>(f.panel()->visibleList());
        Fixture::pick(list, item);
        list->setFocus();
        if (how == 0) {
            const QRect r = list->visualItemRect(list->currentItem());
            doubleClick(list, r);
        } else {
            QTest::keyClick(list, how == 1 ? Qt::Key_Return : Qt::Key_Space);
        }
        QCOMPARE(f.text(), expected);
        // After inserting, the focus moves back to the editor; QTRY_VERIFY polls until its
        // timeout, so the focus may arrive through queued events.
        QTRY_VERIFY(f.documents.currentEditor()->hasFocus());
    }

    void nothingChosenInsertsNothing()
    {
        Fixture f;
        QVERIFY(f.documents.create("Sans Titre.htm", "x"));
        f.showObjects();
        f.choose("Php");
        auto *list = f.get<QListWidget>("lphp");
        // With no current row, the Enter key, a direct insertFrom and the search action all leave
        // the text unchanged and open no browser window.
        list->setCurrentRow(-1);
        QTest::keyClick(list, Qt::Key_Return);
        f.panel()->insertFrom(list);
        f.get<QAction>("Rechercher1")->trigger();
        QCOMPARE(f.text(), QString("x"));
        QVERIFY(!f.preview->browserWindow()->isVisible());
    }

    void treeGroupsInsertNothing()
    {
        Fixture f;
        QVERIFY(f.documents.create("Sans Titre.htm", "sel"));
        f.documents.currentEditor()->setSelection(0, 0, 0, 3);
        f.showObjects();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        f.choose("Javascript");
        auto *tree = f.get<QTreeWidget>("objet");
        QTreeWidgetItem *math = tree->findItems("Math", Qt::MatchExactly).value(0);
        QVERIFY(math);
        tree->setCurrentItem(math);
        // Group items insert nothing, whether double-clicked or given Return.
        doubleClick(tree, tree->visualItemRect(math));
        QCOMPARE(f.text(), QString("sel"));
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(f.text(), QString("sel"));

        // Math is expanded so that its child has a visible rectangle to click; MatchRecursive
        // finds it either way.
        math->setExpanded(true);
        QTreeWidgetItem *pi = tree->findItems("Math.PI", Qt::MatchExactly | Qt::MatchRecursive).value(0);
        QVERIFY(pi);
        tree->setCurrentItem(pi);
        tree->scrollToItem(pi);
        doubleClick(tree, tree->visualItemRect(pi));
        QCOMPARE(f.text(), QString("selMath.PI"));

        // The pop-up: insert, expand all, collapse all.
        QTreeWidgetItem *event = tree->findItems("onClick=\"\"", Qt::MatchExactly | Qt::MatchRecursive).value(0);
        QVERIFY(event);
        tree->setCurrentItem(event);
        // The tree's context menu has three actions: insert the current item, expand all and
        // collapse all.
        auto *menu = f.get<QMenu>("pop_objet");
        QStringList captions;
        for (QAction *a : menu->actions())
            captions << a->text();
        QCOMPARE(captions, (QStringList{"Insérer", "Développer", "Réduire"}));
        f.get<QAction>("Inserer1")->trigger();
        QCOMPARE(f.text(), QString("selMath.PIonClick=\"\""));
        // Expanding all reaches nested groups such as Form under Window and Document; collapsing
        // all closes them and the top level again.
        menu->actions().at(1)->trigger();
        QTreeWidgetItem *form = tree->findItems("Form", Qt::MatchExactly | Qt::MatchRecursive).value(0);
        QVERIFY(form && form->isExpanded());
        menu->actions().at(2)->trigger();
        QVERIFY(!form->isExpanded());
        QVERIFY(!tree->topLevelItem(0)->isExpanded());
    }

    void userListSavedAndShownSorted()
    {
        Fixture f;
        f.showObjects();
        ListEditor *editor = f.editor();
        // startNew sets mode 0 with an editable name; startChange below sets mode 1 with a
        // read-only one.
        editor->startNew();
        editor->show();
        QCOMPARE(editor->windowTitle(), QString("Ajout d'une liste"));
        QCOMPARE(editor->mode(), 0);
        auto *fieldName = editor->findChild<QLineEdit *>("nom");
        auto *bal = editor->findChild<QLineEdit *>("bal");
        QVERIFY(!fieldName->isReadOnly());
        QTest::keyClicks(fieldName, "Es-sai 2");
        // Typing passes through the same letters-only filter as filterListName: "Es-sai 2" gives
        // "Essai".
        QCOMPARE(fieldName->text(), QString("Essai")); // letters only
        for (const char *item : {"b", "a", "c"}) {
            QTest::keyClicks(bal, item);
            QTest::keyClick(bal, Qt::Key_Return);
            QVERIFY(editor->isVisible()); // Enter in `bal` adds, it does not close
        }
        QVERIFY(bal->text().isEmpty());
        QTest::mouseClick(editor->findChild<QToolButton *>("SpeedButton1"), Qt::LeftButton); // empty: nothing
        QCOMPARE(Fixture::items(editor->findChild<QListWidget *>("templat")), (QStringList{"b", "a", "c"}));
        // SpeedButton3 saves and closes: the file is written with CR LF ends, nothing is asked,
        // the type list gains the new name and the editor's fields are cleared.
        QTest::mouseClick(editor->findChild<QToolButton *>("SpeedButton3"), Qt::LeftButton);
        QVERIFY(!editor->isVisible());
        QVERIFY(f.prompter.messages.isEmpty());
        QCOMPARE(test::readFile(templateFile("Essai")), QByteArray("b\r\na\r\nc\r\n"));
        QVERIFY(f.typeRow("Essai") >= 0); // refreshed
        QVERIFY(fieldName->text().isEmpty() && Fixture::items(editor->findChild<QListWidget *>("templat")).isEmpty());

        f.choose("Essai");
        // A user list shows in bpers, sorted, and enables delete and modify.
        QCOMPARE(f.visibleControls(), QStringList{"bpers"});
        QCOMPARE(Fixture::items(f.get<QListWidget>("bpers")), (QStringList{"a", "b", "c"}));
        QVERIFY(f.get("SpeedButton135")->isEnabled());
        QVERIFY(f.get("SpeedButton136")->isEnabled());

        // Changing it: the name is fixed, the file is overwritten without a question.
        editor->startChange("Essai");
        editor->show();
        QCOMPARE(editor->windowTitle(), QString("Modification de liste"));
        QCOMPARE(editor->mode(), 1);
        QVERIFY(fieldName->isReadOnly());
        QCOMPARE(fieldName->text(), QString("Essai"));
        auto *templat = editor->findChild<QListWidget *>("templat");
        QCOMPARE(Fixture::items(templat), (QStringList{"b", "a", "c"}));
        // Delete on the current row and SpeedButton2 both remove the current item; with no current
        // row SpeedButton2 removes nothing.
        templat->setCurrentRow(0);
        QTest::keyClick(templat, Qt::Key_Delete);
        QCOMPARE(Fixture::items(templat), (QStringList{"a", "c"}));
        templat->setCurrentRow(1);
        QTest::mouseClick(editor->findChild<QToolButton *>("SpeedButton2"), Qt::LeftButton);
        QCOMPARE(Fixture::items(templat), QStringList{"a"});
        templat->setCurrentRow(-1);
        QTest::mouseClick(editor->findChild<QToolButton *>("SpeedButton2"), Qt::LeftButton);
        QCOMPARE(Fixture::items(templat), QStringList{"a"});
        // In mode 1 saving overwrites the file without a question.
        QVERIFY(editor->save());
        QVERIFY(f.prompter.messages.isEmpty());
        QCOMPARE(test::readFile(templateFile("Essai")), QByteArray("a\r\n"));
        // The shown items change only when the list is chosen again.
        QCOMPARE(Fixture::items(f.get<QListWidget>("bpers")), (QStringList{"a", "b", "c"}));
    }

    void insertingFromAUserList()
    {
        Fixture f;
        // The list is written before the fixture exists, so the first showing already lists it.
        QVERIFY(writeUserList(templateFile("Perso"), {"<div id=\"x\"></div>", "alpha"}));
        QVERIFY(f.documents.create("Sans Titre.htm", ""));
        f.showObjects();
        f.choose("Perso");
        auto *list = f.get<QListWidget>("bpers");
        Fixture::pick(list, "<div id=\"x\"></div>");
        // Enter on the keypad inserts as Return does, and the item goes in as stored.
        QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f.text(), QString("<div id=\"x\"></div>"));
    }

    void userListNamedPhpIsListedTwice()
    {
        QVERIFY(writeUserList(templateFile("Php"), {"mine"}));
        Fixture f;
        f.showObjects();
        // Both Php rows exist, the built-in one first.
        QVERIFY(f.typeRow("Php", 1) > f.typeRow("Php", 0));
        f.choose("Php", 0);
        QCOMPARE(f.visibleControls(), QStringList{"lphp"});
        f.choose("Sql");
        f.choose("Php", 1);
        // The test expects the later Php row to show the built-in PHP list too, with delete left
        // disabled.
        QCOMPARE(f.visibleControls(), QStringList{"lphp"});
        QVERIFY(!f.get("SpeedButton135")->isEnabled());
    }

    void listFileWithTwoDotsFindsNoFile()
    {
        QVERIFY(writeUserList(templateFile("Perso"), {"un", "deux"}));
        QVERIFY(test::writeFile(templateFolder() + "ma.liste.tv", "autre\r\n"));
        Fixture f;
        f.showObjects();
        f.choose("Perso");
        // The row "ma" comes from "ma.liste.tv", while the name alone maps to "ma.tv", which does
        // not exist; the test expects bpers to keep Perso's sorted items.
        f.choose("ma");
        QCOMPARE(f.visibleControls(), QStringList{"bpers"});
        QCOMPARE(Fixture::items(f.get<QListWidget>("bpers")), (QStringList{"deux", "un"}));
    }

    void deletingTheLastUserListSelectsAsp()
    {
        QVERIFY(writeUserList(templateFile("Perso"), {"un"}));
        Fixture f;
        f.showObjects();
        f.choose("Perso");
        // Answering No leaves the file, the row and the shown list as they were.
        f.prompter.answers << Prompter::No;
        QTest::mouseClick(f.get<QToolButton>("SpeedButton135"), Qt::LeftButton);
        QCOMPARE(f.prompter.messages, QStringList{"Etes vous sûr de vouloir supprimer cette liste ?"});
        QVERIFY(QFile::exists(templateFile("Perso")));
        QCOMPARE(f.visibleControls(), QStringList{"bpers"});

        f.prompter.answers << Prompter::Yes;
        // The Delete key on the type list asks the same question as SpeedButton135; with Yes the
        // file and row go, the twelve built-ins remain and row 0, Asp, is chosen with its list
        // shown.
        QTest::keyClick(f.types(), Qt::Key_Delete);
        QVERIFY(!QFile::exists(templateFile("Perso")));
        QCOMPARE(f.typeRow("Perso"), -1);
        QCOMPARE(f.types()->count(), 12);
        QCOMPARE(f.types()->currentRow(), 0);
        QCOMPARE(f.visibleControls(), QStringList{"lasp"});
        QVERIFY(!f.get("SpeedButton135")->isEnabled());
        QVERIFY(!f.get("SpeedButton136")->isEnabled());

        // Delete on a built-in type asks nothing.
        QTest::keyClick(f.types(), Qt::Key_Delete);
        // Still two messages: one from the button and one from the first Delete key.
        QCOMPARE(f.prompter.messages.size(), 2);
    }

    void refusingTheOverwriteKeepsTheDialog()
    {
        QVERIFY(writeUserList(templateFile("Essai"), {"ancien"}));
        Fixture f;
        f.showObjects();
        ListEditor *editor = f.editor();
        editor->startNew();
        editor->show();
        QTest::keyClicks(editor->findChild<QLineEdit *>("nom"), "Essai");
        QTest::keyClicks(editor->findChild<QLineEdit *>("bal"), "nouveau");
        QTest::mouseClick(editor->findChild<QToolButton *>("SpeedButton1"), Qt::LeftButton);
        f.prompter.answers << Prompter::No;
        // A name already in use asks before overwriting; No makes save fail, keeps the dialog and
        // its contents, and leaves the old file.
        QVERIFY(!editor->save());
        QCOMPARE(f.prompter.messages, QStringList{"Ce nom de template est déjà utilisé voulez vous l'écraser ?"});
        QCOMPARE(f.prompter.defaults, QList<Prompter::Answer>{Prompter::No}); // Enter keeps the list
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->findChild<QLineEdit *>("nom")->text(), QString("Essai"));
        QCOMPARE(Fixture::items(editor->findChild<QListWidget *>("templat")), QStringList{"nouveau"});
        QCOMPARE(test::readFile(templateFile("Essai")), QByteArray("ancien\r\n"));

        // Yes writes the new items and closes the editor.
        f.prompter.answers << Prompter::Yes;
        QVERIFY(editor->save());
        QVERIFY(!editor->isVisible());
        QCOMPARE(test::readFile(templateFile("Essai")), QByteArray("nouveau\r\n"));
    }

    void emptyNameAndEscape()
    {
        Fixture f;
        f.showObjects();
        ListEditor *editor = f.editor();
        editor->startNew();
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        auto *bal = editor->findChild<QLineEdit *>("bal");
        QTest::keyClicks(bal, "item");
        QTest::keyClick(bal, Qt::Key_Return);
        // Saving without a name shows a message, writes no file and keeps the editor open.
        QVERIFY(!editor->save());
        QCOMPARE(f.prompter.messages, QStringList{"Veuillez entrer le nom"});
        QVERIFY(editor->isVisible());
        QCOMPARE(QDir(templateFolder()).entryList({"*.tv"}), QStringList{});

        QTest::keyClicks(editor->findChild<QLineEdit *>("nom"), "Perdu");
        // Escape in the item field closes the editor without saving and clears both the name and
        // the items.
        QTest::keyClick(bal, Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
        QVERIFY(!QFile::exists(templateFile("Perdu")));
        QVERIFY(editor->findChild<QLineEdit *>("nom")->text().isEmpty());
        QCOMPARE(editor->findChild<QListWidget *>("templat")->count(), 0);
    }

    void phpLookupOpensTheBrowserWindow()
    {
        // A local HTTP server over an empty folder stands in as the lookup host; its address goes
        // into the adresse_php setting, which init blanks again before the next test.
        QTemporaryDir site;
        LocalHttpServer server;
        QVERIFY(server.start(site.path()));
        QVERIFY(SettingsStore::set("adresse_php", server.address()));
        Fixture f;
        f.showObjects();
        f.choose("Php");
        auto *list = f.get<QListWidget>("lphp");
        auto *menu = f.get<QMenu>("phpsearch");
        // The PHP list's context menu has a single search action.
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QString("Rechercher la fonction"));
        Fixture::pick(list, "strlen");
        f.get<QAction>("Rechercher1")->trigger();
        BrowserWindow *form35 = f.preview->browserWindow();
        QCOMPARE(form35->objectName(), QString("Form35"));
        QVERIFY(form35->isVisible());
        // The browser window opens modeless at 640x480, titled with the looked-up name.
        QVERIFY(!form35->isModal());
        QCOMPARE(form35->windowTitle(), QString("PHP : strlen"));
        QCOMPARE(form35->frameGeometry().size(), QSize(640, 480));
        // The page URL follows phpLookupUrl's form, and the server must receive that exact request
        // line; the long timeouts allow for the page load.
        QTRY_COMPARE_WITH_TIMEOUT(form35->web()->url(),
                                  QUrl(server.address() + "/manual-lookup.php?pattern=strlen&lang=fr"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(server.requests().contains("GET /manual-lookup.php?pattern=strlen&lang=fr HTTP/1.1"),
                                 30000);
        // Hidden so that the browser window does not stay open after the test.
        form35->hide();
    }

    void splitterKeepsTheTypeListVisible()
    {
        Fixture f;
        f.showObjects();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        auto *spl = f.get<QSplitter>("spl");
        const int total = spl->sizes().value(0) + spl->sizes().value(1);
        // The type pane is squeezed to 5 pixels, keeping the total size unchanged.
        spl->setSizes({5, total - 5});
        // setSizes does not emit splitterMoved, so the signal is emitted by name, as a drag to
        // position 5 at handle 1 would.
        QMetaObject::invokeMethod(spl, "splitterMoved", Q_ARG(int, 5), Q_ARG(int, 1));
        // The panel widens the type pane back to 25 pixels after such a move.
        QCOMPARE(spl->sizes().value(0), 25);
    }
};

TAVREL_TEST_MAIN(TestObjectsPanel)
#include "tst_objectspanel.moc"
