#include "platform/filewrite.h"

#include "core/savefile.h"

#include "core/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace tavrel {

namespace {

QByteArray temporaryPrefix()
{
    return QByteArrayLiteral(".tavrel-");
}

FileWriteResult failure(const QString &reason, bool inPlace = false)
{
    FileWriteResult r;
    r.ok = false;
    r.inPlace = inPlace;
    r.reason = reason;
    return r;
}

FileWriteResult failure(int err, bool inPlace = false)
{
    return failure(systemErrorText(err, QString::fromLocal8Bit(std::strerror(err))), inPlace);
}

#ifdef Q_OS_UNIX

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // The error of close() counts: some file systems report write errors there.
    int close()
    {
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// 0 or the errno of the first failure.
int writeAt(int fd, const QByteArray &bytes, off_t offset)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), offset + done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += n;
    }
    return 0;
}

// Names of the extended attributes (ACLs included: they are the system.*
// attributes); empty on a file system without them, nullopt on failure.
template<typename List>
std::optional<QList<QByteArray>> attributeNames(List list)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(QList<QByteArray>()) : std::nullopt;
        QByteArray buffer(size, '\0');
        const ssize_t got = list(buffer.data(), size_t(buffer.size()));
        if (got < 0) {
            if (errno == ERANGE)
                continue; // grew in between
            return std::nullopt;
        }
        buffer.truncate(got);
        QList<QByteArray> names;
        for (const QByteArray &name : buffer.split('\0'))
            if (!name.isEmpty())
                names << name;
        return names;
    }
    return std::nullopt;
}

std::optional<QByteArray> attributeValue(const QByteArray &path, const QByteArray &name)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = ::getxattr(path.constData(), name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, '\0');
        const ssize_t got = ::getxattr(path.constData(), name.constData(), value.data(), size_t(value.size()));
        if (got >= 0) {
            value.truncate(got);
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// The new file gets exactly the old one's attributes: those it inherited
// from the folder (a default ACL) and the old one lacks go.
bool copyAttributes(const QByteArray &from, int to)
{
    const auto names = attributeNames([&](char *b, size_t n) { return ::listxattr(from.constData(), b, n); });
    if (!names)
        return false;
    for (const QByteArray &name : *names) {
        const auto value = attributeValue(from, name);
        if (!value || ::fsetxattr(to, name.constData(), value->constData(), size_t(value->size()), 0) != 0)
            return false;
    }
    const auto present = attributeNames([&](char *b, size_t n) { return ::flistxattr(to, b, n); });
    if (!present)
        return false;
    for (const QByteArray &name : *present)
        if (!names->contains(name) && ::fremovexattr(to, name.constData()) != 0)
            return false;
    return true;
}

// Gives the new file the old one's owner, group, mode and attributes. Done
// after writing: a write by a user without CAP_FSETID clears setgid.
bool takeIdentity(int fd, const QByteArray &oldPath, const struct stat &old)
{
    struct stat now{};
    if (::fstat(fd, &now) != 0)
        return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    if (::fchmod(fd, old.st_mode & 07777) != 0)
        return false;
    if (!copyAttributes(oldPath, fd))
        return false;
    // The kernel may drop setgid silently (a group the user is not in).
    if (::fstat(fd, &now) != 0)
        return false;
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid && (now.st_mode & 07777) == (old.st_mode & 07777);
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// When this process started, to the second (a copy written during that
// second counts as this run's).
const time_t kStartedAt = ::time(nullptr);

bool isBase36(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

bool isDigits(const QByteArray &s)
{
    if (s.isEmpty() || s.size() > 10)
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The process id in a copy's name ".tavrel-<pid>-<random>"; 0 for the
// earlier ".<file name>.tavrel-<random>", -1 for any other name.
long copyWriter(const QByteArray &name)
{
    if (name.startsWith(temporaryPrefix())) {
        const QList<QByteArray> parts = name.mid(temporaryPrefix().size()).split('-');
        if (parts.size() == 2 && isDigits(parts[0]) && isBase36(parts[1]))
            return parts[0].toLong();
        return -1;
    }
    const qsizetype mark = name.lastIndexOf(".tavrel-");
    if (name.startsWith('.') && mark > 1 && name.size() - mark - 8 <= 7 && isBase36(name.mid(mark + 8)))
        return 0;
    return -1;
}

bool processAlive(long pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

FileWriteResult writeInPlace(const QByteArray &path, const QByteArray &bytes, const struct stat &old)
{
    Descriptor fd(::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        return failure(errno);
    // Room first: a full disk or a size limit then fails before a byte changes.
    if (bytes.size() > old.st_size) {
        const int err = ::posix_fallocate(fd.get(), 0, off_t(bytes.size()));
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL && err != ENOSYS)
            return failure(err);
    }
    if (const int err = writeAt(fd.get(), bytes, 0))
        return failure(err, true);
    if (::ftruncate(fd.get(), off_t(bytes.size())) != 0 || ::fsync(fd.get()) != 0)
        return failure(errno, true);
    // Writing may have cleared setgid; put it back where the owner may.
    struct stat now{};
    if (::fstat(fd.get(), &now) == 0 && (now.st_mode & 07777) != (old.st_mode & 07777))
        ::fchmod(fd.get(), old.st_mode & 07777);
    if (const int err = fd.close())
        return failure(err, true);
    FileWriteResult r;
    r.inPlace = true;
    return r;
}

#endif

} // namespace

FileWriteResult writeFileKeepingIdentity(const QString &path, const QByteArray &bytes)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    struct stat old{};
    const bool exists = ::stat(native.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return failure(errno);
    if (exists) {
        if (S_ISDIR(old.st_mode))
            return failure(EISDIR);
        if (!S_ISREG(old.st_mode))
            return failure(QStringLiteral("Ce n'est pas un fichier ordinaire"));
        // Replacing through a rename would get round a write-protected file;
        // the errno tells a read-only file system from a refusal.
        if (::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0)
            return failure(errno);
        if (old.st_nlink > 1)
            return writeInPlace(native, bytes, old);
    }

    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray temporary;
    int created = -1;
    for (int attempt = 0; attempt < 100 && created < 0; ++attempt) {
        // Short whatever the file's name, which may itself take the whole
        // 255 bytes a name may have.
        temporary = folder + "/" + temporaryPrefix() + QByteArray::number(::getpid()) + "-"
                    + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        // A new file gets the umask and the folder's default ACL like any
        // other. The copy of an existing one stays private while it is being
        // written (its group and others see nothing, a default ACL's mask is
        // empty): the old file's mode is only given once the bytes are in.
        created = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                         exists ? 0600 : 0666);
        if (created < 0 && errno != EEXIST)
            break;
    }
    if (created < 0) {
        const int err = errno;
        if (exists && (err == EACCES || err == EPERM))
            return writeInPlace(native, bytes, old); // the folder allows no new file
        return failure(err);
    }
    Descriptor fd(created);
    const auto abandon = [&](int err) {
        ::unlink(temporary.constData());
        return failure(err);
    };
    if (const int err = writeAt(fd.get(), bytes, 0))
        return abandon(err);
    if (exists && !takeIdentity(fd.get(), native, old)) {
        ::unlink(temporary.constData());
        return writeInPlace(native, bytes, old);
    }
    if (::fsync(fd.get()) != 0)
        return abandon(errno);
    if (const int err = fd.close())
        return abandon(err);
    if (::rename(temporary.constData(), native.constData()) != 0) {
        const int err = errno;
        ::unlink(temporary.constData());
        // A sticky folder lets only the owner replace the file.
        if (exists && (err == EACCES || err == EPERM))
            return writeInPlace(native, bytes, old);
        return failure(err);
    }
    syncFolder(folder);
    return {};
#else
    if (const QString why = replaceFileWith(path, bytes); !why.isEmpty())
        return failure(why);
    return {};
#endif
}

int removeStaleSaveCopies(const QString &folder)
{
#ifdef Q_OS_UNIX
    const QString key = QDir::cleanPath(QDir(folder).absolutePath());
    {
        static QMutex mutex;
        static QSet<QString> seen;
        QMutexLocker lock(&mutex);
        if (seen.contains(key))
            return 0;
        seen.insert(key);
    }
    DIR *dir = ::opendir(QFile::encodeName(key).constData());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        const long writer = copyWriter(name);
        if (writer < 0 || (writer > 0 && (writer == long(::getpid()) || processAlive(writer))))
            continue;
        struct stat st{};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid() || st.st_mtime >= kStartedAt)
            continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
#else
    Q_UNUSED(folder);
    return 0;
#endif
}

} // namespace tavrel
