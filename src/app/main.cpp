// Entry point: single instance, first-run defaults, splash, main window.

#include "app/firstrun.h"
#include "app/mainwindow.h"
#include "app/programicon.h"
#include "core/settingsstore.h"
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
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    QApplication::setWindowIcon(programIcon());
    installFrenchTranslations(app);

    // `tavrel *.php`: every file given is opened, the first one by the window's creation.
    // Made absolute here: a relative name would end up in the recent files and
    // the project lists, where it means nothing once started from elsewhere.
    QStringList files;
    for (const QString &file : app.arguments().mid(1))
        files << (file.isEmpty() ? file : QFileInfo(file).absoluteFilePath());
    const QString argument = files.value(0);

    SingleInstance instance;
    if (!instance.tryBecomePrimary()) {
        if (files.isEmpty())
            SingleInstance::handOver(QString());
        for (const QString &file : files)
            SingleInstance::handOver(file);
        return 0;
    }

    return runGuarded([&] {
        SettingsStore::setErrorReporter([](const QString &message) {
            QMessageBox box(QMessageBox::Warning, QStringLiteral("Tavrel"), message, QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.exec();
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
        QObject::connect(&instance, &SingleInstance::fileReceived, &window, &MainWindow::ReprendreFichierInstance);
        // The hand-over value is honoured too when the window becomes active.
        QObject::connect(&app, &QGuiApplication::applicationStateChanged, &window, [&window](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                return;
            const QString path = SingleInstance::takeHandedOverPath();
            if (!path.isEmpty())
                window.ReprendreFichierInstance(path);
        });
        window.show();
        // Without a window manager nobody else makes the new window the active
        // one, and its shortcuts would not answer until a click.
        window.raise();
        window.activateWindow();
        for (const QString &file : files.mid(1))
            window.ReprendreFichierInstance(file);
        instance.startDelivery();
        return app.exec();
    });
}
