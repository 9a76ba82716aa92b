/*
 * Checks IniFile against files shaped as Windows programs write them: each test writes bytes into
 * the sandbox, loads them through IniFile, reads or edits values, saves, and compares the saved
 * bytes exactly. Lookups ignore case in section and key names, accented letters included, while
 * sections() and keys() give the spelling and order found in the file. The encoding is detected on
 * load as Windows-1252 or UTF-8 and becomes UTF-8 when edited text cannot be written in
 * Windows-1252. Saving writes CR LF line ends. A missing file loads as empty, and a path that
 * cannot be read makes both load and save fail.
 */
#include "platform/inifile.h"

#include "testenv.h"

#include <QDir>

using namespace tavrel;

namespace {

// As a Windows program writes it: CR LF, Windows-1252 accents, mixed case.
const QByteArray kWindowsFile =
    "[G\xE9n\xE9ral]\r\n"
    "Chemin=C:\\Program Files\\Tavrel\\\r\n"
    "Arret=\"C:\\Program Files\\Apache Group\\Apache\\apache.exe\" -k stop\r\n"
    "Libell\xE9=D\xE9j\xE0 vu \x80 5\r\n"
    "TailleFenetre=800\r\n"
    "Brut=\x81\x8D\x9D\r\n"
    "\r\n"
    "; sites pr\xE9" "f\xE9r\xE9s\r\n"
    "[Favoris]\r\n"
    "0=c:\\web\\index.htm\r\n"
    "NomSite='Mon site'\r\n";

QString tempPath(const QString &name)
{
    return tavrel::test::sandboxRoot() + QStringLiteral("/ini/") + name;
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void readsWindowsFile();
    void savesUnchangedFileByteForByte();
    void editsKeepOrderAndLineEnds();
    void textBeyondWindows1252SwitchesToUtf8();
    void readsUtf8AndUnixLineEnds();
    void removesKeysAndSections();
    void missingFileIsEmptyAndCreatedOnSave();
    void unreadableFileFails();
    void valueIsOneLine();
};

void TestIniFile::readsWindowsFile()
{
    const QString path = tempPath("win.ini");
    QVERIFY(tavrel::test::writeFile(path, kWindowsFile));
    IniFile ini(path);
    QVERIFY(ini.load());
    QCOMPARE(ini.encoding(), IniFile::Encoding::Windows1252);
    // Sections come back spelt as in the file and in file order, although this test looks them up
    // in other cases.
    QCOMPARE(ini.sections(), QStringList({"Général", "Favoris"}));
    QCOMPARE(ini.keys("GÉNÉRAL"), QStringList({"Chemin", "Arret", "Libellé", "TailleFenetre", "Brut"}));
    // The trailing backslash stays in the value; no escapes are processed.
    QCOMPARE(ini.value("général", "CHEMIN"), QStringLiteral("C:\\Program Files\\Tavrel\\"));
    QCOMPARE(ini.value("Général", "arret"),
             QStringLiteral("\"C:\\Program Files\\Apache Group\\Apache\\apache.exe\" -k stop"));
    QCOMPARE(ini.value("Général", "LIBELLÉ"), QStringLiteral("Déjà vu € 5"));
    // Quotes are part of the value and are not stripped.
    QCOMPARE(ini.value("favoris", "nomsite"), QStringLiteral("'Mon site'"));
    // A missing key or missing section yields the default passed in.
    QCOMPARE(ini.value("Favoris", "absent", "défaut"), QStringLiteral("défaut"));
    QCOMPARE(ini.value("Absente", "0", "x"), QStringLiteral("x"));
    QVERIFY(ini.contains("FAVORIS", "0"));
    QVERIFY(!ini.contains("Favoris", "1"));
    QVERIFY(ini.keys("Absente").isEmpty());
}

void TestIniFile::savesUnchangedFileByteForByte()
{
    const QString path = tempPath("same.ini");
    QVERIFY(tavrel::test::writeFile(path, kWindowsFile));
    IniFile ini(path);
    QVERIFY(ini.load());
    QVERIFY2(ini.save(), qPrintable(ini.errorString()));
    // The comment line, the blank line, the accented names and the Brut bytes all come back
    // unchanged from a save with no edits.
    QCOMPARE(tavrel::test::readFile(path), kWindowsFile);
}

void TestIniFile::editsKeepOrderAndLineEnds()
{
    const QString path = tempPath("edit.ini");
    QVERIFY(tavrel::test::writeFile(path, kWindowsFile));
    IniFile ini(path);
    QVERIFY(ini.load());
    ini.setValue("GENERAL", "x", "ignoré"); // another section: no accent, not the same name
    // Replaces the existing Chemin line in place, keeping the file's spelling of the key.
    ini.setValue("général", "chemin", "D:\\Sites\\");
    ini.setValue("Favoris", "1", "c:\\été\\a.php");
    QVERIFY(ini.save());

    // The literal is split after pr\xE9 because a hex escape takes every following hex digit and f
    // would join it. The new key goes after the last key of its section, the new section comes
    // last after a blank line, and the new text is written in Windows-1252 since it fits.
    const QByteArray expected =
        "[G\xE9n\xE9ral]\r\n"
        "Chemin=D:\\Sites\\\r\n"
        "Arret=\"C:\\Program Files\\Apache Group\\Apache\\apache.exe\" -k stop\r\n"
        "Libell\xE9=D\xE9j\xE0 vu \x80 5\r\n"
        "TailleFenetre=800\r\n"
        "Brut=\x81\x8D\x9D\r\n"
        "\r\n"
        "; sites pr\xE9" "f\xE9r\xE9s\r\n"
        "[Favoris]\r\n"
        "0=c:\\web\\index.htm\r\n"
        "NomSite='Mon site'\r\n"
        "1=c:\\\xE9t\xE9\\a.php\r\n"
        "\r\n"
        "[GENERAL]\r\n"
        "x=ignor\xE9\r\n";
    QCOMPARE(tavrel::test::readFile(path), expected);

    IniFile again(path);
    QVERIFY(again.load());
    QCOMPARE(again.value("Favoris", "1"), QStringLiteral("c:\\été\\a.php"));
}

void TestIniFile::textBeyondWindows1252SwitchesToUtf8()
{
    const QString path = tempPath("utf8.ini");
    QVERIFY(tavrel::test::writeFile(path, kWindowsFile));
    IniFile ini(path);
    QVERIFY(ini.load());
    ini.setValue("Favoris", "2", "/srv/Ωmega/日本.htm");
    QVERIFY(ini.save());
    // The switch happens on save, because the new value cannot be written in Windows-1252.
    QCOMPARE(ini.encoding(), IniFile::Encoding::Utf8);

    IniFile again(path);
    QVERIFY(again.load());
    QCOMPARE(again.encoding(), IniFile::Encoding::Utf8);
    QCOMPARE(again.value("Favoris", "2"), QStringLiteral("/srv/Ωmega/日本.htm"));
    // Values that came from the Windows-1252 file are rewritten as UTF-8 too, so they read back
    // the same.
    QCOMPARE(again.value("Général", "Libellé"), QStringLiteral("Déjà vu € 5"));
}

void TestIniFile::readsUtf8AndUnixLineEnds()
{
    const QString path = tempPath("unix.ini");
    // A UTF-8 byte order mark, then LF ends in the first section and lone CR ends in the second;
    // both kinds split lines.
    QVERIFY(tavrel::test::writeFile(path, "\xEF\xBB\xBF[Réglages]\nCouleur=bleu été\n\n[Autre]\rk=v\r"));
    IniFile ini(path);
    QVERIFY(ini.load());
    QCOMPARE(ini.encoding(), IniFile::Encoding::Utf8);
    QCOMPARE(ini.value("RÉGLAGES", "couleur"), QStringLiteral("bleu été"));
    QCOMPARE(ini.value("autre", "K"), QStringLiteral("v"));
    QVERIFY(ini.save());
    // The mark is kept and every line end, LF or CR, is written as CR LF.
    QCOMPARE(tavrel::test::readFile(path),
             QByteArray("\xEF\xBB\xBF[Réglages]\r\nCouleur=bleu été\r\n\r\n[Autre]\r\nk=v\r\n"));

    // Without a BOM, valid UTF-8 beyond ASCII is UTF-8 too.
    QVERIFY(tavrel::test::writeFile(path, "[Réglages]\r\nCouleur=été\r\n"));
    // Loading again on the same object rereads the file and replaces what it held.
    QVERIFY(ini.load());
    QCOMPARE(ini.encoding(), IniFile::Encoding::Utf8);
    QCOMPARE(ini.value("Réglages", "Couleur"), QStringLiteral("été"));
}

void TestIniFile::removesKeysAndSections()
{
    const QString path = tempPath("remove.ini");
    QVERIFY(tavrel::test::writeFile(path, kWindowsFile));
    IniFile ini(path);
    QVERIFY(ini.load());
    ini.removeKey("GÉNÉRAL", "arret");
    ini.removeKey("Général", "absente");
    // Section removal ignores case like the lookups; removing an absent key or section changes
    // nothing.
    ini.removeSection("favoris");
    ini.removeSection("absente");
    QCOMPARE(ini.sections(), QStringList({"Général"}));
    QCOMPARE(ini.keys("Général"), QStringList({"Chemin", "Libellé", "TailleFenetre", "Brut"}));
    ini.removeKey("Général", "Chemin");
    ini.removeKey("Général", "Libellé");
    ini.removeKey("Général", "TailleFenetre");
    ini.removeKey("Général", "Brut");
    QCOMPARE(ini.sections(), QStringList({"Général"})); // an emptied section stays, as on Windows
    QVERIFY(ini.save());
    // The emptied section is saved as its header alone.
    QCOMPARE(tavrel::test::readFile(path), QByteArray("[G\xE9n\xE9ral]\r\n"));
}

void TestIniFile::missingFileIsEmptyAndCreatedOnSave()
{
    const QString path = tempPath("sub/dir/new.ini");
    IniFile ini(path);
    QVERIFY(ini.load());
    QVERIFY(ini.errorString().isEmpty());
    QVERIFY(ini.sections().isEmpty());
    ini.setValue("Section", "Clé", "Valeur à");
    // Saving creates the missing sub/dir folders; the text fits Windows-1252, so that is the
    // encoding written.
    QVERIFY(ini.save());
    QCOMPARE(tavrel::test::readFile(path), QByteArray("[Section]\r\nCl\xE9=Valeur \xE0\r\n"));
}

void TestIniFile::unreadableFileFails()
{
    const QString path = tempPath("dossier.ini");
    // A directory at the file's path cannot be read as a file.
    QVERIFY(QDir().mkpath(path));
    IniFile ini(path);
    QVERIFY(!ini.load());
    QVERIFY(ini.errorString().startsWith(QStringLiteral("Impossible de lire le fichier")));
    QVERIFY(!ini.save());
    QVERIFY(!ini.errorString().isEmpty());
}

void TestIniFile::valueIsOneLine()
{
    const QString path = tempPath("lines.ini");
    IniFile ini(path);
    ini.setValue("S", "k", "un\r\ndeux\ntrois");
    QVERIFY(ini.save());
    // CR LF counts as one break, so un\r\ndeux\ntrois becomes un deux trois with single spaces; no
    // load is needed before editing a new file.
    QCOMPARE(tavrel::test::readFile(path), QByteArray("[S]\r\nk=un deux trois\r\n"));
}

TAVREL_TEST_MAIN(TestIniFile)
#include "tst_inifile.moc"
