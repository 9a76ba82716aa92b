// The options dialog `Form6`, page by page.

#include "testenv.h"
#include "scriptedprompter.h"
#include "shots.h"

#include "options/colourgrid.h"
#include "options/optionsdialog.h"
#include "options/optionsrules.h"

#include "core/settingsstore.h"
#include "documents/colourschemes.h"
#include "network/ftpsites.h"
#include "platform/inifile.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

using namespace tavrel;
using namespace tavrel::options;

namespace {

// Builds the path of a language's colour file, such as "Asp.ctv", inside the colour folder,
// joining the two parts with "/".
QString colourFile(const QString &name)
{
    return colourFolder() + "/" + name;
}

// An executable standing for the php program, in the test's own folder.
QString fakePhp()
{
    // The script is written only when the path is not yet executable, so later calls from data
    // rows and other tests reuse the same file. It exits with 0, and the owner-only permissions
    // include execute so that a path check on the php program succeeds.
    const QString path = test::sandboxRoot() + "/outils/php-8";
    if (!QFileInfo(path).isExecutable()) {
        QDir().mkpath(QFileInfo(path).path());
        test::writeFile(path, "#!/bin/sh\nexit 0\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
}

} // namespace

// Each test gets a new OptionsDialog from init(), on a store emptied just before, and cleanup()
// destroys it. Controls are reached by object name through get(), and clicks are real mouse
// events, so each button's own handler runs.
class TestOptionsDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ScriptedPrompter> prompter;
    // The dialog holds a raw pointer to the prompter. cleanup() resets the dialog first, so open()
    // never replaces the prompter while a dialog still points at the old one. The prompter records
    // each message in "messages" and answers questions from the queued "answers".
    std::unique_ptr<OptionsDialog> dialog;

    // Looks up a descendant of the dialog by type and object name. A missing control stops the
    // whole run through qFatal instead of returning null, so a renamed control fails at once
    // rather than crashing in the next call.
    template <class T> T *get(const char *name)
    {
        T *w = dialog->findChild<T *>(name);
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    void click(const char *name)
    {
        // QTest::mouseClick sends press and release at a point inside the widget, so the button
        // emits clicked() as it would for a user.
        QAbstractButton *b = get<QAbstractButton>(name);
        // A check box answers on its box and caption, not on the whole cell.
        const QPoint at = qobject_cast<QCheckBox *>(b) ? QPoint(8, b->height() / 2) : b->rect().center();
        QTest::mouseClick(b, Qt::LeftButton, {}, at);
    }
    void open()
    {
        // A new prompter per dialog keeps the messages and answers of one test away from the next.
        prompter = std::make_unique<test::ScriptedPrompter>();
        dialog = std::make_unique<OptionsDialog>(prompter.get());
        dialog->show();
        // Waiting for exposure makes the visibility checks and the grab() screenshots in the tests
        // see a mapped window.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    }
    QStringList visibleGroups()
    {
        // Only visible group boxes named with a leading 'G' whose parent is not itself a group box
        // are collected. Nested groups are skipped, so each page is expected to show exactly one
        // name here.
        QStringList names;
        for (QGroupBox *g : dialog->findChildren<QGroupBox *>())
            if (g->isVisible() && g->parentWidget() && !qobject_cast<QGroupBox *>(g->parentWidget())
                && g->objectName().startsWith('G'))
                names << g->objectName();
        return names;
    }
    QListWidgetItem *element(const QString &text)
    {
        // Exact text match on the "element" list. Nothing found gives nullptr, and selectElement
        // then clears the current item.
        auto *list = get<QListWidget>("element");
        const auto found = list->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    void selectElement(const QString &text)
    {
        auto *list = get<QListWidget>("element");
        list->setCurrentItem(element(text));
    }

private slots:
    void init()
    {
        // The settings file, the FTP site file, and the colour and model folders are removed
        // before open(), so the dialog loads built-in values for every page.
        QFile::remove(SettingsStore::path());
        QFile::remove(ftpIniPath());
        QDir(colourFolder()).removeRecursively();
        QDir(modelFolder()).removeRecursively();
        open();
    }
    void cleanup() { dialog.reset(); }

    // The tree "liste" holds 12 top-level pages in a fixed order, and "Couleurs" (index 11) holds
    // the six languages.
    void treeAndGroups()
    {
        QCOMPARE(dialog->objectName(), QString("Form6"));
        QCOMPARE(dialog->windowTitle(), QString("Options"));
        auto *tree = get<QTreeWidget>("liste");
        QStringList nodes;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            nodes << tree->topLevelItem(i)->text(0);
        QCOMPARE(nodes, (QStringList{"Editeur", "Navigateurs", "Onglets", "Associations", "Modèles", "Client FTP",
                                     "Serveur", "Aperçu", "Édition", "Récupération", "Adresses", "Couleurs"}));
        QStringList children;
        for (int i = 0; i < tree->topLevelItem(11)->childCount(); ++i)
            children << tree->topLevelItem(11)->child(i)->text(0);
        QCOMPARE(children, (QStringList{"Asp", "Css", "Html", "Perl", "Php", "Sql"}));
        // Right after opening, only the Editeur page's group is shown.
        QCOMPARE(visibleGroups(), QStringList{"Gediteur"});

        const QList<QPair<QString, QString>> pages{{"Navigateurs", "Gnavigateur"}, {"Onglets", "Gonglets"},
                                                   {"Associations", "Gassociation"}, {"Modèles", "Gmodele"},
                                                   {"Client FTP", "Gftp"}, {"Serveur", "Gserveur"},
                                                   {"Aperçu", "Gapercu"}, {"Édition", "Gedition"}, {"Récupération", "Grecuperation"},
                                                   {"Adresses", "Gadresses"}, {"Couleurs/Php", "Gcouleurs"}};
        // choosePage takes a top-level node text or a "parent/child" path such as "Couleurs/Php".
        // Each page is expected to show its own group and no other.
        for (const auto &[node, group] : pages) {
            QVERIFY(dialog->choosePage(node));
            QCOMPARE(visibleGroups(), QStringList{group});
        }
        // The colour group's title names the language last chosen, here Php from the final entry
        // of the list above.
        QCOMPARE(get<QGroupBox>("Gcouleurs")->title(), QString("Couleur : (Php)"));
        QCOMPARE(get<QGroupBox>("Gftp")->title(), QString("Client FTP :"));
        // "Couleurs" itself changes nothing.
        QVERIFY(dialog->choosePage("Couleurs"));
        QCOMPARE(visibleGroups(), QStringList{"Gcouleurs"});
        QCOMPARE(get<QGroupBox>("Gcouleurs")->title(), QString("Couleur : (Php)"));
    }

    void editorPage()
    {
        auto *cb = get<QComboBox>("cb");
        // "12" is picked from the combo's own items, then the line edit is retyped by key clicks
        // so the input rules apply.
        cb->setCurrentIndex(cb->findText("12"));
        QCOMPARE(cb->currentText(), QString("12"));
        cb->lineEdit()->clear();
        QTest::keyClicks(cb->lineEdit(), "150");
        // The size is capped: typing "150" leaves "100" in the field.
        QCOMPARE(cb->currentText(), QString("100"));
        cb->lineEdit()->clear();
        // Digits only: a minus sign or letters never reach the stored size.
        QTest::keyClicks(cb->lineEdit(), "-3abc");
        // Typing "-3abc" keeps only the digit, giving "3".
        QCOMPARE(cb->currentText(), QString("3"));

        get<QCheckBox>("code")->setChecked(false);
        get<QRadioButton>("std")->setChecked(true);
        get<QRadioButton>("ongboutpl")->setChecked(true);
        auto *tab = get<QComboBox>("tab");
        tab->setCurrentIndex(tab->findText("4"));
        // Bediteur writes the page: the typed size as "ptaille", the tab combo as "tabulation",
        // the unchecked "code" box as "cc" = "0", the "std" radio as "Tmenu" = "std", and the
        // "ongboutpl" radio as "typeonglet" = "3".
        click("Bediteur");
        QCOMPARE(SettingsStore::get("ptaille"), QString("3"));
        QCOMPARE(SettingsStore::get("tabulation"), QString("4"));
        QCOMPARE(SettingsStore::get("cc"), QString("0"));
        QCOMPARE(SettingsStore::get("Tmenu"), QString("std"));
        QCOMPARE(SettingsStore::get("typeonglet"), QString("3"));

        // Rétablir resets the fields only.
        click("Button5");
        // Button5 puts back the built-in values: size 10, tab 8, the "xp" and "ongclass" radios,
        // "ligne" checked and "editpe" unchecked, while the stored "cc" stays "0".
        QVERIFY(get<QCheckBox>("code")->isChecked());
        QCOMPARE(cb->currentText(), QString("10"));
        QCOMPARE(tab->currentText(), QString("8"));
        QVERIFY(get<QRadioButton>("xp")->isChecked());
        QVERIFY(get<QRadioButton>("ongclass")->isChecked());
        QVERIFY(get<QCheckBox>("ligne")->isChecked());
        QVERIFY(!get<QCheckBox>("editpe")->isChecked());
        QCOMPARE(SettingsStore::get("cc"), QString("0"));

        // The next opening shows what is stored.
        dialog->hide();
        // Showing the dialog again reloads from the store, overwriting what Button5 put in the
        // fields with the stored "3", "ongboutpl" and unchecked "code".
        dialog->show();
        QCOMPARE(cb->currentText(), QString("3"));
        QVERIFY(get<QRadioButton>("ongboutpl")->isChecked());
        QVERIFY(!get<QCheckBox>("code")->isChecked());
    }

    void browserPage()
    {
        QVERIFY(dialog->choosePage("Navigateurs"));
        auto *names = get<QComboBox>("nomnav1");
        // The name combo offers 25 browsers, in alphabetical order from "Avant Browser" to
        // "SlimBrowser".
        QCOMPARE(names->count(), 25);
        QCOMPARE(names->itemText(0), QString("Avant Browser"));
        QCOMPARE(names->itemText(24), QString("SlimBrowser"));
        get<QLineEdit>("nav1")->setText("/usr/bin/firefox");
        get<QComboBox>("nomnav1")->setEditText("Firefox");
        get<QLineEdit>("nav2")->setText("/usr/bin/opera");
        // Browser 2 has a path but no name, so one message asks for its name. The page is still
        // written: nav1, nomnav1 and nav2 hold the typed values, and the keys for the empty slots
        // exist as well.
        click("Bnavigateur");
        QCOMPARE(prompter->messages, QStringList{"Veuillez choisir le nom du navigateur 2"});
        QCOMPARE(SettingsStore::get("nav1"), QString("/usr/bin/firefox"));
        QCOMPARE(SettingsStore::get("nomnav1"), QString("Firefox"));
        QCOMPARE(SettingsStore::get("nav2"), QString("/usr/bin/opera"));
        QVERIFY(SettingsStore::valueExists(SettingsStore::kKey, "nomnav2"));
        QVERIFY(SettingsStore::valueExists(SettingsStore::kKey, "nav3"));
        QVERIFY(SettingsStore::valueExists(SettingsStore::kKey, "nomnav3"));

        // The browse button puts the chosen program's full path.
        dialog->setBrowserProgramChooser([] { return QString("/usr/bin/lynx"); });
        // The chooser set just above stands in for the file dialog, and its return value goes into
        // the "nav3" field.
        click("parcourir3");
        QCOMPARE(get<QLineEdit>("nav3")->text(), QString("/usr/bin/lynx"));
        // Button4 empties the fields only; the stored "nav1" keeps its value.
        click("Button4");
        QCOMPARE(get<QLineEdit>("nav1")->text(), QString());
        QCOMPARE(get<QComboBox>("nomnav1")->currentText(), QString());
        QCOMPARE(SettingsStore::get("nav1"), QString("/usr/bin/firefox"));
    }

    void tabsPage()
    {
        const QString key = SettingsStore::kKey + "/Onglet";
        // Two tab names are written under kKey + "/Onglet" with 1-based keys, and the dialog is
        // reopened so the list loads them.
        QVERIFY(SettingsStore::writeString(key, "1", "Lien"));
        QVERIFY(SettingsStore::writeString(key, "2", "Html"));
        dialog->hide();
        dialog->show();
        QVERIFY(dialog->choosePage("Onglets"));
        auto *list = get<QListWidget>("onglet");
        // The list always has 14 rows. A key with no stored value gives an empty row, as row 2
        // shows.
        QCOMPARE(list->count(), 14);
        QCOMPARE(list->item(0)->text(), QString("Lien"));
        QCOMPARE(list->item(2)->text(), QString());

        // Button2 replaces the rows with an order that starts with "Html", ends with
        // "Personnalisation", and holds "Titre" and "Liste" once each.
        click("Button2");
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        QCOMPARE(rows.count("Titre"), 1);
        QCOMPARE(rows.count("Liste"), 1);
        QCOMPARE(rows.first(), QString("Html"));
        QCOMPARE(rows.last(), QString("Personnalisation"));

        // Nothing selected: nothing moves.
        list->clearSelection();
        list->setCurrentItem(nullptr);
        click("haut");
        QCOMPARE(list->item(0)->text(), QString("Html"));
        // Moving the first row up wraps it to the last row, 13, and the selection follows. Moving
        // it down from 13 wraps it back to row 0, and moving it down again swaps it with row 1,
        // which brings "Javascript" to the top.
        list->setCurrentRow(0);
        click("haut");
        QCOMPARE(list->item(13)->text(), QString("Html"));
        QCOMPARE(list->currentRow(), 13);
        click("bas");
        QCOMPARE(list->item(0)->text(), QString("Html"));
        QCOMPARE(list->currentRow(), 0);
        click("bas");
        QCOMPARE(list->item(1)->text(), QString("Html"));
        QCOMPARE(list->item(0)->text(), QString("Javascript"));

        int applied = 0;
        // The applier set here replaces the dialog's own handling, so the counter shows Button1
        // calls it exactly once.
        dialog->setTabOrderApplier([&applied] { ++applied; });
        click("Button1");
        QCOMPARE(applied, 1);
        // Button1 stores each row under its 1-based position, "1" to "14", including the reordered
        // first two rows.
        QCOMPARE(SettingsStore::readString(key, "1"), QString("Javascript"));
        QCOMPARE(SettingsStore::readString(key, "2"), QString("Html"));
        QCOMPARE(SettingsStore::readString(key, "14"), QString("Personnalisation"));
    }

    void associationPage()
    {
        // A ".css" entry whose default value is "Tavrel" makes the CSS box load checked. A ".js"
        // entry naming another program ("JSFile") leaves the JS box unchecked.
        QVERIFY(SettingsStore::writeString("SOFTWARE/CLASSES/.css", "", "Tavrel"));
        QVERIFY(SettingsStore::writeString("SOFTWARE/CLASSES/.js", "", "JSFile"));
        QVERIFY(dialog->choosePage("Associations"));
        auto *css = get<QCheckBox>("css");
        QCOMPARE(css->text(), QString("CSS"));
        QVERIFY(css->isChecked());
        QVERIFY(!get<QCheckBox>("js")->isChecked());
        // The page holds at least 17 check boxes in all.
        QCOMPARE(dialog->findChildren<QCheckBox *>().size() >= 17, true);

        css->setChecked(false);
        // Button3 removes the default value of the unchecked type. The ".js" entry, which names
        // another program, keeps "JSFile".
        click("Button3");
        QVERIFY(!SettingsStore::valueExists("SOFTWARE/CLASSES/.css", ""));
        QCOMPARE(SettingsStore::readString("SOFTWARE/CLASSES/.js", ""), QString("JSFile"));

        // Reading never unchecks a box.
        get<QCheckBox>("xml")->setChecked(true);
        QVERIFY(dialog->choosePage("Associations"));
        QVERIFY(get<QCheckBox>("xml")->isChecked());
    }

    void modelPage()
    {
        QVERIFY(dialog->choosePage("Modèles"));
        auto *kind = get<QComboBox>("mtype");
        auto *model = get<QPlainTextEdit>("model");
        // The model kind starts on "Asp", and with no model file the built-in Asp template is
        // shown.
        QCOMPARE(kind->currentText(), QString("Asp"));
        QCOMPARE(model->toPlainText(), QString("<%\n\n\n%>"));
        model->setPlainText("<% ' mon modèle %>");
        // SpeedButton1 saves the field to "asp.mtv" in the model folder. SpeedButton2 then shows
        // the built-in template again, but switching kinds reloads the saved file, so the file was
        // left in place.
        click("SpeedButton1");
        QCOMPARE(test::readFile(modelFolder() + "/asp.mtv"), QByteArray("<% ' mon modèle %>"));
        click("SpeedButton2");
        QCOMPARE(model->toPlainText(), QString("<%\n\n\n%>"));
        kind->setCurrentIndex(kind->findText("Php"));
        QCOMPARE(model->toPlainText(), QString("<?\n\n\n?>"));
        kind->setCurrentIndex(kind->findText("Asp"));
        QCOMPARE(model->toPlainText(), QString("<% ' mon modèle %>"));

        const QString imported = test::sandboxRoot() + "/importe.txt";
        QVERIFY(test::writeFile(imported, "importé\n"));
        dialog->setModelFileChooser([imported] { return imported; });
        // SpeedButton3 copies the chosen file into the field only; "asp.mtv" keeps the earlier
        // saved text until the next save.
        click("SpeedButton3");
        QCOMPARE(model->toPlainText(), QString("importé\n"));
        QCOMPARE(test::readFile(modelFolder() + "/asp.mtv"), QByteArray("<% ' mon modèle %>"));
    }

    void serverPage()
    {
        QVERIFY(dialog->choosePage("Serveur"));
        auto *use = get<QCheckBox>("v_serveur");
        // With the server box unchecked, the folder field, its browse button and the stop command
        // are disabled, and the type combo cannot be edited. Checking the box enables them.
        QVERIFY(!use->isChecked());
        QCOMPARE(get<QLineEdit>("a_serveur")->text(), QString("http://127.0.0.1"));
        QVERIFY(!get<QLineEdit>("c_serveur")->isEnabled());
        QVERIFY(!get<QToolButton>("SpeedButton4")->isEnabled());
        QVERIFY(!get<QComboBox>("t_serveur")->isEditable());
        QVERIFY(!get<QLineEdit>("arret_serveur")->isEnabled());
        use->setChecked(true);
        QVERIFY(get<QLineEdit>("c_serveur")->isEnabled());
        QVERIFY(get<QComboBox>("t_serveur")->isEnabled());
        dialog->setServerFolderChooser([] { return QString("/srv/www"); });
        click("SpeedButton4");
        QCOMPARE(get<QLineEdit>("c_serveur")->text(), QString("/srv/www"));
        get<QComboBox>("t_serveur")->setCurrentIndex(get<QComboBox>("t_serveur")->findText("Perl"));
        get<QLineEdit>("arret_serveur")->setText("apachectl -k stop");
        click("Button8");
        QCOMPARE(SettingsStore::get("UtilServeur"), QString("1"));
        QCOMPARE(SettingsStore::get("c_serveur"), QString("/srv/www"));
        QCOMPARE(SettingsStore::get("a_serveur"), QString("http://127.0.0.1"));
        QCOMPARE(SettingsStore::get("t_serveur"), QString("Perl"));
        QCOMPARE(SettingsStore::get("arret_serveur"), QString("apachectl -k stop"));

        use->setChecked(false);
        get<QLineEdit>("c_serveur")->setText("/ailleurs");
        // Button9 reloads from the store, not from built-in values: the box comes back checked and
        // the folder returns to "/srv/www".
        click("Button9");
        QVERIFY(use->isChecked());
        QCOMPARE(get<QLineEdit>("c_serveur")->text(), QString("/srv/www"));
    }

    // The newer settings: each control, the page that holds it, its "Appliquer"
    // button, its key and a value that differs from the built-in one.
    void newerSettings_data()
    {
        // The value column keeps the form used by setControl and controlValue: "1" or "0" for a
        // check box, the item data for a combo box, a number for a spin box, plain text for a line
        // edit.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("apply");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("completion") << "Édition" << "Bedition" << "CheckCompletion" << "completion" << "0";
        QTest::newRow("fermeture") << "Édition" << "Bedition" << "CheckFermetureBalises" << "fermeturebalises" << "0";
        QTest::newRow("pliage") << "Édition" << "Bedition" << "CheckPliage" << "pliage" << "0";
        QTest::newRow("abreviations") << "Édition" << "Bedition" << "CheckAbreviationsTab" << "abreviations_tab" << "0";
        QTest::newRow("validation") << "Édition" << "Bedition" << "CheckValidationEnregistrement"
                                    << "validation_enregistrement" << "1";
        QTest::newRow("recuperation") << "Récupération" << "Brecuperation" << "CheckRecuperation" << "Recuperation" << "0";
        QTest::newRow("surveiller") << "Récupération" << "Brecuperation" << "CheckSurveillerFichiers"
                                    << "SurveillerFichiers" << "0";
        QTest::newRow("session") << "Récupération" << "Brecuperation" << "CheckRestaurerSession" << "RestaurerSession"
                                 << "1";
        QTest::newRow("php") << "Adresses" << "Badresses" << "EditAdressePhp" << "adresse_php"
                             << "http://127.0.0.1:8080/manuel";
        QTest::newRow("version") << "Adresses" << "Badresses" << "EditAdresseVersion" << "adresse_version"
                                 << "https://miroir.example/tavrel/tv.txt";
        QTest::newRow("installateur") << "Adresses" << "Badresses" << "EditAdresseInstallateur"
                                      << "adresse_installateur" << "https://miroir.example/telecharger.html";
        // fakePhp() runs while the rows are built, so the stored path names an existing executable
        // and can pass the Aperçu page's check on the php program.
        QTest::newRow("executable php") << "Aperçu" << "Bapercu" << "EditExecutablePhp" << "executable_php"
                                        << fakePhp();
        QTest::newRow("orientation") << "Aperçu" << "Bapercu" << "ComboOrientationApercu"
                                     << "apercu_lateral_orientation" << "verticale";
        QTest::newRow("delai") << "Aperçu" << "Bapercu" << "SpinDelaiApercu" << "apercu_lateral_delai" << "1500";
    }
    void setControl(const QString &name, const QString &value)
    {
        // Controls are tried as check box, combo box, spin box, then line edit. A check box is
        // clicked only when its state differs, since each click toggles it.
        if (auto *box = dialog->findChild<QCheckBox *>(name)) {
            if (box->isChecked() != (value == "1"))
                click(name.toLatin1().constData());
            QCOMPARE(box->isChecked(), value == "1");
        } else if (auto *combo = dialog->findChild<QComboBox *>(name)) {
            // The combo is matched by item data, not text; a value with no item gives index -1 and
            // the comparison below fails.
            combo->setCurrentIndex(combo->findData(value));
            QCOMPARE(combo->currentData().toString(), value);
        } else if (auto *spin = dialog->findChild<QSpinBox *>(name)) {
            spin->setValue(value.toInt());
            QCOMPARE(spin->value(), value.toInt());
        } else {
            // Anything else must be a line edit, or get() stops the run.
            get<QLineEdit>(name.toLatin1().constData())->setText(value);
        }
    }
    QString controlValue(const QString &name)
    {
        // Gives each control's value in the same form setControl takes, so a value read here can
        // be passed back unchanged.
        if (auto *box = dialog->findChild<QCheckBox *>(name))
            return box->isChecked() ? "1" : "0";
        if (auto *combo = dialog->findChild<QComboBox *>(name))
            return combo->currentData().toString();
        if (auto *spin = dialog->findChild<QSpinBox *>(name))
            return QString::number(spin->value());
        return get<QLineEdit>(name.toLatin1().constData())->text();
    }

    void newerSettings()
    {
        QFETCH(QString, page);
        QFETCH(QString, apply);
        QFETCH(QString, control);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QVERIFY(dialog->choosePage(page));
        // The control must be visible on the page chosen by the row and must have an accessible
        // name.
        QVERIFY(dialog->findChild<QWidget *>(control)->isVisible());
        QVERIFY(!dialog->findChild<QWidget *>(control)->accessibleName().isEmpty());

        // Closing without "Appliquer" writes nothing, and the next opening shows the store again.
        const QString shown = controlValue(control);
        // Fermer and then Escape each close the dialog without storing the key, and reopening
        // shows the earlier value again rather than the unapplied one.
        setControl(control, value);
        click("Fermer");
        QVERIFY(!dialog->isVisible());
        QVERIFY(!SettingsStore::valueExists(SettingsStore::kKey, key));
        dialog->show();
        QCOMPARE(controlValue(control), shown);
        setControl(control, value);
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QVERIFY(!SettingsStore::valueExists(SettingsStore::kKey, key));

        dialog->show();
        QVERIFY(dialog->choosePage(page));
        setControl(control, value);
        // The page's apply button stores the exact value with no message.
        click(apply.toLatin1().constData());
        QCOMPARE(SettingsStore::get(key), value);
        QVERIFY(prompter->messages.isEmpty());

        // Loading: what the store holds reaches the control at every opening.
        click("Fermer");
        // A second valid value per kind: "1" and "0" swap, "verticale" gives "horizontale", "1500"
        // gives "250", and every other row, the addresses and the php path alike, gets the
        // address. The control is then expected to show whatever is stored.
        const QString other = value == "1"           ? "0"
                              : value == "0"         ? "1"
                              : value == "verticale" ? "horizontale"
                              : value == "1500"      ? "250"
                                                     : "https://autre.example/x";
        // The store is changed while the dialog is hidden; showing it must load the new value into
        // the control.
        QVERIFY(SettingsStore::set(key, other));
        dialog->show();
        QCOMPARE(controlValue(control), other);
    }

    void newerSettingsBuiltIn()
    {
        // Nothing stored: the built-in values.
        QCOMPARE(controlValue("CheckCompletion"), QString("1"));
        QCOMPARE(controlValue("CheckFermetureBalises"), QString("1"));
        QCOMPARE(controlValue("CheckPliage"), QString("1"));
        QCOMPARE(controlValue("CheckRecuperation"), QString("1"));
        QCOMPARE(controlValue("CheckSurveillerFichiers"), QString("1"));
        QCOMPARE(controlValue("CheckRestaurerSession"), QString("0"));
        QCOMPARE(controlValue("EditAdressePhp"), QString("https://www.php.net"));
        QCOMPARE(controlValue("EditAdresseVersion"), QString("https://tavrel.example/tv.txt"));
        QCOMPARE(controlValue("EditAdresseInstallateur"), QString("https://tavrel.example/telechargement.php"));

        // "Rétablir" shows the built-in values again without writing.
        QVERIFY(SettingsStore::set("completion", "0"));
        QVERIFY(SettingsStore::set("RestaurerSession", "1"));
        QVERIFY(SettingsStore::set("adresse_php", "http://127.0.0.1/php"));
        // Reopening loads the three stored values first, so the Rétablir buttons have something to
        // undo.
        dialog->hide();
        dialog->show();
        QCOMPARE(controlValue("CheckCompletion"), QString("0"));
        QCOMPARE(controlValue("CheckRestaurerSession"), QString("1"));
        QCOMPARE(controlValue("EditAdressePhp"), QString("http://127.0.0.1/php"));
        QVERIFY(dialog->choosePage("Édition"));
        click("RetablirEdition");
        QVERIFY(dialog->choosePage("Récupération"));
        click("RetablirRecuperation");
        QVERIFY(dialog->choosePage("Adresses"));
        click("RetablirAdresses");
        QCOMPARE(controlValue("CheckCompletion"), QString("1"));
        QCOMPARE(controlValue("CheckRestaurerSession"), QString("0"));
        QCOMPARE(controlValue("EditAdressePhp"), QString("https://www.php.net"));
        // The store still holds the values written before; the three Rétablir buttons only changed
        // the fields.
        QCOMPARE(SettingsStore::get("completion"), QString("0"));
        QCOMPARE(SettingsStore::get("RestaurerSession"), QString("1"));
        QCOMPARE(SettingsStore::get("adresse_php"), QString("http://127.0.0.1/php"));
        // Applied, a built-in address is kept as "nothing stored".
        click("Badresses");
        // Applying the built-in php address leaves "adresse_php" empty in the store, while the
        // field still shows the built-in address.
        QCOMPARE(SettingsStore::get("adresse_php"), QString());
        QCOMPARE(controlValue("EditAdressePhp"), QString("https://www.php.net"));
    }

    void addressRefused()
    {
        QVERIFY(dialog->choosePage("Adresses"));
        get<QLineEdit>("EditAdressePhp")->setText("http://127.0.0.1/php");
        get<QLineEdit>("EditAdresseVersion")->setText("file:///etc/passwd");
        // One refused address blocks the whole page: "adresse_php" is valid here and is still not
        // written. The single message names the field and quotes the refused value.
        click("Badresses");
        QCOMPARE(prompter->messages,
                 QStringList{"Adresse du fichier de version (mise à jour) : « file:///etc/passwd » n'est pas une "
                             "adresse web (http:// ou https://)."});
        // Nothing written, the fields kept for correction.
        QVERIFY(!SettingsStore::valueExists(SettingsStore::kKey, "adresse_php"));
        QVERIFY(!SettingsStore::valueExists(SettingsStore::kKey, "adresse_version"));
        QCOMPARE(controlValue("EditAdresseVersion"), QString("file:///etc/passwd"));

        // An emptied field goes back to the built-in address.
        get<QLineEdit>("EditAdresseVersion")->clear();
        click("Badresses");
        // With the version field empty, no new message appears. The php address is written, the
        // version key is stored empty, and the field shows the built-in address again.
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(SettingsStore::get("adresse_php"), QString("http://127.0.0.1/php"));
        QCOMPARE(SettingsStore::get("adresse_version"), QString());
        QCOMPARE(controlValue("EditAdresseVersion"), QString("https://tavrel.example/tv.txt"));
    }

    // "Aperçu": the php program, the side preview's layout and its delay.
    void previewPage()
    {
        // Built-in values: "php" for the program, "horizontale" for the orientation, 400 for the
        // delay. The delay spin accepts 50 to 10000, and the combo's second item carries
        // "verticale" as data.
        QVERIFY(dialog->choosePage("Aperçu"));
        QCOMPARE(get<QGroupBox>("Gapercu")->title(), QString("Aperçu"));
        QCOMPARE(controlValue("EditExecutablePhp"), QString("php"));
        QCOMPARE(controlValue("ComboOrientationApercu"), QString("horizontale"));
        QCOMPARE(controlValue("SpinDelaiApercu"), QString("400"));
        auto *spin = get<QSpinBox>("SpinDelaiApercu");
        QCOMPARE(spin->minimum(), 50);
        QCOMPARE(spin->maximum(), 10000);
        auto *combo = get<QComboBox>("ComboOrientationApercu");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemData(1).toString(), QString("verticale"));
        for (const char *name : {"EditExecutablePhp", "ParcourirPhp", "ComboOrientationApercu", "SpinDelaiApercu"})
            QVERIFY2(!get<QWidget>(name)->accessibleName().isEmpty(), name);
        QCOMPARE(get<QPushButton>("ParcourirPhp")->text(), QString("Parcourir..."));

        // "Parcourir..." fills the field.
        const QString php = fakePhp();
        // The chooser stands in for the file dialog, and the chosen path goes into the field.
        dialog->setPhpProgramChooser([php] { return php; });
        click("ParcourirPhp");
        QCOMPARE(controlValue("EditExecutablePhp"), php);

        // A program that does not exist: a message, and nothing of the page is written.
        get<QLineEdit>("EditExecutablePhp")->setText("/nulle/part/php");
        setControl("ComboOrientationApercu", "verticale");
        setControl("SpinDelaiApercu", "2000");
        // The missing program refuses the whole page, so the valid orientation and delay are not
        // written either.
        click("Bapercu");
        QCOMPARE(prompter->messages, QStringList{"Programme php : le fichier « /nulle/part/php » n'existe pas."});
        for (const char *key : {"executable_php", "apercu_lateral_orientation", "apercu_lateral_delai"})
            QVERIFY2(!SettingsStore::valueExists(SettingsStore::kKey, key), key);
        QCOMPARE(controlValue("EditExecutablePhp"), QString("/nulle/part/php"));

        // An emptied field stores nothing and shows the built-in name again.
        get<QLineEdit>("EditExecutablePhp")->clear();
        // An empty program field passes, so the orientation and delay from before are written now,
        // and the message count stays at one.
        click("Bapercu");
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(SettingsStore::get("executable_php"), QString());
        QCOMPARE(SettingsStore::get("apercu_lateral_orientation"), QString("verticale"));
        QCOMPARE(SettingsStore::get("apercu_lateral_delai"), QString("2000"));
        QCOMPARE(controlValue("EditExecutablePhp"), QString("php"));

        // "Rétablir" shows the built-in values without writing.
        get<QLineEdit>("EditExecutablePhp")->setText(php);
        // The php path is stored first, so the checks below can show that Rétablir leaves the
        // store untouched.
        click("Bapercu");
        QCOMPARE(SettingsStore::get("executable_php"), php);
        click("RetablirApercu");
        QCOMPARE(controlValue("EditExecutablePhp"), QString("php"));
        QCOMPARE(controlValue("ComboOrientationApercu"), QString("horizontale"));
        QCOMPARE(controlValue("SpinDelaiApercu"), QString("400"));
        QCOMPARE(SettingsStore::get("executable_php"), php);
        QCOMPARE(SettingsStore::get("apercu_lateral_orientation"), QString("verticale"));
        QCOMPARE(SettingsStore::get("apercu_lateral_delai"), QString("2000"));
        // Fermer keeps the store as it is.
        click("Fermer");
        // Reopening after Fermer shows the stored 2000 and "verticale", not the built-in values
        // that Rétablir had put in the fields.
        QCOMPARE(SettingsStore::get("apercu_lateral_delai"), QString("2000"));
        dialog->show();
        QCOMPARE(controlValue("SpinDelaiApercu"), QString("2000"));
        QCOMPARE(controlValue("ComboOrientationApercu"), QString("verticale"));
    }

    void proxyLeavesServerPage()
    {
        // Records, for each server-page control, whether it is enabled together with its style
        // sheet, so any change made by the proxy box would show up in the comparison.
        auto look = [this] {
            QStringList l;
            for (const char *n : {"c_serveur", "a_serveur", "t_serveur", "arret_serveur"}) {
                QWidget *w = get<QWidget>(n);
                l << QString::number(w->isEnabled()) + w->styleSheet();
            }
            l << QString::number(get<QToolButton>("SpeedButton4")->isEnabled());
            return l;
        };
        const QStringList before = look();
        auto *proxy = get<QCheckBox>("UseProxy");
        // The proxy box enables and disables "GroupProxy" only; the server page must look as it
        // did before in both states.
        proxy->setChecked(true);
        QVERIFY(get<QGroupBox>("GroupProxy")->isEnabled());
        QCOMPARE(look(), before);
        proxy->setChecked(false);
        QVERIFY(!get<QGroupBox>("GroupProxy")->isEnabled());
        QCOMPARE(look(), before);
    }

    void ftpPage()
    {
        // Site "perso" is stored before the reopening, so the name list loads with a single entry.
        // The test expects the call's result to test false.
        QVERIFY(!applyFtpFields({"perso", "ftp.example.org", "2121", "moi", "secret", true, "proxy.local", "8080"}));
        dialog->hide();
        dialog->show();
        QVERIFY(dialog->choosePage("Client FTP"));
        auto *fieldName = get<QComboBox>("Nom");
        QCOMPARE(fieldName->count(), 1);
        // The password field masks its input and takes at most 100 characters.
        QCOMPARE(get<QLineEdit>("Mdp")->echoMode(), QLineEdit::Password);
        QCOMPARE(get<QLineEdit>("Mdp")->maxLength(), 100);

        // Each keystroke loads the fields of the name typed so far.
        QTest::keyClicks(fieldName->lineEdit(), "perso");
        QCOMPARE(get<QLineEdit>("Adresse")->text(), QString("ftp.example.org"));
        QCOMPARE(get<QLineEdit>("port")->text(), QString("2121"));
        QCOMPARE(get<QLineEdit>("Mdp")->text(), QString("secret"));
        QVERIFY(get<QCheckBox>("UseProxy")->isChecked());
        QCOMPARE(get<QLineEdit>("PProxy")->text(), QString("8080"));
        // "perso2" matches no site, so the fields return to empty text, port "21", proxy port "0"
        // and an unchecked proxy box.
        QTest::keyClicks(fieldName->lineEdit(), "2");
        QCOMPARE(get<QLineEdit>("Adresse")->text(), QString());
        QCOMPARE(get<QLineEdit>("port")->text(), QString("21"));
        QCOMPARE(get<QLineEdit>("Identifiant")->text(), QString());
        QCOMPARE(get<QLineEdit>("Mdp")->text(), QString());
        QVERIFY(!get<QCheckBox>("UseProxy")->isChecked());
        QCOMPARE(get<QLineEdit>("PProxy")->text(), QString("0"));

        // A new site.
        get<QLineEdit>("Adresse")->setText("ftp.autre.org");
        get<QLineEdit>("Identifiant")->setText("lui");
        get<QLineEdit>("Mdp")->setText("mot");
        get<QLineEdit>("PProxy")->clear();
        // The proxy port was emptied, and it is stored as 0.
        click("Button10");
        QVERIFY(prompter->messages.isEmpty());
        const auto site = readSite("perso2");
        QVERIFY(site);
        QCOMPARE(site->host, QString("ftp.autre.org"));
        QCOMPARE(site->password, QString("mot"));
        QCOMPARE(site->proxyPort, 0);
        IniFile ini(ftpIniPath());
        QVERIFY(ini.load());
        // The "MDP" entry for the site is read back from the file and must not contain the plain
        // password.
        QVERIFY(!ini.value("perso2", "MDP").contains("mot"));
        // Saving a new name adds it to the name combo, which now holds 2 entries.
        QCOMPARE(fieldName->count(), 2);

        // The address's prefix is explained where it is typed.
        QVERIFY(get<QLabel>("adresseAide")->text().contains("« ftps://hote » : FTP chiffré (TLS)"));
        QVERIFY(get<QLabel>("adresseAide")->text().contains("« sftp://hote » : SFTP (SSH, port 22 par défaut)"));

        // A certificate accepted for the site stays when the site is edited.
        QVERIFY(storeFtpTrust("perso2", FtpTrust::Certificate, "ftp.autre.org:21", "sha256//AAAA"));
        // Saving the site again must keep the trusted certificate stored for it; the endpoint and
        // the fingerprint read back joined by a space.
        get<QLineEdit>("Identifiant")->setText("elle");
        click("Button10");
        QCOMPARE(readSite("perso2")->user, QString("elle"));
        QCOMPARE(readSite("perso2")->trustedCertificate, QString("ftp.autre.org:21 sha256//AAAA"));

        // A port that is not a number is refused.
        get<QLineEdit>("port")->setText("abc");
        click("Button10");
        // A non-numeric port raises one message and leaves the stored port at 21.
        QCOMPARE(prompter->messages.size(), 1);
        QCOMPARE(readSite("perso2")->port, 21);

        // Deleting asks first; "Non" keeps the site.
        prompter->messages.clear();
        // Answers are queued before the click, and the confirmation question takes the next one.
        prompter->answers.enqueue(Prompter::No);
        click("SupprimerSection");
        QCOMPARE(prompter->messages, QStringList{"Etes vous sûr de vouloir supprimer ce site ?"});
        QVERIFY(readSite("perso2"));
        prompter->answers.enqueue(Prompter::Yes);
        click("SupprimerSection");
        QVERIFY(!readSite("perso2"));
        QVERIFY(readSite("perso"));
        // After a deletion the fields reset: empty name, port "21", an empty proxy port (unlike
        // the "0" shown when an unknown name is typed) and an unchecked proxy box. Only the other
        // site remains in the list.
        QCOMPARE(fieldName->currentText(), QString());
        QCOMPARE(fieldName->count(), 1);
        QCOMPARE(get<QLineEdit>("port")->text(), QString("21"));
        QCOMPARE(get<QLineEdit>("PProxy")->text(), QString());
        QVERIFY(!get<QCheckBox>("UseProxy")->isChecked());

        // An empty name deletes nothing and asks nothing.
        prompter->messages.clear();
        // With the name field empty, deleting raises no question, so no queued answer is needed.
        click("SupprimerSection");
        QVERIFY(prompter->messages.isEmpty());
    }

    void boldOnSpaceOnly()
    {
        // The element list shows the scheme's attributes under French names, in alphabetical
        // order; "Espace" here stands for the scheme's "Space" attribute.
        QVERIFY(dialog->choosePage("Couleurs/Asp"));
        auto *list = get<QListWidget>("element");
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->item(i)->text();
        QCOMPARE(shown, (QStringList{"Chaîne", "Commentaire", "Espace", "Identificateur", "Mot réservé", "Nombre",
                                     "Symbole"}));
        const ColourScheme &scheme = *colourSchemeForLanguage("Asp");
        QsciLexer *lexer = dialog->workingLexer("Asp");
        const AttributeStyle comment = attributeStyle(lexer, *findAttribute(scheme, "Comment"));
        selectElement("Espace");
        // Clicking "Agras" with "Espace" selected makes only the Space attribute bold; Comment
        // keeps the style and foreground it had before.
        click("Agras");
        QVERIFY(get<QCheckBox>("Agras")->isChecked());
        QVERIFY(attributeStyle(lexer, *findAttribute(scheme, "Space")).fontStyle & FontBold);
        const AttributeStyle after = attributeStyle(lexer, *findAttribute(scheme, "Comment"));
        QCOMPARE(after.fontStyle, comment.fontStyle);
        QCOMPARE(after.foreground, comment.foreground);
        // The boxes reset on a tree click only.
        selectElement("Nombre");
        // Choosing another element keeps the box as it was; only choosing the tree page again
        // clears it.
        QVERIFY(get<QCheckBox>("Agras")->isChecked());
        QVERIFY(dialog->choosePage("Couleurs/Asp"));
        QVERIFY(!get<QCheckBox>("Agras")->isChecked());
    }

    void gridColours()
    {
        QVERIFY(dialog->choosePage("Couleurs/Php"));
        auto *grid = get<ColourGrid>("couleur");
        // The grid starts with foreground at cell 0 and background at cell 15.
        QCOMPARE(grid->foregroundIndex(), 0);
        QCOMPARE(grid->backgroundIndex(), 15);
        QsciLexer *lexer = dialog->workingLexer("Php");
        const ColourScheme &scheme = *colourSchemeForLanguage("Php");
        const AttributeStyle before = attributeStyle(lexer, *findAttribute(scheme, "Number"));
        // No element selected: nothing changes.
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(9).center());
        QCOMPARE(attributeStyle(lexer, *findAttribute(scheme, "Number")).foreground, before.foreground);

        selectElement("Nombre");
        // A left click sets the selected attribute's foreground and a right click its background,
        // giving the two colours compared below for cells 9 and 11.
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(9).center());
        QTest::mouseClick(grid, Qt::RightButton, {}, grid->cellRect(11).center());
        const AttributeStyle after = attributeStyle(lexer, *findAttribute(scheme, "Number"));
        QCOMPARE(after.foreground, QColor(255, 0, 0));
        QCOMPARE(after.background, QColor(255, 255, 0));
        // The sample shows the working highlighter and the sample lines.
        auto *se = get<QsciScintilla>("se");
        // The sample is read-only, uses the same working lexer the grid changes, and holds seven
        // fixed sample lines.
        QVERIFY(se->isReadOnly());
        QCOMPARE(se->lexer(), lexer);
        QCOMPARE(se->text().split('\n'), (QStringList{"\"Chaîne de caractère\"", "//commentaire", "Texte",
                                                      "Mot réservé : for if function", "Nombre : 0123456789",
                                                      "Symbole : < > ;", "$variable"}));
    }

    void pagesAsSeen()
    {
        // A fixed size keeps the saved screenshots of the pages the same size from one run to the
        // next.
        dialog->resize(760, 520);
        for (const QString &page : {"Editeur", "Navigateurs", "Onglets", "Associations", "Modèles", "Client FTP",
                                    "Serveur", "Édition", "Récupération", "Adresses"}) {
            QVERIFY(dialog->choosePage(page));
            QCoreApplication::sendPostedEvents(); // the layout places the group shown
            QVERIFY(dialog->grab().save(test::shotPath("options-" + page + ".png")));
        }
        // The sample shows a colour chosen on the grid.
        QVERIFY(dialog->choosePage("Couleurs/Php"));
        auto *se = get<QsciScintilla>("se");
        // Before any change the sample has no pixels close to pure red; after cell 9 is applied to
        // "Nombre", more than 10 are expected.
        QCOMPARE(test::pixelsOfColour(se->grab().toImage(), QColor(255, 0, 0), 60), 0);
        selectElement("Nombre");
        auto *grid = get<ColourGrid>("couleur");
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(9).center());
        const QImage shown = se->grab().toImage();
        shown.save(test::shotPath("options-sample.png"));
        QVERIFY(test::pixelsOfColour(shown, QColor(255, 0, 0), 60) > 10);
        QVERIFY(dialog->grab().save(test::shotPath("options-Couleurs.png")));
    }

    void fileWithoutComment()
    {
        QVERIFY(ensureColourFolder());
        // The colour file holds only a String section. Foreground=255 is expected to load as
        // QColor(255, 0, 0), and every attribute absent from the file keeps its earlier style.
        QVERIFY(test::writeFile(colourFile("Asp.ctv"),
                                "[String]\r\nForeground=255\r\nBackground=536870911\r\nStyle=0\r\n"));
        QsciLexer *lexer = dialog->workingLexer("Asp");
        const ColourScheme &scheme = *colourSchemeForLanguage("Asp");
        const AttributeStyle comment = attributeStyle(lexer, *findAttribute(scheme, "Comment"));
        dialog->hide();
        dialog->show();
        QCOMPARE(attributeStyle(lexer, *findAttribute(scheme, "String")).foreground, QColor(255, 0, 0));
        const AttributeStyle after = attributeStyle(lexer, *findAttribute(scheme, "Comment"));
        QCOMPARE(after.foreground, comment.foreground);
        QCOMPARE(after.fontStyle, comment.fontStyle);
        // Comment keeps its built-in QColor(128, 128, 128), the same grey that the file written by
        // Button6 stores as 8421504.
        QCOMPARE(after.foreground, QColor(128, 128, 128));
    }

    void validateWritesEveryAttribute()
    {
        QVERIFY(dialog->choosePage("Couleurs/Asp"));
        // Button6 writes every attribute of the language as its own section, each with Background,
        // Foreground and Style, even without any change in the dialog.
        click("Button6");
        IniFile ini(colourFile("Asp.ctv"));
        QVERIFY(ini.load());
        const QStringList sections{"Comment", "Identifier", "Reserved word", "Number", "Space", "String", "Symbol"};
        for (const QString &s : sections) {
            QVERIFY2(ini.hasSection(s), qPrintable(s));
            for (const char *k : {"Background", "Foreground", "Style"})
                QVERIFY2(ini.contains(s, k), qPrintable(s + "/" + k));
        }
        // Grey comments, italic; strings 12615680.
        QCOMPARE(ini.value("Comment", "Foreground"), QString("8421504"));
        QCOMPARE(ini.value("Comment", "Style"), QString("2"));
        QCOMPARE(ini.value("String", "Foreground"), QString("12615680"));
        QCOMPARE(ini.value("Reserved word", "Style"), QString("1"));
    }

    void restoreWritesDefaults()
    {
        QVERIFY(dialog->choosePage("Couleurs/Asp"));
        selectElement("Chaîne");
        auto *grid = get<ColourGrid>("couleur");
        // Cell 2 sets the String foreground, which Button6 then writes as 0x008000.
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(2).center());
        click("Button6");
        IniFile ini(colourFile("Asp.ctv"));
        QVERIFY(ini.load());
        QCOMPARE(ini.value("String", "Foreground"), QString::number(0x008000));
        // Button7 rewrites the file from the default lexer: String no longer has the grid colour
        // or the scheme's 12615680, Comment keeps 8421504, and the working lexer's String
        // foreground matches the default lexer's.
        click("Button7");
        QVERIFY(ini.load());
        // The default highlighter has no string colour of its own.
        QVERIFY(ini.value("String", "Foreground") != QString::number(0x008000));
        QVERIFY(ini.value("String", "Foreground") != QString("12615680"));
        QCOMPARE(ini.value("Comment", "Foreground"), QString("8421504"));
        const ColourScheme &scheme = *colourSchemeForLanguage("Asp");
        QCOMPARE(attributeStyle(dialog->workingLexer("Asp"), *findAttribute(scheme, "String")).foreground,
                 attributeStyle(dialog->defaultLexer("Asp"), *findAttribute(scheme, "String")).foreground);
    }
};

TAVREL_TEST_MAIN(TestOptionsDialog)
#include "tst_optionsdialog.moc"
