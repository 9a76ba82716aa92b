/*
 * Caches per-folder file states for the explorer's painting. state answers from the cache; for an
 * unknown folder it starts a read and answers None for now. refresh runs folderStatus on the given
 * pool and stores the result in the GUI thread when the watcher finishes. Only one read per folder
 * runs at a time: a request made during a read is remembered and run once that read ends.
 * statesChanged is emitted only when the new states differ from the stored ones.
 */
#include "vcs/statuscache.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace tavrel::vcs {

StatusCache::StatusCache(QThreadPool *pool, QObject *parent)
    : explorer::FileStateProvider(parent)
    , m_pool(pool)
{
}

// Removes trailing slashes but keeps "/" itself, so "/a/b//" and "/a/b" share one cache entry.
QString StatusCache::normalised(const QString &folder)
{
    QString f = folder;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f;
}

explorer::FileState StatusCache::state(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return explorer::FileState::None;
    // A file directly under the root belongs to the folder "/".
    const QString folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
    const auto it = m_folders.constFind(folder);
    if (it == m_folders.constEnd()) {
        refresh(folder);
        return explorer::FileState::None;
    }
    return it->states.value(path.mid(slash + 1), explorer::FileState::None);
}

void StatusCache::refresh(const QString &given)
{
    const QString folder = normalised(given);
    if (folder.isEmpty())
        return;
    if (m_running.contains(folder)) {
        m_again.insert(folder);
        return;
    }
    if (!m_folders.contains(folder))
        m_folders.insert(folder, FolderStatus{});
    m_running.insert(folder);
    auto *watcher = new QFutureWatcher<FolderStatus>(this);
    connect(watcher, &QFutureWatcher<FolderStatus>::finished, this, [this, watcher, folder] {
        watcher->deleteLater();
        m_running.remove(folder);
        const FolderStatus result = watcher->result();
        FolderStatus &known = m_folders[folder];
        const bool changed = known.states != result.states;
        known = result;
        // A request that arrived during the read starts a new read once the current result has
        // been stored.
        if (m_again.remove(folder))
            refresh(folder);
        if (changed)
            emit statesChanged();
    });
    watcher->setFuture(QtConcurrent::run(m_pool, [folder] { return folderStatus(folder); }));
}

void StatusCache::refreshAll()
{
    const QList<QString> folders = m_folders.keys();
    for (const QString &folder : folders)
        refresh(folder);
}

} // namespace tavrel::vcs
