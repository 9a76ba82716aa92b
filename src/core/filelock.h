#pragma once
// An exclusive lock held on a file by one process at a time.
//
// The system holds it on the open file and lets it go when the process ends,
// however it ends: there is no stale lock to guess about, and taking it is
// one atomic step. The holder removes the file as it lets go; a process that
// locked the removed file sees so and starts over on the new one.
//
// Whatever else sits at the lock's name (a folder, a FIFO, a link, dangling
// or not) is never opened through: it is renamed aside once (kept, and said
// so), and a regular lock file takes its place.

#include <QString>

#include <memory>

class QLockFile;

namespace tavrel {

class FileLock
{
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    enum class Result { Locked, Busy, Failed };

    // One attempt, without waiting.
    Result tryLock();
    // Attempts until it is taken or `timeoutMs` has passed.
    bool lock(int timeoutMs);
    void unlock();
    bool isLocked() const { return m_locked; }

    QString path() const { return m_path; }
    // French, when the lock could not be taken for another reason than a holder.
    QString errorString() const { return m_error; }

private:
    bool open();

    QString m_path;
    QString m_error;
    int m_fd = -1;
    bool m_locked = false;
    std::unique_ptr<QLockFile> m_fallback; // where there is no flock
};

} // namespace tavrel
