// Boxes and dialogs under a real window manager (Xvfb + openbox): one that
// opens while an always-on-top window of the program is there must be stacked
// above it, whatever window it was made for, or the program looks frozen; and
// the keys typed into a dialog opening after a file dialog all reach it.

#include "childprocess.h"
#include "testenv.h"

#include "core/dialogparent.h"
#include "core/prompter.h"
#include "imagemap/mapdialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

using namespace tavrel;

namespace {

// Client windows from bottom to top, as the window manager stacks them.
QList<quint64> stacking()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    if (!xprop.waitForFinished(10000))
        return {};
    QList<quint64> ids;
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("0x([0-9a-f]+)")).globalMatch(out))
        ids << m.captured(1).toULongLong(nullptr, 16);
    return ids;
}

// In the child (xcb): shows the main window and an always-on-top window, makes
// one of them active, opens a box the way `mode` says and reports whether the
// window manager put it above the always-on-top window.
int openBox(const QString &mode)
{
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("principale"));
    main.resize(700, 500);
    main.show();
    keepDialogsOverActiveWindow(&main);
    DialogPrompter prompter(&main);
    QMainWindow onTop(&main, Qt::Window | Qt::WindowStaysOnTopHint);
    onTop.setWindowTitle(QStringLiteral("Image Map"));
    onTop.resize(600, 450);
    onTop.show();
    QWidget *active = mode == QLatin1String("main-active") ? static_cast<QWidget *>(&main) : &onTop;
    if (!QTest::qWaitForWindowExposed(&onTop) || !QTest::qWaitForWindowExposed(&main))
        return 2;
    active->activateWindow();
    if (!QTest::qWaitFor([active] { return QApplication::activeWindow() == active; }, 10000))
        return 3;

    int result = 4;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        const QList<quint64> ids = stacking();
        const qsizetype boxAt = ids.indexOf(box->winId());
        const qsizetype topAt = ids.indexOf(onTop.winId());
        if (boxAt < 0 || topAt < 0)
            return; // not managed yet
        std::printf("box %lld, always-on-top window %lld of %lld\n", qlonglong(boxAt), qlonglong(topAt), qlonglong(ids.size()));
        result = boxAt > topAt ? 0 : 1;
        poll.stop();
        box->close();
    });
    poll.start();
    if (mode == QLatin1String("prompter")) {
        prompter.information(QStringLiteral("Veuillez entrer un nom d'image"), QStringLiteral("Image"));
    } else if (mode == QLatin1String("feature-dialog")) {
        QDialog dialog(&main); // made once by a feature, for the main window
        dialog.setWindowTitle(QStringLiteral("Nouveau"));
        dialog.resize(300, 200);
        dialog.exec();
    } else {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Fichier modifié"), QStringLiteral("Enregistrer ?"),
                        QMessageBox::Yes | QMessageBox::No, dialogParent(&main));
        box.exec();
    }
    return result;
}

// In the child: the image map's steps, a picture chosen in a file dialog then
// the map's name asked; prints the name received.
int nameAfterPicture(const QString &folder)
{
    QMainWindow main;
    main.show();
    keepDialogsOverActiveWindow(&main);
    DialogPrompter prompter(&main);
    QMainWindow onTop(&main, Qt::Window | Qt::WindowStaysOnTopHint);
    onTop.setWindowTitle(QStringLiteral("Image Map"));
    onTop.resize(600, 450);
    onTop.show();
    QFileDialog chooser(&onTop);
    chooser.setWindowTitle(QStringLiteral("Choisir une image"));
    chooser.setOptions(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setDirectory(folder);
    imagemap::MapNameDialog name(&prompter, &onTop);
    if (chooser.exec() != QDialog::Accepted)
        return 2;
    const QString typed = name.ask();
    std::printf("name [%s]\n", qPrintable(typed));
    return typed == QLatin1String("carte") ? 0 : 1;
}

} // namespace

class TestDialogsOnTop : public QObject
{
    Q_OBJECT

    QProcess server;
    QProcess manager;
    QString display;

    QProcessEnvironment xEnvironment() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

public:
    TestDialogsOnTop()
    {
        const QString mode = test::childMode();
        if (mode == QLatin1String("map-name"))
            test::endChild(nameAfterPicture(QCoreApplication::arguments().value(1)));
        if (!mode.isEmpty())
            test::endChild(openBox(mode));
    }

private slots:
    void initTestCase()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            QSKIP("Xvfb, openbox and xprop are needed to look at real windows");
        server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
        QVERIFY(server.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine() || (server.waitForReadyRead(100) && server.canReadLine()), 20000);
        display = ":" + QString::fromLatin1(server.readLine()).trimmed();
        QVERIFY(display.size() > 1);
        qputenv("DISPLAY", display.toLocal8Bit());

        manager.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        // The private folders hold no theme: without the system's, openbox
        // gives up at once and nothing stacks the windows.
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        manager.setProcessEnvironment(env);
        manager.start(openbox, {});
        QVERIFY(manager.waitForStarted());
        // The manager is in charge once it names itself on the root window.
        QTRY_VERIFY_WITH_TIMEOUT(!stackingSupported().isEmpty(), 20000);
    }

    void init() { QVERIFY2(manager.state() == QProcess::Running, manager.readAllStandardError().constData()); }

    void cleanupTestCase()
    {
        for (QProcess *p : {&manager, &server}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(5000);
            }
        }
    }

    void boxStaysAboveAlwaysOnTopWindow_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("message from the always-on-top window") << "prompter";
        QTest::newRow("feature dialog made for the main window") << "feature-dialog";
        QTest::newRow("question while the main window is active") << "main-active";
    }

    void boxStaysAboveAlwaysOnTopWindow()
    {
        QFETCH(QString, mode);
        QProcess *child = test::startChild(this, mode, {}, xEnvironment());
        QVERIFY(child->waitForStarted());
        QVERIFY(test::finished(child, 60000));
        const QString out = QString::fromLocal8Bit(child->readAllStandardOutput() + child->readAllStandardError());
        QVERIFY2(child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0,
                 qPrintable(QStringLiteral("exit code %1: %2").arg(child->exitCode()).arg(out)));
    }

    // The name typed right after choosing the picture loses no letter.
    void mapNameAfterPicture()
    {
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            QSKIP("xdotool is needed to type into real windows");
        const QString folder = test::sandboxRoot() + "/images";
        QVERIFY(test::writeFile(folder + "/plan.png", QByteArray()));
        QProcess *child = test::startChild(this, "map-name", {folder}, xEnvironment());
        QVERIFY(child->waitForStarted());
        const auto xdo = [&](const QStringList &args) {
            QProcess p;
            p.start(xdotool, args);
            p.waitForFinished(20000);
            return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        };
        // Keys are typed once the window has the keyboard, as a user sees it.
        const auto focused = [&](const QString &title) {
            const QString id = xdo({"search", "--onlyvisible", "--name", "^" + title + "$"}).section('\n', 0, 0);
            return !id.isEmpty() && xdo({"getwindowfocus"}) == id;
        };
        QTRY_VERIFY_WITH_TIMEOUT(focused("Choisir une image"), 30000);
        xdo({"type", "--delay", "40", "plan.png"});
        xdo({"key", "Return"});
        QTRY_VERIFY_WITH_TIMEOUT(focused("Image"), 30000);
        xdo({"type", "--delay", "40", "carte"});
        xdo({"key", "Return"});
        QVERIFY(test::finished(child, 60000));
        const QString out = QString::fromLocal8Bit(child->readAllStandardOutput() + child->readAllStandardError());
        QVERIFY2(out.contains("name [carte]"), qPrintable(out));
        QCOMPARE(child->exitCode(), 0);
    }

private:
    QString stackingSupported()
    {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
        if (!xprop.waitForFinished(10000))
            return {};
        const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
        return out.contains(QLatin1String("window id")) ? out : QString();
    }
};

TAVREL_TEST_MAIN(TestDialogsOnTop)
#include "tst_dialogsontop.moc"
