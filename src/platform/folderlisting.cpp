/*
 * Lists a folder's entries and renames or removes an entry known only by its bytes. On Unix,
 * readdir supplies the names, and an entry whose bytes do not survive decoding and re-encoding
 * keeps those bytes for the two byte-level calls. Elsewhere Qt enumerates the folder, and those
 * calls always fail with ENOENT.
 */
#include "platform/folderlisting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tavrel {

#ifdef Q_OS_UNIX

FolderListing listFolderEntries(const QString &folder)
{
    FolderListing listing;
    const QByteArray native = QFile::encodeName(folder);
    DIR *dir = ::opendir(native.constData());
    if (!dir) {
        listing.error = errno;
        return listing;
    }
    // errno is cleared before each readdir: a null return with errno still 0 is the end, any other
    // value a read error, and the entries read so far are kept.
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray bytes(entry->d_name);
        FolderEntry e;
        e.name = QFile::decodeName(bytes);
        // In a UTF-8 locale a lone byte 0xE9 decodes to U+FFFD, which re-encodes as three other
        // bytes, so the mismatch keeps the original byte.
        if (QFile::encodeName(e.name) != bytes)
            e.nativeName = bytes;
        listing.entries.append(e);
        errno = 0;
    }
    if (errno != 0)
        listing.error = errno;
    ::closedir(dir);
    return listing;
}

bool renameNativeEntry(const QByteArray &from, const QByteArray &to, int *error)
{
    // Never over an existing entry.
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL or ENOSYS means the flag or the call is unsupported, so the plain form is tried; any
    // other errno, EEXIST included, is the answer.
    if (errno != EINVAL && errno != ENOSYS) {
        *error = errno;
        return false;
    }
#endif
    // A file system without an atomic form: checked, then renamed.
    struct stat target;
    // lstat, so a dangling symbolic link at the target also counts as taken.
    if (::lstat(to.constData(), &target) == 0) {
        *error = EEXIST;
        return false;
    }
    if (::rename(from.constData(), to.constData()) != 0) {
        *error = errno;
        return false;
    }
    return true;
}

bool removeNativeEntry(const QByteArray &path, int *error)
{
    if (::unlink(path.constData()) != 0) {
        *error = errno;
        return false;
    }
    return true;
}

#else

// Elsewhere every name is Unicode: Qt names every entry exactly.
FolderListing listFolderEntries(const QString &folder)
{
    FolderListing listing;
    QDir dir(folder);
    if (!dir.exists() || !dir.isReadable()) {
        listing.error = dir.exists() ? EACCES : ENOENT;
        return listing;
    }
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        listing.entries.append({it.fileName(), {}});
    }
    return listing;
}

bool renameNativeEntry(const QByteArray &, const QByteArray &, int *error)
{
    *error = ENOENT;
    return false;
}

bool removeNativeEntry(const QByteArray &, int *error)
{
    *error = ENOENT;
    return false;
}

#endif

} // namespace tavrel
