#include "testenv.h"

#include "platform/launch.h"
#include "platform/webengineenv.h"

#include <QFile>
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
        const QString program = dir.filePath("record me.sh");
        QVERIFY(tavrel::test::writeFile(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out.toUtf8()
                                                     + ".part\"\nmv \"" + out.toUtf8() + ".part\" \""
                                                     + out.toUtf8() + "\"\n"));
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QStringList arguments{"/site/été/tmp.htm", "a b; $(touch x) `y` | z", "-k"};
        QVERIFY(tavrel::platform::startDetachedProgram(program, arguments));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 30000);
        QCOMPARE(QString::fromUtf8(tavrel::test::readFile(out)), arguments.join('\n') + '\n');
        QVERIFY(!QFile::exists("x"));
    }

    void missingProgramFails()
    {
        QVERIFY(!tavrel::platform::startDetachedProgram("", {"a"}));
        QVERIFY(!tavrel::platform::startDetachedProgram("/nonexistent/navigateur", {"a"}));
    }

    void webEngineEnvironmentForRoot()
    {
        if (::geteuid() != 0)
            QSKIP("only root needs the sandbox switched off");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--foo");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        tavrel::platform::prepareWebEngineEnvironment();
        tavrel::platform::prepareWebEngineEnvironment();
        QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
        QCOMPARE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray("--foo --disable-gpu --no-zygote"));
    }

    void previewRendersWithoutOpenGlUnlessTheUserChose()
    {
        qunsetenv("QT_XCB_GL_INTEGRATION");
        qputenv("QT_QUICK_BACKEND", "rhi");
        tavrel::platform::prepareWebEngineEnvironment();
        QCOMPARE(qgetenv("QT_XCB_GL_INTEGRATION"), QByteArray("none"));
        QCOMPARE(qgetenv("QT_QUICK_BACKEND"), QByteArray("rhi"));
        qunsetenv("QT_QUICK_BACKEND");
        tavrel::platform::prepareWebEngineEnvironment();
        QCOMPARE(qgetenv("QT_QUICK_BACKEND"), QByteArray("software"));
    }
};

TAVREL_TEST_MAIN(TestLaunch)
#include "tst_launch.moc"
