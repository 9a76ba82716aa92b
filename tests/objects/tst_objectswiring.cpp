// The object lists as the main window installs them.

#include "testenv.h"

#include "app/mainwindow.h"
#include "core/settingsstore.h"
#include "documents/editor.h"
#include "objects/objectlists.h"
#include "objects/objectspanel.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace tavrel;

class TestObjectsWiring : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts without a settings file, so the main window opens on built-in settings
    // rather than on anything an earlier run stored.
    void init() { QFile::remove(SettingsStore::path()); }

    void panelInTheObjectsPageInsertsIntoTheCurrentDocument()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *menu = w.findChild<QTabWidget *>("menu");
        auto *page = w.findChild<QWidget *>("exp_objet");
        QVERIFY(menu && page);
        QCOMPARE(menu->tabText(menu->indexOf(page)), QString("Objets"));
        // The template folder is emptied before the single user list "Perso.tv" is written, so the
        // type list is expected to count 13 rows with "Perso" last, at row 12.
        QVERIFY(QDir(objects::templateFolder()).removeRecursively());
        QVERIFY(objects::writeUserList(objects::templateFolder() + "Perso.tv", {"z", "y"}));
        menu->setCurrentWidget(page);
        auto *types = page->findChild<QListWidget *>("type");
        QVERIFY(types);
        QCOMPARE(types->count(), 13);
        QCOMPARE(types->item(12)->text(), QString("Perso"));

        auto *panel = page->findChild<objects::ObjectsPanel *>();
        // The row is selected and chooseType(10) is also called directly, after which the "lssi"
        // list must be visible.
        types->setCurrentRow(10);
        panel->chooseType(10); // SSI
        auto *ssi = page->findChild<QListWidget *>("lssi");
        QVERIFY(ssi->isVisible());
        Editor *editor = w.currentEditor();
        QVERIFY(editor);
        const QString before = editor->text();
        editor->setCursorPosition(0, 0);
        // Return on row 19 of the SSI list inserts that row's directive into the current editor.
        ssi->setCurrentRow(19);
        QTest::keyClick(ssi, Qt::Key_Return);
        QCOMPARE(editor->text(), "<!--#ECHO VAR=\"REMOTE_ADDR\" -->" + before);
        // QTRY_VERIFY keeps processing events until the editor has focus, because focus may only
        // move back after the key event has been handled.
        QTRY_VERIFY(editor->hasFocus());
    }
};

TAVREL_TEST_MAIN(TestObjectsWiring)
#include "tst_objectswiring.moc"
