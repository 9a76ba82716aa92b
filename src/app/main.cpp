// Entry point: single instance, first-run defaults, splash, main window.

#include "app/firstrun.h"
#include "app/mainwindow.h"
#include "app/programicon.h"
#include "core/settingsstore.h"
#include "core/statefile.h"
#include "app/singleinstance.h"
#include "app/splashwindow.h"
#include "app/startup.h"
#include "platform/childprocess.h"
#include "platform/webengineenv.h"

#include <QFileInfo>
#include <QMessageBox>

using namespace tavrel;

int main(int argc, char *argv[])
{
    platform::prepareWebEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Every argument names a file: Qt is given none of them, so that a page
    // named "-reverse" or "-platform" is opened, not taken as Qt's option.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    int qtArgc = 1;
    GuardedApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setWindowIcon(programIcon());
    installFrenchTranslations(app);

    // `tavrel *.php`: every file given is opened, the first one by the window's creation.
    const CommandLineFiles given = commandLineFiles(arguments);
    for (const QString &message : given.unreadable)
        QMessageBox::warning(nullptr, QStringLiteral("Tavrel"), message);
    const QStringList files = given.files;
    const QString argument = files.value(0);

    // Ends here only once the running instance holds every file; otherwise
    // this start opens them itself.
    SingleInstance instance;
    if (instance.start(files) == SingleInstance::Start::HandedOver)
        return 0;

    return runGuarded([&] {
        SettingsStore::setErrorReporter([](const QString &message) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrel"), message, QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.exec();
        });
        // Shown once the step that read the file is over, never inside it.
        setStateFileReporter([](const QString &message) {
            QMetaObject::invokeMethod(
                qApp,
                [message] { QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Tavrel"), message); },
                Qt::QueuedConnection);
        });
        const SplashPlan plan = writeFirstRunDefaults(argument);
        writeAssociation(QCoreApplication::applicationFilePath());
        {
            SplashWindow splash(plan);
            splash.exec();
        }
        MainWindow window(argument);
        // Ended by the session or `kill`: quit as when the window is closed
        // (session written, locks and recovery copies handled, children ended).
        platform::QuitSignals quitSignals;
        QObject::connect(&quitSignals, &platform::QuitSignals::received, &window, &QWidget::close, Qt::QueuedConnection);
        QObject::connect(&instance, &SingleInstance::fileReceived, &window, &MainWindow::takeHandedOverFile);
        // The hand-over value is honoured too when the window becomes active.
        QObject::connect(&app, &QGuiApplication::applicationStateChanged, &window, [&window](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                return;
            const QString path = SingleInstance::takeHandedOverPath();
            if (!path.isEmpty())
                window.takeHandedOverFile(path);
        });
        window.show();
        // Without a window manager nobody else makes the new window the active
        // one, and its shortcuts would not answer until a click.
        window.raise();
        window.activateWindow();
        for (const QString &file : files.mid(1))
            window.takeHandedOverFile(file);
        instance.startDelivery();
        return app.exec();
    });
}
