/*
 * Keeps child processes and temporary folders tied to this program's life, and turns quit signals
 * into an event-loop signal. Folder names carry the creating pid, which removeLeftoverFolders
 * parses to find owners that no longer run. QuitSignals uses a self-pipe: the handler writes the
 * signal number as one byte, and a socket notifier reads it and emits received. The pipe is shared
 * global state, so only the first live instance owns it.
 */
#include "platform/childprocess.h"

#include <QDir>
#include <QProcess>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel::platform {

void endWithThisProgram(QProcess &process)
{
    // Taken before fork, so the child can tell whether its parent already ended, in which case the
    // death signal would never come.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program may have ended between fork and prctl.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

QString leftoverAwareTemplate(const QString &prefix)
{
    return QDir::tempPath() + QStringLiteral("/%1-%2-XXXXXX").arg(prefix).arg(::getpid());
}

int removeLeftoverFolders(const QString &prefix)
{
    const QDir temp(QDir::tempPath());
    int removed = 0;
    const QFileInfoList found = temp.entryInfoList({prefix + QStringLiteral("-*-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &info : found) {
        // With prefix "cache", "cache-1234-ab12cd" gives rest "1234-ab12cd" and pid 1234.
        const QString rest = info.fileName().mid(prefix.size() + 1);
        bool ok = false;
        const qint64 pid = rest.section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
        if (!ok || pid <= 0 || pid == ::getpid() || info.isSymLink())
            continue;
        struct stat st;
        if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0 || st.st_uid != ::getuid())
            continue;
        // Signal 0 only probes; ESRCH means no such process, while EPERM means one exists under
        // another user.
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue; // still running (or not ours to ask)
        if (QDir(info.absoluteFilePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

namespace {

int g_pipe[2] = {-1, -1};
constexpr int kHandled[] = {SIGTERM, SIGHUP, SIGINT};

void onSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // The pipe is non-blocking, so a full pipe drops the byte instead of blocking inside the
    // handler.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    // An open pipe means another instance holds it; m_notifier then stays null and no handler is
    // installed.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);
    rearm();
}

void QuitSignals::rearm()
{
    if (g_pipe[1] < 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kHandled)
        ::sigaction(number, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    // Without a notifier this instance never owned the pipe, so it must not close another's.
    if (!m_notifier)
        return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : kHandled)
        ::sigaction(number, &action, nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void QuitSignals::readPipe()
{
    unsigned char byte = 0;
    // Drains every pending byte, since several signals may arrive before one notification; stops
    // when the empty non-blocking pipe fails the read.
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit received(byte);
}

} // namespace tavrel::platform
