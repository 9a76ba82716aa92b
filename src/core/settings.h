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
inline constexpr Setting cc{"cc", SettingType::Flag, "1"};
inline constexpr Setting ligne{"ligne", SettingType::Flag, "1"};
inline constexpr Setting ptaille{"ptaille", SettingType::Number, "10"};
inline constexpr Setting tabulation{"tabulation", SettingType::Number, "8"};
inline constexpr Setting pe{"pe", SettingType::Flag, "0"};
inline constexpr Setting Tmenu{"Tmenu", SettingType::String, "xp"};
inline constexpr Setting typeonglet{"typeonglet", SettingType::String, "1"};
inline constexpr Setting pliage{"pliage", SettingType::Flag, "1"}; // fold margin
// Window layout, written at exit.
inline constexpr Setting max{"max", SettingType::Flag, ""};
inline constexpr Setting largeur{"largeur", SettingType::Number, ""};
inline constexpr Setting hauteur{"hauteur", SettingType::Number, ""};
inline constexpr Setting menu{"menu", SettingType::Flag, ""};
inline constexpr Setting BarreOutils{"BarreOutils", SettingType::Flag, ""};
inline constexpr Setting BarreOutilsE{"BarreOutilsE", SettingType::Flag, ""};
inline constexpr Setting BarreOutilsC{"BarreOutilsC", SettingType::Flag, ""};
inline constexpr Setting BarreOutilsS{"BarreOutilsS", SettingType::Flag, ""};
inline constexpr Setting repertoire{"repertoire", SettingType::String, ""};
inline constexpr Setting filtre{"filtre", SettingType::Number, "19"}; // "1" … "20"; anything else is 19
// Start-up.
inline constexpr Setting instance{"instance", SettingType::String, ""};
inline constexpr Setting rep{"rep", SettingType::String, ""};
// Preview and browsers.
inline constexpr Setting nav1{"nav1", SettingType::String, ""};
inline constexpr Setting nav2{"nav2", SettingType::String, ""};
inline constexpr Setting nav3{"nav3", SettingType::String, ""};
inline constexpr Setting nomnav1{"nomnav1", SettingType::String, ""};
inline constexpr Setting nomnav2{"nomnav2", SettingType::String, ""};
inline constexpr Setting nomnav3{"nomnav3", SettingType::String, ""};
inline constexpr Setting UtilServeur{"UtilServeur", SettingType::Flag, "0"};
inline constexpr Setting a_serveur{"a_serveur", SettingType::String, ""};
inline constexpr Setting c_serveur{"c_serveur", SettingType::String, ""};
inline constexpr Setting t_serveur{"t_serveur", SettingType::String, ""};
inline constexpr Setting LServeur{"LServeur", SettingType::Flag, ""};
inline constexpr Setting adresse_aide{"adresse_aide", SettingType::String, ""};
inline constexpr Setting arret_serveur{"arret_serveur", SettingType::String, ""};
// The php program that runs PHP pages for the preview when no server is set.
inline constexpr Setting executable_php{"executable_php", SettingType::String, "php"};
// Live preview beside the editor: "horizontale" or "verticale", the splitter's
// sizes ("600,400"), and the pause after the last change before a refresh.
inline constexpr Setting apercu_lateral{"apercu_lateral", SettingType::Flag, "0"};
inline constexpr Setting apercu_lateral_orientation{"apercu_lateral_orientation", SettingType::String, "horizontale"};
inline constexpr Setting apercu_lateral_tailles{"apercu_lateral_tailles", SettingType::String, ""};
inline constexpr Setting apercu_lateral_delai{"apercu_lateral_delai", SettingType::Number, "400"};
// Seconds a hidden preview keeps its renderer process before it is discarded; 0: never.
inline constexpr Setting apercu_abandon_secondes{"apercu_abandon_secondes", SettingType::Number, "60"};
inline constexpr Setting adresse_scripts{"adresse_scripts", SettingType::String, "https://tavrel.example/scripts.php"};
inline constexpr Setting adresse_site{"adresse_site", SettingType::String, "https://tavrel.example/"};
// Update check: the version file, and the page that offers the newer version.
inline constexpr Setting adresse_version{"adresse_version", SettingType::String, "https://tavrel.example/tv.txt"};
inline constexpr Setting adresse_installateur{"adresse_installateur", SettingType::String, "https://tavrel.example/telechargement.php"};
// Object lists: the host of the PHP manual that the function lookup asks.
inline constexpr Setting adresse_php{"adresse_php", SettingType::String, "https://www.php.net"};
// Never losing work: recovery files, change detection, session restore.
inline constexpr Setting Recuperation{"Recuperation", SettingType::Flag, "1"};
inline constexpr Setting SurveillerFichiers{"SurveillerFichiers", SettingType::Flag, "1"};
inline constexpr Setting RestaurerSession{"RestaurerSession", SettingType::Flag, "0"};
// Typing aids: completion lists and closing tags added after ">".
inline constexpr Setting completion{"completion", SettingType::Flag, "1"};
inline constexpr Setting fermeturebalises{"fermeturebalises", SettingType::Flag, "1"};
// Abbreviations: Tab expands them (Ctrl+E always does); the language and
// character set of the page that "!" writes.
inline constexpr Setting abreviations_tab{"abreviations_tab", SettingType::Flag, "1"};
inline constexpr Setting abreviations_langue{"abreviations_langue", SettingType::String, "fr"};
inline constexpr Setting abreviations_encodage{"abreviations_encodage", SettingType::String, "UTF-8"};
// Page checks with HTML Tidy: on each save (off unless asked), and the last
// choices of the cleaning dialog.
inline constexpr Setting validation_enregistrement{"validation_enregistrement", SettingType::Flag, "0"};
inline constexpr Setting nettoyage_indentation{"nettoyage_indentation", SettingType::Flag, "1"};
inline constexpr Setting nettoyage_coupure{"nettoyage_coupure", SettingType::Flag, "0"};
inline constexpr Setting nettoyage_colonne{"nettoyage_colonne", SettingType::Number, "80"};
inline constexpr Setting nettoyage_majuscules{"nettoyage_majuscules", SettingType::Flag, "0"};
inline constexpr Setting nettoyage_xhtml{"nettoyage_xhtml", SettingType::Flag, "0"};
inline constexpr Setting nettoyage_encodage{"nettoyage_encodage", SettingType::Flag, "1"};
// Spell checking: on or off, the language of pages without a lang attribute
// (a Hunspell dictionary name such as "fr_FR"; empty: French when installed),
// and whether the text of comments is checked.
inline constexpr Setting orthographe{"orthographe", SettingType::Flag, "1"};
inline constexpr Setting orthographe_langue{"orthographe_langue", SettingType::String, ""};
inline constexpr Setting orthographe_commentaires{"orthographe_commentaires", SettingType::Flag, "0"};
// Language servers: on or off, and the user's own table (compact JSON, the
// built-in table's format; empty: the built-in one).
inline constexpr Setting serveurs_langage_actifs{"serveurs_langage_actifs", SettingType::Flag, "1"};
inline constexpr Setting serveurs_langage{"serveurs_langage", SettingType::String, ""};
// Find in files: the fields of the last search and the last folders searched
// (one key each, most recent first, so that any character of a path is kept).
inline constexpr Setting rechfichiers_filtre{"rechfichiers_filtre", SettingType::String, "*"};
inline constexpr Setting rechfichiers_casse{"rechfichiers_casse", SettingType::Flag, "0"};
inline constexpr Setting rechfichiers_motentier{"rechfichiers_motentier", SettingType::Flag, "0"};
inline constexpr Setting rechfichiers_expression{"rechfichiers_expression", SettingType::Flag, "0"};
inline constexpr Setting rechfichiers_sousdossiers{"rechfichiers_sousdossiers", SettingType::Flag, "1"};
inline constexpr Setting rechfichiers_dossiers[]{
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
