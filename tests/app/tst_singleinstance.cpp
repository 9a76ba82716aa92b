#include "core/settingsstore.h"
#include "app/singleinstance.h"
#include "core/filelock.h"

#include "childprocess.h"
#include "testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

using namespace tavrel;

namespace {

constexpr int kSecondInstance = 10;

// Child "start": what the program entry does with the instance, printing what
// the running instance receives; it ends after `expected` files.
int startLikeTheProgram(const QString &path, int expected)
{
    SingleInstance instance;
    switch (instance.start({path})) {
    case SingleInstance::Start::HandedOver:
        return kSecondInstance;
    case SingleInstance::Start::OnItsOwn:
        return 1;
    case SingleInstance::Start::Primary:
        break;
    }
    std::printf("PRIMAIRE\n");
    std::fflush(stdout);
    int received = 0;
    QObject::connect(&instance, &SingleInstance::fileReceived, [&](const QString &p) {
        std::printf("%s\n", p.toUtf8().constData());
        std::fflush(stdout);
        ++received;
    });
    instance.startDelivery();
    QDeadlineTimer deadline(60000);
    while (received < expected && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return received == expected ? 0 : 2;
}

// Child "squat": a running instance that will be killed without cleaning up.
int squat()
{
    // As the program does: its title differs from its file name.
    QCoreApplication::setApplicationName("Tavrel");
    SingleInstance instance;
    if (!instance.tryBecomePrimary())
        return 1;
    std::printf("PRET\n");
    std::fflush(stdout);
    for (;;)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1000);
}

QStringList received(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString();
    return out;
}

} // namespace

class TstSingleInstance : public QObject
{
    Q_OBJECT

public:
    TstSingleInstance()
    {
        const QString mode = test::childMode();
        if (mode.isEmpty())
            return;
        const QStringList args = QCoreApplication::arguments();
        int code = 3;
        if (mode == "handover")
            code = SingleInstance::handOver(args.value(1)) ? 0 : 1;
        else if (mode == "start")
            code = startLikeTheProgram(args.value(1), args.value(2).toInt());
        else if (mode == "squat")
            code = squat();
        test::endChild(code);
    }

private slots:
    void init() { SettingsStore::set("instance", QString()); }

    void namesArePerUser()
    {
        const QString name = SingleInstance::serverName();
        QVERIFY(name.startsWith(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/tavrel-"));
        QVERIFY(name.endsWith("-" + QString::number(::getuid())));
        QCOMPARE(SingleInstance::lockPath(), name + ".lock");
    }

    void primaryReceivesHandOver()
    {
        SingleInstance primary;
        QVERIFY(primary.tryBecomePrimary());
        QVERIFY(primary.isPrimary());
        QSignalSpy spy(&primary, &SingleInstance::fileReceived);
        primary.startDelivery();

        SingleInstance other;
        QVERIFY(!other.tryBecomePrimary()); // the lock is held

        const QString path = "/home/u/mes pages/été \"1\".htm";
        QProcess *child = test::startChild(this, "handover", {path});
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 30000);
        QCOMPARE(spy.at(0).at(0).toString(), path);
        QVERIFY(test::finished(child, 30000));
        QCOMPARE(child->exitCode(), 0);
        // Delivered by the socket: activation finds nothing more to open.
        QCOMPARE(SettingsStore::get("instance"), QString());
        QCOMPARE(SingleInstance::takeHandedOverPath(), QString());
    }

    void emptyHandOverOnlyRaises()
    {
        SingleInstance primary;
        QVERIFY(primary.tryBecomePrimary());
        QSignalSpy spy(&primary, &SingleInstance::fileReceived);
        primary.startDelivery();
        QVERIFY(SingleInstance::handOver(QString()));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 30000);
        QCOMPARE(spy.at(0).at(0).toString(), QString());
    }

    void relativePathIsMadeAbsolute()
    {
        SingleInstance primary;
        QVERIFY(primary.tryBecomePrimary());
        QSignalSpy spy(&primary, &SingleInstance::fileReceived);
        primary.startDelivery();
        QVERIFY(SingleInstance::handOver("page.htm"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 30000);
        QCOMPARE(spy.at(0).at(0).toString(), QDir::current().absoluteFilePath("page.htm"));
    }

    // Files that come during the splash wait for the main window.
    void filesWaitForDelivery()
    {
        SingleInstance primary;
        QVERIFY(primary.tryBecomePrimary());
        QSignalSpy spy(&primary, &SingleInstance::fileReceived);
        QVERIFY(SingleInstance::handOver("/a.htm"));
        QVERIFY(SingleInstance::handOver("/b.htm"));
        // Receiving "/b.htm", the last value written, empties `instance`.
        QTRY_COMPARE_WITH_TIMEOUT(SettingsStore::get("instance"), QString(), 30000);
        QCOMPARE(spy.count(), 0);
        primary.startDelivery();
        QCOMPARE(received(spy), (QStringList{"/a.htm", "/b.htm"}));
        QVERIFY(SingleInstance::handOver("/c.htm"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 30000);
    }

    // A value that came without its socket message is still taken, once.
    void activationTakesInstanceOnce()
    {
        QVERIFY(SettingsStore::set("instance", "/x.php"));
        QCOMPARE(SingleInstance::takeHandedOverPath(), QString("/x.php"));
        QCOMPARE(SettingsStore::get("instance"), QString());
        QCOMPARE(SingleInstance::takeHandedOverPath(), QString());
    }

    void fiveSecondInstancesAtOnce()
    {
        SingleInstance primary;
        QVERIFY(primary.tryBecomePrimary());
        QSignalSpy spy(&primary, &SingleInstance::fileReceived);
        primary.startDelivery();

        QStringList paths;
        QList<QProcess *> children;
        for (int i = 1; i <= 5; ++i) {
            paths << QString("/site/page %1.html").arg(i);
            children << test::startChild(this, "handover", {paths.last()});
        }
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 5, 60000);
        QStringList got = received(spy);
        got.sort();
        QCOMPARE(got, paths);
        for (QProcess *c : children) {
            QVERIFY(test::finished(c, 30000));
            QCOMPARE(c->exitCode(), 0);
        }
        QTest::qWait(100);
        QCOMPARE(spy.count(), 5);
        // The last value written is the last one consumed.
        QCOMPARE(SettingsStore::get("instance"), QString());
    }

    // Five starts with nothing running (five files opened from a file
    // manager): one becomes the running instance and gets the four others.
    void fiveStartsWithNothingRunning()
    {
        QList<QProcess *> children;
        for (int i = 1; i <= 5; ++i)
            children << test::startChild(this, "start", {QString("/f%1.css").arg(i), "4"});
        int primaries = 0;
        QStringList got;
        for (QProcess *c : children) {
            QVERIFY(test::finished(c, 90000));
            QCOMPARE(c->exitStatus(), QProcess::NormalExit);
            if (c->exitCode() == kSecondInstance)
                continue;
            QCOMPARE(c->exitCode(), 0);
            ++primaries;
            got = QString::fromUtf8(c->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
            QCOMPARE(got.takeFirst(), QString("PRIMAIRE"));
        }
        QCOMPARE(primaries, 1);
        QCOMPARE(got.size(), 4);
        QCOMPARE(QSet<QString>(got.begin(), got.end()).size(), 4);
        for (const QString &p : got)
            QVERIFY(p.startsWith("/f") && p.endsWith(".css"));
    }

    // A crashed instance leaves its socket file and its lock behind.
    void staleSocketDoesNotStopTheNextStart()
    {
        QProcess *squatter = test::startChild(this, "squat");
        QVERIFY(squatter->waitForReadyRead(30000));
        QCOMPARE(squatter->readLine().trimmed(), QByteArray("PRET"));
        {
            SingleInstance second; // the live holder keeps its place
            QVERIFY(!second.tryBecomePrimary());
        }
        squatter->kill(); // SIGKILL: nothing is cleaned up
        QVERIFY(test::finished(squatter, 30000));
        QVERIFY(QFileInfo::exists(SingleInstance::serverName()));
        QVERIFY(QFileInfo::exists(SingleInstance::lockPath()));

        SingleInstance primary;
        QVERIFY(primary.tryBecomePrimary());
        QSignalSpy spy(&primary, &SingleInstance::fileReceived);
        primary.startDelivery();
        QProcess *child = test::startChild(this, "handover", {"/apres.htm"});
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 30000);
        QCOMPARE(spy.at(0).at(0).toString(), QString("/apres.htm"));
        QVERIFY(test::finished(child, 30000));
    }

    // A live holder that does not answer keeps its place: a start does not
    // become a second running instance, and in the end opens its files
    // itself rather than leave them with nobody.
    void silentLockHolderKeepsItsPlace()
    {
        FileLock held(SingleInstance::lockPath());
        QCOMPARE(held.tryLock(), FileLock::Result::Locked);
        SingleInstance start;
        QCOMPARE(start.start({"/z.htm"}, 300), SingleInstance::Start::OnItsOwn);
        QVERIFY(!start.isPrimary());
    }

    // Handing over counts only once the running instance says it holds every
    // file: a listener that takes the bytes and answers nothing is no hand-over.
    void handOverNeedsTheAnswer_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("un fichier") << QStringList{"/a.htm"};
        QTest::newRow("trois fichiers") << QStringList{"/a.htm", "/b.css", "/c.js"};
    }

    void handOverNeedsTheAnswer()
    {
        QFETCH(QStringList, paths);
        QLocalServer mute;
        QLocalServer::removeServer(SingleInstance::serverName());
        QVERIFY(mute.listen(SingleInstance::serverName()));
        QVERIFY(!SingleInstance::handOver(paths, 500));
        mute.close();

        SingleInstance primary;
        QVERIFY(primary.tryBecomePrimary());
        QSignalSpy spy(&primary, &SingleInstance::fileReceived);
        primary.startDelivery();
        QVERIFY(SingleInstance::handOver(paths, 30000));
        QTRY_COMPARE_WITH_TIMEOUT(received(spy), paths, 30000);
    }

    // What a start does: the first becomes the running instance, the next
    // hands its files over and may end.
    void startRoles()
    {
        SingleInstance first;
        QCOMPARE(first.start({"/un.htm"}), SingleInstance::Start::Primary);
        QSignalSpy spy(&first, &SingleInstance::fileReceived);
        first.startDelivery();
        SingleInstance second;
        QCOMPARE(second.start({"/deux.htm", "/trois.htm"}), SingleInstance::Start::HandedOver);
        QVERIFY(!second.isPrimary());
        QTRY_COMPARE_WITH_TIMEOUT(received(spy), (QStringList{"/deux.htm", "/trois.htm"}), 30000);
    }

    void handOverWithoutRunningInstanceFails()
    {
        QVERIFY(!SingleInstance::handOver("/perdu.htm", 200));
        // The value is written all the same, as the activation handler expects.
        QCOMPARE(SettingsStore::get("instance"), QString("/perdu.htm"));
    }

    void oversizedFrameIsRefused()
    {
        SingleInstance primary;
        QVERIFY(primary.tryBecomePrimary());
        QSignalSpy spy(&primary, &SingleInstance::fileReceived);
        primary.startDelivery();
        QLocalSocket bad;
        bad.connectToServer(SingleInstance::serverName());
        QVERIFY(bad.waitForConnected(5000));
        bad.write(QByteArray("\xff\xff\xff\xff", 4) + QByteArray(100, 'x'));
        QVERIFY(bad.waitForBytesWritten(5000));
        QTRY_COMPARE_WITH_TIMEOUT(bad.state(), QLocalSocket::UnconnectedState, 30000);
        QVERIFY(SingleInstance::handOver("/bon.htm"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 30000);
        QCOMPARE(spy.at(0).at(0).toString(), QString("/bon.htm"));
    }
};

TAVREL_TEST_MAIN(TstSingleInstance)
#include "tst_singleinstance.moc"
