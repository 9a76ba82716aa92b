#pragma once
// Recovery files: the unsaved text of a document kept in the user's state
// folder so that a crash or a kill loses nothing.
//
// Each running instance holds a lock file named after it; its recovery files
// bear the same name. At start, files whose instance no longer holds its lock
// are orphans (a crashed or killed instance); a running instance's files are
// never taken. Writes are atomic (written beside, synced, renamed).

#include "core/textcodec.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QLockFile;

namespace tavrel::recovery {

// What was known of the document's file when its text was last read or written.
struct DiskStamp
{
    bool exists = false;
    qint64 size = 0;
    qint64 modifiedMs = 0;

    static DiskStamp of(const QString &path);
    bool operator==(const DiskStamp &) const = default;
};

struct RecoveryEntry
{
    QString file;       // the recovery file itself
    QString path;       // the document's path, or its untitled name
    bool untitled = false;
    TextFormat format;
    int caretLine = 0;
    QDateTime written;
    DiskStamp disk;     // the document's file as it was last read or saved
    QByteArray utf8;    // the text
};

QByteArray serialise(const RecoveryEntry &entry);
// Nothing when the bytes are not a whole recovery file.
std::optional<RecoveryEntry> parse(const QByteArray &bytes);

// $XDG_STATE_HOME/Tavrel/recuperation (~/.local/state when unset).
QString defaultFolder();

class RecoveryStore
{
public:
    // Creates the folder (mode 0700) and takes this instance's lock.
    explicit RecoveryStore(const QString &folder = defaultFolder());
    ~RecoveryStore();

    QString folder() const { return m_folder; }
    QString instanceId() const { return m_id; }
    bool usable() const { return m_usable; }
    // Why it is not usable, in French.
    QString problem() const { return m_problem; }
    QString fileFor(int number) const;

    // Thread-safe: used from the writer thread. `error` receives the French
    // reason of a failure.
    static bool writeAtomically(const QString &file, const QByteArray &bytes, QString *error = nullptr);

    // Recovery files left by instances that are gone, oldest first. Their
    // instances' locks are taken, so that another instance starting now does
    // not offer them too; `release()` gives them back (kept for next time).
    QList<RecoveryEntry> claimOrphans();
    void releaseClaims();
    // The claimed files and their instances' locks are removed.
    void discardClaimed(const QList<RecoveryEntry> &entries);

    // A clean exit: this instance's files and lock go.
    void removeOwnFiles();

private:
    QString m_folder;
    QString m_id;
    bool m_usable = false;
    QString m_problem;
    std::unique_ptr<QLockFile> m_lock;
    QList<std::shared_ptr<QLockFile>> m_claims;
};

} // namespace tavrel::recovery
