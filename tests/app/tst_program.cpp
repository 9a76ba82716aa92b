// The real program: start-up with a file, and files handed over by second
// instances (one, then five at once) to the running one.

#include "testenv.h"

#include "app/singleinstance.h"
#include "core/settingsstore.h"
#include "platform/recentdocuments.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>

using namespace tavrel;

// Runs the built program named by TAVREL_PROGRAM as separate processes and watches their effects
// through SettingsStore and the desktop recent list. The test process must therefore resolve the
// same store path as the program.
class TestProgram : public QObject
{
    Q_OBJECT

    QString program = qEnvironmentVariable("TAVREL_PROGRAM");
    // Sandbox folder for the pages the tests create; set in initTestCase.
    QString dir;

    // The files the desktop's recent list says Tavrel opened: every opened
    // file is listed there, whatever the number.
    static QSet<QString> openedFiles()
    {
        // The recent list is an XML file; if it cannot be opened, the result is an empty set.
        QFile list(recentlyUsedFile());
        if (!list.open(QIODevice::ReadOnly))
            return {};
        QSet<QString> files;
        QXmlStreamReader xml(&list);
        // Each "bookmark" element's href is a file URL and is turned into a local path; duplicates
        // collapse in the set.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("bookmark"))
                files.insert(QUrl(xml.attributes().value("href").toString()).toLocalFile());
        return files;
    }

    static bool answering()
    {
        // The probe succeeds only if a running instance accepts a connection on the
        // single-instance server name within one second.
        QLocalSocket probe;
        probe.connectToServer(SingleInstance::serverName());
        return probe.waitForConnected(1000);
    }

    QProcess *start(const QStringList &args)
    {
        // Parented to the test object, so the QProcess is deleted with it; the program's error
        // output is forwarded to the test's output.
        auto *p = new QProcess(this);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, args);
        return p;
    }

private slots:
    void initTestCase()
    {
        // The whole class is skipped when the program path is unset or missing.
        if (program.isEmpty() || !QFileInfo::exists(program))
            QSKIP("the program is not built");
        dir = test::sandboxRoot() + "/site";
        QDir().mkpath(dir);
    }

    void handOver()
    {
        const QString first = dir + "/index.html";
        QVERIFY(test::writeFile(first, "<html></html>\n"));
        QProcess *running = start({first});
        QVERIFY(running->waitForStarted());
        // First run: the splash takes its 80 ticks, then the file is listed.
        QTRY_COMPARE_WITH_TIMEOUT(SettingsStore::get("f1"), first, 20000);
        QCOMPARE(SettingsStore::get("Avertissement"),
                 QStringLiteral("Ne modifiez et ne supprimez pas les informations contenu ci-dessous SVP Merci"));

        const QString other = dir + "/other.php";
        QVERIFY(test::writeFile(other, "<?php ?>\n"));
        QProcess *second = start({other});
        // The second instance hands its file over and exits by itself with code 0.
        QVERIFY(second->waitForFinished(15000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        // The handed-over file becomes "f1", and the earlier one moves down to "f2".
        QTRY_COMPARE_WITH_TIMEOUT(SettingsStore::get("f1"), other, 10000);
        QCOMPARE(SettingsStore::get("f2"), first);

        // A file manager opening five files at once: none is lost.
        QList<QProcess *> many;
        QStringList paths;
        for (int i = 1; i <= 5; ++i) {
            paths << dir + QStringLiteral("/page%1.html").arg(i);
            QVERIFY(test::writeFile(paths.last(), "x"));
            many << start({paths.last()});
        }
        for (QProcess *p : many) {
            QVERIFY(p->waitForFinished(15000));
            QCOMPARE(p->exitCode(), 0);
        }
        // All five pages must appear somewhere in "f1" to "f10"; ten slots hold the five new pages
        // alongside the earlier ones.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QStringList listed = [] {
                    QStringList l;
                    for (int n = 1; n <= 10; ++n)
                        l << SettingsStore::get(QStringLiteral("f%1").arg(n));
                    return l;
                }();
                for (const QString &p : paths)
                    if (!listed.contains(p))
                        return false;
                return true;
            }(),
            10000);
        // The "instance" value must be empty after all the hand-overs.
        QVERIFY(SettingsStore::get("instance").isEmpty());
        QCOMPARE(running->state(), QProcess::Running);
        // Asks the window to close, then kills it if it has not ended within five seconds.
        running->terminate();
        if (!running->waitForFinished(5000))
            running->kill();
    }

    // `tavrel a.css b.js c.txt`: every file opens, at start and through the hand-over.
    void everyFileGivenOpens()
    {
        QStringList first, second;
        for (const char *name : {"a.css", "b.js", "c.txt"}) {
            first << dir + "/first-" + name;
            second << dir + "/second-" + name;
            QVERIFY(test::writeFile(first.last(), "x"));
            QVERIFY(test::writeFile(second.last(), "y"));
        }
        QProcess *running = start(first);
        QVERIFY(running->waitForStarted());
        // Reads the ten recent-file slots "f1" to "f10" each time it is called, so the QTRY loops
        // see fresh values.
        const auto listed = [] {
            QStringList l;
            for (int n = 1; n <= 10; ++n)
                l << SettingsStore::get(QStringLiteral("f%1").arg(n));
            return l;
        };
        // All three arguments of the first start must be listed, not only the first one.
        QTRY_VERIFY_WITH_TIMEOUT(listed().contains(first[0]) && listed().contains(first[1]) && listed().contains(first[2]), 20000);
        QProcess *other = start(second);
        QVERIFY(other->waitForFinished(15000));
        QCOMPARE(other->exitCode(), 0);
        // The three files of the second start must reach the running window through the hand-over.
        QTRY_VERIFY_WITH_TIMEOUT(listed().contains(second[0]) && listed().contains(second[1]) && listed().contains(second[2]), 10000);
        running->terminate();
        if (!running->waitForFinished(5000))
            running->kill();
    }

    // Twenty starts at once, three files each (a file manager opening sixty
    // files): one window, and all sixty files open in it.
    void burstOfStarts_data()
    {
        QTest::addColumn<bool>("alreadyRunning");
        QTest::newRow("rien ne tourne") << false;
        QTest::newRow("une instance tourne deja") << true;
    }

    void burstOfStarts()
    {
        QFETCH(bool, alreadyRunning);
        // Removing the recent list means it holds only what this row opens.
        QFile::remove(recentlyUsedFile());
        // Each row uses its own folder, so its sixty paths are not already listed from the other
        // row.
        const QString folder = dir + (alreadyRunning ? "/rafale-2" : "/rafale-1");
        QList<QProcess *> processes;
        if (alreadyRunning) {
            processes << start({});
            QVERIFY(processes.first()->waitForStarted());
            // Waits up to a minute for the pre-started window to accept connections before the
            // burst.
            QTRY_VERIFY_WITH_TIMEOUT(answering(), 60000);
        }
        QSet<QString> given;
        QList<QStringList> lists;
        for (int i = 0; i < 20; ++i) {
            QStringList three;
            for (const char *kind : {"html", "css", "php"}) {
                // Names run from f0.html to f19.php: twenty starts with three files each, sixty
                // files in all.
                three << folder + QStringLiteral("/f%1.%2").arg(i).arg(QLatin1String(kind));
                QVERIFY(test::writeFile(three.last(), "x\n"));
                given.insert(three.last());
            }
            lists << three;
        }
        for (const QStringList &three : std::as_const(lists))
            processes << start(three);

        // Every start but one ends, each with success; the one left is the window.
        QTRY_VERIFY_WITH_TIMEOUT(std::count_if(processes.begin(), processes.end(),
                                               [](QProcess *p) { return p->state() == QProcess::NotRunning; })
                                     == processes.size() - 1,
                                 180000);
        QProcess *window = nullptr;
        for (QProcess *p : std::as_const(processes)) {
            if (p->state() != QProcess::NotRunning) {
                window = p;
                continue;
            }
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QCOMPARE(p->exitCode(), 0);
        }
        QVERIFY(window);
        // The desktop recent list is used instead of "f1" to "f10", because those ten slots cannot
        // hold sixty files.
        QTRY_COMPARE_WITH_TIMEOUT(openedFiles().intersect(given).size(), given.size(), 180000);
        QCOMPARE(window->state(), QProcess::Running);
        window->terminate();
        if (!window->waitForFinished(10000))
            window->kill();
        // Waits again after a kill so the process has fully ended before the next row.
        window->waitForFinished();
    }

    // A page named like one of Qt's options is a page: the program has none.
    void namesLikeQtOptionsAreFiles_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("opened");
        // "-reverse" and "-platform" must be opened as pages and not taken as toolkit options;
        // after "--", "-style" must be a page as well.
        QTest::newRow("-reverse") << QStringList{"-reverse"} << "-reverse";
        QTest::newRow("-platform") << QStringList{"-platform"} << "-platform";
        QTest::newRow("apres --") << QStringList{"--", "-style"} << "-style";
    }

    void namesLikeQtOptionsAreFiles()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, opened);
        const QString folder = dir + "/options";
        QVERIFY(test::writeFile(folder + "/" + opened, "<p>page</p>\n"));
        auto *running = new QProcess(this);
        running->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The working directory is the pages' folder, so each bare name refers to the page just
        // written there.
        running->setWorkingDirectory(folder);
        running->start(program, arguments);
        QVERIFY(running->waitForStarted());
        // "f1" must hold the full path even though only the bare name was given.
        QTRY_COMPARE_WITH_TIMEOUT(SettingsStore::get("f1"), folder + "/" + opened, 60000);
        running->terminate();
        if (!running->waitForFinished(10000))
            running->kill();
        running->waitForFinished();
    }

    // `cd site && tavrel page.html autre.css`: the recent files hold full
    // paths, which still mean the same files when started from elsewhere.
    void relativeNamesAreListedInFull()
    {
        QVERIFY(test::writeFile(dir + "/page.html", "<p>p</p>\n"));
        QVERIFY(test::writeFile(dir + "/autre.css", "p {}\n"));
        auto *running = new QProcess(this);
        running->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        running->setWorkingDirectory(dir);
        running->start(program, {"page.html", "autre.css"});
        QVERIFY(running->waitForStarted());
        const auto listed = [] {
            QStringList l;
            for (int n = 1; n <= 10; ++n)
                l << SettingsStore::get(QStringLiteral("f%1").arg(n));
            return l;
        };
        QTRY_VERIFY_WITH_TIMEOUT(listed().contains(dir + "/page.html") && listed().contains(dir + "/autre.css"), 20000);
        // The bare relative name must never be stored as it was given.
        QVERIFY(!listed().contains("page.html"));
        running->terminate();
        if (!running->waitForFinished(5000))
            running->kill();
    }
};

TAVREL_TEST_MAIN(TestProgram)
#include "tst_program.moc"
