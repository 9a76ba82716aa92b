// The FTP client window and the send dialog against a real FTP server on
// 127.0.0.1.

#include "ftpserver.h"
#include "sshserver.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include "network/ftpclient.h"
#include "network/ftpclientwindow.h"
#include "network/ftpfeature.h"
#include "network/ftpsenddialog.h"
#include "network/ftpsession.h"
#include "network/ftpsites.h"

#include "core/commandtable.h"
#include "documents/documentmanager.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavrel;

namespace {

// Reads the first-column text of every row of the view's model, in model order, so a test can
// compare what the list shows with an exact ordered list. An empty model gives an empty list.
QStringList rows(QAbstractItemView *list)
{
    QStringList out;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        out << list->model()->index(i, 0).data().toString();
    return out;
}

// Clears the selection, then adds every row whose first-column text exactly equals one of `names`.
// Passing Select to setCurrentIndex both adds the row and moves the current index, so the last
// match ends up current. Names that are not listed are skipped without any failure, so a wrong
// name only shows up in the later checks.
void selectRows(QAbstractItemView *list, const QStringList &names)
{
    list->clearSelection();
    for (int i = 0; i < list->model()->rowCount(); ++i) {
        const QModelIndex index = list->model()->index(i, 0);
        if (names.contains(index.data().toString()))
            list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select);
    }
}

// The output of one of the system's tools (openssl, ssh-keygen) fed `input`.
QByteArray tool(const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, arguments);
    // The input is written and the write channel closed before waiting. Tools that read standard
    // input (openssl pkey, dgst, base64) then see end of input and can exit. With an empty `input`
    // they get end of file at once.
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished();
    // Only standard output is returned and standard error is dropped. A tool that fails gives an
    // empty or short result, which callers catch with their own checks, such as the fingerprint
    // length check in untrustedIdentity.
    return p.readAllStandardOutput();
}

} // namespace

// Qt Test calls init before each test function and cleanup after it. Each test therefore gets a
// fresh server with a known home, a fresh prompter, a fresh window and its own local folder. The
// window is driven through its named children, and each outcome is checked on the server's home,
// the local folder, the journal text and the prompter's records.
class TestFtpClient : public QObject
{
    Q_OBJECT

    test::FtpServer *m_server = nullptr;
    // Answers the window's questions from queues the tests fill beforehand (answers, texts). It
    // records every message and default it was shown, and the tests read these back.
    test::ScriptedPrompter *m_prompter = nullptr;
    // Built with m_prompter in init and deleted before it in cleanup.
    FtpClientWindow *m_window = nullptr;
    // A per-test folder under the sandbox, named after the running test function, so files from
    // one test never mix with another's.
    QString m_local;

    // Looks a widget or action up by object name, under `in` or under the client window when `in`
    // is null. A missing name aborts the whole run through qFatal rather than failing one check,
    // because every caller dereferences the result straight away.
    template <class T> T *child(const char *name, QWidget *in = nullptr)
    {
        T *w = (in ? in : m_window)->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }
    // The journal's text split into lines, with empty lines dropped. Positions such as at(3) or
    // mid(3) in the tests count only non-empty lines.
    QStringList journal() { return child<QPlainTextEdit>("journal")->toPlainText().split('\n', Qt::SkipEmptyParts); }
    QString home() const { return m_server->home(); }

    // Writes the sites file, with CRLF line ends, in three sections. Local has working credentials
    // and proxy keys. Mauvais points at the same server with a password it refuses. Invalide has
    // an address that cannot be a host name. The port comes from the running server, so this must
    // run after start. With the default `password`, readSite gives back the server's password, as
    // sealedPasswordStillConnects asserts.
    void writeSites(const QByteArray &password = "sdaqaq")
    {
        const QByteArray port = QByteArray::number(m_server->port());
        QVERIFY(test::writeFile(ftpIniPath(), "[Local]\r\nAdresse=127.0.0.1\r\nPort=" + port + "\r\nIdentifiant=u\r\nMDP=" + password
                                                  + "\r\nProxy=0\r\nAdresseProxy=proxy.example\r\nPortProxy=3128\r\n"
                                                    "[Mauvais]\r\nAdresse=127.0.0.1\r\nPort=" + port + "\r\nIdentifiant=u\r\nMDP=faux\r\n"
                                                    "[Invalide]\r\nAdresse=hôte invalide!\r\n"));
    }

    // Reloads the sites first, so that sites written after the window was built appear. If `name`
    // is missing, findText gives -1, the combo has no current text and the QCOMPARE fails.
    void chooseSite(const QString &name)
    {
        m_window->reloadSites();
        auto *fieldName = child<QComboBox>("Nom");
        fieldName->setCurrentIndex(fieldName->findText(name));
        QCOMPARE(fieldName->currentText(), name);
    }

    // Connects to another server through a site of its own ("Autre").
    void connectTo(const test::FtpServer &server)
    {
        // Replaces the whole sites file with the single site Autre on `server`'s port, then clicks
        // connect. Unlike connectLocal it does not check that the connection worked; each caller
        // checks what it expects. A failed QVERIFY here returns from this helper only, not from
        // the calling test.
        QVERIFY(test::writeFile(ftpIniPath(), "[Autre]\r\nAdresse=127.0.0.1\r\nPort=" + QByteArray::number(server.port())
                                                  + "\r\nIdentifiant=u\r\nMDP=sdaqaq\r\n"));
        chooseSite("Autre");
        child<QToolButton>("SpeedButton5")->click();
    }

    // Connects to the Local site with the connect button and requires the client to be connected
    // afterwards.
    void connectLocal()
    {
        chooseSite("Local");
        child<QToolButton>("SpeedButton5")->click();
        QVERIFY(m_window->client()->isConnected());
    }

private slots:
    // Starts a plain server, then fills its home with two folders, a file inside alpha, two files
    // with extensions and README without one. The listing-order tests rely on exactly these six
    // names. The local folder is set before the window is shown.
    void init()
    {
        m_server = new test::FtpServer;
        QVERIFY(m_server->start());
        QVERIFY(QDir().mkpath(home() + "/zeta"));
        QVERIFY(QDir().mkpath(home() + "/alpha"));
        QVERIFY(test::writeFile(home() + "/alpha/inside.txt", "dedans"));
        QVERIFY(test::writeFile(home() + "/b.txt", "bonjour"));
        QVERIFY(test::writeFile(home() + "/a.html", "<p>a</p>"));
        QVERIFY(test::writeFile(home() + "/README", "lisez-moi"));
        m_local = test::sandboxRoot() + "/local-" + QString::fromLatin1(QTest::currentTestFunction());
        QVERIFY(QDir().mkpath(m_local));
        writeSites();
        m_prompter = new test::ScriptedPrompter;
        m_window = new FtpClientWindow(m_prompter);
        m_window->setLocalFolder(m_local);
        m_window->show();
    }

    // The window is deleted before the prompter it was built with. Deleting the server kills its
    // process. The sites file is removed so that the next init writes it fresh.
    void cleanup()
    {
        delete m_window;
        delete m_prompter;
        delete m_server;
        QFile::remove(ftpIniPath());
    }

    // Checks the window's fixed traits: object name, title, 800×600 size, stay-on-top flag, button
    // labels, non-empty accessible names on the icon buttons, and the three sites from writeSites.
    // The remote actions must all be disabled before any connection.
    void windowHasItsShape()
    {
        QCOMPARE(m_window->objectName(), QStringLiteral("Form44"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Client FTP"));
        QCOMPARE(m_window->size(), QSize(800, 600));
        QVERIFY(m_window->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(child<QToolButton>("SpeedButton5")->text(), QStringLiteral("Connexion"));
        QCOMPARE(child<QToolButton>("SpeedButton7")->text(), QStringLiteral("Deconnexion"));
        QCOMPARE(child<QToolButton>("SpeedButton8")->text(), QStringLiteral("Annuler"));
        for (const char *name : {"SpeedButton1", "SpeedButton2", "SpeedButton4", "SpeedButton6"})
            QVERIFY(!child<QToolButton>(name)->accessibleName().isEmpty());
        QCOMPARE(child<QComboBox>("Nom")->count(), 3);
        for (const char *name : {"refreshRemoteItem", "downloadRemoteItem", "deleteRemoteItem", "renameRemoteItem", "createFolderItem"})
            QVERIFY(!child<QAction>(name, m_window)->isEnabled());
        QCOMPARE(child<QAction>("clearLogItem")->text(), QStringLiteral("Effacer le journal"));
    }

    // After connecting, the journal holds exactly three lines. The remote list puts entries
    // without an extension first (the folders and README), each group in case-insensitive name
    // order. Disconnecting logs a line, empties the folder field and the list, and disables
    // refresh again.
    void connectListsFoldersFirst()
    {
        connectLocal();
        QCOMPARE(journal(), QStringList({"Tentative de connexion à l'hôte : 127.0.0.1", "Connexion réussie à l'hôte : 127.0.0.1",
                                         "Répertoire courant : /"}));
        QCOMPARE(child<QLineEdit>("RepWeb")->text(), QStringLiteral("/"));
        // README has no extension: it is shown among the folders.
        QCOMPARE(rows(child<QListView>("ListWeb")), QStringList({"alpha", "README", "zeta", "a.html", "b.txt"}));
        QVERIFY(child<QAction>("refreshRemoteItem")->isEnabled());

        child<QToolButton>("SpeedButton7")->click();
        QVERIFY(!m_window->client()->isConnected());
        QCOMPARE(journal().last(), QStringLiteral("Déconnecté"));
        QCOMPARE(child<QLineEdit>("RepWeb")->text(), QString());
        QCOMPARE(child<QListView>("ListWeb")->model()->rowCount(), 0);
        QVERIFY(!child<QAction>("refreshRemoteItem")->isEnabled());
    }

    void enterAndUpOneFolder()
    {
        // Enter in the site list connects.
        chooseSite("Local");
        // Return in the site combo connects, just as the connect button does.
        QTest::keyClick(child<QComboBox>("Nom"), Qt::Key_Return);
        QVERIFY(m_window->client()->isConnected());
        auto *list = child<QListView>("ListWeb");
        // Row 0 is alpha because entries without an extension come first. The emitted
        // doubleClicked enters it, and the folder field gets a trailing slash while the journal
        // shows the folder without one.
        emit list->doubleClicked(list->model()->index(0, 0));
        QCOMPARE(child<QLineEdit>("RepWeb")->text(), QStringLiteral("/alpha/"));
        QCOMPARE(rows(list), QStringList({"inside.txt"}));
        QCOMPARE(journal().last(), QStringLiteral("Répertoire courant : /alpha"));
        // SpeedButton6 goes up one level. At the root a second click leaves "/" as it is.
        child<QToolButton>("SpeedButton6")->click();
        QCOMPARE(child<QLineEdit>("RepWeb")->text(), QStringLiteral("/"));
        QCOMPARE(rows(list).size(), 5);
        child<QToolButton>("SpeedButton6")->click();
        QCOMPARE(child<QLineEdit>("RepWeb")->text(), QStringLiteral("/"));

        // Enter in the folder field lists it and completes it with "/".
        child<QLineEdit>("RepWeb")->setText("/alpha");
        // Return in the folder field lists that folder and adds the missing trailing slash.
        QTest::keyClick(child<QLineEdit>("RepWeb"), Qt::Key_Return);
        QCOMPARE(child<QLineEdit>("RepWeb")->text(), QStringLiteral("/alpha/"));
        QCOMPARE(rows(list), QStringList({"inside.txt"}));
        child<QToolButton>("SpeedButton6")->click();

        // README is taken for a folder: double-clicking tries to enter it, and fails.
        emit list->doubleClicked(list->model()->index(1, 0));
        // Row 1 is README, which is listed among the folders. The field already shows /README even
        // though listing it fails, and the journal ends with an error line.
        QCOMPARE(child<QLineEdit>("RepWeb")->text(), QStringLiteral("/README"));
        QVERIFY(journal().last().startsWith("Erreur : "));
    }

    void uploadShowsProgress()
    {
        // 300 × 1024 bytes. Progress is shown in Ko, so the final status reads "300 Ko sur 300 Ko"
        // and the bar's maximum is 300.
        QByteArray bytes(300 * 1024, 'x');
        QVERIFY(test::writeFile(m_local + "/Page.HTML", bytes));
        m_window->refreshLocal();
        connectLocal();
        auto *fileList = child<QListWidget>("fichier");
        // The local list shows the name lowercased (Page.HTML as page.html), and the file lands on
        // the server under that lowercased name.
        QCOMPARE(rows(fileList), QStringList({"page.html"}));
        selectRows(fileList, {"page.html"});

        QStringList states;
        int maximum = 0;
        // Samples the status label and the bar's maximum on every progress signal, while the
        // transfer runs, because both are reset once it ends.
        connect(m_window->client(), &FtpClient::progress, this, [&] {
            states << child<QLabel>("Etat")->text();
            maximum = child<QProgressBar>("progresse")->maximum();
        });
        child<QToolButton>("SpeedButton1")->click();
        QCOMPARE(test::readFile(home() + "/page.html"), bytes);
        QVERIFY(!states.isEmpty());
        QCOMPARE(states.last(), QStringLiteral("300 Ko sur 300 Ko"));
        QCOMPARE(maximum, 300);
        QCOMPARE(child<QLabel>("Etat")->text(), QString());
        QCOMPARE(child<QProgressBar>("progresse")->value(), 0);
        const QStringList log = journal();
        // The last three journal lines: the start line, the relisting of the current folder, then
        // the success line. The relisting comes before the success line.
        QCOMPARE(log.at(log.size() - 3), QStringLiteral("Envoi du fichier : page.html en cours"));
        QCOMPARE(log.at(log.size() - 2), QStringLiteral("Répertoire courant : /"));
        QCOMPARE(log.last(), QStringLiteral("Envoi du fichier : page.html reussi"));
        QVERIFY(rows(child<QListView>("ListWeb")).contains("page.html"));
    }

    // With no connection, upload, download, delete and cancel all do nothing. The journal stays
    // empty and nothing reaches the server.
    void uploadWhileNotConnectedDoesNothing()
    {
        QVERIFY(test::writeFile(m_local + "/a.txt", "a"));
        m_window->refreshLocal();
        selectRows(child<QListWidget>("fichier"), {"a.txt"});
        child<QToolButton>("SpeedButton1")->click();
        child<QToolButton>("SpeedButton2")->click();
        child<QToolButton>("SpeedButton4")->click();
        child<QToolButton>("SpeedButton8")->click();
        QCOMPARE(child<QPlainTextEdit>("journal")->toPlainText(), QString());
        QVERIFY(!QFile::exists(home() + "/a.txt"));
    }

    // With a folder selected along with a file, only the file is downloaded. After the three
    // connection lines the journal has only b.txt's two lines, and the local list is refreshed to
    // show it.
    void downloadSkipsFolders()
    {
        connectLocal();
        selectRows(child<QListView>("ListWeb"), {"b.txt", "zeta"});
        child<QToolButton>("SpeedButton2")->click();
        QCOMPARE(test::readFile(m_local + "/b.txt"), QByteArray("bonjour"));
        QVERIFY(!QFile::exists(m_local + "/zeta"));
        QCOMPARE(journal().mid(3), QStringList({"Réception du fichier : b.txt en cours", "Réception du fichier : b.txt reussi"}));
        QCOMPARE(rows(child<QListWidget>("fichier")), QStringList({"b.txt"}));
    }

    void renameAndCreateFolder()
    {
        connectLocal();
        auto *list = child<QListView>("ListWeb");
        selectRows(list, {"b.txt"});
        // The new name is queued before the action, because the prompt is answered while the
        // action runs. The question text is then checked from the prompter's record.
        m_prompter->texts.enqueue(QStringLiteral("c.txt"));
        child<QAction>("renameRemoteItem")->trigger();
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Entrer le nouveau nom du fichier"));
        QVERIFY(QFile::exists(home() + "/c.txt"));
        QVERIFY(!QFile::exists(home() + "/b.txt"));
        // Index 3 is the first line after the three connection lines.
        QCOMPARE(journal().at(3), QStringLiteral("Le fichier b.txt a bien été renommé en fichier c.txt"));

        // The name typed is img.old, but the folder created and listed is img: the part from the
        // dot on is dropped, and nothing named img.old exists.
        m_prompter->texts.enqueue(QStringLiteral("img.old"));
        child<QAction>("createFolderItem")->trigger();
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Entrer le nom du répertoire à créer"));
        QVERIFY(QFileInfo(home() + "/img").isDir());
        QVERIFY(!QFileInfo::exists(home() + "/img.old"));
        QCOMPARE(journal().last(), QStringLiteral("Répertoire img créé avec succès"));
        QVERIFY(rows(list).contains("img"));

        // A name that would leave the folder is refused before anything is sent.
        selectRows(list, {"c.txt"});
        // "../d.txt" would leave the current folder. The prompter shows a refusal, the file stays,
        // and the journal gains no line, so no command was sent.
        m_prompter->texts.enqueue(QStringLiteral("../d.txt"));
        const int lines = journal().size();
        child<QAction>("renameRemoteItem")->trigger();
        QVERIFY(m_prompter->messages.last().startsWith("Ce nom n'est pas valide"));
        QVERIFY(QFile::exists(home() + "/c.txt"));
        QCOMPARE(journal().size(), lines);
    }

    void deleteFileAndFolder()
    {
        QVERIFY(test::writeFile(home() + "/zeta/.keep", ""));
        QVERIFY(QFile::remove(home() + "/zeta/.keep"));
        connectLocal();
        auto *list = child<QListView>("ListWeb");
        selectRows(list, {"a.html"});
        // One queued answer is used per click. "No" keeps the file, then "Yes" deletes it.
        m_prompter->answers.enqueue(Prompter::No);
        child<QToolButton>("SpeedButton4")->click();
        QVERIFY(QFile::exists(home() + "/a.html"));
        m_prompter->answers.enqueue(Prompter::Yes);
        child<QToolButton>("SpeedButton4")->click();
        QVERIFY(!QFile::exists(home() + "/a.html"));
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Etes vous sûr de vouloir supprimer ce fichier ?"));
        QVERIFY(journal().contains("Suppression du fichier : a.html"));

        // A folder is deleted through the menu action as well, with its own wording in the
        // question and the journal. The list then lacks both a.html and zeta.
        selectRows(list, {"zeta"});
        m_prompter->answers.enqueue(Prompter::Yes);
        child<QAction>("deleteRemoteItem")->trigger();
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Etes vous sûr de vouloir supprimer ce répertoire ?"));
        QVERIFY(!QFileInfo::exists(home() + "/zeta"));
        QVERIFY(journal().contains("Suppression du repertoire : zeta"));
        QCOMPARE(rows(list), QStringList({"alpha", "README", "b.txt"}));
    }

    void failedConnections_data()
    {
        // Two rows. One site's password is refused by the server (reply 530), and it logs the
        // failure and its cause. The other site's address is rejected before any connection, which
        // logs a single line.
        QTest::addColumn<QString>("site");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("wrong password") << "Mauvais"
                                        << QStringList({"Connexion impossible à l'hôte : 127.0.0.1",
                                                        "Cause : Identifiant ou mot de passe refusé (Access denied: 530 ; réponse 530)"});
        QTest::newRow("invalid host") << "Invalide"
                                      << QStringList({"Connexion impossible, l'hôte : hôte invalide! semble invalide"});
    }
    void failedConnections()
    {
        QFETCH(QString, site);
        QFETCH(QStringList, lines);
        chooseSite(site);
        child<QToolButton>("SpeedButton5")->click();
        QVERIFY(!m_window->client()->isConnected());
        // mid(1) drops the first journal line; the rest must equal `lines` exactly.
        QCOMPARE(journal().mid(1), lines);
        // The refused password "faux" must not appear anywhere in the journal.
        QVERIFY(!child<QPlainTextEdit>("journal")->toPlainText().contains("faux"));
    }

    void abortStopsALargeUpload()
    {
        QFile big(m_local + "/gros.bin");
        QVERIFY(big.open(QIODevice::WriteOnly));
        const QByteArray block(1024 * 1024, 'z');
        // 256 blocks of 1 MiB make 256 MiB, large enough for the transfer to still be running at
        // its first progress signal.
        for (int i = 0; i < 256; ++i)
            big.write(block);
        big.close();
        m_window->refreshLocal();
        connectLocal();
        selectRows(child<QListWidget>("fichier"), {"gros.bin"});
        // "Annuler" pressed from the interface thread while the transfer runs.
        bool pressed = false;
        // The click happens inside the progress handler on the interface thread, at the first
        // signal with bytes done. `pressed` limits it to a single click.
        connect(m_window->client(), &FtpClient::progress, this, [&](qint64 done) {
            if (!pressed && done > 0) {
                pressed = true;
                child<QToolButton>("SpeedButton8")->click();
            }
        });
        child<QToolButton>("SpeedButton1")->click();
        QVERIFY(pressed);
        const QStringList log = journal();
        QVERIFY(log.contains("Action annulé par l'utilisateur"));
        QVERIFY(!log.contains("Envoi du fichier : gros.bin reussi"));
        // The server's copy is shorter than the whole 256 MiB, so the upload really stopped.
        QVERIFY(QFileInfo(home() + "/gros.bin").size() < 256 * 1024 * 1024);
        QCOMPARE(child<QProgressBar>("progresse")->value(), 0);

        // The connection is still usable.
        QVERIFY(m_window->client()->isConnected());
        // b.txt is removed directly on disk, then the remote list is reread. Its absence shows
        // that a new listing went through the same connection after the abort.
        QVERIFY(QFile::remove(home() + "/b.txt"));
        m_window->listRemote();
        QVERIFY(!rows(child<QListView>("ListWeb")).contains("b.txt"));
    }

    void abortedDownloadKeepsTheLocalFile()
    {
        QFile big(home() + "/gros.bin");
        QVERIFY(big.open(QIODevice::WriteOnly));
        const QByteArray block(1024 * 1024, 'z');
        for (int i = 0; i < 256; ++i)
            big.write(block);
        big.close();
        // A local gros.bin with older content exists. After the cancelled download it must still
        // hold exactly "ancien", so a partial transfer never replaces it.
        QVERIFY(test::writeFile(m_local + "/gros.bin", "ancien"));
        connectLocal();
        selectRows(child<QListView>("ListWeb"), {"gros.bin"});
        bool pressed = false;
        connect(m_window->client(), &FtpClient::progress, this, [&](qint64 done) {
            if (!pressed && done > 0) {
                pressed = true;
                child<QToolButton>("SpeedButton8")->click();
            }
        });
        child<QToolButton>("SpeedButton2")->click();
        QVERIFY(pressed);
        QCOMPARE(test::readFile(m_local + "/gros.bin"), QByteArray("ancien"));
        QVERIFY(!journal().contains("Réception du fichier : gros.bin reussi"));
    }

    void hostileListingNameIsRefused()
    {
        // A server file whose name contains backslashes and "..". The client must keep it out of
        // the listing and log that it refused it.
        QVERIFY(test::writeFile(home() + "/..\\..\\evil.txt", "x"));
        connectLocal();
        QVERIFY(!rows(child<QListView>("ListWeb")).contains("..\\..\\evil.txt"));
        QVERIFY(journal().contains("Nom refusé dans la liste du serveur : ..\\..\\evil.txt"));
        selectRows(child<QListView>("ListWeb"), {"a.html", "b.txt"});
        child<QToolButton>("SpeedButton2")->click();
        // Downloading the other two files leaves exactly two files in the local folder, hidden
        // ones included, and nothing matching *evil* in the sandbox root, so nothing was written
        // outside the local folder.
        QCOMPARE(QDir(m_local).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QCOMPARE(QDir(test::sandboxRoot()).entryList({"*evil*"}), QStringList());
    }

    void sealedPasswordStillConnects()
    {
        // readSite must give the server's password from the value stored in the file. writeFtpSite
        // then rewrites the site so the file no longer holds that stored value as written before,
        // and a connection with what it wrote still succeeds.
        auto site = readSite("Local");
        QCOMPARE(site->password, QStringLiteral("secret"));
        QVERIFY(writeFtpSite(*site));
        QVERIFY(!test::readFile(ftpIniPath()).contains("sdaqaq"));
        connectLocal();
        QCOMPARE(journal().at(1), QStringLiteral("Connexion réussie à l'hôte : 127.0.0.1"));
    }

    void uploadByDropAndLocalCommands()
    {
        QVERIFY(test::writeFile(m_local + "/drop.txt", "posé"));
        m_window->refreshLocal();
        connectLocal();
        selectRows(child<QListWidget>("fichier"), {"drop.txt"});
        auto *listWeb = child<QListView>("ListWeb");
        // Invokes the list's dropped signal by name, as a drop would, and the local selection is
        // uploaded.
        QMetaObject::invokeMethod(listWeb, "dropped");
        QCOMPARE(test::readFile(home() + "/drop.txt"), QByteArray("posé"));

        // The local pane's own commands.
        const QString other = test::sandboxRoot() + "/ailleurs-" + QString::number(m_server->port());
        // The port in the name keeps this folder apart from other runs.
        QVERIFY(QDir().mkpath(other));
        // The folder picker is replaced by a function returning `other`, so the copy action needs
        // no dialog.
        m_window->setFolderPicker([other] { return other; });
        selectRows(child<QListWidget>("fichier"), {"drop.txt"});
        child<QAction>("copyLocalItem")->trigger();
        QCOMPARE(test::readFile(other + "/drop.txt"), QByteArray("posé"));
        m_prompter->texts.enqueue(QStringLiteral("renomme.txt"));
        child<QAction>("renameLocalItem")->trigger();
        // After the rename the file is selected again under its new name before deleting.
        QCOMPARE(rows(child<QListWidget>("fichier")), QStringList({"renomme.txt"}));
        selectRows(child<QListWidget>("fichier"), {"renomme.txt"});
        m_prompter->answers.enqueue(Prompter::Yes);
        child<QAction>("deleteLocalItem")->trigger();
        // The local delete question is spelled "Etes-vous", with a hyphen, where the remote one
        // has "Etes vous".
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Etes-vous sûr de vouloir supprimer ce fichier ?"));
        QCOMPARE(child<QListWidget>("fichier")->count(), 0);
    }

    void sendDialogCompletesAnEmptyFolder()
    {
        const QString path = m_local + "/envoi.php";
        QVERIFY(test::writeFile(path, "<?php echo 1; ?>"));
        // The dialog gets the prompter and a function that returns the client window; Button2 uses
        // it to take the window's site and folder.
        FtpSendDialog dialog(m_prompter, [this] { return m_window; });
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Envoyer un fichier via FTP"));
        dialog.setFile(path);
        dialog.show();
        auto *fieldName = child<QComboBox>("Nom", &dialog);
        fieldName->setCurrentIndex(fieldName->findText("Local"));
        QCOMPARE(child<QLabel>("fichier", &dialog)->text(), path);
        // Button1 connects and sends. The empty folder field is completed with "/", the file lands
        // in the home root, and the success message is the only one shown.
        child<QPushButton>("Button1", &dialog)->click();
        QCOMPARE(child<QLineEdit>("RepWeb", &dialog)->text(), QStringLiteral("/"));
        QCOMPARE(test::readFile(home() + "/envoi.php"), QByteArray("<?php echo 1; ?>"));
        QCOMPARE(m_prompter->messages, QStringList({"Fichier envoyé avec succès"}));
        QVERIFY(dialog.client()->isConnected());

        // "Connexion en cours" takes the client window's site and folder.
        connectLocal();
        // The client window is connected and moved into alpha, and the dialog is set to Invalide,
        // so that Button2's copy of the site and folder is visible.
        auto *list = child<QListView>("ListWeb");
        emit list->doubleClicked(list->model()->index(0, 0));
        fieldName->setCurrentIndex(fieldName->findText("Invalide"));
        child<QPushButton>("Button2", &dialog)->click();
        QCOMPARE(fieldName->currentText(), QStringLiteral("Local"));
        QCOMPARE(child<QLineEdit>("RepWeb", &dialog)->text(), QStringLiteral("/alpha/"));
        child<QPushButton>("Button1", &dialog)->click();
        QCOMPARE(test::readFile(home() + "/alpha/envoi.php"), QByteArray("<?php echo 1; ?>"));

        // With no site chosen, sending only asks for the connection details.
        fieldName->setCurrentIndex(-1);
        child<QPushButton>("Button1", &dialog)->click();
        QCOMPARE(m_prompter->messages.last(), QStringLiteral("Veuillez saisir les informations de connexion"));
    }

    void explicitTlsSite()
    {
        test::FtpServer tls;
        QVERIFY(tls.start(true));
        QVERIFY(test::writeFile(tls.home() + "/secure.txt", "chiffré"));
        QVERIFY(test::writeFile(ftpIniPath(), "[TLS]\r\nAdresse=ftps://127.0.0.1\r\nPort=" + QByteArray::number(tls.port())
                                                  + "\r\nIdentifiant=u\r\nMDP=sdaqaq\r\n"));
        // A certificate nobody vouches for is put to the user (untrustedIdentity);
        // one the system's authorities vouch for needs no question.
        chooseSite("TLS");
        // The server's certificate is added as an authority only around the click and cleared
        // straight after, so other tests keep the default. Because it is vouched for, no question
        // is asked and no trustedCertificate is stored.
        FtpSession::setExtraAuthorities(tls.caFile());
        child<QToolButton>("SpeedButton5")->click();
        FtpSession::setExtraAuthorities(QString());
        QVERIFY(m_window->client()->isConnected());
        QVERIFY(m_prompter->messages.isEmpty());
        QVERIFY(readSite("TLS")->trustedCertificate.isEmpty());
        QVERIFY(journal().contains("Connexion réussie à l'hôte : ftps://127.0.0.1"));
        // pyftpdlib's TLS data connections are reset during the handshake here
        // (the curl command line fails the same way), so transfers over TLS
        // are not checked against this server.
        child<QToolButton>("SpeedButton7")->click();
        QCOMPARE(journal().last(), QStringLiteral("Déconnecté"));
    }

    // An FTPS certificate or an SFTP host key that nothing vouches for: the
    // user sees its fingerprint (as openssl and ssh-keygen give it), may
    // refuse (nothing stored) or accept it for the site (asked no more), and
    // is warned when the server's key changes.
    void untrustedIdentity_data()
    {
        // Each row gives the scheme and three journal texts, each with a %1 for the fingerprint:
        // the cause when the identity is unknown, the line logged when it is accepted, and the
        // cause when it has changed.
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("unknownCause");
        QTest::addColumn<QString>("acceptedLine");
        QTest::addColumn<QString>("changedCause");
        QTest::newRow("ftps certificate")
            << "ftps://"
            << "Cause : Certificat du serveur garanti par aucune autorité connue du système et non accepté pour ce site ; "
               "connexion refusée (empreinte SHA-256 : %1)"
            << "Certificat accepté pour le site « Essai » (empreinte SHA-256 : %1)"
            << "Cause : ATTENTION : le certificat du serveur a changé depuis qu'il a été accepté pour ce site ; "
               "connexion refusée (nouvelle empreinte SHA-256 : %1)";
        QTest::newRow("sftp host key")
            << "sftp://"
            << "Cause : Clé d'hôte du serveur inconnue et non acceptée pour ce site ; connexion refusée (clé : ssh-ed25519 %1)"
            << "Clé d'hôte acceptée pour le site « Essai » (ssh-ed25519 %1)"
            << "Cause : ATTENTION : la clé d'hôte du serveur a changé depuis qu'elle a été acceptée ; connexion refusée "
               "(nouvelle clé : ssh-ed25519 %1)";
    }
    void untrustedIdentity()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, unknownCause);
        QFETCH(QString, acceptedLine);
        QFETCH(QString, changedCause);
        // The row decides the server kind. The SFTP row is skipped where sshd is absent.
        const bool tls = scheme == QLatin1String("ftps://");
        if (!tls && !test::SshServer::available())
            QSKIP("sshd is not installed (Debian package openssh-server)");
        // ftps is a unique_ptr so that `start` can replace the server with a new one on the same
        // port. ssh is restarted in place, since SshServer::start stops it first and makes a new
        // host key.
        std::unique_ptr<test::FtpServer> ftps;
        test::SshServer ssh;
        int port = 0;
        // Starts (or restarts, with a new key, on the same port) the server;
        // gives the fingerprint and the stored value expected for its key.
        auto start = [&](QString *fingerprint, QString *trust) {
            // For FTPS the fingerprint is openssl's SHA-256 fingerprint text after the "=". The
            // stored trust is "sha256//" plus the base64 of the SHA-256 of the DER public key,
            // built through four openssl runs.
            if (tls) {
                ftps = std::make_unique<test::FtpServer>();
                QVERIFY(ftps->start(true, port));
                port = ftps->port();
                const QByteArray line = tool("openssl", {"x509", "-in", ftps->caFile(), "-noout", "-fingerprint", "-sha256"});
                *fingerprint = QString::fromLatin1(line.mid(line.indexOf('=') + 1).trimmed());
                const QByteArray pem = tool("openssl", {"x509", "-in", ftps->caFile(), "-pubkey", "-noout"});
                const QByteArray der = tool("openssl", {"pkey", "-pubin", "-outform", "der"}, pem);
                const QByteArray digest = tool("openssl", {"dgst", "-sha256", "-binary"}, der);
                *trust = "sha256//" + QString::fromLatin1(tool("openssl", {"base64", "-A"}, digest).trimmed());
            } else {
                // For SFTP both the fingerprint and the stored trust are the second
                // space-separated field of ssh-keygen -lf.
                QVERIFY2(ssh.start(port), ssh.log().constData());
                port = ssh.port();
                *fingerprint = QString::fromLatin1(tool("ssh-keygen", {"-lf", ssh.hostKeyPublic()}).split(' ').value(1));
                *trust = *fingerprint;
            }
            // Makes sure the tool gave real output. QVERIFY inside the lambda returns only from
            // the lambda, hence the currentTestFailed check after each call.
            QVERIFY(fingerprint->size() > 40);
        };
        QString fingerprint;
        QString trust;
        start(&fingerprint, &trust);
        if (QTest::currentTestFailed())
            return;
        // The SFTP site logs in as the current user with the key SshServer placed in the home
        // folder, so only the FTPS site has a password.
        const QByteArray user = tls ? QByteArray("u") : test::SshServer::userName().toUtf8();
        QVERIFY(test::writeFile(ftpIniPath(), "[Essai]\r\nAdresse=" + scheme.toUtf8() + "127.0.0.1\r\nPort="
                                                  + QByteArray::number(port) + "\r\nIdentifiant=" + user
                                                  + (tls ? "\r\nMDP=sdaqaq\r\n" : "\r\n")));
        const QString hostPort = "127.0.0.1:" + QString::number(port);
        const QString address = scheme + "127.0.0.1";
        chooseSite("Essai");
        auto *connectButton = child<QToolButton>("SpeedButton5");

        // Refused: the reason and the fingerprint in the journal, nothing stored.
        m_prompter->answers.enqueue(Prompter::No);
        // Refusal: a single message with the fingerprint, host:port and the site's name, not a
        // warning, with No as the default. The last two journal lines give the address and the
        // cause, and the file gets no CertificatTLS or CleHote key.
        connectButton->click();
        QVERIFY(!m_window->client()->isConnected());
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY2(m_prompter->messages.last().contains(fingerprint), qPrintable(m_prompter->messages.last()));
        QVERIFY(m_prompter->messages.last().contains(hostPort));
        QVERIFY(m_prompter->messages.last().contains("« Essai »"));
        QVERIFY(!m_prompter->messages.last().startsWith("ATTENTION"));
        QCOMPARE(m_prompter->defaults.last(), Prompter::No);
        QCOMPARE(journal().mid(journal().size() - 2),
                 QStringList({"Connexion impossible à l'hôte : " + address, unknownCause.arg(fingerprint)}));
        QVERIFY(!test::readFile(ftpIniPath()).contains(tls ? "CertificatTLS" : "CleHote"));

        // Accepted: stored with the site, connected.
        m_prompter->answers.enqueue(Prompter::Yes);
        // Acceptance: a second message, the acceptance line with the fingerprint, then a
        // successful connection.
        connectButton->click();
        QVERIFY(m_window->client()->isConnected());
        QCOMPARE(m_prompter->messages.size(), 2);
        QVERIFY(journal().contains(acceptedLine.arg(fingerprint)));
        QVERIFY(journal().contains("Connexion réussie à l'hôte : " + address));
        const FtpSite stored = *readSite("Essai");
        // Stored as "host:port trust" in the field that matches the scheme. The other field stays
        // empty.
        QCOMPARE(tls ? stored.trustedCertificate : stored.trustedHostKey, hostPort + ' ' + trust);
        QVERIFY((tls ? stored.trustedHostKey : stored.trustedCertificate).isEmpty());

        // The next connection asks nothing.
        child<QToolButton>("SpeedButton7")->click();
        // Reconnecting asks nothing, so the message count stays at 2.
        connectButton->click();
        QVERIFY(m_window->client()->isConnected());
        QCOMPARE(m_prompter->messages.size(), 2);
        child<QToolButton>("SpeedButton7")->click();

        // A new key on the same address and port: a warning, "Non" by default.
        QString newFingerprint;
        // Restarts the server on the same port with a new key, while the old trust stays stored
        // for the site.
        QString newTrust;
        start(&newFingerprint, &newTrust);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(newFingerprint != fingerprint);
        m_prompter->answers.enqueue(Prompter::No);
        // A changed key gives a third message that starts with ATTENTION, contains CHANGÉ and the
        // new fingerprint, and has No as the default. The journal ends with the changed cause.
        connectButton->click();
        QVERIFY(!m_window->client()->isConnected());
        QCOMPARE(m_prompter->messages.size(), 3);
        QVERIFY2(m_prompter->messages.last().startsWith("ATTENTION"), qPrintable(m_prompter->messages.last()));
        QVERIFY(m_prompter->messages.last().contains("CHANGÉ"));
        QVERIFY(m_prompter->messages.last().contains(newFingerprint));
        QCOMPARE(m_prompter->defaults.last(), Prompter::No);
        QCOMPARE(journal().last(), changedCause.arg(newFingerprint));
        const FtpSite kept = *readSite("Essai");
        // Refusing keeps the old stored value, not the new one.
        QCOMPARE(tls ? kept.trustedCertificate : kept.trustedHostKey, hostPort + ' ' + trust);
    }

    void hostileListingsAreBounded_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("names for ever") << "endless";
        QTest::newRow("one name for ever") << "endless-line";
    }
    void hostileListingsAreBounded()
    {
        // Each mode sends a listing with no end. The client stops at its bounds, stays connected,
        // logs the reason and shows no rows.
        QFETCH(QString, mode);
        test::FtpServer hostile;
        QVERIFY(hostile.startHostile(mode));
        connectTo(hostile);
        QVERIFY(m_window->client()->isConnected());
        QCOMPARE(journal().last(), QStringLiteral("Liste interrompue : le serveur envoie plus de 1 000 000 noms ou plus de 256 Mo ; "
                                                  "le dossier n'est pas affiché."));
        QCOMPARE(child<QListView>("ListWeb")->model()->rowCount(), 0);
    }

    void longListingCanBeCancelled()
    {
        test::FtpServer hostile;
        QVERIFY(hostile.startHostile("endless"));
        bool pressed = false;
        // Cancels at the first listingProgress signal with bytes done. The click happens during
        // connectTo, since connecting lists the root.
        connect(m_window->client(), &FtpClient::listingProgress, this, [&](qint64 done) {
            if (!pressed && done > 0) {
                pressed = true;
                child<QToolButton>("SpeedButton8")->click();
            }
        });
        connectTo(hostile);
        QVERIFY(pressed);
        QCOMPARE(journal().last(), QStringLiteral("Action annulé par l'utilisateur"));
        QCOMPARE(child<QListView>("ListWeb")->model()->rowCount(), 0);
        QVERIFY(m_window->client()->isConnected());
    }

    void hundredThousandEntries()
    {
        test::FtpServer hostile;
        // Both entries exist in the home before start. The test expects 100 002 rows: Dossier
        // first, entree-000001.txt to entree-100000.txt, then zz.txt, and the journal ends on the
        // usual current-folder line.
        QVERIFY(test::writeFile(hostile.home() + "/zz.txt", "z"));
        QVERIFY(QDir().mkpath(hostile.home() + "/Dossier"));
        QVERIFY(hostile.startHostile("many:100000"));
        connectTo(hostile);
        auto *list = child<QListView>("ListWeb");
        QCOMPARE(list->model()->rowCount(), 100002);
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("Dossier"));
        QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("entree-000001.txt"));
        QCOMPARE(list->model()->index(100000, 0).data().toString(), QStringLiteral("entree-100000.txt"));
        QCOMPARE(list->model()->index(100001, 0).data().toString(), QStringLiteral("zz.txt"));
        QCOMPARE(journal().last(), QStringLiteral("Répertoire courant : /"));
    }

    void silentTransferIsGivenUp()
    {
        test::FtpServer hostile;
        QVERIFY(test::writeFile(hostile.home() + "/muet.txt", "jamais envoyé"));
        QVERIFY(hostile.startHostile("stall-retr"));
        connectTo(hostile);
        // A 1-second stall limit makes the silent RETR be given up quickly. It is set back to the
        // default right after, so later tests keep the normal limit.
        FtpSession::setStallSeconds(1);
        selectRows(child<QListView>("ListWeb"), {"muet.txt"});
        child<QToolButton>("SpeedButton2")->click();
        FtpSession::setStallSeconds(FtpSession::kDefaultStallSeconds);
        QVERIFY(!journal().contains("Réception du fichier : muet.txt reussi"));
        QVERIFY(journal().last().startsWith("Erreur : "));
        // The stalled download leaves no local file behind.
        QVERIFY(!QFile::exists(m_local + "/muet.txt"));
    }

    void relistingKeepsUnchangedRows()
    {
        QVERIFY(test::writeFile(m_local + "/nouveau.txt", "neuf"));
        m_window->refreshLocal();
        connectLocal();
        auto *list = child<QListView>("ListWeb");
        QAbstractItemModel *model = list->model();
        selectRows(list, {"a.html"});
        // A persistent index on alpha and spies on reset, insert and remove show that the model is
        // updated in place rather than rebuilt.
        const QPersistentModelIndex alpha = model->index(0, 0);
        QCOMPARE(alpha.data().toString(), QStringLiteral("alpha"));
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);

        selectRows(child<QListWidget>("fichier"), {"nouveau.txt"});
        child<QToolButton>("SpeedButton1")->click();
        // nouveau.txt is appended at row 5 with one rowsInserted(parent, 5, 5). alpha stays at row
        // 0 and a.html at row 3 stays selected.
        QCOMPARE(rows(list), QStringList({"alpha", "README", "zeta", "a.html", "b.txt", "nouveau.txt"}));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 5);
        QCOMPARE(inserted.first().at(2).toInt(), 5);
        QVERIFY(alpha.isValid());
        QCOMPARE(alpha.row(), 0);
        QVERIFY(list->selectionModel()->isSelected(model->index(3, 0)));

        // A file gone from the server leaves; the other rows stay.
        QVERIFY(QFile::remove(home() + "/b.txt"));
        // b.txt was at row 4. Refreshing removes it with a single rowsRemoved and no reset, and
        // alpha's index stays valid.
        child<QAction>("refreshRemoteItem")->trigger();
        QCOMPARE(rows(list), QStringList({"alpha", "README", "zeta", "a.html", "nouveau.txt"}));
        QCOMPARE(resets.size(), 0);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 4);
        QVERIFY(alpha.isValid());
    }

    void namesThatAreNotUtf8()
    {
        test::FtpServer hostile;
        const QByteArray home = QFile::encodeName(hostile.home());
        // stdio writes the names to disk exactly as the given bytes, without Qt's file name
        // encoding.
        auto writeRaw = [](const QByteArray &path, const QByteArray &bytes) {
            FILE *f = std::fopen(path.constData(), "wb");
            if (!f)
                return false;
            const bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
            return std::fclose(f) == 0 && ok;
        };
        QVERIFY(writeRaw(home + "/caf\xe9.html", "<p>caf\xe9</p>"));
        QVERIFY(writeRaw(home + "/\xc3\xa9t\xc3\xa9.txt", "ete"));
        QVERIFY(::mkdir((home + "/d\xe9p\xf4t").constData(), 0700) == 0);
        QVERIFY(writeRaw(home + "/d\xe9p\xf4t/\x80uro.txt", "euro"));
        QVERIFY(hostile.startHostile("files"));
        connectTo(hostile);
        auto *list = child<QListView>("ListWeb");
        // Windows-1252 for the bytes that are not UTF-8.
        QCOMPARE(rows(list), QStringList({"dépôt", "café.html", "été.txt"}));

        // Selecting by the displayed name works. The download is saved locally under the displayed
        // name, while its content stays byte for byte.
        selectRows(list, {"café.html"});
        child<QToolButton>("SpeedButton2")->click();
        QCOMPARE(test::readFile(m_local + "/café.html"), QByteArray("<p>caf\xe9</p>"));

        m_prompter->texts.enqueue(QStringLiteral("menu.html"));
        // The rename goes to the server's raw name: menu.html appears and the raw original is
        // gone, which ::access checks with the raw bytes.
        child<QAction>("renameRemoteItem")->trigger();
        QVERIFY(QFile::exists(hostile.home() + "/menu.html"));
        QVERIFY(::access((home + "/caf\xe9.html").constData(), F_OK) != 0);
        QCOMPARE(rows(list), QStringList({"dépôt", "menu.html", "été.txt"}));

        // Row 0 is the folder. Entering it shows its displayed name in the field and the journal.
        emit list->doubleClicked(list->model()->index(0, 0));
        QCOMPARE(child<QLineEdit>("RepWeb")->text(), QStringLiteral("/dépôt/"));
        QCOMPARE(journal().last(), QStringLiteral("Répertoire courant : /dépôt"));
        QCOMPARE(rows(list), QStringList({"€uro.txt"}));
        selectRows(list, {"€uro.txt"});
        m_prompter->answers.enqueue(Prompter::Yes);
        // Deleting also reaches the raw name inside the folder, which then lists nothing. Going up
        // shows the three root entries again.
        child<QToolButton>("SpeedButton4")->click();
        QVERIFY(::access((home + "/d\xe9p\xf4t/\x80uro.txt").constData(), F_OK) != 0);
        QCOMPARE(rows(list), QStringList());
        child<QToolButton>("SpeedButton6")->click();
        QCOMPARE(rows(list).size(), 3);
    }

    void progressBarIsResetAfterSmallOrFailedTransfers()
    {
        QVERIFY(test::writeFile(m_local + "/petit.txt", "12"));
        m_window->refreshLocal();
        connectLocal();
        auto *bar = child<QProgressBar>("progresse");
        QList<int> maxima;
        // Records the bar's maximum at every progress signal. A 2-byte upload must never set it to
        // 0, and afterwards the bar is back at maximum 100 and value 0.
        connect(m_window->client(), &FtpClient::progress, this, [&] { maxima << bar->maximum(); });
        selectRows(child<QListWidget>("fichier"), {"petit.txt"});
        child<QToolButton>("SpeedButton1")->click();
        QCOMPARE(test::readFile(home() + "/petit.txt"), QByteArray("12"));
        QVERIFY(!maxima.isEmpty());
        QVERIFY(!maxima.contains(0));
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);

        // A download that fails leaves the bar as it was at first too.
        QVERIFY(QFile::remove(home() + "/b.txt"));
        // b.txt is deleted on disk but still listed, so its download fails. The bar is left at 100
        // and 0 again.
        selectRows(child<QListView>("ListWeb"), {"b.txt"});
        child<QToolButton>("SpeedButton2")->click();
        QVERIFY(journal().last().startsWith("Erreur : "));
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);
    }

    void abortInASubfolderNamesIt()
    {
        QFile big(home() + "/alpha/gros.bin");
        QVERIFY(big.open(QIODevice::WriteOnly));
        const QByteArray block(1024 * 1024, 'z');
        for (int i = 0; i < 256; ++i)
            big.write(block);
        big.close();
        connectLocal();
        auto *list = child<QListView>("ListWeb");
        // Enters alpha. The download is then cancelled there, and the refresh that follows must
        // list /alpha, not the root.
        emit list->doubleClicked(list->model()->index(0, 0));
        QCOMPARE(child<QLineEdit>("RepWeb")->text(), QStringLiteral("/alpha/"));
        selectRows(list, {"gros.bin"});
        bool pressed = false;
        connect(m_window->client(), &FtpClient::progress, this, [&](qint64 done) {
            if (!pressed && done > 0) {
                pressed = true;
                child<QToolButton>("SpeedButton8")->click();
            }
        });
        child<QToolButton>("SpeedButton2")->click();
        QVERIFY(pressed);
        QCOMPARE(journal().last(), QStringLiteral("Action annulé par l'utilisateur"));
        child<QAction>("refreshRemoteItem")->trigger();
        QCOMPARE(journal().last(), QStringLiteral("Répertoire courant : /alpha"));
        QCOMPARE(rows(list), QStringList({"gros.bin", "inside.txt"}));
    }

    void failuresAreToldInFrench()
    {
        connectLocal();
        // a.html is removed on disk but still listed, so DELE is refused with reply 550. The
        // journal gives the French explanation, the server's text and the code.
        QVERIFY(QFile::remove(home() + "/a.html"));
        selectRows(child<QListView>("ListWeb"), {"a.html"});
        m_prompter->answers.enqueue(Prompter::Yes);
        child<QToolButton>("SpeedButton4")->click();
        QVERIFY(journal().contains("Erreur : Le serveur a refusé la commande (QUOT string not accepted: DELE a.html ; réponse 550)"));
    }

    void sendingAnUnsavedDocumentAsksToSave()
    {
        // The smallest context the feature is installed into: owner widget, command table,
        // document manager, services and prompter.
        QWidget owner;
        CommandTable commands(&owner);
        DocumentManager documents;
        Services services;
        FeatureContext context;
        context.documents = &documents;
        context.commands = &commands;
        context.prompter = m_prompter;
        context.window = &owner;
        context.services = &services;
        FtpFeature feature;
        feature.install(context);
        // Installing the feature adds both commands with these labels.
        QCOMPARE(commands.action("EnvoyerlefichierviaFTP3")->text(), QStringLiteral("Envoyer le fichier via FTP..."));
        QCOMPARE(commands.action("ClientFTP1")->text(), QStringLiteral("Client FTP..."));
        // A new, unsaved document. Answering No to the save question leaves the send dialog
        // hidden, and the question is the only message.
        QVERIFY(documents.create("Sans Titre.htm", "<p>"));
        m_prompter->answers.enqueue(Prompter::No);
        commands.action("EnvoyerlefichierviaFTP3")->trigger();
        QCOMPARE(m_prompter->messages, QStringList({"Le fichier doit être enregistré pour pouvoir être envoyé via FTP\n"
                                                    " Souhaitez vous enregistrer le fichier ? "}));
        QVERIFY(!feature.sendDialog()->isVisible());
    }
};

// TestFtpClient is declared with Q_OBJECT inside this .cpp, so the moc output included after this
// line must be compiled with it.
TAVREL_TEST_MAIN(TestFtpClient)
#include "tst_ftpclient.moc"
