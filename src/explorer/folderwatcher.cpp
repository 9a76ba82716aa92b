#include "explorer/folderwatcher.h"

#include <QFileInfo>

#include <algorithm>

namespace tavrel::explorer {

FolderWatcher::FolderWatcher(int intervalMs, QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &FolderWatcher::flush);
    connect(&m_system, &QFileSystemWatcher::directoryChanged, this, &FolderWatcher::onDirectoryChanged);
}

void FolderWatcher::watch(const QString &folder)
{
    if (m_wanted.contains(folder))
        return;
    m_wanted.insert(folder);
    m_system.addPath(folder);
}

void FolderWatcher::unwatch(const QString &folder)
{
    if (!m_wanted.remove(folder))
        return;
    m_pending.remove(folder);
    m_system.removePath(folder);
}

QStringList FolderWatcher::folders() const
{
    QStringList all(m_wanted.begin(), m_wanted.end());
    all.sort();
    return all;
}

bool FolderWatcher::isArmed(const QString &folder) const
{
    return m_system.directories().contains(folder);
}

void FolderWatcher::onDirectoryChanged(const QString &folder)
{
    if (!m_wanted.contains(folder))
        return;
    // Events already queued for a removed watch are dropped by the system
    // watcher, so the rest of a burst costs nothing.
    m_system.removePath(folder);
    m_pending.insert(folder);
    if (!m_timer.isActive())
        m_timer.start();
}

void FolderWatcher::flush()
{
    m_timer.stop();
    if (m_pending.isEmpty())
        return;
    QStringList changedFolders(m_pending.begin(), m_pending.end());
    m_pending.clear();
    std::sort(changedFolders.begin(), changedFolders.end());
    // Armed again before the listeners read the folders: nothing that happens
    // from now on goes unseen.
    for (const QString &folder : changedFolders)
        if (QFileInfo(folder).isDir())
            m_system.addPath(folder);
    emit changed(changedFolders);
}

} // namespace tavrel::explorer
