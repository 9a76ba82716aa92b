#pragma once
// The explorer's and the project's file states, read folder by folder on a
// worker thread and kept: painting asks, never waits. A folder is read again
// when the explorer refills it, when a file in it is saved and when the
// program comes back to the front.

#include "explorer/filestate.h"
#include "vcs/folderstatus.h"

#include <QHash>
#include <QSet>

class QThreadPool;

namespace tavrel::vcs {

class StatusCache : public explorer::FileStateProvider
{
    Q_OBJECT
public:
    StatusCache(QThreadPool *pool, QObject *parent = nullptr);

    explorer::FileState state(const QString &path) override;
    void refresh(const QString &folder) override;
    void refreshAll();
    // Whether a folder's reading is under way (tests wait for the end).
    bool busy() const { return !m_running.isEmpty(); }

private:
    static QString normalised(const QString &folder);

    QThreadPool *m_pool;
    QHash<QString, FolderStatus> m_folders;
    QSet<QString> m_running;
    QSet<QString> m_again;
};

} // namespace tavrel::vcs
