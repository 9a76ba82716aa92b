// The real program ended from outside (the session, `kill`): the PHP server of
// its preview ends with it, a polite signal is a normal quit (session written,
// single-instance lock removed), and what a killed run left is cleaned.

#include "testenv.h"

#include "app/singleinstance.h"
#include "core/settingsstore.h"
#include "recovery/session.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/types.h>

using namespace tavrel;

namespace {

// The fields of /proc/<pid>/stat after the command name.
QStringList statFields(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = f.readAll();
    return QString::fromLatin1(line.mid(line.lastIndexOf(')') + 2)).split(QLatin1Char(' '));
}

QString commandName(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

// A php process started by `parent`, or 0.
qint64 phpChildOf(qint64 parent)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        const QStringList fields = statFields(pid);
        if (fields.size() > 1 && fields[1].toLongLong() == parent && commandName(pid).startsWith(QLatin1String("php")))
            return pid;
    }
    return 0;
}

// True when the process catches the signal.
bool handles(qint64 pid, int signalNumber)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1;
    return false;
}

// Gone, or a zombie nobody reaped yet (it no longer listens).
bool ended(qint64 pid)
{
    const QStringList fields = statFields(pid);
    return fields.isEmpty() || fields[0] == QLatin1String("Z");
}

} // namespace

class TestProgramEnd : public QObject
{
    Q_OBJECT

    QString program = qEnvironmentVariable("TAVREL_PROGRAM");
    QString dir;

    QProcess *start(const QStringList &args)
    {
        auto *p = new QProcess(this);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, args);
        return p;
    }

    // Starts the program on a PHP page shown in the live preview; answers the
    // pid of the PHP server it started.
    qint64 startWithServer(QProcess *&running, const QString &page)
    {
        running = start({page});
        if (!running->waitForStarted())
            return 0;
        qint64 php = 0;
        // Gives up after a minute: the caller then sees 0 and fails.
        if (!QTest::qWaitFor([&] { return (php = phpChildOf(running->processId())) != 0 || running->state() == QProcess::NotRunning; }, 60000))
            return 0;
        return php;
    }

    QStringList routerFolders(qint64 pid) const
    {
        return QDir(QDir::tempPath()).entryList({QStringLiteral("tavrel-php-%1-*").arg(pid)}, QDir::Dirs);
    }

private slots:
    void initTestCase()
    {
        if (program.isEmpty() || !QFileInfo::exists(program))
            QSKIP("the program is not built");
        if (QStandardPaths::findExecutable(QStringLiteral("php")).isEmpty())
            QSKIP("php-cli is needed for the preview's server");
        dir = test::sandboxRoot() + "/site";
        QDir().mkpath(dir);
        SettingsStore::set("apercu_lateral", "1");
        SettingsStore::set("RestaurerSession", "1");
    }

    void serverEndsWithProgram_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("polite");
        QTest::newRow("SIGKILL") << int(SIGKILL) << false;
        QTest::newRow("SIGTERM") << int(SIGTERM) << true;
        QTest::newRow("SIGHUP") << int(SIGHUP) << true;
        QTest::newRow("SIGINT") << int(SIGINT) << true;
    }

    void serverEndsWithProgram()
    {
        QFETCH(int, signalNumber);
        QFETCH(bool, polite);
        const QString page = dir + QStringLiteral("/page-%1.php").arg(signalNumber);
        QVERIFY(test::writeFile(page, "<?php echo 'bonjour'; ?>\n"));
        QFile::remove(recovery::sessionFile());
        QProcess *running = nullptr;
        const qint64 php = startWithServer(running, page);
        QVERIFY2(php != 0, "no PHP server was started");
        const qint64 pid = running->processId();

        // A polite signal is answered once the program handles it (the web
        // engine resets the handlers when it starts, and they are taken back).
        if (polite)
            QTRY_VERIFY_WITH_TIMEOUT(handles(pid, signalNumber), 60000);
        QVERIFY(::kill(pid_t(pid), signalNumber) == 0);
        QVERIFY(running->waitForFinished(30000));
        QTRY_VERIFY_WITH_TIMEOUT(ended(php), 10000);
        if (polite) {
            QCOMPARE(running->exitStatus(), QProcess::NormalExit);
            QCOMPARE(running->exitCode(), 0);
            QVERIFY(!QFileInfo::exists(SingleInstance::lockPath()));
            QVERIFY(test::readFile(recovery::sessionFile()).contains(QFileInfo(page).fileName().toUtf8()));
            QVERIFY(routerFolders(pid).isEmpty());
        } else {
            QCOMPARE(running->exitStatus(), QProcess::CrashExit);
        }
    }

    // A killed run cannot remove its router folder: the next one does.
    void leftoversOfKilledRunGo()
    {
        const QString page = dir + "/reste.php";
        QVERIFY(test::writeFile(page, "<?php echo 1; ?>\n"));
        QProcess *first = nullptr;
        QVERIFY(startWithServer(first, page) != 0);
        const qint64 killed = first->processId();
        QVERIFY(::kill(pid_t(killed), SIGKILL) == 0);
        QVERIFY(first->waitForFinished(30000));
        QCOMPARE(routerFolders(killed).size(), 1);

        QProcess *second = nullptr;
        QVERIFY(startWithServer(second, page) != 0);
        QTRY_VERIFY_WITH_TIMEOUT(routerFolders(killed).isEmpty(), 10000);
        second->terminate();
        QVERIFY(second->waitForFinished(30000));
    }
};

TAVREL_TEST_MAIN(TestProgramEnd)
#include "tst_programend.moc"
