#pragma once
// Never losing work: recovery files after a crash or a kill, the files
// changed on disk, and the session restore (off unless asked for).

#include "core/feature.h"

namespace tavrel::recovery {

class ChangeWatcher;
class RecoveryKeeper;

class RecoveryFeature : public Feature
{
    Q_OBJECT
public:
    void install(FeatureContext &context) override;

    RecoveryKeeper *keeper() const { return m_keeper; }
    ChangeWatcher *watcher() const { return m_watcher; }
    // The documents open now, written for the next start when restore is on.
    void saveSession();
    void restoreSession();
    // Once the window is up: session, then what a crash left.
    void start();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FeatureContext m_context;
    RecoveryKeeper *m_keeper = nullptr;
    ChangeWatcher *m_watcher = nullptr;
    bool m_started = false;
};

} // namespace tavrel::recovery
