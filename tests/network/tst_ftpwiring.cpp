// The FTP items placed in the main window's menus.

#include "testenv.h"

#include "app/mainwindow.h"
#include "network/ftpclientwindow.h"

#include <QAction>
#include <QMenu>

using namespace tavrel;

class TestFtpWiring : public QObject
{
    Q_OBJECT

private slots:
    void menuItems()
    {
        MainWindow w{QString()};
        w.show();
        auto *outils = w.findChild<QMenu *>("Outils");
        auto *fichier = w.findChild<QMenu *>("Fichier1");
        auto *tabs = w.findChild<QMenu *>("mdipop");
        QVERIFY(outils && fichier && tabs);
        auto has = [](QMenu *menu, const char *name) {
            for (QAction *a : menu->actions())
                if (a->objectName() == QLatin1String(name))
                    return a;
            return static_cast<QAction *>(nullptr);
        };
        QAction *client = has(outils, "ClientFTP1");
        QVERIFY(client);
        QCOMPARE(client->text(), QStringLiteral("Client FTP..."));
        QVERIFY(has(fichier, "EnvoyerlefichierviaFTP3"));
        QAction *twin = has(tabs, "EnvoyerlefichierviaFTP1");
        QVERIFY(twin);
        QCOMPARE(twin->text(), QStringLiteral("Envoyer le fichier via FTP..."));

        // The client window opens, and is the same window the next time.
        client->trigger();
        auto *form = w.findChild<FtpClientWindow *>("Form44");
        QVERIFY(form);
        QVERIFY(form->isVisible());
        form->close();
        client->trigger();
        QCOMPARE(w.findChildren<FtpClientWindow *>().size(), 1);
        QVERIFY(form->isVisible());
    }
};

TAVREL_TEST_MAIN(TestFtpWiring)
#include "tst_ftpwiring.moc"
