#pragma once
// The FTP client's rules on names, folders and texts, apart from any widget.

#include "network/ftppeer.h"

#include <QByteArray>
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

// A name from the server as shown: its bytes read as UTF-8 when they are
// valid UTF-8, else as Windows-1252.
QString shownName(const QByteArray &raw);

// One row of `ListWeb`: the server's bytes, what is shown, and its look.
struct RemoteEntry
{
    QByteArray raw;
    QString shown;
    QString iconClass;
    bool folder = false;
    bool operator==(const RemoteEntry &o) const { return raw == o.raw; }
};
// The order of `ListWeb`: folders first, then by name regardless of case
// (ties broken by case, then by bytes), so two listings merge row by row.
bool entryBefore(const RemoteEntry &a, const RemoteEntry &b);
struct RemoteListing
{
    QList<RemoteEntry> entries;   // in `entryBefore` order
    QStringList refused;          // shown names of entries left out (unsafe)
};
// The rows of `ListWeb` from a name listing: "." and ".." left out, unsafe
// names refused, folders first, sorted.
RemoteListing remoteListing(const QList<QByteArray> &names);

// foldersFirst: folders first, files after, each in the given order.
QStringList foldersFirst(const QStringList &entries);
// The rows of `ListWeb`: the names sorted, "." and ".." left out.
QStringList listingRows(const QStringList &names);

// Ends with "/"; an empty text becomes "/".
QString withTrailingSlash(const QString &folder);
QByteArray rawWithTrailingSlash(const QByteArray &folder);
// One folder up: /www/images/ gives /www/, / stays /.
QString parentFolder(const QString &folder);
QByteArray rawParentFolder(const QByteArray &folder);
// The folder name of "Créer un repertoire": the answer cut at its first ".".
QString folderNameToCreate(const QString &answer);
// What went wrong, in French, from libcurl's result code, with libcurl's own
// text (and the server's reply code) kept in parentheses.
QString failureText(int curlCode, const QString &raw, int responseCode);
// Why a connection was refused over the server's certificate or host key
// (the journal's "Cause" line), its fingerprint included.
QString peerRefusal(const FtpPeerIdentity &peer);
// The question asking whether to trust that identity for the site `siteName`.
QString peerQuestion(const FtpPeerIdentity &peer, const QString &siteName);
// The journal line once it is accepted.
QString peerAccepted(const FtpPeerIdentity &peer, const QString &siteName);
// The progress bar's maximum for a transfer of `total` bytes: the KiB count,
// at least 1 (a maximum of 0 would turn the bar into a busy animation).
int progressMaximum(qint64 total);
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
