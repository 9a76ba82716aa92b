// PHP's built-in server for the preview: loopback only, reused per folder,
// restarted for another, gone with its owner; PHP's own error text; the
// French line when php cannot be found.

#include "testenv.h"

#include "core/settingsstore.h"
#include "workspace/phpserver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

using namespace tavrel;

namespace {

// Exact text both PhpServer::missingMessage and the open callback must give when php cannot be
// found.
const QString kMissing = QStringLiteral(
    "Pour exécuter les pages PHP dans l'aperçu, installez php-cli (sudo apt install php-cli) "
    "ou indiquez un serveur local dans les options.");

struct Outcome
{
    // Set by the callback; stays false if no answer came within the wait.
    bool answered = false;
    QUrl address;
    QString error;
};

// Asks the server for a page and waits for its answer.
Outcome ask(PhpServer &server, const QString &folder, const QString &file)
{
    // The callback holds its own shared_ptr, so a late answer writes into a live object rather
    // than into this frame.
    auto outcome = std::make_shared<Outcome>();
    // The context lives only for this call, which ties the answer to it (see
    // noAnswerForAGoneAsker).
    QObject context;
    server.open(folder, file, &context, [outcome](const QUrl &address, const QString &error) {
        outcome->answered = true;
        outcome->address = address;
        outcome->error = error;
    });
    QDeadlineTimer deadline(30000);
    // Polls every 10 ms for up to 30 s; on timeout the empty Outcome is returned.
    while (!outcome->answered && !deadline.hasExpired())
        QTest::qWait(10);
    return *outcome;
}

QByteArray fetch(const QUrl &address, const QByteArray &host = {}, int *status = nullptr)
{
    QNetworkAccessManager manager;
    // No proxy, so loopback requests are not sent through one taken from the environment.
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(address);
    // A non-empty host replaces the Host header, so tests can send names other than the address
    // connected to.
    if (!host.isEmpty())
        request.setRawHeader("Host", host);
    QNetworkReply *reply = manager.get(request);
    QDeadlineTimer deadline(30000);
    while (!reply->isFinished() && !deadline.hasExpired())
        QTest::qWait(10);
    const QByteArray body = reply->readAll();
    if (status)
        *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return body;
}

bool processAlive(qint64 pid)
{
    // A process exists while /proc holds its directory; a pid of 0 or below counts as gone.
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// The local addresses (hex, as /proc shows them) of the sockets listening on that port.
QStringList listeners(quint16 port)
{
    QStringList found;
    // Both the IPv4 and IPv6 tables are read, so a listener on any other address would show up
    // too.
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        // Skips the header line; field 3 is the socket state and field 1 the local address and
        // port in hex, such as port 8000 written as 1F40.
        for (const QByteArray &line : lines.mid(1)) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 4 || fields[3] != "0A") // LISTEN
                continue;
            const QList<QByteArray> local = fields[1].split(':');
            if (local.size() == 2 && local[1].toUShort(nullptr, 16) == port)
                found << QString::fromLatin1(local[0]);
        }
    }
    return found;
}

} // namespace

class TestPhpServer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Restores the setting and PATH that missingPhp changes; initTestCase saved PATH before
        // the first init.
        SettingsStore::set("executable_php", "");
        qputenv("PATH", m_path);
    }

    void initTestCase()
    {
        m_path = qgetenv("PATH");
        // Without php every test is skipped.
        if (PhpServer::program().isEmpty())
            QSKIP("php-cli is not installed");
    }

    void runsAPageOnLoopbackOnly()
    {
        QTemporaryDir dir;
        QVERIFY(test::writeFile(dir.filePath("index.php"), "<?php echo 6*7; ?>"));
        PhpServer server;
        const Outcome outcome = ask(server, dir.path(), dir.filePath("index.php"));
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QVERIFY(server.isRunning());
        QCOMPARE(outcome.address.host(), QString("127.0.0.1"));
        QCOMPARE(outcome.address.port(), int(server.port()));
        QCOMPARE(outcome.address.toString(), QString("http://127.0.0.1:%1/index.php").arg(server.port()));
        // 127.0.0.1 as the kernel writes it, and nothing on any other address.
        QCOMPARE(listeners(server.port()), QStringList{"0100007F"});
        QCOMPARE(fetch(outcome.address), QByteArray("42"));
    }

    // A page saved right after it was shown is run as saved: PHP's opcode
    // cache (on for its web server where php.ini enables it) would otherwise
    // keep serving the script it compiled for up to two seconds, and the
    // preview, which asks once per save, would stay on the old page.
    void savedPageRunsAtOnce()
    {
        QTemporaryDir dir;
        const QString page = dir.filePath("calcul.php");
        QVERIFY(test::writeFile(page, "<?php echo 6*7; ?>\n"));
        // Older than PHP's two-second protection of files being written.
        const QDateTime old = QDateTime::currentDateTime().addSecs(-60);
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        file.close();
        PhpServer server;
        const Outcome outcome = ask(server, dir.path(), page);
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        QCOMPARE(fetch(outcome.address), QByteArray("42"));
        // The new content is fetched at once, with no wait, and must already run.
        QVERIFY(test::writeFile(page, "<?php echo 6*7; ?>\n<?php echo 'x'; ?>"));
        QCOMPARE(fetch(outcome.address), QByteArray("42x"));
    }

    // A page of some web site whose name was made to point at 127.0.0.1 sends
    // its own Host: such requests must not run the user's scripts.
    void answersOnlyRequestsAddressedToIt_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("its own address") << "127.0.0.1:%1" << 200 << QByteArray("42 /p.php");
        QTest::newRow("localhost") << "localhost:%1" << 200 << QByteArray("42 /p.php");
        QTest::newRow("another name") << "attaquant.example:%1" << 403 << QByteArray();
        QTest::newRow("no port") << "127.0.0.1" << 403 << QByteArray();
        QTest::newRow("another port") << "127.0.0.1:1" << 403 << QByteArray();
    }

    void answersOnlyRequestsAddressedToIt()
    {
        QFETCH(QString, host);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QTemporaryDir dir;
        QVERIFY(test::writeFile(dir.filePath("p.php"),
                                "<?php file_put_contents('ran', 'x'); echo 6*7, ' ', $_SERVER['SCRIPT_NAME']; ?>"));
        PhpServer server;
        const Outcome outcome = ask(server, dir.path(), dir.filePath("p.php"));
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        int got = 0;
        if (host.contains(QLatin1String("%1")))
            host = host.arg(server.port());
        const QByteArray answer = fetch(outcome.address, host.toLatin1(), &got);
        QCOMPARE(got, status);
        if (status == 200) {
            QCOMPARE(answer, body);
        } else {
            // The missing "ran" file shows the script never ran.
            QVERIFY(!QFileInfo::exists(dir.filePath("ran")));
            QVERIFY(!answer.contains("42"));
        }
    }

    void reusedForTheSameFolderRestartedForAnother()
    {
        QTemporaryDir first, second;
        QVERIFY(test::writeFile(first.filePath("a.php"), "<?php echo 'a', 1+1; ?>"));
        QVERIFY(test::writeFile(first.filePath("sous dossier/été 1.php"), "<?php echo 'b', 2+2; ?>"));
        QVERIFY(test::writeFile(second.filePath("c.php"), "<?php echo 'c', 3+3; ?>"));
        PhpServer server;
        const Outcome a = ask(server, first.path(), first.filePath("a.php"));
        QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
        // Pid and port are kept to show that a second page, in a subfolder of the same folder,
        // reuses the process.
        const qint64 pid = server.processId();
        const quint16 port = server.port();
        QVERIFY(processAlive(pid));
        QCOMPARE(fetch(a.address), QByteArray("a2"));

        const Outcome b = ask(server, first.path(), first.filePath("sous dossier/été 1.php"));
        QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
        QCOMPARE(server.processId(), pid);
        QCOMPARE(server.port(), port);
        // Spaces and accented characters in the path come back percent-encoded.
        QCOMPARE(b.address.toString(QUrl::FullyEncoded),
                 QString("http://127.0.0.1:%1/sous%20dossier/%C3%A9t%C3%A9%201.php").arg(port));
        QCOMPARE(fetch(b.address), QByteArray("b4"));

        const Outcome c = ask(server, second.path(), second.filePath("c.php"));
        QVERIFY2(c.error.isEmpty(), qPrintable(c.error));
        // A page in another folder starts a new process, and the old one is gone.
        QVERIFY(server.processId() != pid);
        QVERIFY(!processAlive(pid));
        QCOMPARE(QDir::cleanPath(server.folder()), QDir::cleanPath(second.path()));
        QCOMPARE(fetch(c.address), QByteArray("c6"));
    }

    void stoppedWithItsOwner()
    {
        QTemporaryDir dir;
        QVERIFY(test::writeFile(dir.filePath("index.php"), "<?php echo 1; ?>"));
        qint64 pid = 0;
        {
            PhpServer server;
            QVERIFY(ask(server, dir.path(), dir.filePath("index.php")).error.isEmpty());
            pid = server.processId();
            QVERIFY(processAlive(pid));
        }
        // Leaving the scope destroys the server, and its process ends with it.
        QVERIFY(!processAlive(pid));
    }

    void showsPhpErrors()
    {
        QTemporaryDir dir;
        QVERIFY(test::writeFile(dir.filePath("err.php"), "<?php fonction_inconnue(); ?>"));
        PhpServer server;
        const Outcome outcome = ask(server, dir.path(), dir.filePath("err.php"));
        QVERIFY2(outcome.error.isEmpty(), qPrintable(outcome.error));
        const QByteArray body = fetch(outcome.address);
        // PHP's own error text passes through in the body.
        QVERIFY2(body.contains("Fatal error"), body.constData());
        QVERIFY2(body.contains("Uncaught Error"), body.constData());
        QVERIFY2(body.contains("fonction_inconnue"), body.constData());
    }

    void refusesAPageOutsideTheFolder()
    {
        QTemporaryDir dir, other;
        QVERIFY(test::writeFile(other.filePath("x.php"), "<?php echo 1; ?>"));
        PhpServer server;
        const Outcome outcome = ask(server, dir.path(), other.filePath("x.php"));
        // A page outside the folder is refused before any server starts.
        QVERIFY(outcome.address.isEmpty());
        QVERIFY(!outcome.error.isEmpty());
        QVERIFY(!server.isRunning());
    }

    void noAnswerForAGoneAsker()
    {
        QTemporaryDir dir;
        QVERIFY(test::writeFile(dir.filePath("index.php"), "<?php echo 1; ?>"));
        PhpServer server;
        bool called = false;
        {
            QObject context;
            server.open(dir.path(), dir.filePath("index.php"), &context, [&called](const QUrl &, const QString &) {
                called = true;
            });
        }
        // The context is gone before the server is ready: ready still fires but the callback does
        // not run; the spy is made after open, so ready must come later.
        QSignalSpy ready(&server, &PhpServer::ready);
        QVERIFY(ready.wait(30000));
        QVERIFY(!called);
    }

    void missingPhp_data()
    {
        QTest::addColumn<bool>("viaSetting");
        QTest::newRow("réglage executable_php") << true;
        QTest::newRow("PATH sans php") << false;
    }
    void missingPhp()
    {
        QFETCH(bool, viaSetting);
        QTemporaryDir dir, empty;
        QVERIFY(test::writeFile(dir.filePath("index.php"), "<?php echo 1; ?>"));
        // Either the setting names a file in an empty folder, or PATH holds only that folder;
        // program() is empty both ways.
        if (viaSetting)
            SettingsStore::set("executable_php", empty.filePath("php"));
        else
            qputenv("PATH", QFile::encodeName(empty.path()));
        QCOMPARE(PhpServer::program(), QString());
        QCOMPARE(PhpServer::missingMessage(), kMissing);
        PhpServer server;
        const Outcome outcome = ask(server, dir.path(), dir.filePath("index.php"));
        QVERIFY(outcome.address.isEmpty());
        QCOMPARE(outcome.error, kMissing);
        QVERIFY(!server.isRunning());
    }

    void customProgramPath()
    {
        SettingsStore::set("executable_php", "/usr/bin/php");
        // A set executable_php is what program() returns.
        QCOMPARE(PhpServer::program(), QString("/usr/bin/php"));
    }

private:
    // PATH as it was when the test case began.
    QByteArray m_path;
};

TAVREL_TEST_MAIN(TestPhpServer)
#include "tst_phpserver.moc"
