// Rules of the new-file dialog, the models, the documents list and the
// custom-button slots, checked against the texts of the program's manual.

#include "testenv.h"

#include "core/settingsstore.h"
#include "core/textcodec.h"
#include "documents/filekinds.h"
#include "newfile/custombuttonrules.h"
#include "newfile/newfilerules.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace tavrel;
using namespace tavrel::newfile;

namespace {

const QString kScriptKey = QStringLiteral("Software/Tavrel/Script");

// Location of the ini file that holds the custom-button slots. customButtonsIniPath() must return
// this same path.
QString iniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tavrel/Tavrel.ini";
}

// Slots 1..count in use, named "nameN" with icon "/icons/N.png" and text "textN".
void writeButtons(int count)
{
    // Removes the ini file and the whole script key first, so slots and scripts written by earlier
    // tests cannot leak into this one.
    QFile::remove(iniPath());
    SettingsStore::deleteKey(kScriptKey);
    // writeSlot returns an empty result on success, so any returned error fails the check. A
    // failed QVERIFY here returns only from this helper; the calling test is still marked failed
    // but keeps running.
    for (int n = 1; n <= count; ++n)
        QVERIFY(!writeSlot(n, QStringLiteral("name%1").arg(n), QStringLiteral("/icons/%1.png").arg(n),
                           QStringLiteral("text%1").arg(n)));
}

// Reads one key directly from the ini file. A missing key comes back as "<absent>", so it can
// never compare equal to an expected empty or "0" value.
QString iniValue(const QString &section, const QString &key)
{
    IniFile ini(iniPath());
    ini.load();
    return ini.value(section, key, QStringLiteral("<absent>"));
}

} // namespace

class TestNewFileRules : public QObject
{
    Q_OBJECT

private slots:
    void typeItemsInOrder()
    {
        // The comparison is element by element, so the order is checked as well as the contents.
        // "Assistant" sits between "Standard" and "Java", so the order is not alphabetical.
        QCOMPARE(typeItems(), QStringList({"ASP", "Cfml", "Css", "Standard", "Assistant", "Java", "Javascript", "Jsp",
                                           "Perl", "Php", "Sql", "Txt", "Vbs", "Wml", "Xhtml", "Xml"}));
    }

    void itemCreates_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("untitled");
        QTest::newRow("ASP") << "ASP" << "Sans Titre.asp";
        QTest::newRow("Standard") << "Standard" << "Sans Titre.htm";
        QTest::newRow("Javascript") << "Javascript" << "Sans Titre.js";
        QTest::newRow("Perl") << "Perl" << "Sans Titre.pl";
        QTest::newRow("Php") << "Php" << "Sans Titre.php";
        QTest::newRow("Txt") << "Txt" << "Sans Titre.txt";
        QTest::newRow("Vbs") << "Vbs" << "Sans Titre.vbs";
        QTest::newRow("Xhtml") << "Xhtml" << "Sans Titre.xhtml";
        // Neither "Assistant" nor an unknown item has an untitled file name.
        QTest::newRow("Assistant") << "Assistant" << "";
        QTest::newRow("unknown") << "Rien" << "";
    }
    void itemCreates()
    {
        QFETCH(QString, item);
        QFETCH(QString, untitled);
        const NewDocumentKind *kind = kindForTypeItem(item);
        // A null kind is mapped to an empty QString. So "Assistant" passes whether kindForTypeItem
        // returns null or a kind whose untitledName is empty.
        QCOMPARE(kind ? kind->untitledName : QString(), untitled);
    }

    void modelKindsFilesAndMessages_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // Each row holds the kind, its model file name and the message shown after saving. The
        // messages contain accented letters, hence the fromUtf8 conversion below.
        const char *rows[][3] = {
            {"Asp", "asp.mtv", "Fichier enregistrer en tant que modéle Asp"},
            {"Cfml", "cfml.mtv", "Fichier enregistré en tant que modéle Cfml"},
            {"Css", "css.mtv", "Fichier enregistré en tant que modéle Css"},
            {"Html", "html.mtv", "Fichier enregistré en tant que modéle Html"},
            {"Java", "java.mtv", "Fichier enregistré en tant que modéle Java"},
            {"Javascript", "script.mtv", "Fichier enregistré en tant que modéle Javascript"},
            {"Jsp", "jsp.mtv", "Fichier enregistré en tant que modéle Jsp"},
            {"Perl", "perl.mtv", "Fichier enregistré en tant que modéle Perl"},
            {"Php", "php.mtv", "Fichier enregistré en tant que modéle Php"},
            {"Sql", "sql.mtv", "Fichier enregistré en tant que modéle Sql"},
            {"Vbs", "vbs.mtv", "Fichier enregistré en tant que modéle vbs"},
            {"Wml", "wml.mtv", "Fichier enregistré en tant que modéle Wml"},
            {"Xhtml", "xhtml.mtv", "Fichier enregistré en tant que modéle Xhtml"},
            {"Xml", "xml.mtv", "Fichier enregistré en tant que modéle Xml"},
        };
        for (const auto &r : rows)
            QTest::newRow(r[0]) << QString::fromUtf8(r[0]) << QString::fromUtf8(r[1]) << QString::fromUtf8(r[2]);
    }
    void modelKindsFilesAndMessages()
    {
        QFETCH(QString, kind);
        QFETCH(QString, file);
        QFETCH(QString, message);
        // modelKind looks the entry up by its kind string. Every row must resolve, or the test
        // stops at the QVERIFY.
        const ModelKind *m = modelKind(kind);
        QVERIFY(m);
        QCOMPARE(modelFileName(m->model), file);
        QCOMPARE(m->savedMessage, message);
        // The model a new document of that kind reads is the same file.
        const NewDocumentKind *k = newDocumentKindByModel(m->model);
        QVERIFY(k);
        QCOMPARE(modelPath(k->modelName), modelsFolder() + "/" + file);
    }

    void modelKindsInOrder()
    {
        QStringList kinds;
        for (const ModelKind &m : modelKinds())
            kinds << m.kind;
        // These are model kinds, not dialog items: "Html" stands where typeItems has "Standard",
        // and there is no "Txt" or "Assistant".
        QCOMPARE(kinds, QStringList({"Asp", "Cfml", "Css", "Html", "Java", "Javascript", "Jsp", "Perl", "Php", "Sql",
                                     "Vbs", "Wml", "Xhtml", "Xml"}));
        // Models live under GenericDataLocation, while the button ini file lives under
        // GenericConfigLocation.
        QCOMPARE(modelsFolder(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tavrel/modele");
    }

    void initialTextFromModelOrSkeleton()
    {
        // With no models folder at all, the built-in skeleton is the only source of initial text.
        QDir(modelsFolder()).removeRecursively();
        const NewDocumentKind *perl = newDocumentKindByModel("Perl");
        QCOMPARE(builtInSkeleton("Perl"), QString("#!/usr/bin/perl"));
        // With no model file, initialText falls back to the built-in skeleton for the kind's model
        // name.
        QCOMPARE(initialText(*perl).text, QString("#!/usr/bin/perl"));
        // Saving without the folder fails and says so.
        const auto refused = writeModel("Perl", "#!/usr/bin/env perl\nuse strict;\n", TextFormat());
        QVERIFY(refused);
        QVERIFY(refused->contains(modelsFolder()));
        QVERIFY(!QFile::exists(modelPath("Perl")));

        QVERIFY(QDir().mkpath(modelsFolder()));
        // Once the folder exists, the same write succeeds. The default TextFormat writes the bytes
        // unchanged, with LF line ends.
        QVERIFY(!writeModel("Perl", "#!/usr/bin/env perl\nuse strict;\n", TextFormat()));
        QCOMPARE(test::readFile(modelsFolder() + "/perl.mtv"), QByteArray("#!/usr/bin/env perl\nuse strict;\n"));
        const ModelText fromModel = initialText(*perl);
        QCOMPARE(fromModel.text, QString("#!/usr/bin/env perl\nuse strict;\n"));
        QVERIFY(fromModel.error.isEmpty());

        // An ASCII-only file with LF line ends is reported as UTF-8 with "\n" line ends.
        QCOMPARE(fromModel.format.encoding, TextEncoding::Utf8);
        QCOMPARE(fromModel.format.lineEnd, QByteArray("\n"));

        // The model's encoding and line ends come with its text; a BOM does not.
        QVERIFY(test::writeFile(modelsFolder() + "/perl.mtv", "#!/usr/bin/perl\r\nprint \"caf\xE9\";\r\n"));
        const ModelText windows = initialText(*perl);
        QCOMPARE(windows.text, QString::fromUtf8("#!/usr/bin/perl\r\nprint \"caf\xC3\xA9\";\r\n"));
        QCOMPARE(windows.format.encoding, TextEncoding::Windows1252);
        QCOMPARE(windows.format.lineEnd, QByteArray("\r\n"));
        // A UTF-8 BOM is stripped from the text. The format still reports UTF-8, with bom left
        // false.
        QVERIFY(test::writeFile(modelsFolder() + "/perl.mtv", "\xEF\xBB\xBF#!/usr/bin/perl\n"));
        const ModelText bom = initialText(*perl);
        QCOMPARE(bom.text, QString("#!/usr/bin/perl\n"));
        QCOMPARE(bom.format.encoding, TextEncoding::Utf8);
        QVERIFY(!bom.format.bom);

        // A kind without a model name ignores the folder.
        const NewDocumentKind *txt = kindForTypeItem("Txt");
        QCOMPARE(initialText(*txt).text, QString());
        // Removes the folder so later tests start without models.
        QDir(modelsFolder()).removeRecursively();
    }

    void documentsWord_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("word");
        // documentsWord gives the singular for 1 row and the plural for 2 or more. The previous
        // label text does not change either case.
        QTest::newRow("one") << 1 << "" << " document ouvert";
        QTest::newRow("two") << 2 << " document ouvert" << " documents ouverts";
        QTest::newRow("many") << 40 << "" << " documents ouverts";
        // With zero rows, the previous text is returned unchanged instead of choosing a form.
        QTest::newRow("none keeps") << 0 << " document ouvert" << " document ouvert";
    }
    void documentsWord()
    {
        QFETCH(int, rows);
        QFETCH(QString, previous);
        QFETCH(QString, word);
        QCOMPARE(newfile::documentsWord(rows, previous), word);
    }

    void listLayoutRule_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("list");
        QTest::addColumn<int>("buttons");
        // Worked from origin (8,30): the rows fit a list width of window width − 105 and height of
        // window height − 62, with the buttons at 8 + width + 5. For 300x400 that gives 195, 338
        // and 208.
        QTest::newRow("300x400") << QSize(300, 400) << QRect(8, 30, 195, 338) << 208;
        QTest::newRow("smallest") << QSize(200, 250) << QRect(8, 30, 95, 188) << 108;
        // A window smaller than kListMinimumSize is laid out as if it were 200x250, so the list
        // never shrinks below 95x188.
        QTest::newRow("below the minimum") << QSize(120, 90) << QRect(8, 30, 95, 188) << 108;
    }
    void listLayoutRule()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, list);
        QFETCH(int, buttons);
        const ListLayout l = listLayout(window, QPoint(8, 30));
        QCOMPARE(l.list, list);
        QCOMPARE(l.buttonsLeft, buttons);
        QCOMPARE(kListMinimumSize, QSize(200, 250));
    }

    // --- custom buttons -----------------------------------------------------

    void freshInstallationHidesEverySlot()
    {
        // Loading a missing ini file still succeeds, and every slot then reads the defaults.
        QFile::remove(iniPath());
        IniFile ini(iniPath());
        QVERIFY(ini.load());
        // Slots are numbered 1 to 15. An unset slot is hidden, and both its name and its icon read
        // "defaut".
        for (int n = 1; n <= 15; ++n) {
            const CustomSlot s = readSlot(ini, n);
            QVERIFY(!s.shown);
            QCOMPARE(s.name, QString("defaut"));
            QCOMPARE(s.icon, QString("defaut"));
        }
        QVERIFY(shownNames(ini).isEmpty());
        QCOMPARE(scriptText(1), QString());
        QCOMPARE(customButtonsIniPath(), iniPath());
    }

    void writeSlotKeepsTheFormat()
    {
        // With a count of 0, writeButtons only clears the ini file and the script key.
        writeButtons(0);
        QVERIFY(!writeSlot(1, "Logo", "/icons/logo.bmp", "a\nb"));
        QCOMPARE(iniValue("B1", "affiche"), QString("1"));
        QCOMPARE(iniValue("B1", "nom"), QString("Logo"));
        QCOMPARE(iniValue("B1", "icone"), QString("/icons/logo.bmp"));
        // The script is stored with CRLF line ends, so the "\n" passed in comes back as "\r\n".
        QCOMPARE(SettingsStore::readString(kScriptKey, "script1"), QString("a\r\nb"));
        // The ini file is written with CRLF line ends, and affiche comes first in the section.
        QVERIFY(test::readFile(iniPath()).contains("[B1]\r\naffiche=1\r\n"));
    }

    void onlyAfficheOneShows_data()
    {
        QTest::addColumn<QString>("affiche");
        QTest::addColumn<bool>("shown");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("oui") << "oui" << false;
        QTest::newRow("empty") << "" << false;
        // Only the exact value "1" shows a slot; "10" is not treated as starting with 1.
        QTest::newRow("1 with text") << "10" << false;
    }
    void onlyAfficheOneShows()
    {
        QFETCH(QString, affiche);
        QFETCH(bool, shown);
        // The section is written by hand with CRLF lines, matching what writeSlot produces.
        QVERIFY(test::writeFile(iniPath(), QStringLiteral("[B1]\r\naffiche=%1\r\nnom=N\r\n").arg(affiche).toUtf8()));
        IniFile ini(iniPath());
        QVERIFY(ini.load());
        QCOMPARE(readSlot(ini, 1).shown, shown);
    }

    void deleteSecondOfThree()
    {
        // Deleting slot 2 of 3 moves slot 3's name, icon and script down into slot 2 and hides
        // slot 3. Shown slots therefore stay contiguous from slot 1.
        writeButtons(3);
        QVERIFY(!deleteSlot(2));
        QCOMPARE(iniValue("B2", "affiche"), QString("1"));
        QCOMPARE(iniValue("B2", "nom"), QString("name3"));
        QCOMPARE(iniValue("B2", "icone"), QString("/icons/3.png"));
        QCOMPARE(SettingsStore::readString(kScriptKey, "script2"), QString("text3"));
        QCOMPARE(iniValue("B3", "affiche"), QString("0"));
        IniFile ini(iniPath());
        ini.load();
        QCOMPARE(shownNames(ini), QStringList({"name1", "name3"}));
    }

    void deleteTheOnlyButton()
    {
        writeButtons(1);
        // With nothing after it to shift, deleting the only slot just sets its affiche to 0.
        QVERIFY(!deleteSlot(1));
        QCOMPARE(iniValue("B1", "affiche"), QString("0"));
        // What is left behind stays until overwritten.
        QCOMPARE(iniValue("B1", "nom"), QString("name1"));
        QCOMPARE(SettingsStore::readString(kScriptKey, "script1"), QString("text1"));
        // B15 reads "0", not "<absent>", although only B1 was written. Deleting therefore also
        // writes an affiche key for slot 15.
        QCOMPARE(iniValue("B15", "affiche"), QString("0"));
        IniFile ini(iniPath());
        ini.load();
        QVERIFY(shownNames(ini).isEmpty());
    }

    void fourteenThenDeleteTheFirst()
    {
        // With 14 slots in use, deleting the first shifts slots 2 to 14 down by one. Slot n then
        // holds text n+1 for n from 1 to 13, slot 14 is hidden, and slot 15 was never used.
        writeButtons(14);
        QVERIFY(!deleteSlot(1));
        IniFile ini(iniPath());
        ini.load();
        QStringList expected;
        for (int n = 2; n <= 14; ++n)
            expected << QStringLiteral("name%1").arg(n);
        QCOMPARE(shownNames(ini), expected);
        for (int n = 1; n <= 13; ++n) {
            QVERIFY(readSlot(ini, n).shown);
            QCOMPARE(SettingsStore::readString(kScriptKey, scriptName(n)), QStringLiteral("text%1").arg(n + 1));
        }
        QVERIFY(!readSlot(ini, 14).shown);
        QVERIFY(!readSlot(ini, 15).shown);
    }

    void deleteTheLastOfFifteen()
    {
        // There is no later slot to copy from, so deleting slot 15 of 15 only hides it, leaving 14
        // shown.
        writeButtons(15);
        QVERIFY(!deleteSlot(15));
        IniFile ini(iniPath());
        ini.load();
        QCOMPARE(shownNames(ini).size(), 14);
        QVERIFY(!readSlot(ini, 15).shown);
    }

    void editorChecksInOrder_data()
    {
        // A real file is created so the "good" row passes the icon-exists check; its two bytes are
        // enough for that.
        const QString icon = test::sandboxRoot() + "/icon.bmp";
        QVERIFY(test::writeFile(icon, "BM"));
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field");
        // The checks run in order: name given, icon path given, script given, then icon file
        // exists. The first failure sets both the message and the field to focus.
        QTest::newRow("all empty") << "" << "" << "" << "Veuillez entrer le nom" << int(ButtonField::Name);
        QTest::newRow("no icon") << "Logo" << "" << "" << "Veuillez entrer le chemin de l'icone" << int(ButtonField::Icon);
        QTest::newRow("no text") << "Logo" << "/nowhere.bmp" << "" << "Veuillez entrer le contenu"
                                 << int(ButtonField::Script);
        // "/nowhere.bmp" passes the non-empty icon check in the row above. The missing file is
        // reported only once the name and script are also filled.
        QTest::newRow("icon missing") << "Logo" << "/nowhere.bmp" << "abc"
                                      << "Le chemin de l'icone spécifié n'est pas correct" << int(ButtonField::Icon);
        // -1 matches the test's mapping of an empty result, meaning no problem was found.
        QTest::newRow("good") << "Logo" << icon << "abc" << "" << -1;
    }
    void editorChecksInOrder()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(QString, script);
        QFETCH(QString, message);
        QFETCH(int, field);
        const auto problem = checkButton(name, icon, script);
        QCOMPARE(problem ? problem->message : QString(), message);
        QCOMPARE(problem ? int(problem->field) : -1, field);
    }

    void iconLimit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fits");
        // A size fits only when both sides are at most 32. 16x64, 33x8 and 32x33 each fail on one
        // side, and an invalid QSize never fits.
        QTest::newRow("16x64") << QSize(16, 64) << false;
        QTest::newRow("32x32") << QSize(32, 32) << true;
        QTest::newRow("16x16") << QSize(16, 16) << true;
        QTest::newRow("33x8") << QSize(33, 8) << false;
        QTest::newRow("32x33") << QSize(32, 33) << false;
        QTest::newRow("invalid") << QSize() << false;
    }
    void iconLimit()
    {
        QFETCH(QSize, size);
        QFETCH(bool, fits);
        QCOMPARE(iconFits(size), fits);
    }
};

// The Q_OBJECT class is declared in this .cpp file, so its moc output is included right after.
TAVREL_TEST_MAIN(TestNewFileRules)
#include "tst_newfilerules.moc"
