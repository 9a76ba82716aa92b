#include "findinfiles/searchrun.h"

#include <QElapsedTimer>
#include <QThread>

namespace tavrel::findinfiles {

namespace {
// The first file with matches goes at once; then one batch a tenth of a
// second: the list takes a big batch as fast as a small one.
constexpr qint64 kBatchMs = 100;
} // namespace

SearchRun::SearchRun(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<FileHits>();
    qRegisterMetaType<SearchSummary>();
}

SearchRun::~SearchRun()
{
    endThread();
}

void SearchRun::endThread()
{
    if (m_stop)
        m_stop->store(true);
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void SearchRun::stop()
{
    if (m_stop)
        m_stop->store(true);
}

bool SearchRun::start(const SearchOptions &options)
{
    auto matcher = std::make_shared<Matcher>(options);
    if (!matcher->isValid())
        return false;
    endThread();
    const int generation = ++m_generation;
    m_stop = std::make_shared<std::atomic_bool>(false);
    m_running = true;
    QPointer<SearchRun> self(this);
    auto stopFlag = m_stop;
    m_thread = QThread::create([self, this, generation, options, matcher, stopFlag] {
        QList<FileHits> pending;
        bool sentOne = false;
        QElapsedTimer sinceFlush;
        sinceFlush.start();
        // Queued to the interface thread; dropped when the run is gone or replaced.
        const auto deliver = [&](auto &&call) {
            QMetaObject::invokeMethod(
                self.data(),
                [self, this, generation, call = std::move(call)] {
                    if (self && generation == m_generation)
                        call();
                },
                Qt::QueuedConnection);
        };
        const auto flush = [&] {
            if (pending.isEmpty())
                return;
            deliver([this, batch = std::move(pending)] { emit found(batch); });
            pending = {};
            sentOne = true;
            sinceFlush.restart();
        };
        const SearchSummary summary = searchFiles(options, *matcher, *stopFlag, [&](FileHits &&hits) {
            pending << std::move(hits);
            if (!sentOne || sinceFlush.elapsed() >= kBatchMs)
                flush();
        });
        flush();
        deliver([this, summary] {
            m_running = false;
            emit finished(summary);
        });
    });
    m_thread->start();
    return true;
}

} // namespace tavrel::findinfiles
