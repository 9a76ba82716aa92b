// The new-file dialog, the documents list and the custom buttons as the main
// window installs them.

#include "dialogdriver.h"
#include "testenv.h"

#include "app/mainwindow.h"
#include "core/commandtable.h"
#include "core/settingsstore.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "editing/tagtoolbar.h"
#include "generators/pagedialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace tavrel;
using tavrel::test::whenModal;

namespace {

// Tab texts in index order. Callers take mid(before) so tabs that existed before the action are
// ignored.
QStringList tabCaptions(const QTabWidget *tabs)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

} // namespace

class TestNewFileWiring : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. It removes the stored settings and the models folder, so each new
    // MainWindow starts from defaults and built-in skeletons.
    void init()
    {
        QFile::remove(SettingsStore::path());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tavrel/modele").removeRecursively();
    }

    void ctrlNCreatesThreePhpTabs()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QAction *newAction = w.findChild<QAction *>("Nouveau1");
        QVERIFY(newAction);
        QCOMPARE(newAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QVERIFY(w.menuNamed("Fichier1")->actions().contains(newAction));
        const int before = w.documentTabs()->count();
        bool answered = false;
        // The handler is registered before Ctrl+N opens "Form32" modally, and it runs while that
        // dialog is open. The answered flag proves it ran before keyClick returned.
        whenModal([&answered](QWidget *d) {
            auto *type = d->findChild<QListWidget *>("type");
            type->setCurrentItem(type->findItems("Php", Qt::MatchExactly).constFirst());
            // "combien" sets how many documents to create; Button2 confirms the dialog.
            d->findChild<QSpinBox *>("combien")->setValue(3);
            d->findChild<QPushButton *>("Button2")->click();
            answered = true;
        }, QStringLiteral("Form32"));
        QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(answered);
        QCOMPARE(w.documentTabs()->count(), before + 3);
        QCOMPARE(tabCaptions(w.documentTabs()).mid(before),
                 QStringList({"Sans Titre.php", "Sans Titre.php", "Sans Titre.php"}));
        // The current editor is the last new tab. It holds the built-in Php skeleton, because init
        // removed any model.
        QCOMPARE(w.currentEditor()->text(), QString("<?\n\n\n?>"));

        // The documents list follows the tabs.
        w.findChild<QAction *>("Listedesdocuments1")->trigger();
        auto *list = w.findChild<QDialog *>("Form33");
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->findChild<QLabel *>("nbdoc")->text(), QString::number(before + 3));
        // The label shows the plural form because more than one document is open.
        QCOMPARE(list->findChild<QLabel *>("txt")->text(), QString(" documents ouverts"));
        auto *listAction = list->findChild<QListWidget *>("liste");
        // Selects the last row, which is the last Php tab. Button3 then closes it, and both the
        // tabs and the list shrink by one.
        listAction->setCurrentRow(listAction->count() - 1);
        list->findChild<QPushButton *>("Button3")->click();
        QCOMPARE(w.documentTabs()->count(), before + 2);
        QCOMPARE(listAction->count(), before + 2);
    }

    void assistantOpensThePageWizard()
    {
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int before = w.documentTabs()->count();
        bool wizardShown = false;
        whenModal([&wizardShown](QWidget *d) {
            auto *type = d->findChild<QListWidget *>("type");
            type->setCurrentItem(type->findItems("Assistant", Qt::MatchExactly).constFirst());
            d->findChild<QSpinBox *>("combien")->setValue(5);
            // The wizard handler is registered inside Form32's handler, before Button2 is clicked,
            // because choosing Assistant opens "Form28" from that click.
            whenModal([&wizardShown](QWidget *wizard) {
                wizardShown = true;
                static_cast<QDialog *>(wizard)->reject();
            }, QStringLiteral("Form28"));
            d->findChild<QPushButton *>("Button2")->click();
        }, QStringLiteral("Form32"));
        w.findChild<QAction *>("Nouveau1")->trigger();
        QVERIFY(wizardShown);
        // Rejecting the wizard creates no tab, even though combien was set to 5.
        QCOMPARE(w.documentTabs()->count(), before);
    }

    void customButtonsAtStart()
    {
        const QString icon = test::sandboxRoot() + "/logo.png";
        // A real 16x16 image, so the icon exists and fits within the 32x32 limit.
        QImage image(16, 16, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(icon));
        const QString ini = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tavrel/Tavrel.ini";
        // Slot 1 and its script are written before the window is built, so the toolbar picks them
        // up at startup.
        QVERIFY(test::writeFile(ini, ("[B1]\r\naffiche=1\r\nnom=Logo\r\nicone=" + icon + "\r\n").toUtf8()));
        QVERIFY(SettingsStore::writeString("Software/Tavrel/Script", "script1", "abc"));

        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TagToolbar *tags = w.tagToolbar();
        QVERIFY(tags->findChild<QToolButton *>("SpeedButton125")->isEnabled());
        QVERIFY(!tags->customButton(1)->isHidden());
        QCOMPARE(tags->customButton(1)->toolTip(), QString("Logo"));
        QVERIFY(tags->customButton(2)->isHidden());
        // The whole text is selected before the click, and the result "xyzabc" shows the script is
        // added after the text rather than replacing the selection.
        w.currentEditor()->setText("xyz");
        w.currentEditor()->selectAll();
        tags->customButton(1)->click();
        QCOMPARE(w.currentEditor()->text(), QString("xyzabc"));
        QVERIFY(w.menuNamed("Outils")->actions().contains(w.findChild<QAction *>("Boutons1")));

        bool listShown = false;
        whenModal([&listShown](QWidget *d) {
            listShown = true;
            QCOMPARE(d->findChild<QListWidget *>("ListeScript")->count(), 1);
            // The script list holds only the one shown slot; Button1 closes it.
            d->findChild<QPushButton *>("Button1")->click();
        }, QStringLiteral("Form26"));
        tags->findChild<QToolButton *>("SpeedButton125")->click();
        QVERIFY(listShown);
    }
};

TAVREL_TEST_MAIN(TestNewFileWiring)
#include "tst_newfilewiring.moc"
