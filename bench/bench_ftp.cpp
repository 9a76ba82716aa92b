// FTP transfer speed of the client window against the curl command line, on
// a local pyftpdlib server, plus how long the interface thread went without
// running during each transfer. Also saves a picture of the connected window.
// Then the time to list a folder of 100,000 names (the test suite's hostile
// server) against `curl --list-only` on the same server.
//
// Usage: bench_ftp REPORT.md SCREENSHOT.png [RUNS]

#include "network/ftpclient.h"
#include "network/ftpclientwindow.h"
#include "network/ftpsites.h"

#include "core/prompter.h"
#include "platform/inifile.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

using namespace tavrel;

namespace {

// This prompter lets the window run unattended: questions are answered Yes, text prompts get no
// answer, information is dropped and warnings go to stderr. As a result, no dialog blocks a
// transfer.
class SilentPrompter : public Prompter
{
public:
    void information(const QString &, const QString &) override {}
    void warning(const QString &t, const QString &) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
    Answer question(const QString &, Buttons, const QString &, Answer) override { return Yes; }
    std::optional<QString> askText(const QString &, const QString &, const QString &) override { return std::nullopt; }
};

// median sorts its own copy. An even count takes the upper middle, e.g. {1, 2, 3, 4} gives 3, and
// an empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// figure formats a list as "median (min–max)" with two decimals. Callers pass one value per
// completed run, and runs is at least 1.
QString figure(const QList<double> &v)
{
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    return QStringLiteral("%1 (%2–%3)").arg(median(v), 0, 'f', 2).arg(*lo, 0, 'f', 2).arg(*hi, 0, 'f', 2);
}

// Longest time the interface thread went without running a 5 ms timer, in ms.
struct Watch
{
    QTimer timer;
    QElapsedTimer clock;
    // last and worst are milliseconds on clock. worst is the longest gap seen between two ticks
    // since start.
    qint64 last = 0;
    qint64 worst = 0;
    Watch()
    {
        timer.setInterval(5);
        // Each tick measures the time since the previous one. A busy interface thread delays
        // ticks, which stretches the gap, so worst records the longest stall. The first tick is
        // measured against the 0 set by start.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last);
            last = now;
        });
    }
    void start()
    {
        // Resetting the clock, last and worst keeps each transfer's figure separate from the one
        // before.
        clock.start();
        last = 0;
        worst = 0;
        timer.start();
    }
    qint64 stop()
    {
        timer.stop();
        return worst;
    }
};

bool runCurl(const QStringList &args, double *seconds)
{
    QElapsedTimer t;
    t.start();
    // QProcess::execute blocks until curl exits, so the time includes starting curl, connecting
    // and logging in.
    const int rc = QProcess::execute(QStringLiteral("curl"), args);
    *seconds = t.nsecsElapsed() / 1e9;
    return rc == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_ftp REPORT.md SCREENSHOT.png [RUNS]\n");
        return 2;
    }
    const QString report = QString::fromLocal8Bit(argv[1]);
    const QString screenshot = QString::fromLocal8Bit(argv[2]);
    // RUNS defaults to 3. A non-numeric value makes atoi return 0, which is then raised to 1.
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 3;

    // A private user: the sites file and the key never touch the real one.
    QTemporaryDir root;
    // HOME becomes root/home, XDG_CONFIG_HOME becomes root/xdg_config_home, and so on. These are
    // set before QApplication is built and before writeFtpSite runs, so the saved site lands under
    // root.
    for (const char *var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = root.path() + QLatin1Char('/') + QString::fromLatin1(var).toLower();
        QDir().mkpath(dir);
        qputenv(var, dir.toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString serverHome = root.path() + QStringLiteral("/serveur");
    const QString local = root.path() + QStringLiteral("/local");
    QDir().mkpath(serverHome);
    QDir().mkpath(local);

    // Binding to port 0 lets the system pick a free port. The probe is closed so the FTP server
    // can listen on that port.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    QProcess server;
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    // The pyftpdlib options are: -i and -p for address and port, -u and -P for the login, -d for
    // the served folder, and -w to allow writes, which uploads need.
    server.start(QStringLiteral("/usr/bin/python3"), {"-m", "pyftpdlib", "-i", "127.0.0.1", "-p", QString::number(port), "-u", "u",
                                                      "-P", "secret", "-d", serverHome, "-w"});
    bool ready = false;
    // The loop polls up to 200 times, each attempt waiting 100 ms plus a 50 ms pause, so about 30
    // s at most before giving up.
    for (int i = 0; i < 200 && !ready; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        ready = s.waitForConnected(100);
        if (!ready)
            QThread::msleep(50);
    }
    if (!ready) {
        std::fprintf(stderr, "pyftpdlib did not start\n");
        return 1;
    }

    FtpSite site;
    site.name = QStringLiteral("Banc");
    site.host = QStringLiteral("127.0.0.1");
    site.port = port;
    site.user = QStringLiteral("u");
    site.password = QStringLiteral("secret");
    // Writing the site makes "Banc" appear in the window's site list, which is selected by name
    // below.
    writeFtpSite(site);

    // 100 MiB of varied bytes.
    const qint64 size = 100LL * 1024 * 1024;
    {
        QFile f(local + QStringLiteral("/gros.bin"));
        f.open(QIODevice::WriteOnly);
        // The buffer is refilled for each of the 100 blocks. The formula mixes the byte index with
        // the block number, so consecutive blocks differ.
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (int b = 0; b < 100; ++b) {
            for (int i = 0; i < block.size(); ++i)
                block[i] = char((i * 131 + b * 7) ^ (i >> 9));
            f.write(block);
        }
    }

    // Something to show in the remote list of the picture.
    QDir(serverHome).mkpath(QStringLiteral("images"));
    QDir(serverHome).mkpath(QStringLiteral("scripts"));
    // Names on the server and in the local folder overlap in part, which gives the screenshot
    // content in both lists.
    for (const char *name : {"index.html", "style.css", "README", "notes.txt", "archive.zip", "logo.png", "contact.php"}) {
        QFile f(serverHome + QLatin1Char('/') + QLatin1String(name));
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }
    for (const char *name : {"index.html", "style.css", "contact.php", "page.htm"}) {
        QFile f(local + QLatin1Char('/') + QLatin1String(name));
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }

    SilentPrompter prompter;
    FtpClientWindow window(&prompter);
    window.setLocalFolder(local);
    window.show();
    auto *fieldName = window.findChild<QComboBox *>(QStringLiteral("Nom"));
    fieldName->setCurrentIndex(fieldName->findText(QStringLiteral("Banc")));
    // The check right after shows that connectSite is expected to return with the connection
    // already made.
    window.connectSite();
    if (!window.client()->isConnected()) {
        std::fprintf(stderr, "connection failed\n");
        return 1;
    }
    // Let the folder tree load before the picture.
    QEventLoop settle;
    // A one-second event loop lets queued work run before the window is grabbed.
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    window.grab().save(screenshot);

    auto *fileList = window.findChild<QListWidget *>(QStringLiteral("fichier"));
    auto *listWeb = window.findChild<QListView *>(QStringLiteral("ListWeb"));
    // selectRemote selects the first exact display match in the remote list. If nothing matches,
    // the selection stays empty.
    auto selectRemote = [listWeb](const QString &name) {
        listWeb->clearSelection();
        const QModelIndexList found =
            listWeb->model()->match(listWeb->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        if (!found.isEmpty())
            listWeb->selectionModel()->select(found.first(), QItemSelectionModel::Select);
    };
    QList<double> upTavrel, downTavrel, upCurl, downCurl, upGap, downGap;
    Watch watch;
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/").arg(port);
    for (int r = 0; r < runs; ++r) {
        // The server copy is removed so each upload writes a new file. refreshLocal makes the
        // local list show gros.bin before it is selected.
        QFile::remove(serverHome + QStringLiteral("/gros.bin"));
        window.refreshLocal();
        fileList->clearSelection();
        fileList->findItems(QStringLiteral("gros.bin"), Qt::MatchExactly).first()->setSelected(true);
        QElapsedTimer t;
        watch.start();
        t.start();
        window.uploadSelected();
        // The time covers everything until uploadSelected returns. The report counts the listing
        // after the upload as part of it.
        upTavrel << t.nsecsElapsed() / 1e9;
        upGap << double(watch.stop());
        if (QFileInfo(serverHome + QStringLiteral("/gros.bin")).size() != size)
            return std::fprintf(stderr, "upload incomplete\n"), 1;

        const QString downloaded = local + QStringLiteral("/gros.bin");
        // Renaming the local file frees the name gros.bin for the download while keeping the
        // original. It is restored below for curl and for the next run.
        QDir(local).rename(QStringLiteral("gros.bin"), QStringLiteral("source.bin"));
        selectRemote(QStringLiteral("gros.bin"));
        watch.start();
        t.start();
        window.downloadSelected();
        downTavrel << t.nsecsElapsed() / 1e9;
        downGap << double(watch.stop());
        if (QFileInfo(downloaded).size() != size)
            return std::fprintf(stderr, "download incomplete\n"), 1;
        QFile::remove(downloaded);
        QDir(local).rename(QStringLiteral("source.bin"), QStringLiteral("gros.bin"));

        // curl uploads the same 100 MiB file as curl.bin and downloads it back. Both copies are
        // removed, so each run starts from the same files.
        double s = 0;
        if (!runCurl({"-s", "-S", "-u", "u:secret", "-T", local + "/gros.bin", url + "curl.bin"}, &s))
            return 1;
        upCurl << s;
        if (!runCurl({"-s", "-S", "-u", "u:secret", "-o", local + "/curl.bin", url + "curl.bin"}, &s))
            return 1;
        downCurl << s;
        QFile::remove(local + "/curl.bin");
        QFile::remove(serverHome + "/curl.bin");
    }
    // The first server is stopped before the listing server starts on the next port.
    window.disconnectSite();
    server.kill();
    server.waitForFinished();

    // Listing 100,000 names: connect (which lists) and list again.
    const int entries = 100000;
    QProcess hostile;
    hostile.setStandardOutputFile(QProcess::nullDevice());
    hostile.setStandardErrorFile(QProcess::nullDevice());
    const QString hostileHome = root.path() + QStringLiteral("/hostile");
    QDir().mkpath(hostileHome);
    hostile.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TAVREL_SOURCE_DIR "/tests/network/hostile_ftp.py"),
                                                       QString::number(port + 1), hostileHome,
                                                       QStringLiteral("many:%1").arg(entries)});
    ready = false;
    for (int i = 0; i < 200 && !ready; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port + 1);
        ready = s.waitForConnected(100);
        if (!ready)
            QThread::msleep(50);
    }
    if (!ready) {
        std::fprintf(stderr, "hostile_ftp.py did not start\n");
        return 1;
    }
    // The copy keeps the host and login and changes only the name and port, so the window treats
    // it as a second site.
    FtpSite many = site;
    many.name = QStringLiteral("Liste");
    many.port = port + 1;
    writeFtpSite(many);
    // reloadSites re-reads the saved sites so "Liste" can be selected.
    window.reloadSites();
    fieldName->setCurrentIndex(fieldName->findText(QStringLiteral("Liste")));
    QList<double> listFirst, listAgain, listCurl, listGap;
    const QString manyUrl = QStringLiteral("ftp://127.0.0.1:%1/").arg(port + 1);
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        watch.start();
        t.start();
        window.connectSite();
        listFirst << t.nsecsElapsed() / 1e9;
        listGap << double(watch.stop());
        // The remote model must hold exactly entries rows after connecting; otherwise the timing
        // would describe a partial listing.
        if (listWeb->model()->rowCount() != entries)
            return std::fprintf(stderr, "listing incomplete: %d rows\n", listWeb->model()->rowCount()), 1;
        t.start();
        // This second listing runs on the connection that is already open.
        window.listRemote();
        listAgain << t.nsecsElapsed() / 1e9;
        window.disconnectSite();
        double s = 0;
        // curl connects again on every run, so its time includes the connection and the login.
        if (!runCurl({"-s", "-S", "--list-only", "-o", "/dev/null", manyUrl}, &s))
            return 1;
        listCurl << s;
    }
    hostile.kill();
    hostile.waitForFinished();

    QProcess curlVersion;
    curlVersion.start(QStringLiteral("curl"), {QStringLiteral("--version")});
    curlVersion.waitForFinished();
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    loadavg.open(QIODevice::ReadOnly);
    // The first three fields of /proc/loadavg are the load averages over 1, 5 and 15 minutes.
    const QString load = QString::fromLatin1(loadavg.readAll()).section(QLatin1Char(' '), 0, 2);
    QString text;
    text += QStringLiteral("# FTP benchmark %1\n\n").arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm 'UTC'")));
    text += QStringLiteral("- File: 100 MiB, local pyftpdlib server on 127.0.0.1 (%1 runs, median (min–max))\n").arg(runs);
    text += QStringLiteral("- Tavrel: the client window (upload and download buttons' commands, listing after each upload included)\n");
    text += QStringLiteral("- curl: one command per transfer, so its time includes starting the process, connecting and logging in; "
                           "Tavrel's connection is already open\n");
    text += QStringLiteral("- curl: `%1`\n").arg(QString::fromLocal8Bit(curlVersion.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0));
    text += QStringLiteral("- Longest interface pause: the longest gap between two runs of a 5 ms timer on the interface thread\n");
    text += QStringLiteral("- Machine: %1 cores, %2, load average after the run %3 (shared machine: expect noise)\n\n")
                .arg(QThread::idealThreadCount())
                .arg(QSysInfo::prettyProductName(), load);
    text += QStringLiteral("| transfer | Tavrel (s) | curl (s) | Tavrel / curl | longest interface pause during the transfer (ms) |\n");
    text += QStringLiteral("|---|---|---|---|---|\n");
    // Each ratio divides the two medians, so a value above 1 means the window was slower than
    // curl.
    text += QStringLiteral("| upload | %1 | %2 | %3 | %4 |\n").arg(figure(upTavrel), figure(upCurl)).arg(median(upTavrel) / median(upCurl), 0, 'f', 2).arg(median(upGap));
    text += QStringLiteral("| download | %1 | %2 | %3 | %4 |\n").arg(figure(downTavrel), figure(downCurl)).arg(median(downTavrel) / median(downCurl), 0, 'f', 2).arg(median(downGap));
    text += QStringLiteral("\n| listing of %1 names | Tavrel (s) | curl --list-only (s) | Tavrel / curl | longest interface pause (ms) |\n")
                .arg(entries);
    text += QStringLiteral("|---|---|---|---|---|\n");
    text += QStringLiteral("| connect and list | %1 | %2 | %3 | %4 |\n")
                .arg(figure(listFirst), figure(listCurl))
                .arg(median(listFirst) / median(listCurl), 0, 'f', 2)
                .arg(median(listGap));
    text += QStringLiteral("| list again (rows merged) | %1 | %2 | %3 | |\n")
                .arg(figure(listAgain), figure(listCurl))
                .arg(median(listAgain) / median(listCurl), 0, 'f', 2);
    // The report is written to the given path and printed to stdout.
    QFile out(report);
    out.open(QIODevice::WriteOnly);
    out.write(text.toUtf8());
    std::printf("%s", text.toUtf8().constData());
    return 0;
}
