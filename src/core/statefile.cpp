/*
 * Reads the program's own files with guards against blocking and unbounded size, and tells each
 * read problem once. readStateFile checks the opened file itself, reads at most limit + 1 bytes,
 * and sends every refusal through refused. refused builds the French message and, when asked,
 * hands it to reportStateFileProblem. That function and setStateFileReporter share one mutex over
 * the reporter and the set of messages already told.
 */
#include "core/statefile.h"

#include "core/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tavrel {

namespace {

QMutex &reporterMutex()
{
    static QMutex m;
    return m;
}

std::function<void(const QString &)> &reporter()
{
    // The message is passed as the argument of "%s", so a "%" in a path is printed rather than
    // read as a format.
    static std::function<void(const QString &)> r = [](const QString &m) { qWarning("%s", qPrintable(m)); };
    return r;
}

QString tooLarge(qint64 limit)
{
    // Whole mebibytes by integer division: the default 16 * 1024 * 1024 gives "16 Mo".
    return QStringLiteral("le fichier dépasse %1 Mo").arg(limit / (1024 * 1024));
}

const QString kNotRegular = QStringLiteral("ce n'est pas un fichier ordinaire (tube, périphérique ou socket)");
const QString kFolder = QStringLiteral("c'est un dossier");

// System error texts start with a capital, but the reason sits inside the parentheses in the
// middle of the message.
QString lowerFirst(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toLower();
    return s;
}

StateFileRead refused(const QString &path, const QString &reason, ReadProblems problems)
{
    StateFileRead r;
    r.status = StateFileRead::Refused;
    r.reason = reason;
    r.message = stateFileMessage(path, reason);
    if (problems == ReadProblems::Reported)
        reportStateFileProblem(r.message);
    return r;
}

#ifdef Q_OS_UNIX
QString errnoText(int err)
{
    return lowerFirst(systemErrorText(err, QString::fromLocal8Bit(std::strerror(err))));
}
#endif

} // namespace

// stat follows links, so a link is judged by its target. ENOENT, which a dangling link also gives,
// allows the write, and any other stat failure refuses it.
bool canReplaceStateFile(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT;
    return S_ISREG(st.st_mode);
#else
    const QFileInfo info(path);
    return !info.exists() || info.isFile();
#endif
}

QString stateFileMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("Impossible de lire le fichier %1 (%2).").arg(QDir::toNativeSeparators(path), reason);
}

void reportStateFileProblem(const QString &message)
{
    // Keyed on the whole message, path included, so the same reason for two different files is
    // told twice.
    static QSet<QString> told;
    std::function<void(const QString &)> r;
    {
        QMutexLocker lock(&reporterMutex());
        if (told.contains(message))
            return;
        told.insert(message);
        // The reporter is copied under the lock and called after the lock is released, so a
        // reporter that reports again or sets a new reporter does not lock the non-recursive mutex
        // twice. An empty reporter drops the message, which still counts as told.
        r = reporter();
    }
    if (r)
        r(message);
}

void setStateFileReporter(std::function<void(const QString &)> r)
{
    QMutexLocker lock(&reporterMutex());
    reporter() = std::move(r);
}

StateFileRead readStateFile(const QString &path, qint64 limit, ReadProblems problems)
{
    StateFileRead r;
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    int fd = -1;
    do
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == ENOENT)
            return r; // a dangling link too: nothing to read
        if (errno == ENXIO) // a socket
            return refused(path, kNotRegular, problems);
        return refused(path, errnoText(errno), problems);
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // fstat on the open descriptor checks the very file being read, whatever the path names
    // afterwards.
    struct stat st{};
    if (::fstat(fd, &st) != 0)
        return refused(path, errnoText(errno), problems);
    if (S_ISDIR(st.st_mode))
        return refused(path, kFolder, problems);
    if (!S_ISREG(st.st_mode))
        return refused(path, kNotRegular, problems);
    if (st.st_size > limit)
        return refused(path, tooLarge(limit), problems);
    // A regular file never blocks; reading goes on until its end, which may
    // have moved since fstat.
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        // When the buffer is full it grows by 64 KiB but never beyond limit + 1 bytes, and a full
        // buffer of that size means the file is too large. A file whose fstat size is 0 is thus
        // still read, 64 KiB at a time.
        if (done == bytes.size()) {
            if (bytes.size() > limit)
                return refused(path, tooLarge(limit), problems);
            bytes.resize(qMin<qsizetype>(limit + 1, bytes.size() + 64 * 1024));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return refused(path, errnoText(errno), problems);
        }
        if (n == 0)
            break;
        done += n;
    }
    if (done > limit)
        return refused(path, tooLarge(limit), problems);
    bytes.truncate(done);
    r.status = StateFileRead::Ok;
    r.bytes = std::move(bytes);
    return r;
#else
    const QFileInfo info(path);
    if (!info.exists())
        return r;
    if (info.isDir())
        return refused(path, kFolder, problems);
    if (!info.isFile())
        return refused(path, kNotRegular, problems);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(path, file.errorString(), problems);
    // Asking for one byte past the limit tells a file exactly at the limit from a larger one.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return refused(path, tooLarge(limit), problems);
    r.status = StateFileRead::Ok;
    r.bytes = std::move(bytes);
    return r;
#endif
}

} // namespace tavrel
