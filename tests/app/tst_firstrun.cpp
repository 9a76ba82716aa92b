/*
 * Tests the first-start routine writeFirstRunDefaults and the association writer against a store
 * and data folder that are wiped before every test. Most tests call writeFirstRunDefaults once to
 * reach a later start, then change or delete values through SettingsStore and call it again, to
 * check which defaults are rewritten and which user values survive. The association tests pass a
 * lambda in place of the external-tool launcher, so no tool runs. They then read back both the
 * class keys in the store and the desktop files that writeAssociation produces.
 */
#include "app/firstrun.h"
#include "core/settingsstore.h"
#include "platform/desktopintegration.h"

#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

using namespace tavrel;

namespace {

// Key holding the tab order, one value per tab under the names "1" to "14"; tabValues reads it
// back for comparison with kTabs.
const QString kTabOrderKey = QStringLiteral("Software/Tavrel/Onglet");
// Exact text expected under "Avertissement" after a first run, and again after it has been deleted
// and restored.
const QString kWarning = QStringLiteral("Ne modifiez et ne supprimez pas les informations contenu ci-dessous SVP Merci");

// Default tab order in value-name order: kTabs[0] is expected under "1" and kTabs[13] under "14".
const QStringList kTabs = {"Html", "Javascript", "Formulaire", "Tableau", "Cadre", "Titre", "Font",
                           "Liste", "Lien", "I-Explorer", "Netscape", "Caractère", "Autres", "Personnalisation"};

// Reads values "1" to "14" in numeric order, so a swapped pair such as "1"="Lien" and "9"="Html"
// shows as a list mismatch against kTabs.
QStringList tabValues()
{
    QStringList values;
    for (int i = 1; i <= 14; ++i)
        values << SettingsStore::readString(kTabOrderKey, QString::number(i));
    return values;
}

} // namespace

class TstFirstRun : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Removes the whole folder holding the store, not only the file, so no earlier test's
        // leftovers count as markers of a later start.
        QDir(QFileInfo(SettingsStore::path()).absolutePath()).removeRecursively();
        // Also clears the generic data location, where writeAssociation creates the "rep" folder
        // checked in associationKeys.
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).removeRecursively();
    }

    void firstStartWritesEveryDefault()
    {
        // An empty argument means no file was given at start-up.
        const SplashPlan plan = writeFirstRunDefaults(QString());
        QCOMPARE(plan.label, QString("Première exécution"));
        QCOMPARE(plan.maximum, 80);
        QVERIFY(plan.firstRun);

        // Written in the order of the table, all as strings.
        QCOMPARE(SettingsStore::valueNames(SettingsStore::kKey),
                 (QStringList{"Avertissement", "cc", "temp", "ptaille", "ligne", "ntaille", "mtaille", "typebarre",
                              "marge", "tabulation"}));
        QCOMPARE(SettingsStore::get("Avertissement"), kWarning);
        QCOMPARE(SettingsStore::get("cc"), QString("1"));
        QCOMPARE(SettingsStore::get("temp"), QString("c:\\tmp.htm"));
        QCOMPARE(SettingsStore::get("ptaille"), QString("10"));
        QCOMPARE(SettingsStore::get("ligne"), QString("1"));
        QCOMPARE(SettingsStore::get("ntaille"), QString("6"));
        QCOMPARE(SettingsStore::get("mtaille"), QString("30"));
        QCOMPARE(SettingsStore::get("typebarre"), QString("2"));
        QCOMPARE(SettingsStore::get("marge"), QString("1"));
        QCOMPARE(SettingsStore::get("tabulation"), QString("8"));
        // The defaults are stored as strings, so readInteger finds no integer under "cc" even
        // though its text is "1".
        QCOMPARE(SettingsStore::readInteger(SettingsStore::kKey, "cc"), std::nullopt);
        // Value names are decimal strings written in numeric order, so "10" comes after "9" and
        // not after "1".
        QCOMPARE(SettingsStore::valueNames(kTabOrderKey), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10",
                                                                  "11", "12", "13", "14"}));
        QCOMPARE(tabValues(), kTabs);
    }

    // Without a file the later-start maximum is 50. With any file argument it is 1, whether or not
    // the file exists, since "nulle part.htm" is never created.
    void laterStart_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("maximum");
        QTest::newRow("sans fichier") << QString() << 50;
        QTest::newRow("avec fichier") << QString("/home/u/index.php") << 1;
        QTest::newRow("fichier inexistant") << QString("nulle part.htm") << 1;
    }
    void laterStart()
    {
        QFETCH(QString, argument);
        QFETCH(int, maximum);
        // The first call fills the store, so the call under test sees a later start.
        writeFirstRunDefaults(QString());
        const SplashPlan plan = writeFirstRunDefaults(argument);
        QCOMPARE(plan.label, QString("Chargement..."));
        QCOMPARE(plan.maximum, maximum);
        QVERIFY(!plan.firstRun);
    }

    // Any one of the four markers makes a start a later one.
    void eachMarkerCounts_data()
    {
        QTest::addColumn<QString>("marker");
        for (const char *m : {"Avertissement", "cc", "temp", "ligne"})
            QTest::newRow(m) << QString(m);
    }
    // A single marker set to a non-default value, with no other default present, is enough to skip
    // the first-run path.
    void eachMarkerCounts()
    {
        QFETCH(QString, marker);
        QVERIFY(SettingsStore::set(marker, "x"));
        // ptaille shows that an existing non-marker value is kept, while tabulation, absent before
        // the call, still receives its default "8".
        QVERIFY(SettingsStore::set("ptaille", "14"));
        const SplashPlan plan = writeFirstRunDefaults(QString());
        QVERIFY(!plan.firstRun);
        // 50 is the same no-file later-start maximum as in laterStart.
        QCOMPARE(plan.maximum, 50);
        QCOMPARE(SettingsStore::get(marker), QString("x"));
        QCOMPARE(SettingsStore::get("ptaille"), QString("14"));
        QCOMPARE(SettingsStore::get("tabulation"), QString("8"));
    }

    // A store written with other line ends is a later start: the user's
    // choices and recent files stay.
    void storeWithOtherLineEndsIsKept_data()
    {
        // Each row writes the same store text and changes only the line-end bytes.
        QTest::addColumn<QByteArray>("eol");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void storeWithOtherLineEndsIsKept()
    {
        QFETCH(QByteArray, eol);
        // The store in its text form: a comment line, a section header, then quoted names and
        // values. "Fichier1" has no default, so finding it afterwards shows that unknown entries
        // are kept.
        const QList<QByteArray> lines = {"; Tavrel - registre de l'utilisateur", "", "[Software/Tavrel]",
                                         "\"Avertissement\"=\"x\"", "\"cc\"=\"0\"", "\"ligne\"=\"0\"",
                                         "\"ptaille\"=\"14\"", "\"Fichier1\"=\"/srv/www/index.php\"", ""};
        // The empty last element makes the file end with a line end in every row.
        QVERIFY(test::writeFile(SettingsStore::path(), lines.join(eol)));
        const SplashPlan plan = writeFirstRunDefaults(QString());
        QVERIFY(!plan.firstRun);
        // The default for cc is "1", so reading "0" shows the hand-written value was parsed and
        // not replaced by defaults.
        QCOMPARE(SettingsStore::get("cc"), QString("0"));
        QCOMPARE(SettingsStore::get("ligne"), QString("0"));
        QCOMPARE(SettingsStore::get("ptaille"), QString("14"));
        QCOMPARE(SettingsStore::get("Fichier1"), QString("/srv/www/index.php"));
        const QFileInfo store(SettingsStore::path());
        // No file named after the store with a ".corrompu-" suffix may appear beside it after the
        // start.
        QVERIFY(QDir(store.absolutePath()).entryList({store.fileName() + ".corrompu-*"}, QDir::Files).isEmpty());
    }

    // Deleting only the warning keeps the start a later one. The warning and the whole tab order
    // are rewritten, which undoes the swapped entries "1" and "9", while cc and ptaille keep the
    // user's values.
    void deletedWarningRestoresTabOrder()
    {
        writeFirstRunDefaults(QString());
        QVERIFY(SettingsStore::writeString(kTabOrderKey, "1", "Lien"));
        QVERIFY(SettingsStore::writeString(kTabOrderKey, "9", "Html"));
        QVERIFY(SettingsStore::set("cc", "0"));
        QVERIFY(SettingsStore::set("ptaille", "12"));
        QVERIFY(SettingsStore::deleteValue(SettingsStore::kKey, "Avertissement"));

        const SplashPlan plan = writeFirstRunDefaults(QString());
        QVERIFY(!plan.firstRun);
        QCOMPARE(plan.label, QString("Chargement..."));
        QCOMPARE(SettingsStore::get("Avertissement"), kWarning);
        QCOMPARE(tabValues(), kTabs);
        QCOMPARE(SettingsStore::get("cc"), QString("0"));
        QCOMPARE(SettingsStore::get("ptaille"), QString("12"));
    }

    // While the warning is present, a changed tab order is left alone.
    void tabOrderKeptWhileWarningIsThere()
    {
        writeFirstRunDefaults(QString());
        QVERIFY(SettingsStore::writeString(kTabOrderKey, "1", "Lien"));
        // An empty value is written so that the default fill can be checked against it.
        QVERIFY(SettingsStore::set("ligne", ""));
        writeFirstRunDefaults(QString());
        QCOMPARE(SettingsStore::readString(kTabOrderKey, "1"), QString("Lien"));
        QCOMPARE(SettingsStore::get("ligne"), QString("1")); // empty reads as not set
    }

    void associationKeys()
    {
        QStringList launched;
        const QString program = "/opt/mes outils/tavrel";
        // Stands in for the tool launcher: it records each program name, ignores the arguments and
        // reports success.
        writeAssociation(program, [&](const QString &p, const QStringList &) { launched << p; return true; });

        const QString classes = "SOFTWARE/CLASSES";
        // The program path contains a space and is quoted; the "%1" placeholder is quoted too.
        const QString command = "\"/opt/mes outils/tavrel\" \"%1\"";
        // The keys follow a registry class layout under "SOFTWARE/CLASSES"; the empty value name
        // reads a key's default value.
        QCOMPARE(SettingsStore::readString(classes + "/Tavrel/DefaultIcon", ""), desktopPaths().icon);
        QCOMPARE(SettingsStore::readString(classes + "/Tavrel/Shell/Open/command", ""), command);
        QCOMPARE(SettingsStore::readString(classes + "/Tavrel/Shell/edit", ""), QString("&Edition"));
        QCOMPARE(SettingsStore::readString(classes + "/Tavrel/Shell/edit/command", ""), command);
        QCOMPARE(SettingsStore::readString(classes + "/.ptv", ""), QString("Tavrel"));
        // The extension key holds both a default value (the class name) and a named "Content Type"
        // value.
        QCOMPARE(SettingsStore::readString(classes + "/.ptv", "Content Type"), QString("text/ptv"));

        // The expected "rep" value ends with a slash and must also exist as a directory.
        const QString rep = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tavrel/";
        QCOMPARE(SettingsStore::get("rep"), rep);
        QVERIFY(QFileInfo(rep).isDir());

        const QByteArray file = test::readFile(SettingsStore::path());
        // On disk, a default value is written as "@=", with inner quotes escaped by backslashes,
        // on the line right after its section header.
        QVERIFY(file.contains("[SOFTWARE/CLASSES/Tavrel/Shell/Open/command]\n@=\"\\\"/opt/mes outils/tavrel\\\" \\\"%1\\\"\"\n"));
        QVERIFY(file.contains("[Software/Tavrel]\n\"rep\"="));

        // The desktop mirror follows.
        QVERIFY(QFileInfo::exists(desktopPaths().desktopEntry));
        QVERIFY(QFileInfo::exists(desktopPaths().mimePackage));
        QVERIFY(QFileInfo::exists(desktopPaths().icon));
        // The launcher is the lambda, so this only shows that update-mime-database was requested.
        QVERIFY(launched.contains("update-mime-database"));
    }

    // Rewritten at every start: a moved program is repaired.
    void movedProgramIsRepaired()
    {
        // The second call, with another path, must overwrite the command written by the first one.
        writeAssociation("/ancien/tavrel", [](const QString &, const QStringList &) { return true; });
        writeAssociation("/nouveau/tavrel", [](const QString &, const QStringList &) { return true; });
        QCOMPARE(SettingsStore::readString("SOFTWARE/CLASSES/Tavrel/Shell/Open/command", ""),
                 QString("\"/nouveau/tavrel\" \"%1\""));
        // The desktop entry's Exec line carries the new path followed by %F.
        QVERIFY(test::readFile(desktopPaths().desktopEntry).contains("Exec=/nouveau/tavrel %F\n"));
    }

    // A normal start only reads: the store file is not replaced.
    void unchangedStartWritesNothing()
    {
        // Fake launcher that runs nothing and reports success, so only the store is touched.
        const auto noTools = [](const QString &, const QStringList &) { return true; };
        writeFirstRunDefaults(QString());
        writeAssociation("/usr/bin/tavrel", noTools);
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(SettingsStore::path()).constData(), &before), 0);
        // A file argument this time, which changes only the splash plan, so there is still nothing
        // to write.
        writeFirstRunDefaults("/a.htm");
        writeAssociation("/usr/bin/tavrel", noTools);
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(SettingsStore::path()).constData(), &after), 0);
        // An equal inode shows the store file was not replaced, for example by a temporary file
        // renamed over it. An in-place rewrite would keep the inode, so only replacement is
        // detected here.
        QCOMPARE(after.st_ino, before.st_ino);
    }

    void associationCommandQuotesBoth()
    {
        // Both parts are wrapped in double quotes even when the path has no spaces.
        QCOMPARE(associationCommand("/usr/bin/tavrel"), QString("\"/usr/bin/tavrel\" \"%1\""));
    }
};

TAVREL_TEST_MAIN(TstFirstRun)
#include "tst_firstrun.moc"
