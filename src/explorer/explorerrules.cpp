/*
 * Holds the explorer's rules apart from any widget: the kind filters are read once from built-in
 * JSON and cached, and each folder entry is lower-cased in ASCII and kept when its extension
 * passes the chosen filter. listFolder ties these helpers together: it takes the platform's raw
 * entries, lower-cases each name, asks isShown, and pairs the shown name with the real path and,
 * for a name the file-name encoding cannot hold, its raw bytes. The hint, link and number helpers
 * only format text. The copy, move and rename helpers share one rule: a plain new name and no
 * existing target, not even a dangling link.
 */
#include "explorer/explorerrules.h"

#include "core/builtindata.h"
#include "platform/folderlisting.h"
#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

namespace tavrel::explorer {

namespace {

// Each object of the "filters" array becomes one KindFilter in array order; a missing "item",
// "caption" or "name" key reads as an empty string through QJsonValue::toString.
QList<KindFilter> readFilters()
{
    QList<KindFilter> out;
    const QJsonArray list = builtInJson(QStringLiteral(":/data/explorer/filters.json")).value(QLatin1String("filters")).toArray();
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        out.append({o.value(QLatin1String("item")).toString(), o.value(QLatin1String("caption")).toString(),
                    o.value(QLatin1String("name")).toString(), jsonStrings(o.value(QLatin1String("extensions"))),
                    jsonStrings(o.value(QLatin1String("excludedNames")))});
    }
    return out;
}

} // namespace

const QList<KindFilter> &kindFilters()
{
    // A function-local static, so the JSON is parsed on the first call only and every later call
    // returns the same list.
    static const QList<KindFilter> filters = readFilters();
    return filters;
}

int filterIndex(const QString &name)
{
    const QList<KindFilter> &all = kindFilters();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].name == name)
            return i;
    return -1;
}

// Returns a 1-based number, unlike the 0-based filterIndex: "3" gives 3, while "03", " 3", "3.0"
// or "21" with twenty filters fail the pattern or the range and give 19.
int filterNumberFromSetting(const QString &raw)
{
    // Only the plain decimal texts "1" … "20" name a filter.
    static const QRegularExpression plain(QStringLiteral("^[1-9][0-9]?$"));
    if (plain.match(raw).hasMatch()) {
        const int n = raw.toInt();
        if (n >= 1 && n <= kindFilters().size())
            return n;
    }
    return 19;
}

// Only code units 'A' to 'Z' move by 32 to their lower-case letter: "RÉSUMÉ.TXT" becomes
// "rÉsumÉ.txt".
QString lowerAscii(const QString &name)
{
    QString out = name;
    for (QChar &c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}

// "archive.tar.gz" gives ".gz", ".bashrc" gives ".bashrc" because a dot at index 0 still counts,
// and "README" gives an empty string.
QString extensionOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

// A filter without extensions shows any name holding a dot unless the whole name is listed in
// excludedNames; otherwise the extension must equal a listed one exactly, so listed extensions
// only match when written in lower case with their dot.
bool isShown(const KindFilter &filter, const QString &lowerName)
{
    const QString ext = extensionOf(lowerName);
    if (filter.everyExtension())
        return !ext.isEmpty() && !filter.excludedNames.contains(lowerName);
    return filter.extensions.contains(ext);
}

QString folderWithSeparator(const QString &folder)
{
    // "/home" becomes "/home/" and "/" stays "/"; only a missing separator is added.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QList<ListedFile> listFolder(const QString &folder, const KindFilter &filter, QString *error)
{
    QList<ListedFile> out;
    // Raw enumeration order, "." and ".." included (the filters decide).
    const FolderListing listing = listFolderEntries(folder);
    // `error` is only written when the listing failed and a pointer was given, so a caller reusing
    // one string must clear it first.
    if (listing.error != 0 && error)
        *error = QStringLiteral("Le dossier %1 ne peut pas être lu : %2.")
                     .arg(QDir::toNativeSeparators(QDir::cleanPath(folder)),
                          systemErrorText(listing.error, QStringLiteral("erreur %1").arg(listing.error)));
    for (const FolderEntry &entry : listing.entries) {
        const QString name = lowerAscii(entry.name);
        if (!isShown(filter, name))
            continue;
        // The shown name is the lower-cased one while the path keeps the real case; `folder` must
        // already end with a separator because the name is appended directly.
        out.append({name, folder + entry.name,
                    entry.nativeName.isEmpty() ? QByteArray() : QFile::encodeName(folder) + entry.nativeName});
    }
    return out;
}

// Both the document and `from` are made absolute and cleaned before comparing, so "/a/./b" and
// "/a/b" match; with from "/a/b" and to "/a/c", "/a/b/x/y.txt" becomes "/a/c/x/y.txt".
QString followedPath(const QString &documentPath, const QString &from, const QString &to)
{
    if (documentPath.isEmpty())
        return QString();
    const QString document = QDir::cleanPath(QFileInfo(documentPath).absoluteFilePath());
    const QString old = QDir::cleanPath(QFileInfo(from).absoluteFilePath());
    if (document == old)
        return to;
    // The trailing separator stops "/a/bc/f.txt" from matching a folder "/a/b"; after cleanPath
    // only "/" itself already ends with one.
    const QString prefix = old.endsWith(QLatin1Char('/')) ? old : old + QLatin1Char('/');
    if (document.startsWith(prefix))
        return QDir::cleanPath(to) + QLatin1Char('/') + document.mid(prefix.size());
    return QString();
}

QString groupedNumber(qint64 n)
{
    const bool negative = n < 0;
    // The sign is set aside so only digits are grouped; for 1234567 the loop inserts at 4 then at
    // 1, giving "1 234 567", and for 999 it inserts nothing.
    QString digits = QString::number(negative ? -n : n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return negative ? QLatin1Char('-') + digits : digits;
}

QString fileHint(const QString &name, qint64 size, const QDateTime &modified)
{
    QString hint = QStringLiteral("Fichier : ") + name;
    // From 1024 bytes up the size is whole kilobytes by integer division: 1536 gives "1 Ko" and
    // 2000000 gives "1 953 Ko"; a size of -1 shows as "-1 Octets".
    if (size >= 1024)
        hint += QStringLiteral("\nTaille : ") + groupedNumber(size / 1024) + QStringLiteral(" Ko");
    else
        hint += QStringLiteral("\nTaille : ") + groupedNumber(size) + QStringLiteral(" Octets");
    const QLocale locale;
    // The date and time use the default QLocale, short date and long time.
    hint += QStringLiteral("\nModifié le : ") + locale.toString(modified.date(), QLocale::ShortFormat)
        + QLatin1Char(' ') + locale.toString(modified.time(), QLocale::LongFormat);
    return hint;
}

QString fileHint(const QString &path, const QString &shownName)
{
    QFile file(path);
    // The size of what can be read; a file that cannot be opened gives -1.
    const qint64 size = file.open(QIODevice::ReadOnly) ? file.size() : -1;
    return fileHint(shownName, size, QFileInfo(path).lastModified());
}

QString linkTo(const QString &path)
{
    // The path goes into both the href and the text exactly as given, without HTML escaping.
    return QStringLiteral("<a href=\"") + path + QStringLiteral("\">") + path + QStringLiteral("</a>");
}

bool isPlainFileName(const QString &name)
{
    // Both separators are refused on every platform, as are "." and "..", which would name the
    // folder itself or its parent.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

bool copyInto(const QString &path, const QString &folder, const QString &name)
{
    // QFileInfo::isFile follows links, so a link to a file is copied as a file while a folder is
    // refused.
    if (!isPlainFileName(name) || !QFileInfo(path).isFile())
        return false;
    const QString target = folderWithSeparator(folder) + name;
    // The isSymLink test catches a dangling link at the target, which QFileInfo::exists reports as
    // absent because it follows the link.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    // QFile::copy writes a temporary file and renames it: never half a file.
    return QFile::copy(path, target);
}

bool moveInto(const QString &path, const QString &folder, const QString &name)
{
    // Unlike copyInto, any existing entry may be moved, folders included.
    if (!isPlainFileName(name) || !QFileInfo::exists(path))
        return false;
    const QString target = folderWithSeparator(folder) + name;
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    // QFile::rename refuses an existing target and undoes a failed copy.
    return QFile::rename(path, target);
}

bool renameTo(const QString &path, const QString &newName)
{
    if (!isPlainFileName(newName))
        return false;
    const QString target = QFileInfo(path).absolutePath() + QLatin1Char('/') + newName;
    // A new name equal to the current one succeeds without touching the disk; the check only
    // matches when `path` is already absolute and clean.
    if (target == path)
        return true;
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return false;
    return QFile::rename(path, target);
}

bool renameNative(const QByteArray &path, const QString &newName)
{
    if (!isPlainFileName(newName))
        return false;
    // The folder part keeps its final '/'; a path without any '/' gives an empty folder, so the
    // new name is used on its own.
    const QByteArray folder = path.left(path.lastIndexOf('/') + 1);
    int error = 0;
    // The system error code is collected but only the success flag is returned.
    return renameNativeEntry(path, folder + QFile::encodeName(newName), &error);
}

bool deleteNative(const QByteArray &path)
{
    int error = 0;
    return removeNativeEntry(path, &error);
}

bool deleteFile(const QString &path)
{
    // A folder is never removed from here, as the system's file delete did.
    const QFileInfo info(path);
    // A link to a folder is not a folder here, so the link itself is removed while a real folder
    // is refused.
    if (info.isDir() && !info.isSymLink())
        return false;
    return QFile::remove(path);
}

} // namespace tavrel::explorer
