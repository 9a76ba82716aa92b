/*
 * Takes an exclusive lock on a file path that the system releases when the process ends. On Unix,
 * open() makes sure a regular file sits at the path, renaming anything else aside. tryLock() then
 * takes a non-blocking flock on that descriptor and checks that the descriptor still names the
 * file at the path. lock() polls tryLock() until a deadline, and unlock() removes the file before
 * closing it, which is why tryLock must recheck. Without flock, a QLockFile created on the first
 * tryLock does the work instead.
 */
#include "core/filelock.h"

#include "core/statefile.h"
#include "core/systemerror.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tavrel {

namespace {

#ifdef Q_OS_UNIX
// Renames what sits at the lock's name to a free name beside it.
bool setAside(const QString &path)
{
    // The new name is the path plus ".corrompu-" and the current time; when that name is taken, up
    // to 999 numbered forms ("-1", "-2" …) are tried.
    const QString base = path + QStringLiteral(".corrompu-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    for (int i = 0; i < 1000; ++i) {
        const QString candidate = i == 0 ? base : base + QStringLiteral("-%1").arg(i);
        const QByteArray target = QFile::encodeName(candidate);
        // lstat rather than stat, so a dangling link already at a candidate name counts as taken.
        struct stat st{};
        if (::lstat(target.constData(), &st) == 0)
            continue;
        // The first rename attempt ends the search either way. On success it is reported through
        // the state-file reporter and true is returned.
        if (::rename(QFile::encodeName(path).constData(), target.constData()) == 0) {
            reportStateFileProblem(QStringLiteral("Le verrou %1 n'était pas un fichier ordinaire ; "
                                                  "il a été mis de côté sous le nom %2.")
                                       .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(candidate)));
            return true;
        }
        return errno == ENOENT; // gone meanwhile: the name is free
    }
    return false;
}
#endif

} // namespace

FileLock::FileLock(QString path) : m_path(std::move(path)) {}

FileLock::~FileLock()
{
    unlock();
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

bool FileLock::open()
{
#ifdef Q_OS_UNIX
    if (m_fd >= 0)
        return true;
    const QByteArray native = QFile::encodeName(m_path);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Never through a link, never waiting on a FIFO.
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                              0600);
        // errno is saved at once, because fstat and close below may change it.
        int err = errno;
        if (fd >= 0) {
            struct stat st{};
            // Only a regular file is kept. O_NONBLOCK keeps a FIFO from blocking the open, and
            // this check rejects it; any other non-regular kind is mapped to EINVAL so that it is
            // set aside below.
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
                m_fd = fd;
                return true;
            }
            ::close(fd);
            err = EINVAL;
        }
        // Only errors meaning that something other than a regular file holds the name lead to
        // setting it aside (a link refused by O_NOFOLLOW, a folder, a FIFO without reader). Any
        // other error, such as a permission refusal, fails at once with the system's text.
        if (err != ELOOP && err != EISDIR && err != EINVAL && err != ENXIO && err != EEXIST) {
            m_error = systemErrorText(err, QString::fromLocal8Bit(std::strerror(err)));
            return false;
        }
        if (!setAside(m_path)) {
            m_error = QStringLiteral("Le verrou %1 n'est pas un fichier ordinaire et n'a pas pu être mis de côté.")
                          .arg(QDir::toNativeSeparators(m_path));
            return false;
        }
    }
    // Reached when three rounds each found a non-regular file and set it aside, yet none ended
    // with a usable file.
    m_error = QStringLiteral("Le verrou %1 ne peut pas être créé.").arg(QDir::toNativeSeparators(m_path));
    return false;
#else
    return true;
#endif
}

FileLock::Result FileLock::tryLock()
{
    // A second call while held neither locks again nor clears the last error.
    if (m_locked)
        return Result::Locked;
    m_error.clear();
#ifdef Q_OS_UNIX
    if (!open())
        return Result::Failed;
    for (;;) {
        // EINTR is retried; EWOULDBLOCK means another process holds the lock; anything else is a
        // failure.
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            if (errno == EWOULDBLOCK)
                return Result::Busy;
            m_error = systemErrorText(errno, QString::fromLocal8Bit(std::strerror(errno)));
            return Result::Failed;
        }
        // The holder before removed the file as it let go: the lock taken is
        // on a name nobody else will open again. Start over on the new file.
        struct stat held{}, named{};
        // Compares the device and inode of the held descriptor with what the name points to now.
        // For example, A holds the lock and B waits on the same inode; A unlinks and closes, so
        // B's flock succeeds on a file no longer at the name. lstat then fails or finds a new
        // inode, and B closes, reopens (creating a fresh file) and tries again.
        if (::fstat(m_fd, &held) == 0 && ::lstat(QFile::encodeName(m_path).constData(), &named) == 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
            m_locked = true;
            return Result::Locked;
        }
        ::close(m_fd);
        m_fd = -1;
        if (!open())
            return Result::Failed;
    }
#else
    if (!m_fallback) {
        m_fallback = std::make_unique<QLockFile>(m_path);
        // A stale time of 0 turns off QLockFile's age-based stale detection, so a live holder is
        // never judged stale.
        m_fallback->setStaleLockTime(0);
    }
    if (m_fallback->tryLock(0)) {
        m_locked = true;
        return Result::Locked;
    }
    // LockFailedError means another holder exists and gives Busy; any other QLockFile error gives
    // Failed.
    return m_fallback->error() == QLockFile::LockFailedError ? Result::Busy : Result::Failed;
#endif
}

bool FileLock::lock(int timeoutMs)
{
    // At least one attempt is made even when timeoutMs is 0, since the deadline is checked only
    // after a Busy result.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        switch (tryLock()) {
        case Result::Locked:
            return true;
        case Result::Failed:
            return false;
        case Result::Busy:
            break;
        }
        if (deadline.hasExpired())
            return false;
        // Short random polls: a writer is not starved by one that writes in a loop.
        QThread::msleep(1 + QRandomGenerator::global()->bounded(4));
    }
}

void FileLock::unlock()
{
    if (!m_locked)
        return;
    // Cleared first, so a second unlock or the destructor does nothing more.
    m_locked = false;
#ifdef Q_OS_UNIX
    // Removed while still held, so that nobody locks the old file after us.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    // Reset so that a later tryLock opens the file anew and the destructor does not close it
    // twice.
    m_fd = -1;
#else
    m_fallback->unlock();
#endif
}

} // namespace tavrel
