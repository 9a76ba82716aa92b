// The options pages' rules, without the dialog.

#include "testenv.h"

#include "options/colourrules.h"
#include "options/optionsrules.h"

#include "core/settings.h"
#include "core/settingsstore.h"
#include "documents/colourschemes.h"
#include "network/ftpsites.h"
#include "platform/inifile.h"

#include <Qsci/qscilexer.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>

using namespace tavrel;
using namespace tavrel::options;

class TestOptionsRules : public QObject
{
    Q_OBJECT

private slots:
    // Each test function starts from an empty settings store, no FTP site file and no mimeapps
    // file. This is what lets editorValues, server and ftpSite check the built-in values, and lets
    // ftpRefusals treat a non-empty site list as proof that its own row wrote the site.
    void init()
    {
        QFile::remove(SettingsStore::path());
        QFile::remove(ftpIniPath());
        QFile::remove(mimeAppsPath());
    }

    // Numbers are clamped to the range 0 to 100. For example, 150 becomes 100 and -3 becomes 0. A
    // value too large for any integer ("huge") also lands on 100. Text that is not a number ("-",
    // "", "abc") comes back unchanged, so a half-typed entry such as a lone minus sign is not
    // wiped while the user types.
    void fontSize_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("list value") << "12" << "12";
        QTest::newRow("bound") << "100" << "100";
        QTest::newRow("above") << "150" << "100";
        QTest::newRow("below") << "-3" << "0";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("huge") << "99999999999999999999999" << "100";
        QTest::newRow("minus alone") << "-" << "-";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("text") << "abc" << "abc";
    }
    void fontSize()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QCOMPARE(clampFontSize(typed), shown);
    }

    // Pins the fixed choice lists, their order and their sizes. Later tests rely on them:
    // associations.at(0) in associations and the model lookup by item name in models.
    void lists()
    {
        const OptionsData &d = optionsData();
        QCOMPARE(d.fontSizes, (QStringList{"8", "9", "10", "11", "12", "14", "18", "20", "22", "24", "26", "28", "36",
                                          "48", "72"}));
        QCOMPARE(d.tabWidths, (QStringList{"2", "4", "6", "8", "10", "12", "14", "16", "18", "20"}));
        QCOMPARE(d.defaultTabs, (QStringList{"Html", "Javascript", "Formulaire", "Tableau", "Cadre", "Titre", "Font",
                                            "Liste", "Lien", "I-Explorer", "Netscape", "Caractère", "Autres",
                                            "Personnalisation"}));
        QCOMPARE(d.browserNames.size(), 25);
        QCOMPARE(d.serverTypes, (QStringList{"Php", "Asp", "Jsp", "Cgi", "Perl", "Cfml"}));
        QCOMPARE(d.associations.size(), 17);
        QCOMPARE(d.models.size(), 14);
    }

    // Shows which store key each editor field uses and how values are encoded. Booleans are
    // written as "0" or "1" (colouring off gives cc "0"; line numbers, still on, give ligne "1").
    // The XP menu flag is written as a word instead, and turning it off stores Tmenu "std".
    void editorValues()
    {
        // Nothing stored: colouring and line numbers on, XP menu, classic tabs.
        EditorValues v = readEditorValues();
        QVERIFY(v.colouring && v.lineNumbers && v.xpMenu && !v.fullScreen);
        QCOMPARE(v.tabType, 1);
        v.fontSize = "14";
        v.tabWidth = "4";
        v.colouring = false;
        v.fullScreen = true;
        v.xpMenu = false;
        v.tabType = 3;
        writeEditorValues(v);
        QCOMPARE(SettingsStore::get("ptaille"), QString("14"));
        QCOMPARE(SettingsStore::get("tabulation"), QString("4"));
        QCOMPARE(SettingsStore::get("cc"), QString("0"));
        QCOMPARE(SettingsStore::get("ligne"), QString("1"));
        QCOMPARE(SettingsStore::get("pe"), QString("1"));
        QCOMPARE(SettingsStore::get("Tmenu"), QString("std"));
        QCOMPARE(SettingsStore::get("typeonglet"), QString("3"));
    }

    // Each index is one browser slot across the paths and names lists. A path without a name asks
    // for the name, and a name without a path asks for the path. Slots are numbered from 1, and
    // warnings come out in slot order: slot 1's warning comes before slot 3's, whichever kind each
    // is.
    void browserMessages_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("all empty") << QStringList{"", "", ""} << QStringList{"", "", ""} << QStringList{}
                                   << QStringList{};
        QTest::newRow("path without name 2")
            << QStringList{"", "/usr/bin/firefox", ""} << QStringList{"", "", ""}
            << QStringList{"Veuillez choisir le nom du navigateur 2"} << QStringList{"Nom du navigateur"};
        QTest::newRow("name without path 3, path without name 1")
            << QStringList{"/usr/bin/lynx", "", ""} << QStringList{"", "", "Opera"}
            << QStringList{"Veuillez choisir le nom du navigateur 1", "Veuillez entrer le chemin du navigateur 3"}
            << QStringList{"Nom du navigateur", "Chemin du navigateur"};
        QTest::newRow("complete") << QStringList{"/a", "/b", "/c"} << QStringList{"A", "B", "C"} << QStringList{}
                                  << QStringList{};
    }
    // Texts and titles are collected into separate lists so that both the wording and the order of
    // the warnings are compared.
    void browserMessages()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, names);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, titles);
        QStringList texts, heads;
        for (const BrowserWarning &w : browserWarnings(paths, names)) {
            texts << w.text;
            heads << w.title;
        }
        QCOMPARE(texts, messages);
        QCOMPARE(heads, titles);
    }

    // A move past either end is a rotation, not a swap. Row 0 moved up goes to the end (b c d a,
    // new row 3), and row 3 moved down goes to the front (d a b c, new row 0). Row -1 means
    // nothing is selected: the list is left as it was and -1 is returned.
    void moveRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("newRow");
        QTest::newRow("up") << 1 << -1 << QStringList{"b", "a", "c", "d"} << 0;
        QTest::newRow("down") << 1 << 1 << QStringList{"a", "c", "b", "d"} << 2;
        QTest::newRow("first up wraps to last") << 0 << -1 << QStringList{"b", "c", "d", "a"} << 3;
        QTest::newRow("last down wraps to first") << 3 << 1 << QStringList{"d", "a", "b", "c"} << 0;
        QTest::newRow("no row") << -1 << 1 << QStringList{"a", "b", "c", "d"} << -1;
    }
    void moveRows()
    {
        QFETCH(int, row);
        QFETCH(int, delta);
        QFETCH(QStringList, after);
        QFETCH(int, newRow);
        QStringList rows{"a", "b", "c", "d"};
        QCOMPARE(moveRowWrapping(rows, row, delta), newRow);
        QCOMPARE(rows, after);
    }

    // Tab names are stored under the Onglet key as values numbered from 1 in the given order. Only
    // as many values as names are written, so with three names value "4" must not exist; init
    // guarantees no older value is left there.
    void tabOrder()
    {
        QVERIFY(writeTabOrder({"Lien", "Html", "Cadre"}));
        const QString key = SettingsStore::kKey + "/Onglet";
        QCOMPARE(SettingsStore::readString(key, "1"), QString("Lien"));
        QCOMPARE(SettingsStore::readString(key, "3"), QString("Cadre"));
        QVERIFY(!SettingsStore::valueExists(key, "4"));
    }

    // updateMimeApps works only on the file's bytes, so no real file is touched. Added types go
    // into the Default Applications section after its last entry, with tavrel.desktop placed first
    // in the list. Other sections are copied unchanged. An empty input produces a new section.
    // Removal drops only the tavrel.desktop entry, and deletes the line when nothing is left on
    // it. A line that does not name the program is left as it is, even when its type is in the
    // removal list.
    void mimeApps_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("add");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QByteArray>("after");
        QTest::newRow("new file") << QByteArray() << QStringList{"text/css"} << QStringList{}
                                  << QByteArray("[Default Applications]\ntext/css=tavrel.desktop;\n");
        QTest::newRow("added after the entries, other sections kept")
            << QByteArray("[Added Associations]\ntext/x-c=gedit.desktop;\n\n[Default Applications]\n"
                          "text/html=firefox.desktop\n\n[Removed Associations]\n")
            << QStringList{"text/css"} << QStringList{}
            << QByteArray("[Added Associations]\ntext/x-c=gedit.desktop;\n\n[Default Applications]\n"
                          "text/html=firefox.desktop\ntext/css=tavrel.desktop;\n\n[Removed Associations]\n");
        QTest::newRow("takes the first place")
            << QByteArray("[Default Applications]\ntext/css=gedit.desktop;\n") << QStringList{"text/css"}
            << QStringList{} << QByteArray("[Default Applications]\ntext/css=tavrel.desktop;gedit.desktop;\n");
        QTest::newRow("removed where it names the program")
            << QByteArray("[Default Applications]\ntext/css=tavrel.desktop;\ntext/x-php=tavrel.desktop;gedit.desktop;\n")
            << QStringList{} << QStringList{"text/css", "text/x-php"}
            << QByteArray("[Default Applications]\ntext/x-php=gedit.desktop;\n");
        QTest::newRow("another program's default stays")
            << QByteArray("[Default Applications]\ntext/css=gedit.desktop\n") << QStringList{}
            << QStringList{"text/css"} << QByteArray("[Default Applications]\ntext/css=gedit.desktop\n");
    }
    void mimeApps()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, add);
        QFETCH(QStringList, remove);
        QFETCH(QByteArray, after);
        QCOMPARE(updateMimeApps(before, add, remove), after);
    }

    // Keys use the SOFTWARE/CLASSES/.ext layout, where the empty value name holds the owning
    // program. .css is seeded as the program's own but is not in the checked list, so applying
    // must remove it. .vbs belongs to another program and must survive.
    void associations()
    {
        // ".css" names the program, ".vbs" another one.
        QVERIFY(SettingsStore::writeString("SOFTWARE/CLASSES/.css", "", "Tavrel"));
        QVERIFY(SettingsStore::writeString("SOFTWARE/CLASSES/.vbs", "", "VBSFile"));
        QVERIFY(applyAssociations({"php"}));
        // The single "php" choice expands to these eight extensions. Each one gets the program as
        // owner and text/php as content type.
        for (const char *ext : {".php", ".php1", ".php2", ".php3", ".php4", ".phtm", ".phtml", ".inc"}) {
            QCOMPARE(SettingsStore::readString(QString("SOFTWARE/CLASSES/") + ext, ""), QString("Tavrel"));
            QCOMPARE(SettingsStore::readString(QString("SOFTWARE/CLASSES/") + ext, "Content Type"), QString("text/php"));
        }
        QVERIFY(!SettingsStore::valueExists("SOFTWARE/CLASSES/.css", ""));
        QCOMPARE(SettingsStore::readString("SOFTWARE/CLASSES/.vbs", ""), QString("VBSFile"));
        QVERIFY(isAssociated(optionsData().associations.at(0)));

        // The system MIME database may not know .php. In that case there is no type to look for,
        // so the mimeapps file is only checked when a type is returned.
        const QString php = mimeTypeOfExtension(".php");
        if (!php.isEmpty()) {
            QFile f(mimeAppsPath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.readAll().contains((php + "=tavrel.desktop;").toUtf8()));
        }
        // Unchecked again: the program's keys go.
        QVERIFY(applyAssociations({}));
        QVERIFY(!SettingsStore::valueExists("SOFTWARE/CLASSES/.php", ""));
    }

    // Content types are set per extension, not per choice. Within the cfml choice, .stml gets
    // text/vtml while .cfml, .cfm and .stm get text/cfml. The cpp choice gives each extension its
    // own type.
    void cfmlContentTypes()
    {
        QVERIFY(applyAssociations({"cfml", "cpp"}));
        const QList<QPair<QString, QString>> expected{{".cfml", "text/cfml"}, {".cfm", "text/cfml"},
                                                      {".stm", "text/cfml"},  {".stml", "text/vtml"},
                                                      {".cpp", "text/cpp"},   {".c", "text/c"},
                                                      {".h", "text/h"},       {".hpp", "text/hpp"}};
        for (const auto &[ext, type] : expected)
            QCOMPARE(SettingsStore::readString("SOFTWARE/CLASSES/" + ext, "Content Type"), type);
    }

    // The file name does not always follow the item name: Javascript maps to script.mtv.
    void models_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("file");
        QTest::newRow("Asp") << "Asp" << "asp.mtv";
        QTest::newRow("Javascript") << "Javascript" << "script.mtv";
        QTest::newRow("Xml") << "Xml" << "xml.mtv";
    }
    void models()
    {
        QFETCH(QString, item);
        QFETCH(QString, file);
        const ModelKind *kind = nullptr;
        for (const ModelKind &k : optionsData().models)
            if (k.item == item)
                kind = &k;
        QVERIFY(kind);
        QCOMPARE(modelPath(*kind), modelFolder() + "/" + file);
        // Removing the file makes readModel fall back to the built-in text. The save after that
        // round-trips accented text, which checks that the file's encoding is preserved.
        QFile::remove(modelPath(*kind));
        QCOMPARE(readModel(*kind), builtInModelText(*kind));
        QVERIFY(saveModel(*kind, "ligne 1\nété"));
        QCOMPARE(readModel(*kind), QString("ligne 1\nété"));
    }

    void server()
    {
        ServerValues v = readServerValues();
        QVERIFY(!v.use);
        QCOMPARE(v.address, QString("http://127.0.0.1"));
        // The fields are, in order: use flag, folder, address, server type and stop command.
        v = {true, "/srv/www", "http://127.0.0.1/site", "Php", "apachectl stop"};
        writeServerValues(v);
        QCOMPARE(SettingsStore::get("UtilServeur"), QString("1"));
        QCOMPARE(SettingsStore::get("c_serveur"), QString("/srv/www"));
        QCOMPARE(SettingsStore::get("a_serveur"), QString("http://127.0.0.1/site"));
        QCOMPARE(SettingsStore::get("t_serveur"), QString("Php"));
        QCOMPARE(SettingsStore::get("arret_serveur"), QString("apachectl stop"));
        // Off: only the flag.
        writeServerValues({false, "/autre", "http://x", "Asp", ""});
        QCOMPARE(SettingsStore::get("UtilServeur"), QString("0"));
        QCOMPARE(SettingsStore::get("c_serveur"), QString("/srv/www"));
        QCOMPARE(SettingsStore::get("arret_serveur"), QString("apachectl stop"));
    }

    // A row is written only when applyFtpFields returns no problem. Site names become ini section
    // names, as ftpSite reads them. A name containing "]" is refused, as are an empty name and
    // ports that are not numbers. An empty proxy port is accepted and stored as 0.
    void ftpRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("proxyPort");
        QTest::addColumn<bool>("written");
        QTest::newRow("empty name") << "" << "21" << "0" << false;
        QTest::newRow("port not a number") << "site" << "vingt" << "0" << false;
        QTest::newRow("proxy port not a number") << "site" << "21" << "x" << false;
        QTest::newRow("empty proxy port is 0") << "site" << "21" << "" << true;
        QTest::newRow("bracket") << "si]te" << "21" << "0" << false;
    }
    void ftpRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, port);
        QFETCH(QString, proxyPort);
        QFETCH(bool, written);
        FtpFields f;
        f.name = name;
        f.port = port;
        f.proxyPort = proxyPort;
        // An empty optional from applyFtpFields means the site was written. The site list is
        // non-empty only if this row wrote it, because init removed the file.
        QCOMPARE(!applyFtpFields(f).has_value(), written);
        QCOMPARE(!ftpSiteNames().isEmpty(), written);
        if (written)
            QCOMPARE(readSite(name)->proxyPort, 0);
    }

    void ftpSite()
    {
        // A site that does not exist yet: empty fields, port 21, proxy port 0.
        FtpFields f = ftpFieldsFor("nouveau");
        QCOMPARE(f.host, QString());
        QCOMPARE(f.port, QString("21"));
        QCOMPARE(f.proxyPort, QString("0"));
        QVERIFY(!f.proxy);

        // The fields are, in order: name, host, port, user, password, proxy flag, proxy host and
        // proxy port.
        f = {"perso", "ftp.example.org", "2121", "moi", "secret", true, "proxy.local", "8080"};
        QVERIFY(!applyFtpFields(f));
        IniFile ini(ftpIniPath());
        QVERIFY(ini.load());
        QCOMPARE(ini.value("perso", "Port"), QString("2121"));
        // The password is stored sealed: the MDP value starts with the marker and does not contain
        // the clear text. Reading the site back through ftpFieldsFor unseals it to "secret".
        QVERIFY(ini.value("perso", "MDP").startsWith(ftppassword::kSealedMarker));
        QVERIFY(!ini.value("perso", "MDP").contains("secret"));
        const FtpFields back = ftpFieldsFor("perso");
        QCOMPARE(back.password, QString("secret"));
        QCOMPARE(back.proxyPort, QString("8080"));
        QVERIFY(back.proxy);

        QVERIFY(deleteFtpSite("perso"));
        QVERIFY(!readSite("perso"));
    }

    // The grid has 16 colours, starting with black and ending with white. Languages are listed
    // alphabetically. colourFromValue's conversion is pinned by one fixed value.
    void colourTables()
    {
        QCOMPARE(gridColours().size(), 16);
        QCOMPARE(gridColours().first().second, QColor(Qt::black));
        QCOMPARE(gridColours().last().second, QColor(Qt::white));
        QStringList names;
        for (const ColourLanguage &l : colourLanguages())
            names << l.name;
        QCOMPARE(names, (QStringList{"Asp", "Css", "Html", "Perl", "Php", "Sql"}));
        QCOMPARE(colourFromValue(12615680), QColor(0, 128, 192));
        // Every element names an attribute of its highlighter.
        for (const ColourLanguage &l : colourLanguages())
            for (const auto &[shown, attribute] : l.elements)
                QVERIFY2(findAttribute(*colourSchemeForLanguage(l.name), attribute), qPrintable(attribute));
    }

    // The working flag picks which starting style is built. For example, an Asp String is blue
    // when working, and a Php String is teal when not. An invalid colour or a style of -1 means
    // that part is not checked for the row. Going by the row names, style 1 is bold, 2 is italic
    // and 0 is plain.
    void startingHighlighters_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("working");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<int>("style");
        const QColor grey(128, 128, 128), teal(0, 128, 128), blue(0, 128, 192);
        QTest::newRow("Asp comment") << "Asp" << true << "Comment" << grey << 2;
        QTest::newRow("Asp string working") << "Asp" << true << "String" << blue << -1;
        QTest::newRow("Asp reserved bold") << "Asp" << false << "Reserved word" << QColor() << 1;
        QTest::newRow("Html comment") << "Html" << false << "Comment" << grey << 2;
        QTest::newRow("Html identifier bold") << "Html" << true << "Identifier" << QColor() << 1;
        QTest::newRow("Perl variable plain") << "Perl" << true << "Variable" << blue << 0;
        QTest::newRow("Php string teal") << "Php" << false << "String" << teal << -1;
        QTest::newRow("Sql data type bold") << "Sql" << true << "Data type" << QColor() << 1;
        QTest::newRow("Sql exception italic") << "Sql" << true << "Exception" << QColor() << 2;
        QTest::newRow("Css key bold") << "Css" << true << "Key" << QColor() << 1;
    }
    void startingHighlighters()
    {
        QFETCH(QString, language);
        QFETCH(bool, working);
        QFETCH(QString, attribute);
        QFETCH(QColor, foreground);
        QFETCH(int, style);
        // The lexer is created with no parent, so the unique_ptr owns it and deletes it at the end
        // of the row.
        std::unique_ptr<QsciLexer> lexer(createEditorLexer(*colourLanguage(language), working, nullptr));
        QVERIFY(lexer);
        const AttributeStyle s
            = attributeStyle(lexer.get(), *findAttribute(*colourSchemeForLanguage(language), attribute));
        if (foreground.isValid())
            QCOMPARE(s.foreground, foreground);
        if (style >= 0)
            QCOMPARE(s.fontStyle, style);
    }

    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored"); // for adresse_php, when accepted
        QTest::newRow("empty") << "" << true << "";
        QTest::newRow("blank") << "   " << true << "";
        QTest::newRow("built-in") << "https://www.php.net" << true << "";
        QTest::newRow("built-in, spaces") << " https://www.php.net " << true << "";
        QTest::newRow("http") << "http://127.0.0.1:8000/manuel" << true << "http://127.0.0.1:8000/manuel";
        QTest::newRow("https, trimmed") << "  https://fr.php.net " << true << "https://fr.php.net";
        QTest::newRow("no scheme") << "www.php.net" << false << "";
        QTest::newRow("ftp") << "ftp://127.0.0.1/" << false << "";
        QTest::newRow("file") << "file:///etc/passwd" << false << "";
        QTest::newRow("script") << "javascript:alert(1)" << false << "";
        QTest::newRow("no host") << "http://" << false << "";
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        const std::optional<QString> problem = addressProblem("Adresse du manuel PHP", text);
        QCOMPARE(!problem.has_value(), accepted);
        if (problem)
            QCOMPARE(*problem, "Adresse du manuel PHP : « " + text.simplified()
                                   + " » n'est pas une adresse web (http:// ou https://).");
        SettingsStore::set("adresse_php", "http://avant.example/");
        QCOMPARE(writeAddresses({{&setting::phpManualAddress, "Adresse du manuel PHP", text}}), problem);
        QCOMPARE(SettingsStore::get("adresse_php"), accepted ? stored : QString("http://avant.example/"));
        // An empty stored value is shown as the built-in address. Any other stored value,
        // including the untouched one after a refusal, is shown as stored.
        QCOMPARE(addressShown(setting::phpManualAddress), accepted && stored.isEmpty() ? QString("https://www.php.net") : SettingsStore::get("adresse_php"));
    }

    // "%1" stands for the test's private folder and is replaced before checking. "php" alone is
    // accepted and stored as empty, even though it is not on PATH. Any other bare name must be
    // found in a PATH folder. A full path must exist and be an executable file, not a folder. A
    // relative path containing "/" is refused. "|" and ";" inside a full path are accepted.
    void phpProgram_data()
    {
        QTest::addColumn<QString>("text");   // %1: a private folder, the only one on PATH
        QTest::addColumn<QString>("stored"); // when accepted
        QTest::addColumn<QString>("message"); // the refusal, empty when accepted
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("blank") << "   " << "" << "";
        QTest::newRow("built-in, not on PATH") << " php " << "" << "";
        QTest::newRow("full path") << "%1/php-ok" << "%1/php-ok" << "";
        QTest::newRow("full path, trimmed") << "  %1/php-ok " << "%1/php-ok" << "";
        QTest::newRow("name on PATH") << "php-ok" << "php-ok" << "";
        QTest::newRow("name not on PATH")
            << "php-absent" << ""
            << "Programme php : « php-absent » est introuvable dans les dossiers du PATH. "
               "Indiquez le chemin complet du programme.";
        QTest::newRow("missing file") << "%1/absent" << ""
                                      << "Programme php : le fichier « %1/absent » n'existe pas.";
        QTest::newRow("not executable") << "%1/php-texte" << ""
                                        << "Programme php : « %1/php-texte » n'est pas un programme exécutable.";
        QTest::newRow("folder") << "%1/dossier" << ""
                                << "Programme php : « %1/dossier » n'est pas un programme exécutable.";
        QTest::newRow("relative path")
            << "bin/php" << ""
            << "Programme php : « bin/php » n'est pas un chemin complet (il doit commencer par « / »).";
        QTest::newRow("path with separators") << "%1/a|b;c/php" << "%1/a|b;c/php" << "";
    }
    void phpProgram()
    {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        // The folder is rebuilt for each row. php-ok and a|b;c/php get the owner-execute bit,
        // php-texte stays non-executable, and dossier is a folder, so each refusal row has a
        // matching file.
        const QString dir = test::sandboxRoot() + "/phpbin";
        QDir(dir).removeRecursively();
        QVERIFY(QDir().mkpath(dir + "/dossier"));
        QVERIFY(QDir().mkpath(dir + "/a|b;c"));
        for (const QString &name : {QString("php-ok"), QString("php-texte"), QString("a|b;c/php")})
            QVERIFY(test::writeFile(dir + "/" + name, "#!/bin/sh\nexit 0\n"));
        for (const QString &name : {QString("php-ok"), QString("a|b;c/php")})
            QVERIFY(QFile::setPermissions(dir + "/" + name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QByteArray path = qgetenv("PATH");
        // PATH is set to the private folder alone, so "php-ok" is found and "php-absent" and the
        // real php are not. The scope guard puts the old PATH back when the function returns,
        // including after a failed comparison.
        qputenv("PATH", QFile::encodeName(dir));
        const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });

        text = text.arg(dir);
        stored = stored.arg(dir);
        message = message.arg(dir);
        const std::optional<QString> problem = phpProgramProblem(text);
        QCOMPARE(problem.value_or(QString()), message);

        // Through the page's writing: a refusal writes nothing, not even the other fields.
        QVERIFY(SettingsStore::set("executable_php", "/avant/php"));
        QVERIFY(SettingsStore::set("apercu_lateral_orientation", "horizontale"));
        QVERIFY(SettingsStore::set("apercu_lateral_delai", "400"));
        PreviewValues v;
        v.phpProgram = text;
        v.orientation = Qt::Vertical;
        v.delay = 1500;
        QCOMPARE(writePreviewValues(v), problem);
        if (problem) {
            QCOMPARE(SettingsStore::get("executable_php"), QString("/avant/php"));
            QCOMPARE(SettingsStore::get("apercu_lateral_orientation"), QString("horizontale"));
            QCOMPARE(SettingsStore::get("apercu_lateral_delai"), QString("400"));
        } else {
            QCOMPARE(SettingsStore::get("executable_php"), stored);
            QCOMPARE(SettingsStore::get("apercu_lateral_orientation"), QString("verticale"));
            QCOMPARE(SettingsStore::get("apercu_lateral_delai"), QString("1500"));
            // An empty stored program reads back as the built-in "php".
            QCOMPARE(readPreviewValues().phpProgram, stored.isEmpty() ? QString("php") : stored);
        }
    }

    // Orientation is stored as "horizontale" or "verticale". Anything else, including nothing,
    // reads as horizontal. The delay is clamped to 50 to 10000: 10 reads as 50 and 99999 as 10000.
    // A delay that is not a number reads as the built-in 400.
    void previewValues_data()
    {
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QString>("delay");
        QTest::addColumn<int>("shownOrientation");
        QTest::addColumn<int>("shownDelay");
        QTest::newRow("nothing stored") << "" << "" << int(Qt::Horizontal) << 400;
        QTest::newRow("vertical") << "verticale" << "2000" << int(Qt::Vertical) << 2000;
        QTest::newRow("unknown, not a number") << "diagonale" << "vite" << int(Qt::Horizontal) << 400;
        QTest::newRow("too short") << "horizontale" << "10" << int(Qt::Horizontal) << 50;
        QTest::newRow("too long") << "verticale" << "99999" << int(Qt::Vertical) << 10000;
        QTest::newRow("bounds") << "verticale" << "50" << int(Qt::Vertical) << 50;
    }
    void previewValues()
    {
        QFETCH(QString, orientation);
        QFETCH(QString, delay);
        QFETCH(int, shownOrientation);
        QFETCH(int, shownDelay);
        QVERIFY(SettingsStore::set("apercu_lateral_orientation", orientation));
        QVERIFY(SettingsStore::set("apercu_lateral_delai", delay));
        const PreviewValues v = readPreviewValues();
        QCOMPARE(v.phpProgram, QString("php"));
        QCOMPARE(int(v.orientation), shownOrientation);
        QCOMPARE(v.delay, shownDelay);

        const PreviewValues builtIn = builtInPreviewValues();
        QCOMPARE(builtIn.phpProgram, QString("php"));
        QCOMPARE(builtIn.orientation, Qt::Horizontal);
        QCOMPARE(builtIn.delay, 400);
    }

    // A default-constructed PreviewValues writes a horizontal orientation and an empty program,
    // and its delay is clamped on writing as well as on reading: 10 is stored as 50 and 60000 as
    // 10000. Neither value is a refusal.
    void previewDelayKeptInBounds()
    {
        PreviewValues v;
        v.delay = 10;
        QCOMPARE(writePreviewValues(v), std::nullopt);
        QCOMPARE(SettingsStore::get("apercu_lateral_delai"), QString("50"));
        v.delay = 60000;
        QCOMPARE(writePreviewValues(v), std::nullopt);
        QCOMPARE(SettingsStore::get("apercu_lateral_delai"), QString("10000"));
        QCOMPARE(SettingsStore::get("apercu_lateral_orientation"), QString("horizontale"));
        QCOMPARE(SettingsStore::get("executable_php"), QString());
    }

    // Setting a style bit on one attribute must leave the others alone. Comment's style and colour
    // are read before and after Space becomes bold. The bits are set and cleared one at a time, so
    // adding and then removing italic leaves exactly the bold bit.
    void styleBitOnOneAttribute()
    {
        std::unique_ptr<QsciLexer> lexer(createEditorLexer(*colourLanguage("Asp"), true, nullptr));
        const ColourScheme &scheme = *colourSchemeForLanguage("Asp");
        const AttributeStyle comment = attributeStyle(lexer.get(), *findAttribute(scheme, "Comment"));
        QVERIFY(setStyleBit(lexer.get(), scheme, "Space", FontBold, true));
        QCOMPARE(attributeStyle(lexer.get(), *findAttribute(scheme, "Space")).fontStyle & FontBold, int(FontBold));
        const AttributeStyle after = attributeStyle(lexer.get(), *findAttribute(scheme, "Comment"));
        QCOMPARE(after.fontStyle, comment.fontStyle);
        QCOMPARE(after.foreground, comment.foreground);
        // Italic added then removed leaves bold.
        QVERIFY(setStyleBit(lexer.get(), scheme, "Space", FontItalic, true));
        QVERIFY(setStyleBit(lexer.get(), scheme, "Space", FontItalic, false));
        QCOMPARE(attributeStyle(lexer.get(), *findAttribute(scheme, "Space")).fontStyle, int(FontBold));
    }
};

TAVREL_TEST_MAIN(TestOptionsRules)
#include "tst_optionsrules.moc"
