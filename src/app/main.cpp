// Entry point: single instance, first-run defaults, splash, main window.

#include "app/firstrun.h"
#include "app/mainwindow.h"
#include "app/settingsstore.h"
#include "app/singleinstance.h"
#include "app/splashwindow.h"
#include "app/startup.h"
#include "platform/webengineenvironment.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

using namespace tavrel;

int main(int argc, char *argv[])
{
    prepareWebEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    installFrenchTranslations(app);

    // A relative path means nothing to the running instance: hand over an absolute one.
    QString argument;
    if (argc > 1 && argv[1][0] != '\0')
        argument = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    SingleInstance instance;
    if (!instance.tryBecomePrimary()) {
        SingleInstance::handOver(argument);
        return 0;
    }

    return runGuarded([&] {
        SettingsStore::setErrorReporter([](const QString &message) {
            QMessageBox::warning(nullptr, QStringLiteral("Tavrel"), message);
        });
        const SplashPlan plan = writeFirstRunDefaults(argument);
        writeAssociation(QCoreApplication::applicationFilePath());
        {
            SplashWindow splash(plan);
            splash.exec();
        }
        MainWindow window(argument);
        QObject::connect(&instance, &SingleInstance::fileReceived, &window, &MainWindow::ReprendreFichierInstance);
        // The hand-over value is also honoured when the window becomes active.
        QObject::connect(&app, &QGuiApplication::applicationStateChanged, &window, [&window](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                return;
            const QString path = SettingsStore::get(QStringLiteral("instance"));
            if (!path.isEmpty())
                window.ReprendreFichierInstance(path);
        });
        window.show();
        return app.exec();
    });
}
