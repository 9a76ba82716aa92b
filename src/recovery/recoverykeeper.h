#pragma once
// Keeps every modified document's unsaved text in a recovery file: written
// after a pause in the typing, and at the latest a fixed delay after the
// first change not yet written, however long the typing goes on (the text is taken on the interface
// thread, written and synced on a writer thread, in order), removed when the
// document is saved, reloaded or closed, and all removed at a clean exit.

#include "recovery/recoverydialog.h"
#include "recovery/recoverystore.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <functional>

class QTimer;

namespace tavrel {
class DocumentManager;
class Prompter;
}

namespace tavrel::recovery {

class ChangeWatcher;

class RecoveryKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDelayMs = 2000;    // the pause after the last change
    static constexpr int kMaxDelayMs = 2000; // the longest wait after the first change not yet written

    RecoveryKeeper(DocumentManager *documents, Prompter *prompter, const QString &folder = defaultFolder(),
                   QObject *parent = nullptr);
    // A clean exit: the files of this instance go.
    ~RecoveryKeeper() override;

    RecoveryStore &store() { return m_store; }
    void setWatcher(ChangeWatcher *watcher) { m_watcher = watcher; }
    using Chooser = std::function<RecoveryChoice(const QList<RecoveryEntry> &)>;
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    // Writes the pending recovery files now and waits for the writer.
    void flush();
    // Starts the write of one document's recovery file (the timer's work).
    void writeNow(int number);
    // At start: offers what crashed instances left; returns the documents reopened.
    QList<int> offerRecovery();
    QList<int> recover(const QList<RecoveryEntry> &entries);

private:
    void watchEditor(int number);
    // Says once per run that unsaved text is not being kept.
    void tellNotKept(const QString &reason);
    void edited(int number);
    void schedule(int number);
    void drop(int number);

    QPointer<DocumentManager> m_documents; // may go first at exit
    Prompter *m_prompter;
    RecoveryStore m_store;
    ChangeWatcher *m_watcher = nullptr;
    Chooser m_chooser;
    QThreadPool m_writer; // one thread: the writes and removals keep their order
    QHash<int, QTimer *> m_timers;
    QHash<int, QElapsedTimer> m_firstChange; // of the changes the running timer waits to write
    QHash<int, DiskStamp> m_stamps;
    QSet<int> m_written;
    bool m_told = false;
};

} // namespace tavrel::recovery
