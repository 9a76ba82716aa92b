#pragma once
// Child processes that must not outlive the program, and the signals that ask
// the program to end.

#include <QObject>
#include <QString>

class QProcess;
class QSocketNotifier;

namespace tavrel::platform {

// The child gets SIGKILL when this program ends, however it ends (SIGKILL
// included). Call before start(), from the thread that keeps running: the
// signal follows the thread that started the child.
void endWithThisProgram(QProcess &process);

// A folder under the temporary folder named after `prefix` and this process
// (`<prefix>-<pid>-XXXXXX`), so that a later run recognises it as left over.
QString leftoverAwareTemplate(const QString &prefix);
// Removes the folders made with `prefix` by processes that no longer run;
// returns how many went.
int removeLeftoverFolders(const QString &prefix);

// SIGTERM, SIGHUP and SIGINT turn into `received` in the event loop (the
// handler only writes to a pipe), so that the program quits as when its window
// is closed. One instance at a time.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // Installs the handlers again: the web engine, when it starts, puts every
    // signal back to its default action.
    static void rearm();

signals:
    void received(int signalNumber);

private:
    void readPipe();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tavrel::platform
