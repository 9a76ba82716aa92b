#include "explorer/folderwatcher.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace tavrel::explorer {

namespace {

// Entries coming, going or renamed, and the folder itself going away. Writes
// into files (IN_MODIFY, IN_ATTRIB) change no listing.
constexpr uint32_t kNotices = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF
                              | IN_ONLYDIR | IN_EXCL_UNLINK;

} // namespace

FolderWatcher::FolderWatcher(int intervalMs, QObject *parent, Entries entries)
    : QObject(parent)
    , m_entries(entries)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &FolderWatcher::flush);
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatcher::onReadable);
    }
}

FolderWatcher::~FolderWatcher()
{
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderWatcher::addSystemWatch(const QString &folder)
{
    if (m_fd < 0 || m_watchOf.contains(folder))
        return m_watchOf.contains(folder);
    const int wd = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), kNotices);
    if (wd < 0)
        return false; // gone, unreadable, or the system's watch limit reached
    // The same folder under two names shares one watch.
    if (const QString other = m_byWatch.value(wd); !other.isEmpty())
        m_watchOf.remove(other);
    m_byWatch.insert(wd, folder);
    m_watchOf.insert(folder, wd);
    return true;
}

void FolderWatcher::watch(const QString &folder)
{
    if (m_wanted.contains(folder))
        return;
    m_wanted.insert(folder);
    addSystemWatch(folder);
}

void FolderWatcher::unwatch(const QString &folder)
{
    if (!m_wanted.remove(folder))
        return;
    m_pending.remove(folder);
    if (const auto it = m_watchOf.constFind(folder); it != m_watchOf.constEnd()) {
        inotify_rm_watch(m_fd, *it);
        m_byWatch.remove(*it);
        m_watchOf.erase(it);
    }
}

QStringList FolderWatcher::folders() const
{
    QStringList all(m_wanted.begin(), m_wanted.end());
    all.sort();
    return all;
}

bool FolderWatcher::isArmed(const QString &folder) const
{
    return m_watchOf.contains(folder) && m_notifier && m_notifier->isEnabled();
}

void FolderWatcher::onReadable()
{
    // The rest of a burst waits in the system's queue until the interval ends.
    m_notifier->setEnabled(false);
    readNotices();
    if (!m_timer.isActive())
        m_timer.start();
}

void FolderWatcher::readNotices()
{
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            return;
        }
        for (ssize_t at = 0; at < got;) {
            const auto *notice = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + notice->len);
            if (notice->mask & IN_Q_OVERFLOW) {
                // Notices were lost: every folder may have changed.
                m_pending.unite(m_wanted);
                continue;
            }
            const QString folder = m_byWatch.value(notice->wd);
            if (folder.isEmpty())
                continue;
            if (notice->mask & IN_IGNORED) {
                // The system dropped the watch (the folder went away).
                m_byWatch.remove(notice->wd);
                if (m_watchOf.value(folder) == notice->wd)
                    m_watchOf.remove(folder);
                continue;
            }
            const bool self = notice->mask & (IN_DELETE_SELF | IN_MOVE_SELF);
            if (!self && m_entries == Entries::FoldersOnly && !(notice->mask & IN_ISDIR))
                continue;
            if (m_wanted.contains(folder))
                m_pending.insert(folder);
        }
    }
}

void FolderWatcher::flush()
{
    m_timer.stop();
    if (m_fd >= 0)
        readNotices();
    if (m_notifier)
        m_notifier->setEnabled(true);
    if (m_pending.isEmpty())
        return;
    QStringList changedFolders(m_pending.begin(), m_pending.end());
    m_pending.clear();
    std::sort(changedFolders.begin(), changedFolders.end());
    // A folder that came back gets its watch again before the listeners read
    // it: nothing that happens from now on goes unseen.
    for (const QString &folder : changedFolders)
        if (!m_watchOf.contains(folder) && QFileInfo(folder).isDir())
            addSystemWatch(folder);
    emit changed(changedFolders);
}

} // namespace tavrel::explorer
