/*
 * Runs a job of this test program in a child process, directly or through a launcher such as
 * setpriv that switches to nobody. runChildJob copies the test binary into a folder other users
 * can enter, passes the job name and its arguments through environment variables, and waits. The
 * child reads them with childJob and finishes with endChildJob, which prints each result line with
 * backslashes and newlines escaped and exits with 0. The parent undoes that escaping line by line,
 * and treats failure to start or a non-zero code as the launcher refusing.
 */
#include "unprivileged.h"

#include "testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tavrel::test {

namespace {

const char *const kJob = "TAVREL_CHILD_JOB";
const char *const kArguments = "TAVREL_CHILD_JOB_ARGUMENTS";

// Each string becomes hex of its UTF-8, so commas, newlines or any byte survive; e.g. "a,b"
// becomes 612c62.
QByteArray encodeList(const QStringList &list)
{
    QByteArrayList parts;
    for (const QString &s : list)
        parts << s.toUtf8().toHex();
    return parts.join(',');
}

QStringList decodeList(const QByteArray &bytes)
{
    QStringList out;
    // Without this check, split on empty bytes would give one empty string.
    if (bytes.isEmpty())
        return out;
    for (const QByteArray &part : bytes.split(','))
        out << QString::fromUtf8(QByteArray::fromHex(part));
    return out;
}

void addCrossing(const QString &dir)
{
    struct stat st{};
    const QByteArray native = QFile::encodeName(dir);
    // Adds only the search bit for group and others, keeping the rest of the mode; files and
    // missing paths are left alone.
    if (::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode))
        ::chmod(native.constData(), (st.st_mode & 07777) | S_IXGRP | S_IXOTH);
}

// A copy of the test program in a folder anyone may enter.
QString runnableCopy()
{
    const QString program = QCoreApplication::applicationFilePath();
    const QString copy = sandboxRoot() + "/bin/" + QFileInfo(program).fileName();
    // Copied once per sandbox; later calls reuse the copy.
    if (!QFileInfo::exists(copy)) {
        QDir().mkpath(QFileInfo(copy).absolutePath());
        QFile::copy(program, copy);
        ::chmod(QFile::encodeName(copy).constData(), 0755);
        ::chmod(QFile::encodeName(QFileInfo(copy).absolutePath()).constData(), 0755);
    }
    // nobody must also cross every parent folder up to the temporary folder.
    letOthersReach(QFileInfo(copy).absolutePath());
    return copy;
}

} // namespace

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

void letOthersReach(const QString &path)
{
    // cleanPath on both sides so the prefix test is not fooled by trailing slashes or dot
    // segments.
    const QString top = QDir::cleanPath(QDir::tempPath());
    QString dir = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!QFileInfo(dir).isDir())
        dir = QFileInfo(dir).absolutePath();
    // Only folders under the temporary folder: nothing of the system changes.
    while (dir.startsWith(top + '/')) {
        addCrossing(dir);
        // Walks up one folder at a time; the loop ends on reaching the temporary folder itself,
        // which is left unchanged.
        dir = QFileInfo(dir).absolutePath();
    }
}

ChildJob childJob()
{
    return {qEnvironmentVariable(kJob), decodeList(qgetenv(kArguments))};
}

void endChildJob(const QStringList &lines)
{
    for (const QString &line : lines) {
        QString escaped = line;
        // Backslashes are escaped first so those added for newlines are not doubled; a newline
        // between a and b becomes the four characters a, backslash, n, b.
        escaped.replace('\\', "\\\\").replace('\n', "\\n");
        std::fputs(escaped.toUtf8().constData(), stdout);
        std::fputs("\n", stdout);
    }
    // _exit neither flushes stdio nor runs atexit handlers such as removeRoot, hence the flushes
    // and the removal here.
    std::fflush(stdout);
    std::fflush(stderr);
    QDir(sandboxRoot()).removeRecursively();
    ::_exit(0);
}

ChildRun runChildJob(const QStringList &launcher, const QString &job, const QStringList &arguments)
{
    ChildRun out;
    const QString program = runnableCopy();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kJob, job);
    // The job travels in the environment, since the command line holds only the launcher's own
    // arguments and the program.
    env.insert(kArguments, QString::fromLatin1(encodeList(arguments)));
    QProcess child;
    child.setProcessEnvironment(env);
    if (launcher.isEmpty())
        child.start(program, {});
    else
        child.start(launcher.first(), launcher.mid(1) + QStringList{program});
    // Failing to start counts as a refusal, naming the launcher, or the program when there is
    // none, with Qt's reason.
    if (!child.waitForStarted(30000)) {
        out.refused = true;
        out.error = launcher.value(0, program) + " : " + child.errorString();
        return out;
    }
    // A child still running after 60 s is killed and reported with no lines.
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        out.error = "le processus fils ne se termine pas";
        return out;
    }
    if (child.exitStatus() == QProcess::CrashExit) {
        out.error = "le processus fils a planté : " + QString::fromLocal8Bit(child.readAllStandardError());
        return out;
    }
    // The child itself always ends with 0; anything else is the launcher's refusal.
    if (child.exitCode() != 0) {
        out.refused = true;
        out.error = launcher.value(0, program) + " : " + QString::fromLocal8Bit(child.readAllStandardError()).trimmed();
        return out;
    }
    QByteArray text = child.readAllStandardOutput();
    // Drops the final newline so split gives no trailing empty line; empty output still yields one
    // empty line.
    if (text.endsWith('\n'))
        text.chop(1);
    for (const QByteArray &raw : text.split('\n')) {
        QString line;
        const QString s = QString::fromUtf8(raw);
        for (qsizetype i = 0; i < s.size(); ++i) {
            // Undoes endChildJob: backslash then n becomes a newline, backslash then any other
            // character becomes that character, and a lone trailing backslash is kept.
            if (s[i] == '\\' && i + 1 < s.size()) {
                line += s[i + 1] == 'n' ? QChar('\n') : s[i + 1];
                ++i;
            } else {
                line += s[i];
            }
        }
        out.lines << line;
    }
    return out;
}

QStringList nobodyLauncher()
{
    // Sets real and effective user and group to kNobody and drops supplementary groups; the
    // trailing -- ends setpriv's options before the program path.
    return {"setpriv", "--reuid=" + QString::number(kNobody), "--regid=" + QString::number(kNobody), "--clear-groups",
            "--"};
}

ChildRun runAsNobody(const QString &job, const QStringList &arguments)
{
    return runChildJob(nobodyLauncher(), job, arguments);
}

} // namespace tavrel::test
