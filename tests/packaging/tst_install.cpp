// `cmake --install` into a temporary DESTDIR: the tree a desktop expects, the
// files accepted by the freedesktop validators, and the installed program
// starting with its built-in resources.

#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class TestInstall : public QObject
{
    Q_OBJECT

    QString m_root;

    // Runs a program to completion with stdout and stderr merged, so a failure message shows both;
    // after 120000 ms it is killed, and a crash or kill reports code -1. The return value is the
    // collected output.
    static QString run(const QString &program, const QStringList &args, int *code, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForFinished(120000))
            p.kill();
        *code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromLocal8Bit(p.readAll());
    }

private slots:
    void initTestCase()
    {
        const QString build = qEnvironmentVariable("TAVREL_BUILD_DIR");
        if (build.isEmpty())
            QSKIP("TAVREL_BUILD_DIR is not set (run through CTest)");
        // The install lands in a fresh folder under the sandbox, so files left by an earlier run
        // cannot satisfy theTree.
        m_root = tavrel::test::sandboxRoot() + "/destdir";
        QDir(m_root).removeRecursively();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESTDIR", m_root);
        int code = 0;
        // With DESTDIR set and prefix /usr, every file goes under m_root/usr, the base the other
        // tests join their relative paths to.
        const QString out = run("cmake", {"--install", build, "--prefix", "/usr"}, &code, env);
        QVERIFY2(code == 0, qPrintable(out));
    }

    void theTree_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *f : {"bin/tavrel", "share/applications/tavrel.desktop", "share/mime/packages/tavrel.xml",
                              "share/icons/hicolor/scalable/apps/tavrel.svg", "share/metainfo/example.tavrel.Tavrel.metainfo.xml"})
            QTest::newRow(f) << QString::fromLatin1(f);
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
            QTest::newRow(qPrintable(QString("png %1").arg(size))) << QString("share/icons/hicolor/%1x%1/apps/tavrel.png").arg(size);
    }
    void theTree()
    {
        QFETCH(QString, file);
        const QString path = m_root + "/usr/" + file;
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        if (file.endsWith(".png")) {
            // Example: share/icons/hicolor/48x48/apps/tavrel.png gives section 3 "48x48", then the
            // part before 'x', so size is 48 and the image must be 48 by 48.
            const int size = file.section('/', 3, 3).section('x', 0, 0).toInt();
            const QImage image(path);
            QCOMPARE(image.size(), QSize(size, size));
        }
        if (file == "bin/tavrel")
            QVERIFY(QFileInfo(path).isExecutable());
    }

    void theEntry()
    {
        const QString entry = QString::fromUtf8(tavrel::test::readFile(m_root + "/usr/share/applications/tavrel.desktop"));
        // The surrounding newlines make each check match a whole line, not a longer value that
        // merely contains it.
        QVERIFY(entry.contains("\nExec=tavrel %F\n"));
        QVERIFY(entry.contains("application/x-tavrel-project;"));
        QVERIFY(!entry.contains("text/html;"));
        QVERIFY(entry.contains("\nComment=Éditeur de pages web et de scripts serveur\n"));
    }

    void validators_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("desktop-file-validate") << "desktop-file-validate" << QStringList{"share/applications/tavrel.desktop"};
        QTest::newRow("appstreamcli") << "appstreamcli" << QStringList{"validate", "--no-net", "share/metainfo/example.tavrel.Tavrel.metainfo.xml"};
    }
    void validators()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        const QString found = QStandardPaths::findExecutable(tool);
        // A validator absent from PATH skips its row rather than failing it.
        if (found.isEmpty())
            QSKIP("validator not installed (scripts/install-deps.sh installs it)");
        // Only arguments naming installed files are rewritten to their place under m_root/usr;
        // options such as validate and --no-net pass unchanged.
        for (QString &a : args)
            if (a.startsWith("share/"))
                a = m_root + "/usr/" + a;
        int code = 0;
        const QString out = run(found, args, &code);
        QVERIFY2(code == 0, qPrintable(out));
    }

    // The installed program starts and finds its built-in data: at start it
    // copies its built-in icon to the user's folder (no installed entry is
    // registered for it in this private environment).
    void theInstalledProgramStarts()
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the program start with no display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(m_root + "/usr/bin/tavrel", {});
        QVERIFY(p.waitForStarted());
        const QString icon = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             + "/icons/hicolor/scalable/apps/tavrel.svg";
        // The icon copy is the sign that the program started and found its built-in resources; it
        // may take up to 20 seconds to appear.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(icon), 20000);
        // Still running at this point means it did not exit or crash during start.
        QCOMPARE(p.state(), QProcess::Running);
        p.terminate();
        // A program that ignores the terminate request is killed after 5 seconds, so the test does
        // not hang.
        if (!p.waitForFinished(5000))
            p.kill();
        QVERIFY(tavrel::test::readFile(icon).contains("<svg"));
    }
};

TAVREL_TEST_MAIN(TestInstall)
#include "tst_install.moc"
