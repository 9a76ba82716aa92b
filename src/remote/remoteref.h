#pragma once
// A file on one of the FTP sites, as a document path: "site:/chemin/fichier"
// (the site's name in ftp.ini, a colon, then the absolute remote path). Local
// paths are absolute ("/…"), so the two never meet.

#include <QByteArray>
#include <QString>

#include <optional>

namespace tavrel::remote {

struct RemoteRef
{
    QString site;
    QByteArray folder; // absolute, ending with "/"
    QByteArray name;   // no "/"

    QString path() const;
    QByteArray remotePath() const { return folder + name; }
    bool operator==(const RemoteRef &) const = default;

    // Nothing when `path` is not of that form, or its file name is not a
    // name a server could hold ("", ".", "..").
    static std::optional<RemoteRef> parse(const QString &path);
    // From the server's bytes; nothing when they are not UTF-8 (a document
    // path could not give them back) or not a file name.
    static std::optional<RemoteRef> make(const QString &site, const QByteArray &folder, const QByteArray &name);
};

// The permission bits of `name` in a full listing (LIST lines as Unix "ls
// -l" writes them); -1 when the listing does not tell.
int modeFromListing(const QList<QByteArray> &lines, const QByteArray &name);

// A free-looking name beside `name` for the upload that replaces it.
QByteArray temporaryName(const QByteArray &name, const char *tag);

} // namespace tavrel::remote
