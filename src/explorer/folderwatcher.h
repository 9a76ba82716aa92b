#pragma once
// Watches folders for changes of their entries, at most one report per folder
// and interval. The first change disarms the folder's system watch, so a
// folder where other programs create and delete files by the hundred wakes
// the program once per interval, not once per file; when the interval ends the
// watch is set again and the folders that changed are reported together.

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

namespace tavrel::explorer {

class FolderWatcher : public QObject
{
    Q_OBJECT
public:
    explicit FolderWatcher(int intervalMs, QObject *parent = nullptr);

    void watch(const QString &folder);
    void unwatch(const QString &folder);
    // Every watched folder, armed or waiting for the end of the interval.
    QStringList folders() const;
    // True while the system watch is set (false between a change and its report).
    bool isArmed(const QString &folder) const;
    bool hasPending() const { return !m_pending.isEmpty(); }
    // Ends the interval now: re-arms and reports what changed.
    void flush();

signals:
    // Folders whose entries changed since the last report, sorted.
    void changed(const QStringList &folders);

private:
    void onDirectoryChanged(const QString &folder);

    QFileSystemWatcher m_system;
    QTimer m_timer;
    QSet<QString> m_wanted;
    QSet<QString> m_pending;
};

} // namespace tavrel::explorer
