#pragma once
// The margin of one editor that shows its lines added, changed and deleted
// since HEAD. Typing restarts a short wait; the comparison then runs on a
// worker thread, and a result for text that has changed since is dropped.

#include "vcs/headversion.h"
#include "vcs/linechanges.h"

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

class QThreadPool;

namespace tavrel {
class Editor;
}

namespace tavrel::vcs {

class ChangeMargin : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMargin = 3;
    // Clear of the bookmarks (10 to 19) and QScintilla's folding markers (25 to 31).
    static constexpr int kAddedMarker = 20;
    static constexpr int kChangedMarker = 21;
    static constexpr int kDeletedAfterMarker = 22;
    static constexpr int kDeletedBeforeMarker = 23;
    static constexpr int kDelayMs = 300;

    ChangeMargin(Editor *editor, QThreadPool *pool);

    // The file the document is saved in (empty: untitled); HEAD is read again.
    void setPath(const QString &path);
    // HEAD may have moved (a commit, a checkout): read it again now.
    void reloadHead();
    // The text changed: compare again after the wait.
    void textChanged();

    const HeadVersion &head() const { return m_head; }
    const QList<LineChange> &changes() const { return m_changes; }
    // Whether a comparison is waiting or running.
    bool pending() const { return m_delay.isActive() || m_running; }

    // The block shown on that line, compared with the text as it is now.
    std::optional<LineChange> changeAt(int line);
    // Puts HEAD's lines back for the block on that line, as one undo step.
    bool revertAt(int line);
    // The old lines of a block as text for the editor.
    QString oldText(const LineChange &change) const;

signals:
    // The markers (and the head, for the branch) were brought up to date.
    void updated();

private:
    struct Result
    {
        int generation = 0;
        bool headRead = false;
        HeadVersion head;
        QList<LineChange> changes;
    };
    void start();
    void finished();
    void showMarkers();
    void defineMarkers();
    QByteArray storedBytes() const;

    Editor *m_editor;
    QThreadPool *m_pool;
    QString m_path;
    QTimer m_delay;
    QFutureWatcher<Result> m_watcher;
    bool m_running = false;
    bool m_again = false;
    bool m_headStale = true;
    int m_generation = 0;
    HeadVersion m_head;
    QList<LineChange> m_changes;
};

} // namespace tavrel::vcs
