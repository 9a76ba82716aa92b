// The real program under a private X server (Xvfb), typed into with xdotool
// (real key events through the X server, as a user types): killed with
// SIGKILL, started again, the texts recovered; a clean exit leaves nothing.

#include "testenv.h"

#include "recovery/recoverystore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>
#include <sys/prctl.h>

using namespace tavrel;
using namespace tavrel::recovery;

class TestRecoveryProgram : public QObject
{
    Q_OBJECT

    QString program = qEnvironmentVariable("TAVREL_PROGRAM");
    QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    QProcess server;
    QString display;
    QString dir;
    QString folder;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    QProcess *start(const QStringList &args)
    {
        auto *p = new QProcess(this);
        p->setProcessEnvironment(environment());
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, args);
        return p;
    }

    QString xdo(const QStringList &args)
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(xdotool, args);
        if (!p.waitForFinished(20000))
            p.kill();
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // The first visible window whose title matches, or empty.
    QString window(const QString &title) { return xdo({"search", "--onlyvisible", "--name", title}).section('\n', 0, 0); }

    // Types a word until a recovery file holds it: keys sent before the
    // window takes input are lost, and nothing else tells when it does.
    bool typeUntilKept(const QString &windowId, const QString &word)
    {
        for (int attempt = 0; attempt < 6; ++attempt) {
            xdo({"windowfocus", "--sync", windowId});
            // A click in the middle of the window puts the keyboard in the editor.
            const QStringList geometry = xdo({"getwindowgeometry", "--shell", windowId}).split('\n');
            const auto value = [&](const QString &key) {
                for (const QString &line : geometry)
                    if (line.startsWith(key + '='))
                        return line.mid(key.size() + 1).toInt();
                return 0;
            };
            xdo({"mousemove", "--window", windowId, QString::number(value("WIDTH") / 2), QString::number(value("HEIGHT") / 2)});
            xdo({"click", "1"});
            xdo({"type", "--delay", "30", word});
            QElapsedTimer waited;
            waited.start();
            while (waited.elapsed() < 8000) {
                if (holding(word.toUtf8()))
                    return true;
                QTest::qWait(100);
            }
        }
        reportScreen();
        return false;
    }

    // What was on screen, for the failure report.
    void reportScreen()
    {
        for (const QString &id : xdo({"search", "--name", "."}).split('\n'))
            if (!id.isEmpty())
                qWarning() << "window" << id << xdo({"getwindowname", id});
        QProcess tree;
        tree.setProcessEnvironment(environment());
        tree.start(QStringLiteral("xwininfo"), {"-root", "-tree"});
        if (tree.waitForFinished(10000))
            qWarning().noquote() << tree.readAllStandardOutput();
        qWarning() << "focus" << xdo({"getwindowfocus"}) << "files" << QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }

    // Waits for a visible window whose title matches; reports the screen when none comes.
    QString waitWindow(const QString &title, QProcess *owner, int timeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            const QString id = window(title);
            if (!id.isEmpty())
                return id;
            if (owner && owner->state() == QProcess::NotRunning)
                break;
            QTest::qWait(200);
        }
        qWarning() << "no window" << title << "after" << waited.elapsed() << "ms; program running:"
                   << (owner && owner->state() != QProcess::NotRunning) << "exit code:" << (owner ? owner->exitCode() : -1);
        reportScreen();
        return QString();
    }

    // Recovery files of the folder, parsed.
    QList<RecoveryEntry> entries()
    {
        QList<RecoveryEntry> out;
        for (const QFileInfo &info : QDir(folder).entryInfoList({"*.rec"}, QDir::Files))
            if (auto e = parse(test::readFile(info.absoluteFilePath()))) {
                e->file = info.fileName();
                out << *e;
            }
        return out;
    }

    std::optional<RecoveryEntry> holding(const QByteArray &word)
    {
        for (const RecoveryEntry &e : entries())
            if (e.utf8.contains(word))
                return e;
        return std::nullopt;
    }

    void stop(QProcess *p)
    {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(10000);
        }
    }

private slots:
    void initTestCase()
    {
        if (program.isEmpty() || !QFileInfo::exists(program))
            QSKIP("the program is not built");
        if (xdotool.isEmpty() || xvfb.isEmpty())
            QSKIP("Xvfb and xdotool are needed to type into the real program");
        // The server picks a free display and writes its number on stdout.
        // Without -noreset it resets whenever its last client leaves, which
        // every xdotool call is: a program connecting during such a reset is
        // refused ("could not connect to display") and never shows a window.
        // A test stopped by its watchdog leaves no server behind.
        server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine() || (server.waitForReadyRead(100) && server.canReadLine()), 20000);
        display = ":" + QString::fromLatin1(server.readLine()).trimmed();
        QVERIFY(display.size() > 1);
        dir = test::sandboxRoot() + "/site";
        QDir().mkpath(dir);
        folder = defaultFolder();
    }

    void cleanupTestCase()
    {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(10000);
        }
    }

    void killedThenRecovered()
    {
        const QString page = dir + "/page.html";
        QVERIFY(test::writeFile(page, "<p>caf\xE9</p>\n")); // Windows-1252

        QProcess *running = start({});
        QVERIFY(running->waitForStarted());
        // The untitled start-up page (the first run's splash comes first).
        QString main;
        QVERIFY(!(main = waitWindow("^Tavrel - Sans Titre", running, 60000)).isEmpty());
        QCOMPARE(running->state(), QProcess::Running);
        QVERIFY(typeUntilKept(main, "motbrouillon"));
        // The titled one, handed over by a second instance.
        QProcess *second = start({page});
        QVERIFY(second->waitForFinished(15000));
        QTRY_VERIFY_WITH_TIMEOUT(!window("^Tavrel - page.html$").isEmpty(), 40000);
        QVERIFY(typeUntilKept(main, "motfichier"));
        QVERIFY(holding("motbrouillon"));
        QCOMPARE(QFileInfo(folder).permissions() & 0x7777, QFileDevice::Permissions(0x7700)); // rwx for its owner only
        const QStringList before = QDir(folder).entryList({"*.rec"}, QDir::Files);
        QCOMPARE(before.size(), 2);

        running->kill(); // SIGKILL
        QVERIFY(running->waitForFinished(10000));
        QCOMPARE(running->exitStatus(), QProcess::CrashExit);

        QProcess *again = start({});
        QVERIFY(again->waitForStarted());
        QString dialog;
        QVERIFY(!(dialog = waitWindow("ration de documents$", again, 60000)).isEmpty());
        xdo({"windowfocus", "--sync", dialog});
        xdo({"key", "Return"}); // "Récupérer", the default button

        // Reopened and kept safe again by the new instance, the old files gone.
        QTRY_VERIFY_WITH_TIMEOUT(holding("motbrouillon") && holding("motfichier")
                                     && QDir(folder).entryList({"*.rec"}, QDir::Files).size() == 2
                                     && !QDir(folder).entryList({"*.rec"}, QDir::Files).contains(before[0])
                                     && !QDir(folder).entryList({"*.rec"}, QDir::Files).contains(before[1]),
                                 20000);
        const RecoveryEntry untitled = *holding("motbrouillon");
        QVERIFY(untitled.untitled);
        QCOMPARE(untitled.path, QStringLiteral("Sans Titre.htm"));
        QVERIFY(untitled.utf8.contains("<html>"));
        const RecoveryEntry titled = *holding("motfichier");
        QVERIFY(!titled.untitled);
        QCOMPARE(titled.path, page);
        QCOMPARE(titled.format.encoding, TextEncoding::Windows1252);
        QVERIFY(titled.utf8.contains("<p>caf\xC3\xA9</p>\n"));

        // The recovered page is in front, modified: Ctrl+S writes it back in Windows-1252.
        QTRY_VERIFY_WITH_TIMEOUT(!(main = window("^Tavrel - page.html$")).isEmpty(), 40000);
        xdo({"windowfocus", "--sync", main});
        xdo({"key", "ctrl+s"});
        QTRY_VERIFY_WITH_TIMEOUT(test::readFile(page).contains("motfichier"), 40000);
        const QByteArray saved = test::readFile(page);
        QVERIFY(saved.contains("<p>caf\xE9</p>\n"));
        QVERIFY(!saved.contains("\xC3"));
        QTRY_VERIFY_WITH_TIMEOUT(!holding("motfichier") && holding("motbrouillon"), 40000);
        stop(again);
        // Leave nothing for the next test.
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + "/" + name);
    }

    void cleanExitLeavesNothing()
    {
        const QString page = dir + "/clean.html";
        QVERIFY(test::writeFile(page, "<p>propre</p>\n"));
        QProcess *running = start({page});
        QVERIFY(running->waitForStarted());
        QString main;
        QVERIFY(!(main = waitWindow("^Tavrel - clean.html$", running, 60000)).isEmpty());
        QVERIFY(typeUntilKept(main, "motpropre"));
        // "Quitter" (Ctrl+Alt+Q), then "Non" to the question about unsaved files.
        xdo({"key", "ctrl+alt+q"});
        QString question;
        QTRY_VERIFY_WITH_TIMEOUT(!(question = window("^Fichier modifi")).isEmpty(), 40000);
        xdo({"windowfocus", "--sync", question});
        xdo({"key", "alt+n"});
        QVERIFY(running->waitForFinished(20000));
        QCOMPARE(running->exitStatus(), QProcess::NormalExit);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(test::readFile(page), QByteArray("<p>propre</p>\n"));
    }
};

TAVREL_TEST_MAIN(TestRecoveryProgram)
#include "tst_recoveryprogram.moc"
