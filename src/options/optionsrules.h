#pragma once
// What the options pages store and how their fields map to the stored values,
// kept apart from the widgets so that each rule is tested on its own.

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <Qt>

#include <optional>

namespace tavrel {
struct Setting;
}

namespace tavrel::options {

// Lists and tables of the pages, from :/data/options/options.json.
struct Association
{
    QString box;     // objectName of the check box
    QString caption;
    QList<QPair<QString, QString>> extensions; // extension (with the dot), content type
};
struct ModelKind
{
    QString item;      // item of `mtype`
    QString file;      // file name in modele/
    QString modelName; // the new-file kind whose built-in text is the default
};
struct OptionsData
{
    QStringList fontSizes;
    QStringList tabWidths;
    QStringList browserNames;
    QStringList defaultTabs;
    QStringList serverTypes;
    QList<ModelKind> models;
    QList<Association> associations;
};
const OptionsData &optionsData();

// --- Editeur ---------------------------------------------------------------
// The font size text after a change: above 100 gives "100", below 0 gives "0"
// (numeric comparison); anything else, a non-number included, stays.
QString clampFontSize(const QString &text);

struct EditorValues
{
    bool colouring = true;
    bool lineNumbers = true;
    QString fontSize = QStringLiteral("10");
    QString tabWidth = QStringLiteral("8");
    bool fullScreen = false;
    bool xpMenu = true;
    int tabType = 1; // 1 Classique, 2 Bouton, 3 Bouton plat
};
// From the store as the page shows it when the dialog opens.
EditorValues readEditorValues();
void writeEditorValues(const EditorValues &values);

// --- Navigateurs -------------------------------------------------------------
struct BrowserWarning
{
    int browser;    // 1 to 3
    bool nameMissing; // else the path is missing
    QString text;
    QString title;
};
// The warnings "Appliquer" shows, in order; paths[i] and names[i] belong to browser i + 1.
QList<BrowserWarning> browserWarnings(const QStringList &paths, const QStringList &names);
void writeBrowsers(const QStringList &paths, const QStringList &names);

// --- Onglets -----------------------------------------------------------------
// Moves row `row` by `delta` (-1 up, +1 down), wrapping around; returns the
// row's new index, or -1 (nothing moved) when `row` is not a row.
int moveRowWrapping(QStringList &rows, int row, int delta);
// Values "1", "2", … of Software/Tavrel/Onglet in list order; values beyond
// the list are removed.
bool writeTabOrder(const QStringList &rows);

// --- Associations --------------------------------------------------------------
inline const QString kProgramClass = QStringLiteral("Tavrel");
inline const QString kDesktopEntry = QStringLiteral("tavrel.desktop");
QString classKey(const QString &extension); // "SOFTWARE/CLASSES/.php"
// Whether the box's first extension is associated with the program.
bool isAssociated(const Association &association);
// Checked boxes: every extension gets the program class and its content type.
// Unchecked ones: the keys that name the program are deleted, others stay.
// The desktop's default applications follow.
bool applyAssociations(const QSet<QString> &checkedBoxes);
// The desktop MIME type of an extension; empty when the desktop has none.
QString mimeTypeOfExtension(const QString &extension);
// mimeapps.list text with `add` made defaults of tavrel.desktop and the
// program removed from the defaults of `remove` (other programs' entries and
// every other line stay).
QByteArray updateMimeApps(const QByteArray &text, const QStringList &add, const QStringList &remove);
QString mimeAppsPath();

// --- Modèles -----------------------------------------------------------------
QString modelFolder();
QString modelPath(const ModelKind &kind);
QString builtInModelText(const ModelKind &kind);
// The model file's text, or the built-in text when there is no file (or it
// cannot be read: error then holds the reason).
QString readModel(const ModelKind &kind, QString *error = nullptr);
bool saveModel(const ModelKind &kind, const QString &text, QString *error = nullptr);

// --- Serveur -----------------------------------------------------------------
struct ServerValues
{
    bool use = false;
    QString folder;
    QString address;
    QString type;
    QString stopCommand;
};
// As the page shows them: the address "http://127.0.0.1" when none is stored.
ServerValues readServerValues();
// In use: every value; else only UtilServeur = "0".
void writeServerValues(const ServerValues &values);

// --- Client FTP -----------------------------------------------------------------
struct FtpFields
{
    QString name;
    QString host;
    QString port = QStringLiteral("21");
    QString user;
    QString password;
    bool proxy = false;
    QString proxyHost;
    QString proxyPort = QStringLiteral("0");
};
// The fields for a name: the stored site, or empty fields with port 21 and proxy port 0.
FtpFields ftpFieldsFor(const QString &name);
// Checks and writes the site; on a refusal returns the French message and writes nothing.
std::optional<QString> applyFtpFields(FtpFields fields);
bool deleteFtpSite(const QString &name, QString *error = nullptr);

// --- Édition, Récupération, Adresses -----------------------------------------------
// A flag's value when nothing is stored ("Rétablir" shows it).
bool flagFallback(const Setting &setting);

// What an address field shows: the stored address, or the built-in one.
QString addressShown(const Setting &setting);
// What the store keeps for a field's text: empty (the built-in address) when
// the field is empty or holds the built-in address, else the trimmed text.
QString addressToStore(const Setting &setting, const QString &text);
// The French refusal for a text that is neither empty nor an http(s) address.
std::optional<QString> addressProblem(const QString &caption, const QString &text);

struct AddressField
{
    const Setting *setting;
    QString caption; // as in the refusal ("Adresse du manuel PHP")
    QString text;
};
// Checks every field first: on a refusal returns its message and writes nothing.
std::optional<QString> writeAddresses(const QList<AddressField> &fields);

// --- Aperçu ------------------------------------------------------------------
struct PreviewValues
{
    QString phpProgram;  // as the field shows it: "php" when nothing is stored
    Qt::Orientation orientation = Qt::Horizontal;
    int delay = 400;     // milliseconds, within the live preview's bounds
};
PreviewValues readPreviewValues();
// What "Rétablir" shows: the built-in values.
PreviewValues builtInPreviewValues();
// Empty, or the built-in "php", is kept as "nothing stored"; else the trimmed text.
QString phpProgramToStore(const QString &text);
// The French refusal for a php program that cannot be run: a relative path, a
// path that is missing or not an executable file, a name not found on PATH.
// Empty and the built-in name are always accepted.
std::optional<QString> phpProgramProblem(const QString &text);
// Checks first: on a refusal returns its message and writes nothing.
std::optional<QString> writePreviewValues(const PreviewValues &values);

} // namespace tavrel::options
