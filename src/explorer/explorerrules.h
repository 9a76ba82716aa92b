#pragma once
// What the explorer panel shows and does, without any widget: the kind
// filters, the listing of a folder, the hint of a file, the link text and the
// file operations. The panel only calls these.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrel::explorer {

struct KindFilter
{
    QString item;        // object name of its menu item: "fi1" … "fi20"
    QString caption;     // menu text
    QString name;        // "html" … "support", "tous"
    QStringList extensions;
    QStringList excludedNames; // "tous" only: shown are the other names with an extension
    bool everyExtension() const { return extensions.isEmpty(); }
};

// The twenty filters, in menu order (built-in data).
const QList<KindFilter> &kindFilters();
// Index (0-based) of the filter of that name; -1 when none.
int filterIndex(const QString &name);
// The filter number ("1" … "20") a stored `filtre` value selects: anything
// else is "Tous les fichiers supportés" (19).
int filterNumberFromSetting(const QString &raw);

// Letters A to Z lower-cased, nothing else changed.
QString lowerAscii(const QString &name);
// From the last "." to the end, dot included; empty without a dot.
QString extensionOf(const QString &name);
// Whether an entry name (already lower-cased) is shown under the filter.
bool isShown(const KindFilter &filter, const QString &lowerName);

// A folder given to a listing ends with exactly one separator.
QString folderWithSeparator(const QString &folder);

// One row of the paired lists: the lower-cased name shown, the real path.
struct ListedFile
{
    QString name;
    QString path;
    // The path's bytes when the name is not valid in the file-name encoding
    // (`path` then holds U+FFFD and names nothing); empty otherwise.
    QByteArray nativePath;
};
// Entries of the folder (files and folders) that the filter shows, in the
// order the system enumerates them. `folder` ends with a separator. A folder
// that cannot be read gives no rows and, in `error`, the French reason.
QList<ListedFile> listFolder(const QString &folder, const KindFilter &filter, QString *error = nullptr);

// Where an open document's path goes when `from` (a file, or a folder above
// it) has become `to`; empty when the document is not concerned.
QString followedPath(const QString &documentPath, const QString &from, const QString &to);

// "### ### ###" picture: groups of three digits separated by spaces,
// without leading spaces ("1 023", "0", "-1").
QString groupedNumber(qint64 n);
// "Fichier : name\nTaille : … Octets|Ko\nModifié le : date time"; a size of
// -1 when the file cannot be opened.
QString fileHint(const QString &name, qint64 size, const QDateTime &modified);
// The hint for a file on disk.
QString fileHint(const QString &path, const QString &shownName);

// `<a href="P">P</a>`: the absolute local path, as it is.
QString linkTo(const QString &path);

// A new name typed by the user: refused when it holds a path separator or
// is "." or "..". Empty is "no change" and also refused here.
bool isPlainFileName(const QString &name);

// File operations: never replace an existing file; a failure leaves both
// places as they were.
bool copyInto(const QString &path, const QString &folder, const QString &name);
bool moveInto(const QString &path, const QString &folder, const QString &name);
bool renameTo(const QString &path, const QString &newName);
bool deleteFile(const QString &path);
// Renaming and deleting an entry known by its bytes (a name the file-name
// encoding cannot hold); a folder is never deleted.
bool renameNative(const QByteArray &path, const QString &newName);
bool deleteNative(const QByteArray &path);

} // namespace tavrel::explorer
