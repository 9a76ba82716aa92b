#pragma once
// A search across files on its own thread. Matches reach the interface
// thread in batches (the first file at once, then every 100 ms), so a search
// with a hundred thousand matches keeps the interface responsive; stop() ends
// it between files or inside a long one. Batches of an older run never arrive
// after a new start.

#include "findinfiles/filesearch.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

class QThread;

namespace tavrel::findinfiles {

class SearchRun : public QObject
{
    Q_OBJECT
public:
    explicit SearchRun(QObject *parent = nullptr);
    ~SearchRun() override;

    // Stops a running search first. False (nothing started) when the
    // matcher is not valid.
    bool start(const SearchOptions &options);
    void stop();
    bool isRunning() const { return m_running; }

signals:
    void found(const QList<tavrel::findinfiles::FileHits> &batch);
    void finished(const tavrel::findinfiles::SearchSummary &summary);

private:
    void endThread();

    QPointer<QThread> m_thread;
    std::shared_ptr<std::atomic_bool> m_stop;
    int m_generation = 0;
    bool m_running = false;
};

} // namespace tavrel::findinfiles
