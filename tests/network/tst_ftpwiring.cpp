// The FTP items placed in the main window's menus.

#include "testenv.h"

#include "app/mainwindow.h"
#include "network/ftpclientwindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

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
        auto *fileMenu = w.findChild<QMenu *>("Fichier1");
        auto *tabs = w.findChild<QMenu *>("mdipop");
        QVERIFY(outils && fileMenu && tabs);
        auto has = [](QMenu *menu, const char *name) {
            for (QAction *a : menu->actions())
                if (a->objectName() == QLatin1String(name))
                    return a;
            return static_cast<QAction *>(nullptr);
        };
        QAction *client = has(outils, "ClientFTP1");
        QVERIFY(client);
        QCOMPARE(client->text(), QStringLiteral("Client FTP..."));
        QVERIFY(has(fileMenu, "EnvoyerlefichierviaFTP3"));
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

    // The FTP window stays on top: each of its questions must be its own
    // window's child, or it opens hidden behind it.
    void questionsOpenOverTheFtpWindow()
    {
        MainWindow w{QString()};
        w.show();
        w.findChild<QAction *>("ClientFTP1")->trigger();
        auto *form = w.findChild<FtpClientWindow *>("Form44");
        QVERIFY(QTest::qWaitForWindowActive(form));
        const QString folder = test::sandboxRoot() + "/questions";
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(test::writeFile(folder + "/page.html", "<p>"));
        form->setLocalFolder(folder);
        auto *fileMenu = form->findChild<QListWidget *>("fichier");
        QCOMPARE(fileMenu->count(), 1);
        fileMenu->setCurrentRow(0);
        // The list refreshes by itself when the folder changes: the pick stays.
        form->refreshLocal();
        QCOMPARE(fileMenu->currentRow(), 0);
        QCOMPARE(fileMenu->selectedItems().size(), 1);

        // Each box met is answered as scripted and its owner window noted.
        QStringList owners;
        QList<std::function<void(QWidget *)>> answers;
        QTimer watcher;
        watcher.setInterval(10);
        connect(&watcher, &QTimer::timeout, this, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (box) qWarning() << "modal" << box << box->objectName() << answers.size() << box->isVisible();
            if (!box || answers.isEmpty())
                return;
            owners << (box->parentWidget() ? box->parentWidget()->window()->objectName() : QStringLiteral("none"));
            answers.takeFirst()(box);
        });
        watcher.start();
        auto typeAndAccept = [](const QString &text) {
            return [text](QWidget *box) {
                auto *input = qobject_cast<QInputDialog *>(box);
                QVERIFY(input);
                input->setTextValue(text);
                input->accept();
            };
        };
        auto close = [](QWidget *box) { qobject_cast<QDialog *>(box)->reject(); };
        auto no = [](QWidget *box) {
            auto *message = qobject_cast<QMessageBox *>(box);
            QVERIFY(message);
            message->button(QMessageBox::No)->click();
        };

        // Rename box, then the invalid-name alert.
        answers = {typeAndAccept("a/b"), close};
        form->findChild<QAction *>("renameLocalItem")->trigger();
        QCOMPARE(owners, QStringList({"Form44", "Form44"}));
        // Delete confirmation.
        answers = {no};
        form->findChild<QAction *>("deleteLocalItem")->trigger();
        QVERIFY(QFile::exists(folder + "/page.html"));
        // The window's own Options, from its menu (so the window is the active one).
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        answers = {close};
        form->findChild<QAction *>("optionsItem")->trigger();
        QCOMPARE(owners, QStringList({"Form44", "Form44", "Form44", "Form44"}));
        QVERIFY(answers.isEmpty());
        // The folder tree reloading in the background never changed the
        // folder the user chose.
        QCOMPARE(form->localFolder(), folder);
    }
};

TAVREL_TEST_MAIN(TestFtpWiring)
#include "tst_ftpwiring.moc"
