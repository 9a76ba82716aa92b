/*
 * Converts between the text form "site:/folder/name" and the site, folder and name of a RemoteRef.
 * It also supports uploads: modeFromListing reads a file's permission bits from a Unix-style
 * listing, and temporaryName builds a dot-prefixed name for the same folder.
 */
#include "remote/remoteref.h"

#include <QList>
#include <QRandomGenerator>

namespace tavrel::remote {

namespace {

bool isFileName(const QByteArray &name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

} // namespace

QString RemoteRef::path() const
{
    return site + QLatin1Char(':') + QString::fromUtf8(folder + name);
}

std::optional<RemoteRef> RemoteRef::parse(const QString &path)
{
    // A leading slash means a local absolute path, not a remote one.
    if (path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const qsizetype colon = path.indexOf(QLatin1String(":/"));
    // Example: "ftp1:/www/index.html" gives colon 4, remote "/www/index.html", folder "/www/",
    // name "index.html". ":/x", with an empty site, is refused.
    if (colon <= 0)
        return std::nullopt;
    const QByteArray remote = path.mid(colon + 1).toUtf8();
    const qsizetype slash = remote.lastIndexOf('/');
    RemoteRef ref;
    ref.site = path.left(colon);
    ref.folder = remote.left(slash + 1);
    ref.name = remote.mid(slash + 1);
    if (!isFileName(ref.name) || ref.folder.startsWith("//"))
        return std::nullopt;
    return ref;
}

std::optional<RemoteRef> RemoteRef::make(const QString &site, const QByteArray &folder, const QByteArray &name)
{
    QByteArray f = folder;
    if (!f.startsWith('/'))
        f.prepend('/');
    if (!f.endsWith('/'))
        f.append('/');
    if (site.isEmpty() || !isFileName(name))
        return std::nullopt;
    const QByteArray whole = f + name;
    // Bytes that are not valid UTF-8 become replacement characters, so the round trip differs and
    // the ref is refused.
    if (QString::fromUtf8(whole).toUtf8() != whole)
        return std::nullopt;
    return RemoteRef{site, f, name};
}

int modeFromListing(const QList<QByteArray> &lines, const QByteArray &name)
{
    for (const QByteArray &line : lines) {
        // "-rwxr-xr-x 1 owner group size month day time name"
        if (line.size() < 11 || line.at(0) != '-' || !line.endsWith(' ' + name))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 9)
            continue;
        // The name is what follows the eighth field; a name with spaces is
        // matched whole.
        qsizetype at = 0;
        // simplified collapses runs of spaces, so each field is found again in the raw line,
        // starting past the previous one. Whatever follows the eighth field is the whole name.
        for (int i = 0; i < 8; ++i) {
            at = line.indexOf(fields.at(i), at) + fields.at(i).size();
            while (at < line.size() && line.at(at) == ' ')
                ++at;
        }
        if (line.mid(at) != name)
            continue;
        const QByteArray perms = fields.at(0).left(10);
        if (perms.size() != 10)
            return -1;
        int mode = 0;
        static const char letters[] = "rwxrwxrwx";
        // Example: "-rw-r--r--" gives 0644. In "-rwsr-x--T", the 's' adds 0100 and 04000, and the
        // 'T' adds only 01000.
        for (int i = 0; i < 9; ++i) {
            const char c = perms.at(i + 1);
            const int bit = 1 << (8 - i);
            if (c == letters[i])
                mode |= bit;
            else if ((i == 2 || i == 5) && (c == 's' || c == 'S'))
                mode |= (c == 's' ? bit : 0) | (i == 2 ? 04000 : 02000);
            else if (i == 8 && (c == 't' || c == 'T'))
                mode |= (c == 't' ? bit : 0) | 01000;
            else if (c != '-')
                return -1;
        }
        return mode;
    }
    return -1;
}

QByteArray temporaryName(const QByteArray &name, const char *tag)
{
    // Example: name "a.txt" with tag "up" gives ".a.txt.tavrel-up-" followed by a random 32-bit
    // number in hex.
    return '.' + name + ".tavrel-" + tag + '-' + QByteArray::number(QRandomGenerator::global()->generate(), 16);
}

} // namespace tavrel::remote
