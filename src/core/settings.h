#pragma once
// Every setting the program reads from the store, declared once with its key,
// its type and its fallback. Values are read from the store at each use (never
// cached: another process or the options dialog may have changed them); a
// write through `Settings::write` also tells the parts that display the value.
//
// An absent or empty string reads as the fallback. Flags are "1"/"0"; a flag
// holding any other text reads as its fallback. Numbers are decimal text; text
// that is not a number reads as the fallback.

#include <QObject>
#include <QString>

#include <optional>

namespace tavrel {

enum class SettingType { String, Flag, Number };

struct Setting
{
    const char *key;
    SettingType type;
    const char *fallback; // what an empty value means; "" when nothing is implied
};

namespace setting {
// Display and editor (first-run values where the store gives them).
inline constexpr Setting syntaxColouring{"cc", SettingType::Flag, "1"};
inline constexpr Setting lineNumbers{"ligne", SettingType::Flag, "1"};
inline constexpr Setting fontSize{"ptaille", SettingType::Number, "10"};
inline constexpr Setting tabWidth{"tabulation", SettingType::Number, "8"};
inline constexpr Setting fullScreen{"pe", SettingType::Flag, "0"};
inline constexpr Setting menuStyle{"Tmenu", SettingType::String, "xp"};
inline constexpr Setting tabStyle{"typeonglet", SettingType::String, "1"};
inline constexpr Setting folding{"pliage", SettingType::Flag, "1"}; // fold margin
// Window layout, written at exit.
inline constexpr Setting maximised{"max", SettingType::Flag, ""};
inline constexpr Setting windowWidth{"largeur", SettingType::Number, ""};
inline constexpr Setting windowHeight{"hauteur", SettingType::Number, ""};
inline constexpr Setting sidePanel{"menu", SettingType::Flag, ""};
inline constexpr Setting mainToolbar{"BarreOutils", SettingType::Flag, ""};
inline constexpr Setting editToolbar{"BarreOutilsE", SettingType::Flag, ""};
inline constexpr Setting tagToolbar{"BarreOutilsC", SettingType::Flag, ""};
inline constexpr Setting statusBar{"BarreOutilsS", SettingType::Flag, ""};
inline constexpr Setting explorerFolder{"repertoire", SettingType::String, ""};
inline constexpr Setting explorerFilter{"filtre", SettingType::Number, "19"}; // "1" … "20"; anything else is 19
// Start-up.
inline constexpr Setting handOver{"instance", SettingType::String, ""};
inline constexpr Setting programFolder{"rep", SettingType::String, ""};
// Preview and browsers.
inline constexpr Setting browser1{"nav1", SettingType::String, ""};
inline constexpr Setting browser2{"nav2", SettingType::String, ""};
inline constexpr Setting browser3{"nav3", SettingType::String, ""};
inline constexpr Setting browserName1{"nomnav1", SettingType::String, ""};
inline constexpr Setting browserName2{"nomnav2", SettingType::String, ""};
inline constexpr Setting browserName3{"nomnav3", SettingType::String, ""};
inline constexpr Setting useLocalServer{"UtilServeur", SettingType::Flag, "0"};
inline constexpr Setting serverAddress{"a_serveur", SettingType::String, ""};
inline constexpr Setting serverFolder{"c_serveur", SettingType::String, ""};
inline constexpr Setting serverType{"t_serveur", SettingType::String, ""};
inline constexpr Setting serverRunning{"LServeur", SettingType::Flag, ""};
inline constexpr Setting helpAddress{"adresse_aide", SettingType::String, ""};
inline constexpr Setting serverStopCommand{"arret_serveur", SettingType::String, ""};
// The php program that runs PHP pages for the preview when no server is set.
inline constexpr Setting phpExecutable{"executable_php", SettingType::String, "php"};
// Live preview beside the editor: "horizontale" or "verticale", the splitter's
// sizes ("600,400"), and the pause after the last change before a refresh.
inline constexpr Setting sidePreview{"apercu_lateral", SettingType::Flag, "0"};
inline constexpr Setting sidePreviewOrientation{"apercu_lateral_orientation", SettingType::String, "horizontale"};
inline constexpr Setting sidePreviewSizes{"apercu_lateral_tailles", SettingType::String, ""};
inline constexpr Setting sidePreviewDelay{"apercu_lateral_delai", SettingType::Number, "400"};
// Seconds a hidden preview keeps its renderer process before it is discarded; 0: never.
inline constexpr Setting previewDiscardSeconds{"apercu_abandon_secondes", SettingType::Number, "60"};
inline constexpr Setting scriptsAddress{"adresse_scripts", SettingType::String, "https://tavrel.example/scripts.php"};
inline constexpr Setting siteAddress{"adresse_site", SettingType::String, "https://tavrel.example/"};
// Update check: the version file, and the page that offers the newer version.
inline constexpr Setting versionAddress{"adresse_version", SettingType::String, "https://tavrel.example/tv.txt"};
inline constexpr Setting installerAddress{"adresse_installateur", SettingType::String, "https://tavrel.example/telechargement.php"};
// Object lists: the host of the PHP manual that the function lookup asks.
inline constexpr Setting phpManualAddress{"adresse_php", SettingType::String, "https://www.php.net"};
// Never losing work: recovery files, change detection, session restore.
inline constexpr Setting recovery{"Recuperation", SettingType::Flag, "1"};
inline constexpr Setting watchFiles{"SurveillerFichiers", SettingType::Flag, "1"};
inline constexpr Setting restoreSession{"RestaurerSession", SettingType::Flag, "0"};
// Typing aids: completion lists and closing tags added after ">".
inline constexpr Setting completion{"completion", SettingType::Flag, "1"};
inline constexpr Setting closeTags{"fermeturebalises", SettingType::Flag, "1"};
// Abbreviations: Tab expands them (Ctrl+E always does); the language and
// character set of the page that "!" writes.
inline constexpr Setting abbreviationsOnTab{"abreviations_tab", SettingType::Flag, "1"};
inline constexpr Setting abbreviationsLanguage{"abreviations_langue", SettingType::String, "fr"};
inline constexpr Setting abbreviationsEncoding{"abreviations_encodage", SettingType::String, "UTF-8"};
// Page checks with HTML Tidy: on each save (off unless asked), and the last
// choices of the cleaning dialog.
inline constexpr Setting validateOnSave{"validation_enregistrement", SettingType::Flag, "0"};
inline constexpr Setting cleanupIndent{"nettoyage_indentation", SettingType::Flag, "1"};
inline constexpr Setting cleanupWrap{"nettoyage_coupure", SettingType::Flag, "0"};
inline constexpr Setting cleanupWrapColumn{"nettoyage_colonne", SettingType::Number, "80"};
inline constexpr Setting cleanupUpperCase{"nettoyage_majuscules", SettingType::Flag, "0"};
inline constexpr Setting cleanupXhtml{"nettoyage_xhtml", SettingType::Flag, "0"};
inline constexpr Setting cleanupKeepEncoding{"nettoyage_encodage", SettingType::Flag, "1"};
// Spell checking: on or off, the language of pages without a lang attribute
// (a Hunspell dictionary name such as "fr_FR"; empty: French when installed),
// and whether the text of comments is checked.
inline constexpr Setting spelling{"orthographe", SettingType::Flag, "1"};
inline constexpr Setting spellingLanguage{"orthographe_langue", SettingType::String, ""};
inline constexpr Setting spellingComments{"orthographe_commentaires", SettingType::Flag, "0"};
// Language servers: on or off, and the user's own table (compact JSON, the
// built-in table's format; empty: the built-in one).
inline constexpr Setting languageServersOn{"serveurs_langage_actifs", SettingType::Flag, "1"};
inline constexpr Setting languageServers{"serveurs_langage", SettingType::String, ""};
// Find in files: the fields of the last search and the last folders searched
// (one key each, most recent first, so that any character of a path is kept).
inline constexpr Setting findInFilesFilter{"rechfichiers_filtre", SettingType::String, "*"};
inline constexpr Setting findInFilesMatchCase{"rechfichiers_casse", SettingType::Flag, "0"};
inline constexpr Setting findInFilesWholeWord{"rechfichiers_motentier", SettingType::Flag, "0"};
inline constexpr Setting findInFilesRegex{"rechfichiers_expression", SettingType::Flag, "0"};
inline constexpr Setting findInFilesSubfolders{"rechfichiers_sousdossiers", SettingType::Flag, "1"};
inline constexpr Setting findInFilesFolders[]{
    {"rechfichiers_dossier1", SettingType::String, ""}, {"rechfichiers_dossier2", SettingType::String, ""},
    {"rechfichiers_dossier3", SettingType::String, ""}, {"rechfichiers_dossier4", SettingType::String, ""},
    {"rechfichiers_dossier5", SettingType::String, ""}, {"rechfichiers_dossier6", SettingType::String, ""},
    {"rechfichiers_dossier7", SettingType::String, ""}, {"rechfichiers_dossier8", SettingType::String, ""},
    {"rechfichiers_dossier9", SettingType::String, ""}, {"rechfichiers_dossier10", SettingType::String, ""}};
} // namespace setting

class Settings : public QObject
{
    Q_OBJECT
public:
    // The one notifier; parts that show a setting connect to `changed`.
    static Settings &instance();

    // The raw text under the settings key (empty when absent).
    static QString raw(const Setting &s);
    // The text, or the fallback when empty.
    static QString text(const Setting &s);
    // A flag: "1" true, "0" false, anything else the fallback (false when none).
    static bool flag(const Setting &s);
    // A number: decimal text without sign, else the fallback (0 when none).
    static int number(const Setting &s);
    // Decimal text without sign, or nothing (a layout value never written).
    static std::optional<int> numberIfSet(const Setting &s);

    static bool write(const Setting &s, const QString &value);
    static bool writeFlag(const Setting &s, bool on) { return write(s, on ? QStringLiteral("1") : QStringLiteral("0")); }
    static bool writeNumber(const Setting &s, int n) { return write(s, QString::number(n)); }

signals:
    void changed(const QString &key);

private:
    Settings() = default;
};

} // namespace tavrel
