/*
 * Checks the platform helpers that start other programs and prepare the environment for the web
 * preview. startDetachedProgram runs a small shell script that records its arguments.
 * openInDefaultBrowser runs against a sandboxed set of desktop entries plus a mimeapps.list that
 * makes xdg-open choose one handler per row, and its outcome is read from what the script wrote
 * and from the failure callback. prepareWebEngineEnvironment is tested by setting variables and
 * reading them back. The tests change this process's environment with qputenv and qunsetenv and
 * never restore it.
 */
#include "testenv.h"

#include "platform/launch.h"
#include "platform/webengineenv.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

class TestLaunch : public QObject
{
    Q_OBJECT

private slots:
    void argumentsReachTheProgramUntouched()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("args.txt");
        // The space in the script's name checks that the path is passed whole rather than split.
        const QString program = dir.filePath("record me.sh");
        // The script writes to a .part file and then renames it, so out appears only when complete
        // and the polling below never reads half a list.
        QVERIFY(tavrel::test::writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out.toUtf8()
                                                     + ".part\"\nmv \"" + out.toUtf8() + ".part\" \""
                                                     + out.toUtf8() + "\"\n"));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The second argument holds shell syntax; had a shell parsed it, x would exist in the
        // working folder, which the last check rules out.
        const QStringList arguments{"/site/été/tmp.htm", "a b; $(touch x) `y` | z", "-k"};
        QVERIFY(tavrel::platform::startDetachedProgram(program, arguments));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 30000);
        QCOMPARE(QString::fromUtf8(tavrel::test::readFile(out)), arguments.join('\n') + '\n');
        QVERIFY(!QFile::exists("x"));
    }

    void missingProgramFails()
    {
        // An empty program and a path that does not exist both fail at once.
        QVERIFY(!tavrel::platform::startDetachedProgram("", {"a"}));
        QVERIFY(!tavrel::platform::startDetachedProgram("/nonexistent/navigateur", {"a"}));
    }

    // The preview in the default browser: handed to the desktop's browser,
    // never back to this program, and a failure says why.
    void defaultBrowser_data()
    {
        QTest::addColumn<QString>("handler");  // who the desktop names for text/html
        QTest::addColumn<bool>("opened");       // the browser got the page
        QTest::addColumn<QString>("message");   // part of the French message, or empty
        QTest::newRow("a browser") << "navigateur" << true << "";
        QTest::newRow("the program's own entry") << "tavrel" << false << "Tavrel lui-même";
        QTest::newRow("another entry starting the program") << "moi" << false << "Tavrel lui-même";
        QTest::newRow("a browser that fails") << "casse" << false << "xdg-open";
    }

    void defaultBrowser()
    {
        QFETCH(QString, handler);
        QFETCH(bool, opened);
        QFETCH(QString, message);
        if (QStandardPaths::findExecutable("xdg-open").isEmpty() || QStandardPaths::findExecutable("file").isEmpty())
            QSKIP("xdg-utils and file are needed");
        // Without these variables xdg-open finds no desktop session, so its choice rests on the
        // entries and mimeapps.list set up below.
        for (const char *var : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            qunsetenv(var);
        qputenv("DISPLAY", ":0"); // xdg-open consults the desktop entries only with a display
        const QString root = tavrel::test::sandboxRoot() + "/browser-" + handler;
        // All three XDG roots point inside a folder per row, so only the entries written here can
        // be chosen.
        qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
        qputenv("XDG_DATA_DIRS", (root + "/system").toUtf8());
        qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
        const QString out = root + "/recu.txt";
        const QString browser = root + "/navigateur.sh";
        QVERIFY(tavrel::test::writeFile(browser, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out.toUtf8() + "\"\n"));
        const QString broken = root + "/casse.sh";
        QVERIFY(tavrel::test::writeFile(broken, "#!/bin/sh\nexit 1\n"));
        for (const QString &p : {browser, broken})
            QVERIFY(QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("BROWSER", broken.toUtf8()); // xdg-open's last resort: never a real browser here
        const QString self = QCoreApplication::applicationFilePath();
        // Each entry declares a text/html handler that runs program with the page URL; moi and
        // tavrel both run this test binary under different names.
        const auto entry = [&](const QString &name, const QString &program) {
            return tavrel::test::writeFile(root + "/data/applications/" + name + ".desktop",
                                           "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=" + program.toUtf8()
                                               + " %u\nMimeType=text/html;\n");
        };
        QVERIFY(entry("navigateur", browser) && entry("casse", broken) && entry("moi", self) && entry("tavrel", self));
        QVERIFY(tavrel::test::writeFile(root + "/config/mimeapps.list",
                                        "[Default Applications]\ntext/html=" + handler.toUtf8() + ".desktop;\n"));
        const QString page = root + "/apercu.htm";
        QVERIFY(tavrel::test::writeFile(page, "<html><body>p</body></html>\n"));

        QStringList said;
        tavrel::platform::openInDefaultBrowser(QUrl::fromLocalFile(page), [&said](const QString &why) { said << why; });
        // A browser that ran leaves the page path as its only argument and the callback stays
        // silent; otherwise the callback fires once with the reason and the recording script never
        // ran. The moi row gets the same message as tavrel, so the refusal depends on the program
        // an entry starts, not on the entry's name.
        if (opened) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 30000);
            QCOMPARE(QString::fromUtf8(tavrel::test::readFile(out)).trimmed(), page);
            QCOMPARE(said, QStringList());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(said.size(), 1, 30000);
            QVERIFY2(said.first().contains(message), qPrintable(said.first()));
            QVERIFY(!QFile::exists(out));
        }
    }

    void webEngineEnvironmentForRoot()
    {
        if (::geteuid() != 0)
            QSKIP("only root needs the sandbox switched off");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--foo");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        tavrel::platform::prepareWebEngineEnvironment();
        // Called twice, so the check below proves the flags are appended once, after what the
        // variable already held.
        tavrel::platform::prepareWebEngineEnvironment();
        QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
        QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray("--foo --disable-gpu --no-zygote"));
    }

    void previewRendersWithoutOpenGlUnlessTheUserChose()
    {
        qunsetenv("QT_XCB_GL_INTEGRATION");
        qputenv("QT_QUICK_BACKEND", "rhi");
        tavrel::platform::prepareWebEngineEnvironment();
        // An unset GL integration becomes none; a Quick backend the user set is left alone, and an
        // unset one becomes software.
        QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("none"));
        QCOMPARE(qgetenv("QT_QUICK_BACKEND"), QByteArray("rhi"));
        qunsetenv("QT_QUICK_BACKEND");
        tavrel::platform::prepareWebEngineEnvironment();
        QCOMPARE(qgetenv("QT_QUICK_BACKEND"), QByteArray("software"));
    }
};

TAVREL_TEST_MAIN(TestLaunch)
#include "tst_launch.moc"
