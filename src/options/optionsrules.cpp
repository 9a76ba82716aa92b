/*
 * Supplies the logic behind the options dialog's pages that involves no widgets: the built-in
 * choice lists read once from a JSON resource, conversion between stored settings and page values,
 * checks on typed input (font size, ports, web addresses, the php program) and the writes
 * themselves. Most values go through Settings::write, while the tab order and file associations go
 * through SettingsStore transactions. Associations also edit the user's mimeapps.list, models are
 * files in a per-user data folder that fall back to built-in text, and FTP sites live in an ini
 * file. The dialog reads a page's values when it is shown and calls the matching write or apply
 * function from that page's buttons.
 */
#include "options/optionsrules.h"

#include "core/statefile.h"
#include "core/settings.h"
#include "core/settingsstore.h"
#include "documents/documentfile.h"
#include "documents/filekinds.h"
#include "livepreview/liverules.h"
#include "network/ftpsites.h"
#include "network/webimportrules.h"
#include "platform/filewrite.h"
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include "core/builtindata.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tavrel::options {

namespace {

QStringList strings(const QJsonValue &v) { return jsonStrings(v); }

// A key missing from the JSON yields an empty array, so the matching list in OptionsData stays
// empty rather than failing.
OptionsData readOptionsData()
{
    const QJsonObject root = builtInJson(QStringLiteral(":/data/options/options.json"));
    OptionsData d;
    d.fontSizes = strings(root.value(QStringLiteral("fontSizes")));
    d.tabWidths = strings(root.value(QStringLiteral("tabWidths")));
    d.browserNames = strings(root.value(QStringLiteral("browserNames")));
    d.defaultTabs = strings(root.value(QStringLiteral("defaultTabs")));
    d.serverTypes = strings(root.value(QStringLiteral("serverTypes")));
    for (const QJsonValue &m : root.value(QStringLiteral("models")).toArray()) {
        const QJsonObject o = m.toObject();
        // Each model entry gives, in order, the item caption, the file name under the model folder
        // and the model name used to find built-in text.
        d.models.append({o.value(QStringLiteral("item")).toString(), o.value(QStringLiteral("file")).toString(),
                         o.value(QStringLiteral("model")).toString()});
    }
    for (const QJsonValue &a : root.value(QStringLiteral("associations")).toArray()) {
        const QJsonObject o = a.toObject();
        Association assoc{o.value(QStringLiteral("box")).toString(), o.value(QStringLiteral("caption")).toString(), {}};
        for (const QJsonValue &e : o.value(QStringLiteral("extensions")).toArray()) {
            const QStringList pair = strings(e);
            // Each extension is a two-string array of extension and content type; value() returns
            // an empty string for a missing element, so a short pair still gives an entry.
            assoc.extensions.append({pair.value(0), pair.value(1)});
        }
        d.associations.append(assoc);
    }
    return d;
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Accepts a trimmed integer from lowest to 65535: with lowest 1, " 21 " gives 21, while "0",
// "70000" and "abc" give nullopt.
std::optional<int> portNumber(const QString &text, int lowest)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < lowest || n > 65535)
        return std::nullopt;
    return n;
}

} // namespace

const OptionsData &optionsData()
{
    // Built on the first call and shared by all later calls; C++ makes this static initialisation
    // run once even across threads.
    static const OptionsData data = readOptionsData();
    return data;
}

// --- Editeur -------------------------------------------------------------------

QString clampFontSize(const QString &text)
{
    // Clamps to 0..100 but otherwise returns the text as typed: "150" gives "100", "-5" gives "0"
    // and "abc" comes back unchanged for the caller to handle.
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok) {
        // Digits too many for a number are still above 100.
        const QString t = text.trimmed();
        // Only a plain signed digit string reaches the clamp here, e.g. "99999999999999999999"
        // overflows toLongLong and becomes "100".
        static const QRegularExpression digits(QStringLiteral("^[+-]?\\d+$"));
        if (!digits.match(t).hasMatch())
            return text;
        return t.startsWith(QLatin1Char('-')) ? QStringLiteral("0") : QStringLiteral("100");
    }
    if (n > 100)
        return QStringLiteral("100");
    if (n < 0)
        return QStringLiteral("0");
    // The untrimmed text is returned, so " 12 " stays " 12 ".
    return text;
}

EditorValues readEditorValues()
{
    EditorValues v;
    // Colouring and line numbers count as on unless the stored value is exactly "0", while full
    // screen counts as on only for exactly "1"; an empty value is therefore on for the first two
    // and off for the third.
    v.colouring = Settings::raw(setting::syntaxColouring) != QLatin1String("0");
    v.lineNumbers = Settings::raw(setting::lineNumbers) != QLatin1String("0");
    v.fontSize = Settings::text(setting::fontSize);
    v.tabWidth = Settings::text(setting::tabWidth);
    v.fullScreen = Settings::raw(setting::fullScreen) == QLatin1String("1");
    v.xpMenu = Settings::raw(setting::menuStyle) != QLatin1String("std");
    const QString type = Settings::raw(setting::tabStyle);
    // "2" and "3" are kept; any other value, empty included, becomes style 1.
    v.tabType = type == QLatin1String("2") ? 2 : type == QLatin1String("3") ? 3 : 1;
    return v;
}

void writeEditorValues(const EditorValues &v)
{
    // Values are written in the forms readEditorValues expects: flags as "1" or "0", the menu
    // style as "xp" or "std" and the tab style as its number.
    Settings::write(setting::fontSize, v.fontSize);
    Settings::write(setting::tabWidth, v.tabWidth);
    Settings::write(setting::syntaxColouring, flagText(v.colouring));
    Settings::write(setting::lineNumbers, flagText(v.lineNumbers));
    Settings::write(setting::fullScreen, flagText(v.fullScreen));
    Settings::write(setting::menuStyle, v.xpMenu ? QStringLiteral("xp") : QStringLiteral("std"));
    Settings::write(setting::tabStyle, QString::number(v.tabType));
}

// --- Navigateurs -------------------------------------------------------------------

QList<BrowserWarning> browserWarnings(const QStringList &paths, const QStringList &names)
{
    QList<BrowserWarning> warnings;
    // Checks the three browser slots; value() yields an empty string for a missing entry, so short
    // lists are fine. A slot with both path and name, or neither, gives no warning. For example, a
    // path without a name in slot 2 gives {2, true, "... navigateur 2", ...}.
    for (int i = 0; i < 3; ++i) {
        const bool path = !paths.value(i).isEmpty();
        const bool name = !names.value(i).isEmpty();
        const QString n = QString::number(i + 1);
        if (path && !name)
            warnings.append({i + 1, true, QStringLiteral("Veuillez choisir le nom du navigateur ") + n,
                             QStringLiteral("Nom du navigateur")});
        else if (name && !path)
            warnings.append({i + 1, false, QStringLiteral("Veuillez entrer le chemin du navigateur ") + n,
                             QStringLiteral("Chemin du navigateur")});
    }
    return warnings;
}

void writeBrowsers(const QStringList &paths, const QStringList &names)
{
    // Path and name keys are parallel arrays; a missing list entry is written as an empty string,
    // which clears that slot.
    const Setting *pathKeys[] = {&setting::browser1, &setting::browser2, &setting::browser3};
    const Setting *nameKeys[] = {&setting::browserName1, &setting::browserName2, &setting::browserName3};
    for (int i = 0; i < 3; ++i) {
        Settings::write(*pathKeys[i], paths.value(i));
        Settings::write(*nameKeys[i], names.value(i));
    }
}

// --- Onglets ---------------------------------------------------------------------

int moveRowWrapping(QStringList &rows, int row, int delta)
{
    // Returns -1 for a row outside the list, otherwise the row's new index.
    if (row < 0 || row >= rows.size() || rows.isEmpty())
        return -1;
    const int n = int(rows.size());
    // The double modulo keeps the target in range for negative deltas: row 0, delta -1 and 4 rows
    // give ((-1 % 4) + 4) % 4 = 3, and row 3 with delta +1 gives 0.
    const int target = ((row + delta) % n + n) % n;
    // Wrapping moves the row to the other end; the rest keep their order.
    rows.move(row, target);
    return target;
}

bool writeTabOrder(const QStringList &rows)
{
    // The order is stored as values "1".."n" under the Onglet key, one per row in list order.
    const QString key = SettingsStore::kKey + QStringLiteral("/Onglet");
    return SettingsStore::transact([&](SettingsEdit &edit) {
        for (int i = 0; i < rows.size(); ++i)
            edit.writeString(key, QString::number(i + 1), rows.at(i));
        // Numbered values beyond the list up to 14 are deleted so that a shorter list leaves no
        // stale entries, e.g. 10 rows remove 11 to 14 if present; the result is whether the
        // transaction succeeded.
        for (int n = int(rows.size()) + 1; n <= 14; ++n)
            if (edit.valueExists(key, QString::number(n)))
                edit.deleteValue(key, QString::number(n));
    });
}

// --- Associations ------------------------------------------------------------------

QString classKey(const QString &extension)
{
    // An extension such as ".txt" gives "SOFTWARE/CLASSES/.txt".
    return QStringLiteral("SOFTWARE/CLASSES/") + extension;
}

bool isAssociated(const Association &association)
{
    // Only the first extension is checked to decide whether the whole box counts as associated; a
    // box with no extensions never does.
    if (association.extensions.isEmpty())
        return false;
    return SettingsStore::readString(classKey(association.extensions.first().first), QString()) == kProgramClass;
}

QString mimeTypeOfExtension(const QString &extension)
{
    static QMimeDatabase db;
    // The "x" prefix forms a file name so the lookup goes by name alone and needs no file on disk.
    // An unknown extension gives the default type, reported here as an empty string so no MIME
    // entry is written for it.
    const QMimeType type = db.mimeTypeForFile(QStringLiteral("x") + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return QString();
    return type.name();
}

QString mimeAppsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
}

QByteArray updateMimeApps(const QByteArray &text, const QStringList &add, const QStringList &remove)
{
    static const QByteArray kSection = "[Default Applications]";
    QList<QByteArray> lines = text.split('\n');
    // Drops the empty piece left by a final newline so the join does not double it; the newline is
    // added back at the end.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    QStringList toAdd = add;
    int sectionStart = -1;
    int sectionEnd = int(lines.size());
    // Finds the first [Default Applications] header and ends the section at the next header after
    // it, or at the end of the text; headers before it are passed over.
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray t = lines.at(i).trimmed();
        if (t.startsWith('[')) {
            if (sectionStart >= 0) {
                sectionEnd = i;
                break;
            }
            if (t == kSection)
                sectionStart = i;
        }
    }
    if (sectionStart >= 0) {
        for (int i = sectionStart + 1; i < sectionEnd; ++i) {
            const QByteArray line = lines.at(i);
            const int eq = line.indexOf('=');
            // Lines without '=' and comment lines are left as they are.
            if (eq < 0 || line.trimmed().startsWith('#'))
                continue;
            const QString mime = QString::fromUtf8(line.left(eq).trimmed());
            QStringList apps = QString::fromUtf8(line.mid(eq + 1).trimmed()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            // A type being added gets the program's entry moved to the front, e.g.
            // "text/html=other.desktop;" becomes "text/html=<entry>;other.desktop;", and is taken
            // out of toAdd so it is not appended again.
            if (toAdd.contains(mime)) {
                apps.removeAll(kDesktopEntry);
                apps.prepend(kDesktopEntry);
                toAdd.removeAll(mime);
            } else if (remove.contains(mime) && apps.contains(kDesktopEntry)) {
                apps.removeAll(kDesktopEntry);
            } else {
                // Lines for types in neither list, or without the program's entry, are kept byte
                // for byte.
                continue;
            }
            // A line whose list becomes empty is removed, and i and sectionEnd step back so the
            // loop does not skip the next line or run past the section.
            if (apps.isEmpty()) {
                lines.removeAt(i);
                --i;
                --sectionEnd;
            } else {
                // Rewritten lines always end with ';' after the last application.
                lines[i] = (mime + QLatin1Char('=') + apps.join(QLatin1Char(';')) + QLatin1Char(';')).toUtf8();
            }
        }
    }
    // Whatever is left in toAdd had no line yet and is appended, creating the section at the end
    // of the file when there is none.
    if (!toAdd.isEmpty()) {
        if (sectionStart < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QByteArray());
            lines.append(kSection);
            sectionStart = int(lines.size()) - 1;
            sectionEnd = int(lines.size());
        }
        // After the section's last entry, before the blank lines that end it.
        int at = sectionEnd;
        // Steps back over trailing blank lines so the new entries sit with the section's existing
        // entries rather than after the gap.
        while (at > sectionStart + 1 && lines.at(at - 1).trimmed().isEmpty())
            --at;
        for (const QString &mime : toAdd)
            lines.insert(at++, (mime + QLatin1Char('=') + kDesktopEntry + QLatin1Char(';')).toUtf8());
    }
    QByteArray out = lines.join('\n');
    // An empty result stays empty instead of becoming a lone newline.
    if (!out.isEmpty())
        out += '\n';
    return out;
}

bool applyAssociations(const QSet<QString> &checkedBoxes)
{
    QStringList addMime;
    QStringList removeMime;
    // In one transaction, a checked box writes each extension's class key with the program class
    // and content type; an unchecked box deletes the key only when it still names the program, so
    // keys pointing at other programs are left alone.
    const bool stored = SettingsStore::transact([&](SettingsEdit &edit) {
        for (const Association &a : optionsData().associations) {
            const bool on = checkedBoxes.contains(a.box);
            for (const auto &[extension, contentType] : a.extensions) {
                const QString key = classKey(extension);
                const QString mime = mimeTypeOfExtension(extension);
                if (on) {
                    edit.writeString(key, QString(), kProgramClass);
                    edit.writeString(key, QStringLiteral("Content Type"), contentType);
                    if (!mime.isEmpty())
                        addMime << mime;
                } else {
                    if (edit.readString(key, QString()) == kProgramClass)
                        edit.deleteKey(key);
                    if (!mime.isEmpty())
                        removeMime << mime;
                }
            }
        }
    });
    // A type shared with a checked box stays the program's.
    for (const QString &m : std::as_const(addMime))
        removeMime.removeAll(m);
    // Duplicates come from several extensions mapping to the same MIME type.
    addMime.removeDuplicates();
    removeMime.removeDuplicates();

    const QString path = mimeAppsPath();
    const StateFileRead read = readStateFile(path);
    if (read.status == StateFileRead::Refused)
        return false; // never overwrite what could not be read
    const QByteArray before = read.bytes;
    const QByteArray after = updateMimeApps(before, addMime, removeMime);
    // An unchanged file is not rewritten, and the result is then just whether the settings
    // transaction succeeded.
    if (after == before)
        return stored;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // canonicalFilePath is empty when the file does not exist yet; otherwise it resolves links so
    // their target is written. The function returns true only when both the file write and the
    // transaction succeeded.
    return writeFileKeepingIdentity(QFileInfo(path).canonicalFilePath().isEmpty() ? path
                                                                                   : QFileInfo(path).canonicalFilePath(),
                                    after)
               .ok
           && stored;
}

// --- Modèles ---------------------------------------------------------------------

QString modelFolder()
{
    // GenericDataLocation is, for example, ~/.local/share on Linux.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavrel/modele");
}

QString modelPath(const ModelKind &kind)
{
    return modelFolder() + QLatin1Char('/') + kind.file;
}

QString builtInModelText(const ModelKind &kind)
{
    // Gives an empty string when no built-in document kind has this model name.
    const NewDocumentKind *k = newDocumentKindByModel(kind.modelName);
    return k ? k->initialText : QString();
}

QString readModel(const ModelKind &kind, QString *error)
{
    const QString path = modelPath(kind);
    // A missing file is not an error: the built-in text is used and error stays untouched, whereas
    // a failed read sets error and still falls back.
    if (!QFileInfo(path).isFile())
        return builtInModelText(kind);
    const LoadResult r = loadTextFile(path);
    if (r.status != LoadResult::Ok) {
        if (error)
            *error = r.error;
        return builtInModelText(kind);
    }
    QString text = QString::fromUtf8(r.utf8);
    // CRLF must be replaced before lone CR, or each CRLF would turn into two newlines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

bool saveModel(const ModelKind &kind, const QString &text, QString *error)
{
    QDir().mkpath(modelFolder());
    const QString path = modelPath(kind);
    // A model already on disk keeps its encoding and line ends.
    TextFormat format;
    if (QFileInfo(path).isFile()) {
        const LoadResult r = loadTextFile(path);
        if (r.status == LoadResult::Ok)
            format = r.format;
    }
    const QByteArray utf8 = adaptLineBreaks(text, format.lineEnd).toUtf8();
    SaveResult r = saveTextFile(path, utf8, format);
    // When the text cannot be encoded in the file's encoding, the save is retried with only the
    // encoding switched to UTF-8, keeping the line ends.
    if (r.status == SaveResult::Unencodable) {
        format.encoding = TextEncoding::Utf8;
        r = saveTextFile(path, utf8, format);
    }
    if (r.status != SaveResult::Ok && error)
        *error = r.error;
    return r.status == SaveResult::Ok;
}

// --- Serveur ---------------------------------------------------------------------

ServerValues readServerValues()
{
    ServerValues v;
    v.use = Settings::raw(setting::useLocalServer) == QLatin1String("1");
    v.folder = Settings::raw(setting::serverFolder);
    v.address = Settings::raw(setting::serverAddress);
    // An empty stored address is shown as the loopback address.
    if (v.address.isEmpty())
        v.address = QStringLiteral("http://127.0.0.1");
    v.type = Settings::raw(setting::serverType);
    v.stopCommand = Settings::raw(setting::serverStopCommand);
    return v;
}

void writeServerValues(const ServerValues &v)
{
    // Turning the server off writes only the flag, so the stored folder, address, type and stop
    // command come back when it is turned on again.
    if (!v.use) {
        Settings::write(setting::useLocalServer, QStringLiteral("0"));
        return;
    }
    Settings::write(setting::useLocalServer, QStringLiteral("1"));
    Settings::write(setting::serverFolder, v.folder);
    Settings::write(setting::serverAddress, v.address);
    Settings::write(setting::serverType, v.type);
    Settings::write(setting::serverStopCommand, v.stopCommand);
}

// --- Client FTP ---------------------------------------------------------------------

FtpFields ftpFieldsFor(const QString &name)
{
    FtpFields f;
    f.name = name;
    // An unknown site gives fields holding only the name, with every other field empty.
    if (const std::optional<FtpSite> site = readSite(name)) {
        f.host = site->host;
        f.port = QString::number(site->port);
        f.user = site->user;
        f.password = site->password;
        f.proxy = site->proxy;
        f.proxyHost = site->proxyHost;
        f.proxyPort = QString::number(site->proxyPort);
    }
    return f;
}

std::optional<QString> applyFtpFields(FtpFields f)
{
    // Checks run in order and return the first message; nullopt means the site was written. The
    // main port must be from 1 to 65535, while an empty proxy port is taken as 0.
    const QString name = f.name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Veuillez entrer le nom du site.");
    if (name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']')))
        return QStringLiteral("Le nom du site ne peut pas contenir les caractères [ et ].");
    const std::optional<int> port = portNumber(f.port, 1);
    if (!port)
        return QStringLiteral("Le port doit être un nombre entre 1 et 65535.");
    if (f.proxyPort.trimmed().isEmpty())
        f.proxyPort = QStringLiteral("0");
    const std::optional<int> proxyPort = portNumber(f.proxyPort, 0);
    if (!proxyPort)
        return QStringLiteral("Le port du proxy doit être un nombre entre 0 et 65535.");
    FtpSite site;
    site.name = name;
    site.host = f.host;
    site.port = *port;
    site.user = f.user;
    site.password = f.password;
    site.proxy = f.proxy;
    site.proxyHost = f.proxyHost;
    site.proxyPort = *proxyPort;
    QString error;
    if (!writeFtpSite(site, &error))
        return error.isEmpty() ? QStringLiteral("Le site n'a pas pu être enregistré.") : error;
    return std::nullopt;
}

bool deleteFtpSite(const QString &name, QString *error)
{
    IniFile ini(ftpIniPath());
    if (!ini.load(error ? ReadProblems::Returned : ReadProblems::Reported)) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    // Deleting a site that is not in the file counts as success, and the file is not rewritten.
    if (!ini.hasSection(name))
        return true;
    ini.removeSection(name);
    if (!ini.save()) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    return true;
}

// --- Édition, Récupération, Adresses -----------------------------------------------

bool flagFallback(const Setting &setting)
{
    // A flag is on by default only when its fallback text is exactly "1".
    return QLatin1String(setting.fallback) == QLatin1String("1");
}

QString addressShown(const Setting &setting)
{
    return Settings::text(setting).trimmed();
}

QString addressToStore(const Setting &setting, const QString &text)
{
    const QString trimmed = text.trimmed();
    // Text equal to the fallback is stored as an empty string, e.g. typing the default address
    // back stores "".
    return trimmed == QLatin1String(setting.fallback) ? QString() : trimmed;
}

std::optional<QString> addressProblem(const QString &caption, const QString &text)
{
    // An empty field is accepted; anything else must pass webAddress, and the message shows it
    // with runs of whitespace collapsed.
    if (text.trimmed().isEmpty() || webimport::webAddress(text))
        return std::nullopt;
    return QStringLiteral("%1 : « %2 » n'est pas une adresse web (http:// ou https://).")
        .arg(caption, text.simplified());
}

std::optional<QString> writeAddresses(const QList<AddressField> &fields)
{
    // Every field is checked before any is written, so one bad address leaves all of them
    // unchanged and its message is returned.
    for (const AddressField &f : fields)
        if (std::optional<QString> problem = addressProblem(f.caption, f.text))
            return problem;
    for (const AddressField &f : fields)
        Settings::write(*f.setting, addressToStore(*f.setting, f.text));
    return std::nullopt;
}

// --- Aperçu ------------------------------------------------------------------

PreviewValues readPreviewValues()
{
    PreviewValues v;
    // An empty stored program is shown as the fallback program.
    v.phpProgram = Settings::text(setting::phpExecutable).trimmed();
    if (v.phpProgram.isEmpty())
        v.phpProgram = QString::fromUtf8(setting::phpExecutable.fallback);
    v.orientation = live::orientation();
    v.delay = live::refreshDelay();
    return v;
}

PreviewValues builtInPreviewValues()
{
    PreviewValues v;
    v.phpProgram = QString::fromUtf8(setting::phpExecutable.fallback);
    // The built-in orientation is vertical only when the fallback text is "verticale"; anything
    // else gives horizontal.
    v.orientation = QLatin1String(setting::sidePreviewOrientation.fallback) == QLatin1String("verticale")
                        ? Qt::Vertical
                        : Qt::Horizontal;
    v.delay = live::boundedDelay(QString::fromUtf8(setting::sidePreviewDelay.fallback).toInt());
    return v;
}

QString phpProgramToStore(const QString &text)
{
    return addressToStore(setting::phpExecutable, text);
}

std::optional<QString> phpProgramProblem(const QString &text)
{
    // The text is checked as it would be stored, so an empty entry or the fallback itself passes
    // without any look at the disk.
    const QString program = phpProgramToStore(text);
    if (program.isEmpty())
        return std::nullopt;
    // A name without '/' must be found on PATH, e.g. "php"; a path such as "bin/php" is rejected
    // below as relative.
    if (!program.contains(QLatin1Char('/'))) {
        if (!QStandardPaths::findExecutable(program).isEmpty())
            return std::nullopt;
        return QStringLiteral("Programme php : « %1 » est introuvable dans les dossiers du PATH. "
                              "Indiquez le chemin complet du programme.")
            .arg(program);
    }
    if (QDir::isRelativePath(program))
        return QStringLiteral("Programme php : « %1 » n'est pas un chemin complet (il doit commencer par « / »).")
            .arg(program);
    const QFileInfo info(program);
    if (!info.exists())
        return QStringLiteral("Programme php : le fichier « %1 » n'existe pas.").arg(program);
    // Directories and files without execute permission are rejected.
    if (!info.isFile() || !info.isExecutable())
        return QStringLiteral("Programme php : « %1 » n'est pas un programme exécutable.").arg(program);
    return std::nullopt;
}

std::optional<QString> writePreviewValues(const PreviewValues &values)
{
    // Nothing is written when the php program fails the check, so orientation and delay also stay
    // as they were.
    if (std::optional<QString> problem = phpProgramProblem(values.phpProgram))
        return problem;
    Settings::write(setting::phpExecutable, phpProgramToStore(values.phpProgram));
    live::writeOrientation(values.orientation);
    // The delay is bounded again here, so a value set directly on PreviewValues is stored within
    // range.
    Settings::writeNumber(setting::sidePreviewDelay, live::boundedDelay(values.delay));
    return std::nullopt;
}

} // namespace tavrel::options
