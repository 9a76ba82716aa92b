#pragma once
// Runs a part of a test as an unprivileged user. Root reads and writes through
// any file mode, so rows about refused access would check nothing when the
// tests run as root (as CI does); there the part runs as `nobody` in a copy of
// the test program started through setpriv. The test program answers such a
// child in its constructor (childJob()/endChildJob()).

#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace tavrel::test {

constexpr uid_t kNobody = 65534;

bool runningAsRoot();

// Lets others cross every folder from the temporary folder down to `path`
// (itself included when it is a folder), so that nobody can reach it.
void letOthersReach(const QString &path);

struct ChildJob
{
    QString name; // empty: not a child
    QStringList arguments;
};

// In a child started by runChildJob(): its job; empty in the test run itself.
ChildJob childJob();
// Ends the child, printing one line per entry (newlines inside are kept
// escaped) for the parent.
[[noreturn]] void endChildJob(const QStringList &lines);

struct ChildRun
{
    bool refused = false; // the launcher would not start the child (reason in `error`)
    QString error;        // refused, or the child failed (crash, no end)
    QStringList lines;    // what the child answered
};

// Runs `job` in a copy of this program that any user may run, started as
// `launcher` + the program (the launcher empty: the program itself).
ChildRun runChildJob(const QStringList &launcher, const QString &job, const QStringList &arguments);

// setpriv's command line that runs a program as nobody (the tests run as root).
QStringList nobodyLauncher();

// runChildJob() as nobody.
ChildRun runAsNobody(const QString &job, const QStringList &arguments);

} // namespace tavrel::test
