/*
 * Reads, writes and claims recovery files in one folder. Each file holds a magic line, one line of
 * compact JSON with the metadata, a newline, then the raw UTF-8 text; parse checks the recorded
 * length against what follows. RecoveryStore names this instance by process id and start time,
 * holds a lock file under that name and names its files <id>-<number>.rec. At start it claims the
 * files of other instances by taking their locks, then either releases or discards them.
 */
#include "recovery/recoverystore.h"

#include "core/savefile.h"

#include "core/statefile.h"
#include "core/systemerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <algorithm>

namespace tavrel::recovery {

namespace {

// Bytes that do not begin with this line are not taken for a recovery file.
const QByteArray kMagic = "TAVREL-RECOVERY 1\n";
const QString kSuffix = QStringLiteral(".rec");
const QString kLockSuffix = QStringLiteral(".lock");
// A copy holds a whole document's unsaved text, which may be far larger than
// any file the program keeps for itself; the bound only stops what never ends.
constexpr qint64 kRecoveryCopyLimit = qint64(1) << 30;

// Qt gives the system's own (English) text of a failed write, and errno is
// gone by then: the text is matched back to its code.
QString frenchReason(const QString &qtText)
{
    // Qt's text is compared with the system text of each listed code; a match gives the French
    // text of that code, and anything else keeps Qt's text.
    for (int code : {ENOSPC, EFBIG, EROFS, EACCES, EPERM, EIO, ENOENT, ENOTDIR, EISDIR, ENAMETOOLONG, EDQUOT})
        if (qtText == QString::fromLocal8Bit(std::strerror(code)))
            return systemErrorText(code, qtText).toLower();
    return qtText;
}

QString encodingName(TextEncoding e) { return e == TextEncoding::Windows1252 ? QStringLiteral("windows-1252") : QStringLiteral("utf-8"); }

// "<pid>-<start ms>" from "<pid>-<start ms>-<number>.rec".
QString instanceOf(const QString &fileName)
{
    // For example, "42-9000-3.rec" loses ".rec", then everything from the last dash, giving
    // "42-9000"; a name without a dash gives an empty string, which claimOrphans skips.
    const QString stem = fileName.chopped(kSuffix.size());
    const int dash = stem.lastIndexOf(QLatin1Char('-'));
    return dash > 0 ? stem.left(dash) : QString();
}

std::shared_ptr<QLockFile> makeLock(const QString &file)
{
    // The lock is shared so that claimOrphans can keep it in m_claims after this returns.
    auto lock = std::make_shared<QLockFile>(file);
    lock->setStaleLockTime(0); // only a gone process makes a lock stale, never its age
    return lock;
}

} // namespace

DiskStamp DiskStamp::of(const QString &path)
{
    const QFileInfo info(path);
    // A missing file gives a stamp with exists false and zero size and time.
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch()};
}

QByteArray serialise(const RecoveryEntry &e)
{
    QJsonObject o;
    o[QStringLiteral("path")] = e.path;
    o[QStringLiteral("untitled")] = e.untitled;
    o[QStringLiteral("encoding")] = encodingName(e.format.encoding);
    o[QStringLiteral("bom")] = e.format.bom;
    o[QStringLiteral("lineEnd")] = QString::fromLatin1(e.format.lineEnd);
    o[QStringLiteral("caretLine")] = e.caretLine;
    // The time is stored in UTC with milliseconds, so files written in any time zone sort on the
    // same clock.
    o[QStringLiteral("written")] = e.written.toUTC().toString(Qt::ISODateWithMs);
    o[QStringLiteral("diskExists")] = e.disk.exists;
    // Sizes and times are stored as decimal strings, and parse reads them back with toLongLong.
    o[QStringLiteral("diskSize")] = QString::number(e.disk.size);
    o[QStringLiteral("diskModified")] = QString::number(e.disk.modifiedMs);
    o[QStringLiteral("length")] = QString::number(e.utf8.size());
    // Compact JSON holds no raw newline, so the first newline after the magic line ends the header
    // and the text follows unchanged.
    return kMagic + QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n' + e.utf8;
}

std::optional<RecoveryEntry> parse(const QByteArray &bytes)
{
    if (!bytes.startsWith(kMagic))
        return std::nullopt;
    // The search starts after the magic line so that its own newline is not taken for the end.
    const qsizetype end = bytes.indexOf('\n', kMagic.size());
    if (end < 0)
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.mid(kMagic.size(), end - kMagic.size()));
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    RecoveryEntry e;
    e.utf8 = bytes.mid(end + 1);
    // A text shorter or longer than the recorded length, as in a truncated file, rejects the whole
    // file.
    if (o.value(QStringLiteral("length")).toString() != QString::number(e.utf8.size()))
        return std::nullopt;
    e.path = o.value(QStringLiteral("path")).toString();
    if (e.path.isEmpty())
        return std::nullopt;
    e.untitled = o.value(QStringLiteral("untitled")).toBool();
    e.format.encoding = o.value(QStringLiteral("encoding")).toString() == QLatin1String("windows-1252")
                            ? TextEncoding::Windows1252 : TextEncoding::Utf8;
    // A byte order mark is kept only with UTF-8.
    e.format.bom = o.value(QStringLiteral("bom")).toBool() && e.format.encoding == TextEncoding::Utf8;
    const QByteArray lineEnd = o.value(QStringLiteral("lineEnd")).toString().toLatin1();
    // Any line end other than CRLF or CR becomes LF.
    e.format.lineEnd = (lineEnd == "\r\n" || lineEnd == "\r") ? lineEnd : QByteArray("\n");
    e.caretLine = std::max(0, o.value(QStringLiteral("caretLine")).toInt());
    // A missing or malformed time leaves written invalid, and claimOrphans then uses the file's
    // modification time.
    e.written = QDateTime::fromString(o.value(QStringLiteral("written")).toString(), Qt::ISODateWithMs);
    e.disk.exists = o.value(QStringLiteral("diskExists")).toBool();
    e.disk.size = o.value(QStringLiteral("diskSize")).toString().toLongLong();
    e.disk.modifiedMs = o.value(QStringLiteral("diskModified")).toString().toLongLong();
    return e;
}

QString defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules say.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Tavrel/recuperation");
}

RecoveryStore::RecoveryStore(const QString &folder)
    : m_folder(folder)
    , m_id(QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch()))
{
    // A folder that cannot be made leaves the store unusable, with m_lock null.
    if (!QDir().mkpath(m_folder)) {
        m_problem = QStringLiteral("il ne peut pas être créé");
        return;
    }
    // The folder is owner-only because its files hold unsaved document text.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The lock file shares its id with this instance's recovery files, which is how other
    // instances tell whether those files still have a running owner.
    m_lock = std::make_unique<QLockFile>(m_folder + QLatin1Char('/') + m_id + kLockSuffix);
    m_lock->setStaleLockTime(0);
    // errno is cleared first so the reason below comes only from the lock attempt.
    errno = 0;
    m_usable = m_lock->tryLock(0);
    if (!m_usable)
        m_problem = systemErrorText(errno, QStringLiteral("aucun fichier ne peut y être créé")).toLower();
}

RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::fileFor(int number) const
{
    return m_folder + QLatin1Char('/') + m_id + QLatin1Char('-') + QString::number(number) + kSuffix;
}

bool RecoveryStore::writeAtomically(const QString &file, const QByteArray &bytes, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = frenchReason(reason);
        return false;
    };
    // A path that holds something other than a replaceable regular file is refused before anything
    // is written.
    if (!canReplaceStateFile(file))
        return fail(QStringLiteral("ce n'est pas un fichier ordinaire"));
    QSaveFile out(file);
    // Without the direct-write fallback, QSaveFile never writes into the target in place, so a
    // failed write leaves the old file whole.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // commitBytes returns an empty string on success, else the reason.
    if (const QString why = commitBytes(out, bytes); !why.isEmpty())
        return fail(why);
    return true;
}

QList<RecoveryEntry> RecoveryStore::claimOrphans()
{
    QList<RecoveryEntry> out;
    // An unusable store claims nothing.
    if (!m_usable)
        return out;
    const QDir dir(m_folder);
    QStringList claimed, refused;
    for (const QFileInfo &info : dir.entryInfoList({QLatin1Char('*') + kSuffix}, QDir::Files)) {
        const QString instance = instanceOf(info.fileName());
        // This instance's own files, and those of instances found running, are skipped; each other
        // instance's lock is tried only once.
        if (instance.isEmpty() || instance == m_id || refused.contains(instance))
            continue;
        if (!claimed.contains(instance)) {
            auto lock = makeLock(m_folder + QLatin1Char('/') + instance + kLockSuffix);
            // With zero wait, a held lock means a running instance, and its files are left alone.
            if (!lock->tryLock(0)) {
                refused << instance; // its instance is running
                continue;
            }
            claimed << instance;
            m_claims << lock;
        }
        const StateFileRead read = readStateFile(info.absoluteFilePath(), kRecoveryCopyLimit);
        // An unreadable or unparsable file is skipped, while its instance stays claimed.
        if (!read.ok())
            continue;
        if (std::optional<RecoveryEntry> e = parse(read.bytes)) {
            e->file = info.absoluteFilePath();
            if (!e->written.isValid())
                e->written = info.lastModified();
            out << *e;
        }
    }
    std::sort(out.begin(), out.end(), [](const RecoveryEntry &a, const RecoveryEntry &b) { return a.written < b.written; });
    return out;
}

void RecoveryStore::releaseClaims()
{
    for (const auto &lock : m_claims)
        lock->unlock();
    m_claims.clear();
}

void RecoveryStore::discardClaimed(const QList<RecoveryEntry> &entries)
{
    // Only the files of the given entries are removed; other files of the claimed instances stay
    // in the folder.
    for (const RecoveryEntry &e : entries)
        QFile::remove(e.file);
    releaseClaims(); // unlocking removes the lock files
}

void RecoveryStore::removeOwnFiles()
{
    const QDir dir(m_folder);
    // Only names that start with this instance's id and a dash are matched.
    for (const QString &name : dir.entryList({m_id + QLatin1Char('-') + QLatin1Char('*') + kSuffix}, QDir::Files))
        QFile::remove(dir.filePath(name));
    // m_lock is null when the folder could not be made.
    if (m_lock)
        m_lock->unlock();
}

} // namespace tavrel::recovery
