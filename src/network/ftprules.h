#pragma once
// The FTP client's rules on names, folders and texts, apart from any widget.

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrel::ftp {

// A name from a listing or an answer that may become a local or remote path:
// not empty, no "/" or "\", not "." or "..", no control character.
bool isSafeRemoteName(const QString &name);
// A remote entry without a dot is taken for a folder.
bool isFolderEntry(const QString &name);
// "folder", "program", "text", "webpage", "archive", "image", "media" or "file".
QString iconClass(const QString &name);

// ClasserDossiers: folders first, files after, each in the given order.
QStringList ClasserDossiers(const QStringList &entries);
// The rows of `ListWeb`: the names sorted, "." and ".." left out.
QStringList listingRows(const QStringList &names);

// Ends with "/"; an empty text becomes "/".
QString withTrailingSlash(const QString &folder);
// One folder up: /www/images/ gives /www/, / stays /.
QString parentFolder(const QString &folder);
// The folder name of "Créer un repertoire": the answer cut at its first ".".
QString folderNameToCreate(const QString &answer);
// "… Ko sur … Ko".
QString progressText(qint64 done, qint64 total);

struct LocalEntry
{
    QString shown;  // lower-cased name (letters A to Z only)
    QString path;   // full path on disk
};
// Files of a folder that have an extension, as the explorer's "tous" filter
// shows them, sorted by shown name.
QList<LocalEntry> localEntries(const QString &folder);

} // namespace tavrel::ftp
