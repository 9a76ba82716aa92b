#pragma once
// Watches folders for changes of their entries, at most one report per
// interval. The first change pauses the program's reading of the system's
// notices; when the interval ends, every notice gathered meanwhile is read in
// one go and the folders that changed are reported together. The watches
// themselves stay set, so a folder where other programs create and delete
// files by the hundred wakes the program once per interval and costs the
// system nothing more (setting a watch again walks the folder's cached names).

#include <QObject>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>

class QSocketNotifier;

namespace tavrel::explorer {

class FolderWatcher : public QObject
{
    Q_OBJECT
public:
    enum class Entries {
        All,         // any entry created, deleted or renamed
        FoldersOnly, // only subfolders: files coming and going are not reported
    };

    explicit FolderWatcher(int intervalMs, QObject *parent = nullptr, Entries entries = Entries::All);
    ~FolderWatcher() override;

    void watch(const QString &folder);
    void unwatch(const QString &folder);
    // Every watched folder, whether its system watch is set or not.
    QStringList folders() const;
    // True when a change in the folder is noticed at once: watched, and not
    // inside an interval (changes are then gathered until its end).
    bool isArmed(const QString &folder) const;
    bool hasPending() const { return !m_pending.isEmpty(); }
    // Ends the interval now: reads what was gathered and reports it.
    void flush();

signals:
    // Folders whose entries changed since the last report, sorted.
    void changed(const QStringList &folders);

private:
    void onReadable();
    void readNotices();
    bool addSystemWatch(const QString &folder);

    Entries m_entries;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_timer;
    QSet<QString> m_wanted;
    QHash<int, QString> m_byWatch;
    QHash<QString, int> m_watchOf;
    QSet<QString> m_pending;
};

} // namespace tavrel::explorer
