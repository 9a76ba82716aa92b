// Files on FTP and SFTP sites edited as documents, against real servers on
// 127.0.0.1 started by the test.

#include "../network/ftpserver.h"
#include "../network/sshserver.h"
#include "dialogdriver.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include "remote/opensitedialog.h"
#include "remote/remotedocuments.h"
#include "remote/remoteref.h"

#include "app/mainwindow.h"
#include "app/statuspanels.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "documents/recentfiles.h"
#include "network/ftpclient.h"
#include "network/ftpclientwindow.h"
#include "network/ftpsites.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>

#include <memory>

using namespace tavrel;
using namespace tavrel::remote;

namespace {

// One server of either protocol, and where its files are on this disk.
struct Server
{
    // Exactly one of the two pointers is set once start() has run. folder(), disk() and site()
    // pick the protocol by testing ssh alone, so start() must come first.
    std::unique_ptr<test::FtpServer> ftp;
    std::unique_ptr<test::SshServer> ssh;

    // Any protocol other than "sftp" gets the FTP server. The result tells whether the server came
    // up.
    bool start(const QString &protocol)
    {
        if (protocol == QLatin1String("sftp")) {
            ssh = std::make_unique<test::SshServer>();
            return ssh->start();
        }
        ftp = std::make_unique<test::FtpServer>();
        return ftp->start();
    }
    // The folder of the test files, as the server names it and on disk.
    QByteArray folder() const { return ssh ? QFile::encodeName(ssh->files()) + '/' : QByteArray("/"); }
    // This is where the test writes the files the server serves. The FTP server's "/" is its home
    // on disk. The SFTP server names files by their real disk path, which is why folder() returns
    // that path plus a slash.
    QString disk() const { return ssh ? ssh->files() : ftp->home(); }
    // The site "Site" of ftp.ini for this server.
    QByteArray site() const
    {
        if (ssh)
            return "[Site]\r\nAdresse=sftp://127.0.0.1\r\nPort=" + QByteArray::number(ssh->port()) + "\r\nIdentifiant="
                   + test::SshServer::userName().toUtf8() + "\r\n";
        return "[Site]\r\nAdresse=127.0.0.1\r\nPort=" + QByteArray::number(ftp->port())
               + "\r\nIdentifiant=u\r\nMDP=sdaqaq\r\n"; // "secret", in the older reversible form
    }
};

// Lines are appended until the size reaches 20 MiB. Each line adds less than 1 MiB, so the 21 MiB
// reserve covers the last overshoot and the loop never reallocates.
QByteArray twentyMegabytes()
{
    QByteArray out;
    out.reserve(21 * 1024 * 1024);
    for (int i = 0; out.size() < 20 * 1024 * 1024; ++i)
        out += "<p>ligne " + QByteArray::number(i) + " \xc3\xa9t\xc3\xa9</p>\r\n";
    return out;
}

// This sends the Scintilla message directly, so the text counts as an edit and the document
// becomes modified. SCI_INSERTTEXT takes a NUL-terminated string, so the bytes must hold no zero
// byte.
void insertAtStart(Editor *editor, const QByteArray &utf8)
{
    editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, utf8.constData());
}

// Hidden and system entries are listed too, sorted by name. A temporary or hidden file left beside
// a saved one therefore breaks an equality check on the list.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// Each test builds a fresh DocumentManager and RemoteDocuments over a ScriptedPrompter. Its queued
// answers, choices and texts reply to questions, and its messages field records what was asked.
class TestRemoteDocuments : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ScriptedPrompter> m_prompter;
    // Members are destroyed in reverse order, so the prompter outlives the two objects built with
    // a pointer to it.
    std::unique_ptr<DocumentManager> m_documents;
    std::unique_ptr<RemoteDocuments> m_remote;

    // A fresh set of documents; `site` written as the only site.
    void prepare(const QByteArray &site)
    {
        // RemoteDocuments was built with the manager's pointer, so it is destroyed before the
        // manager. The prompter is replaced only after both are gone.
        m_remote.reset();
        m_documents.reset();
        m_prompter = std::make_unique<test::ScriptedPrompter>();
        m_documents = std::make_unique<DocumentManager>();
        m_remote = std::make_unique<RemoteDocuments>(m_documents.get(), m_prompter.get());
        // This ftp.ini becomes the only site list, so "Site" refers to this server.
        QVERIFY(test::writeFile(ftpIniPath(), site));
    }

private slots:
    void cleanup()
    {
        // Same teardown order as prepare, for the same pointer reasons.
        m_remote.reset();
        m_documents.reset();
        m_prompter.reset();
        // Text a test left unsent is not offered to the next one.
        QDir(localCopyFolder()).removeRecursively();
    }

    // In these rows a site name may itself contain a colon, and the folder is kept as UTF-8 bytes
    // ending in '/'. A path with no file name, with "..", with an empty site, or in local-file or
    // web form is rejected.
    void documentPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("site");
        QTest::addColumn<QByteArray>("folder");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("root") << "Mon site:/index.php" << true << "Mon site" << QByteArray("/") << QByteArray("index.php");
        QTest::newRow("folder") << "prod:/www/été/a b.html" << true << "prod" << QByteArray("/www/\xc3\xa9t\xc3\xa9/")
                                << QByteArray("a b.html");
        QTest::newRow("colon in site") << "a: b:/x.txt" << true << "a: b" << QByteArray("/") << QByteArray("x.txt");
        QTest::newRow("local path") << "/home/u/a:/b.txt" << false << "" << QByteArray() << QByteArray();
        QTest::newRow("untitled") << "Sans Titre.htm" << false << "" << QByteArray() << QByteArray();
        QTest::newRow("web address") << "http://example.org/" << false << "" << QByteArray() << QByteArray();
        QTest::newRow("folder only") << "site:/www/" << false << "" << QByteArray() << QByteArray();
        QTest::newRow("dot dot") << "site:/www/.." << false << "" << QByteArray() << QByteArray();
        QTest::newRow("no site") << ":/a.txt" << false << "" << QByteArray() << QByteArray();
    }
    // For valid rows, path() must rebuild exactly the string parsed, so parse and path round-trip
    // on these inputs.
    void documentPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, valid);
        const std::optional<RemoteRef> ref = RemoteRef::parse(path);
        QCOMPARE(ref.has_value(), valid);
        if (!valid)
            return;
        QTEST(ref->site, "site");
        QTEST(ref->folder, "folder");
        QTEST(ref->name, "name");
        QCOMPARE(ref->path(), path);
    }

    // documentPathFor trims spaces and adds the missing leading slash. A folder-only path or an
    // empty site gives an empty string, meaning no document.
    void typedPaths()
    {
        QCOMPARE(documentPathFor("Site", "www/index.php"), QStringLiteral("Site:/www/index.php"));
        QCOMPARE(documentPathFor("Site", " /a.css "), QStringLiteral("Site:/a.css"));
        QCOMPARE(documentPathFor("Site", "/www/"), QString());
        QCOMPARE(documentPathFor(QString(), "/a.css"), QString());
        // Bytes that are not UTF-8 could not come back from a document path.
        QVERIFY(!RemoteRef::make("Site", "/", "caf\xe9.txt"));
        // make also accepts a folder written without slashes and adds both of them.
        QCOMPARE(RemoteRef::make("Site", "www", "a.txt")->path(), QStringLiteral("Site:/www/a.txt"));
    }

    // Only a Unix-style line for an entry named exactly as asked yields a mode. An 's' or 't' in
    // an execute slot counts as both execute and the special bit: "-rwxr-sr-t" gives 02000 | 01000
    // | 0755 = 03755, and "-rw-r-----" gives 0640. Other names, longer names, folders and non-Unix
    // lines give -1.
    void modes_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("mode");
        QTest::newRow("script") << QByteArray("-rwxr-xr-x   1 u  g  120 Dec 15 08:40 a.cgi") << 0755;
        QTest::newRow("plain") << QByteArray("-rw-r-----    1 owner    group           6 Jan  1  2020 a.cgi") << 0640;
        QTest::newRow("setgid sticky") << QByteArray("-rwxr-sr-t 1 u g 1 Dec 15 08:40 a.cgi") << 03755;
        QTest::newRow("other name") << QByteArray("-rwxr-xr-x 1 u g 1 Dec 15 08:40 b.cgi") << -1;
        QTest::newRow("longer name") << QByteArray("-rwxr-xr-x 1 u g 1 Dec 15 08:40 xa.cgi") << -1;
        QTest::newRow("folder") << QByteArray("drwxr-xr-x 1 u g 1 Dec 15 08:40 a.cgi") << -1;
        QTest::newRow("not unix") << QByteArray("12-15-26  08:40AM  120 a.cgi") << -1;
    }
    void modes()
    {
        QFETCH(QByteArray, line);
        // The "total 1" header a server sends before the entries must be passed over.
        QTEST(modeFromListing({"total 1", line}, "a.cgi"), "mode");
    }

    // Opened, changed and saved: the server gets the text in the file's own
    // encoding and line ends, byte for byte, and keeps its permissions;
    // nothing is left beside it, here or there.
    void roundTrip_data()
    {
        // "original" is what the server holds, "shown" what the editor must show after opening,
        // and "inserted" the bytes the server must receive for the UTF-8 insertion made below.
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QByteArray>("shown");    // the editor's text (UTF-8)
        QTest::addColumn<QByteArray>("inserted"); // "<!-- modifié -->" in the file's encoding
        // The literal is split after \x87 because 'a' is a hex digit and would otherwise extend
        // the escape.
        const QByteArray utf8 = "<?php echo \"\xc3\xa9t\xc3\xa9 \xe2\x9c\x93\"; ?>\n<p>\xc3\x87" "a marche</p>\n";
        // In Windows-1252 the bytes 0x80 and 0x9c stand for characters outside Latin-1, so "shown"
        // holds their multibyte UTF-8 forms. "inserted" has a single byte where the UTF-8 rows
        // have two.
        const QByteArray cp1252 = "<p>caf\xe9 \x80 \x9c</p>\n";
        const QByteArray crlf = "<html>\r\n<body>\r\n</body>\r\n</html>\r\n";
        // Built once and shared by the rows of both protocols.
        const QByteArray big = twentyMegabytes();
        for (const char *protocol : {"ftp", "sftp"}) {
            QTest::addRow("%s utf-8", protocol) << protocol << utf8 << utf8 << QByteArray("<!-- modifi\xc3\xa9 -->");
            QTest::addRow("%s windows-1252", protocol)
                << protocol << cp1252 << QByteArray("<p>caf\xc3\xa9 \xe2\x82\xac \xc5\x93</p>\n")
                << QByteArray("<!-- modifi\xe9 -->");
            QTest::addRow("%s cr lf", protocol) << protocol << crlf << crlf << QByteArray("<!-- modifi\xc3\xa9 -->");
            QTest::addRow("%s 20 MB", protocol) << protocol << big << big << QByteArray("<!-- modifi\xc3\xa9 -->");
        }
    }
    void roundTrip()
    {
        QFETCH(QString, protocol);
        QFETCH(QByteArray, original);
        QFETCH(QByteArray, shown);
        QFETCH(QByteArray, inserted);
        // Checked before anything starts, so an SFTP row is skipped rather than failed.
        if (protocol == QLatin1String("sftp") && !test::SshServer::available())
            QSKIP("sshd is not installed (Debian package openssh-server)");
        Server server;
        QVERIFY(server.start(protocol));
        prepare(server.site());
        // The first question asked over SFTP is about the server's unknown host key, so a Yes is
        // queued for it.
        if (server.ssh)
            m_prompter->answers.enqueue(Prompter::Yes); // its new host key
        const QString onDisk = server.disk() + "/page.php";
        QVERIFY(test::writeFile(onDisk, original));
        // The mode is 0750 before opening. The check after saving then proves the upload restored
        // it rather than taking the server's default.
        QVERIFY(QFile::setPermissions(onDisk, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
        // Over FTP this gives "Site:/page.php". Over SFTP the folder is the absolute disk path.
        const QString path = "Site:" + QString::fromUtf8(server.folder()) + "page.php";

        // The spy exists before open, so it records every status line. Only the last one, from the
        // second save, is checked.
        QSignalSpy status(m_remote.get(), &RemoteDocuments::status);
        QVERIFY(m_documents->open(path));
        const int number = m_documents->findOpen(path);
        QVERIFY(number);
        QCOMPARE(m_documents->kind(number), QStringLiteral("Php"));
        Editor *editor = m_documents->editor(number);
        QVERIFY(editor->textBytes() == shown);
        QVERIFY(!m_documents->isModified(number));

        // Saved unchanged: the same bytes.
        QVERIFY(m_documents->save(number));
        // Saving an unmodified document must return the same bytes: no change of encoding, line
        // ends or trailing newline.
        QVERIFY(test::readFile(onDisk) == original);

        // The editor holds UTF-8, so the insertion is always UTF-8. The server must receive it
        // converted, as the row's "inserted" says.
        insertAtStart(editor, "<!-- modifi\xc3\xa9 -->");
        QVERIFY(m_documents->isModified(number));
        QVERIFY(m_documents->save(number));
        // The new bytes sit before the untouched original, so only the inserted comment changed
        // encoding.
        QVERIFY(test::readFile(onDisk) == inserted + original);
        QVERIFY(!m_documents->isModified(number));
        QCOMPARE(status.last().first().toString(), "Enregistré sur le serveur : " + path);
        // 0750, not what the server gives a new file.
        QCOMPARE(QFileInfo(onDisk).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser
                                                             | QFileDevice::ExeUser | QFileDevice::ReadGroup
                                                             | QFileDevice::ExeGroup);
        // Hidden files are included, so any temporary upload file left on the server would show
        // here.
        QCOMPARE(entries(server.disk()), QStringList{"page.php"});
        // A successful save removes the local copy kept for unsent text.
        QVERIFY(!QFile::exists(RemoteDocuments::localCopyPath(path)));
        // Over FTP no message at all is expected; over SFTP, one.
        QVERIFY(m_prompter->messages.size() <= 1); // the host key question only
    }

    // Someone changed the file on the server since it was opened: the save
    // asks first, and Enter takes the answer that loses nothing.
    void changedOnServer_data()
    {
        // Each answer is the value the prompter returns for the choice; -1 stands for a cancelled
        // choice.
        QTest::addColumn<int>("answer");
        QTest::newRow("overwrite") << int(RemoteDocuments::Overwrite);
        QTest::newRow("reload") << int(RemoteDocuments::Reload);
        QTest::newRow("compare") << int(RemoteDocuments::Compare);
        QTest::newRow("cancel") << -1;
    }
    void changedOnServer()
    {
        QFETCH(int, answer);
        Server server;
        QVERIFY(server.start("ftp"));
        prepare(server.site());
        const QString onDisk = server.disk() + "/style.css";
        QVERIFY(test::writeFile(onDisk, "body { color: red; }\n"));
        QVERIFY(m_documents->open("Site:/style.css"));
        const int number = m_documents->current();
        Editor *editor = m_documents->editor(number);
        insertAtStart(editor, "/* mine */\n");
        QVERIFY(test::writeFile(onDisk, "body { color: blue; margin: 0; }\n")); // another size

        // The choice is queued before the save asks. Only Overwrite makes save() return true.
        m_prompter->choices.enqueue(answer);
        QCOMPARE(m_documents->save(number), answer == RemoteDocuments::Overwrite);
        QCOMPARE(m_prompter->messages.size(), 1);
        QVERIFY(m_prompter->messages.first().startsWith(
            "Le fichier Site:/style.css a été modifié sur le serveur depuis son ouverture."));
        // choiceDefaults records the default of each choice asked: exactly one question,
        // defaulting to Compare.
        QCOMPARE(m_prompter->choiceDefaults, QList<int>{RemoteDocuments::Compare});
        switch (answer) {
        case RemoteDocuments::Overwrite:
            QVERIFY(test::readFile(onDisk) == "/* mine */\nbody { color: red; }\n");
            QVERIFY(!m_documents->isModified(number));
            break;
        // Reload puts the server's text in the editor, leaves the server file alone and clears the
        // modified flag. The undo below shows the user's edit is still in the undo history.
        case RemoteDocuments::Reload:
            QVERIFY(test::readFile(onDisk) == "body { color: blue; margin: 0; }\n");
            QVERIFY(editor->textBytes() == "body { color: blue; margin: 0; }\n");
            QVERIFY(!m_documents->isModified(number));
            editor->undo(); // the user's text comes back
            QVERIFY(editor->textBytes() == "/* mine */\nbody { color: red; }\n");
            // Now based on the server's version: saved without a question.
            QVERIFY(m_documents->save(number));
            // Still one message: after the reload the document is based on the server's current
            // version, so no change is detected.
            QCOMPARE(m_prompter->messages.size(), 1);
            QVERIFY(test::readFile(onDisk) == "/* mine */\nbody { color: red; }\n");
            break;
        // Compare opens the server's text in a second, untitled document of the same kind, which
        // becomes current. The user's document stays modified and the server keeps its version.
        case RemoteDocuments::Compare: {
            QVERIFY(test::readFile(onDisk) == "body { color: blue; margin: 0; }\n");
            QCOMPARE(m_documents->numbers().size(), 2);
            const int other = m_documents->current();
            QVERIFY(other != number);
            QVERIFY(m_documents->isUntitled(other));
            QCOMPARE(m_documents->kind(other), QStringLiteral("Css"));
            QVERIFY(m_documents->editor(other)->textBytes() == "body { color: blue; margin: 0; }\n");
            QVERIFY(m_documents->isModified(number));
            break;
        }
        // The -1 row: nothing is written, no document opens and the user's edit remains.
        default:
            QVERIFY(test::readFile(onDisk) == "body { color: blue; margin: 0; }\n");
            QVERIFY(m_documents->isModified(number));
            QCOMPARE(m_documents->numbers().size(), 1);
        }
    }

    // The server dies while the new text is on its way: the file there is
    // the old one, whole; the document stays modified and its text is kept
    // in the local copy.
    void serverKilledDuringUpload()
    {
        test::FtpServer server;
        // With the server throttled, the 2 MiB upload below is still in progress when the server
        // is stopped.
        QVERIFY(server.startThrottled(64 * 1024));
        // The Server helper is not used here, so the site is written by hand for the throttled
        // server.
        prepare("[Site]\r\nAdresse=127.0.0.1\r\nPort=" + QByteArray::number(server.port())
                + "\r\nIdentifiant=u\r\nMDP=sdaqaq\r\n");
        const QByteArray original = "<p>version en ligne</p>\n";
        QVERIFY(test::writeFile(server.home() + "/index.html", original));
        QVERIFY(m_documents->open("Site:/index.html"));
        const int number = m_documents->current();
        QByteArray text;
        while (text.size() < 2 * 1024 * 1024)
            text += "<p>nouvelle version</p>\n";
        // loadText replaces the editor's text with at least 2 MiB under a default TextFormat. The
        // insertion then makes the document modified. text gets the same prefix, so it equals what
        // the local copy must hold.
        m_documents->editor(number)->loadText(text, TextFormat());
        insertAtStart(m_documents->editor(number), "<!-- x -->\n");
        text.prepend("<!-- x -->\n");

        bool killed = false;
        // The first progress line past "0 Ko" means bytes are on their way, and the server is
        // stopped then; killed makes it happen once. The connection goes when prepare below
        // replaces m_remote.
        connect(m_remote.get(), &RemoteDocuments::status, this, [&](const QString &line) {
            if (!killed && line.startsWith("Envoi de Site:/index.html : ") && !line.startsWith("Envoi de Site:/index.html : 0 Ko")) {
                killed = true;
                server.stop();
            }
        });
        // The failed upload makes save() return false and raises one message naming the local
        // copy.
        QVERIFY(!m_documents->save(number));
        QVERIFY(killed);
        // The server's file is still the old one, whole, so a partial upload never replaced it.
        QVERIFY(test::readFile(server.home() + "/index.html") == original);
        QVERIFY(m_documents->isModified(number));
        QCOMPARE(m_prompter->messages.size(), 1);
        const QString copy = RemoteDocuments::localCopyPath("Site:/index.html");
        QVERIFY2(m_prompter->messages.first().startsWith("L'enregistrement de Site:/index.html sur le serveur a échoué : "),
                 qPrintable(m_prompter->messages.first()));
        QVERIFY(m_prompter->messages.first().endsWith("Le document reste modifié ; son texte est aussi conservé dans "
                                                      + copy + "."));
        // The local copy lives under the sandbox root, in a "Tavrel/distants" folder.
        QVERIFY(copy.startsWith(test::sandboxRoot()));
        QVERIFY(copy.contains("/Tavrel/distants/"));
        QVERIFY(test::readFile(copy) == text);

        // Opened again later: the user is told where the text not sent is.
        QVERIFY(server.startThrottled(64 * 1024, server.port()));
        // The server restarts on the same port, so the same ftp.ini bytes still reach it through a
        // fresh set of documents.
        prepare(test::readFile(ftpIniPath()));
        QVERIFY(m_documents->open("Site:/index.html"));
        // Opening shows the server's text, not the kept copy. The only message tells where the
        // unsent version is.
        QCOMPARE(m_prompter->messages, QStringList{"Une version de Site:/index.html qui n'a pas pu être envoyée au "
                                                   "serveur est conservée dans " + copy + "."});
        QVERIFY(m_documents->editor(m_documents->current())->textBytes() == original);
    }

    // A connection dropped since the last command is made again by itself.
    void reconnectsOnce()
    {
        Server server;
        QVERIFY(server.start("ftp"));
        prepare(server.site());
        QVERIFY(test::writeFile(server.disk() + "/a.txt", "un\n"));
        QVERIFY(m_documents->open("Site:/a.txt"));
        const int number = m_documents->current();
        // Stopping and restarting on the same port drops the open connection but keeps the site
        // reachable. The save must then reconnect without asking anything.
        const int port = server.ftp->port();
        server.ftp->stop();
        QVERIFY(server.ftp->start(false, port));
        insertAtStart(m_documents->editor(number), "deux\n");
        QVERIFY(m_documents->save(number));
        QVERIFY(test::readFile(server.disk() + "/a.txt") == "deux\nun\n");
        QVERIFY(m_prompter->messages.isEmpty());
    }

    // A site whose password is not stored: it is asked for, used for the
    // run and never written.
    void passwordAskedWhenNoneStored()
    {
        Server server;
        QVERIFY(server.start("ftp"));
        // No MDP line, so opening must ask for the password.
        prepare("[Site]\r\nAdresse=127.0.0.1\r\nPort=" + QByteArray::number(server.ftp->port()) + "\r\nIdentifiant=u\r\n");
        QVERIFY(test::writeFile(server.disk() + "/a.txt", "a\n"));
        QVERIFY(test::writeFile(server.disk() + "/b.txt", "b\n"));
        // This answers the single password question; the expected text of that question is checked
        // below.
        m_prompter->texts.enqueue(QStringLiteral("secret"));
        QVERIFY(m_documents->open("Site:/a.txt"));
        QCOMPARE(m_prompter->messages, QStringList{"Mot de passe de « u » sur le site « Site » :"});
        // A second open on the same site reuses the password given, with no new question.
        QVERIFY(m_documents->open("Site:/b.txt"));
        QCOMPARE(m_prompter->messages.size(), 1);
        // ftp.ini must not have been rewritten with the password under any key.
        QVERIFY(!test::readFile(ftpIniPath()).contains("MDP"));
        QVERIFY(!test::readFile(ftpIniPath()).contains("secret"));
    }

    void missingFile()
    {
        Server server;
        QVERIFY(server.start("ftp"));
        prepare(server.site());
        // A missing remote file fails the open with one message and leaves no document open.
        QVERIFY(!m_documents->open("Site:/absent.php"));
        QCOMPARE(m_prompter->messages,
                 QStringList{"Impossible d'ouvrir Site:/absent.php :\nLe fichier n'existe pas sur le serveur."});
        QVERIFY(m_documents->numbers().isEmpty());
    }

    // In the window: "Éditer" in the FTP client, the tab and title, Ctrl+S,
    // the recent files and the session restore.
    void inTheWindow()
    {
        Server server;
        QVERIFY(server.start("ftp"));
        QVERIFY(test::writeFile(ftpIniPath(), server.site()));
        QVERIFY(test::writeFile(server.disk() + "/page.php", "<?php echo 1; ?>\n"));
        QVERIFY(test::writeFile(server.disk() + "/style.css", "p {}\n"));
        QVERIFY(test::writeFile(server.disk() + "/menu.js", "var a;\n"));
        // Recent files are cleared and session restore is turned on, so the second window's
        // restore and the recent list depend only on this test.
        recentfiles::clear();
        QVERIFY(Settings::writeFlag(setting::restoreSession, true));
        const QString path = QStringLiteral("Site:/page.php");
        {
            MainWindow w{QString()};
            w.show();
            // Widgets and actions are found by object name. The client window is expected to exist
            // as soon as the action returns.
            w.findChild<QAction *>("ClientFTP1")->trigger();
            auto *ftp = w.findChild<FtpClientWindow *>("Form44");
            QVERIFY(ftp);
            auto *nom = ftp->findChild<QComboBox *>("Nom");
            nom->setCurrentIndex(nom->findText("Site"));
            // Connecting is expected to finish inside the click, since isConnected is checked
            // right after.
            ftp->findChild<QToolButton *>("SpeedButton5")->click();
            QVERIFY(ftp->client()->isConnected());
            auto *list = ftp->findChild<QListView *>("ListWeb");
            // The listing shows the three files written above.
            QCOMPARE(list->model()->rowCount(), 3);
            // Returns the listing row whose text is the name, or an invalid index.
            const auto row = [list](const QString &name) {
                for (int i = 0; i < list->model()->rowCount(); ++i)
                    if (list->model()->index(i, 0).data().toString() == name)
                        return list->model()->index(i, 0);
                return QModelIndex();
            };
            auto *documents = w.findChild<DocumentManager *>();
            // A double-click on a file opens it too.
            list->selectionModel()->setCurrentIndex(row("style.css"), QItemSelectionModel::Select);
            // The signal is emitted directly, with the same row made current first. The file must
            // open as a remote document without being downloaded into the client's local folder.
            emit list->doubleClicked(row("style.css"));
            QVERIFY(documents->findOpen("Site:/style.css"));
            QVERIFY(!QFile::exists(ftp->localFolder() + "/style.css"));
            list->clearSelection();
            list->selectionModel()->setCurrentIndex(row("page.php"), QItemSelectionModel::Select);
            // editRemoteItem acts on the selected row. Clearing the selection first leaves
            // page.php as the only one.
            ftp->findChild<QAction *>("editRemoteItem")->trigger();
            ftp->close();

            const int number = documents->findOpen(path);
            QVERIFY(number);
            auto *tabs = w.findChild<QTabWidget *>("p");
            // The tab, the window title and the status panels all show the remote path in place of
            // a local file name.
            QCOMPARE(tabs->tabText(tabs->currentIndex()), path);
            QCOMPARE(w.windowTitle(), "Tavrel - " + path);
            auto *panels = w.findChild<StatusPanels *>("sb");
            QCOMPARE(panels->text(1), path);
            QCOMPARE(panels->text(3), QStringLiteral("Php"));
            QCOMPARE(recentfiles::entries().first(), path);

            insertAtStart(documents->editor(number), "<!-- x -->\n");
            // A trailing '*' marks the tab as modified; saving removes it.
            QCOMPARE(tabs->tabText(tabs->currentIndex()), path + "*");
            w.findChild<QAction *>("Enregistrer1")->trigger();
            QVERIFY(test::readFile(server.disk() + "/page.php") == "<!-- x -->\n<?php echo 1; ?>\n");
            QCOMPARE(tabs->tabText(tabs->currentIndex()), path);
            QVERIFY(w.findChild<QLabel *>("etatDistant")->text().contains(path));

            // "Ouvrir depuis un site...", right after "Ouvrir..." in the menu.
            auto *fichier = w.findChild<QMenu *>("Fichier1");
            const QList<QAction *> items = fichier->actions();
            QAction *fromSite = w.findChild<QAction *>("OuvrirDepuisSite1");
            QCOMPARE(fromSite->text(), QStringLiteral("Ouvrir depuis un site..."));
            QCOMPARE(items.indexOf(fromSite), items.indexOf(w.findChild<QAction *>("Ouvrir1")) + 1);
            // The handler runs when the modal dialog "ouvrirDepuisSite" shows. It must be
            // registered before the trigger, because the dialog blocks until closed.
            test::whenModal(
                [](QWidget *dialog) {
                    auto *site = dialog->findChild<QComboBox *>("siteDistant");
                    site->setCurrentIndex(site->findText("Site"));
                    // Typed without a leading slash; the document still opens as "Site:/menu.js".
                    dialog->findChild<QLineEdit *>("cheminDistant")->setText("menu.js");
                    dialog->findChild<QPushButton *>("ouvrirDistant")->click();
                },
                "ouvrirDepuisSite");
            fromSite->trigger();
            QVERIFY(documents->findOpen("Site:/menu.js"));
            // Panel 3 shows the kind of the current document, here the script just opened.
            QCOMPARE(panels->text(3), QStringLiteral("Script"));
            QVERIFY(documents->editor(documents->current())->textBytes() == "var a;\n");
            // Only the page stays for the session below.
            w.findChild<QAction *>("Fermerlefichierencours1")->trigger();
            // The first close removed the current menu.js. style.css is made current and closed,
            // leaving only page.php for the session.
            documents->activate(documents->findOpen("Site:/style.css"));
            w.findChild<QAction *>("Fermerlefichierencours1")->trigger();
            // close() succeeds because the page was saved and nothing is left unsaved.
            QVERIFY(w.close());
        }
        {
            // The session brings it back from the server.
            QVERIFY(test::writeFile(server.disk() + "/page.php", "<?php echo 2; ?>\n"));
            // The server's file changed before this window opened, so the restored text proves it
            // was read from the server.
            MainWindow w{QString()};
            w.show();
            auto *documents = w.findChild<DocumentManager *>();
            // Retried, since the restore may open the page after the window shows.
            QTRY_VERIFY(documents->findOpen(path));
            const int number = documents->findOpen(path);
            QVERIFY(documents->editor(number)->textBytes() == "<?php echo 2; ?>\n");
            // Closed, then reopened from the recent files.
            w.findChild<QAction *>("Fermerlefichierencours1")->trigger();
            QVERIFY(!documents->findOpen(path));
            // Newest opening first: menu.js was opened last, style.css first. Neither the session
            // restore nor the close moved page.php ahead.
            QCOMPARE(recentfiles::entries().mid(0, 3), QStringList({"Site:/menu.js", path, "Site:/style.css"}));
            // "f2" opens the second recent entry, which is the page.
            w.findChild<QAction *>("f2")->trigger();
            QVERIFY(documents->findOpen(path));
            QVERIFY(w.close());
        }
        // Turned off again so later tests start with no session restore.
        QVERIFY(Settings::writeFlag(setting::restoreSession, false));
    }
};

TAVREL_TEST_MAIN(TestRemoteDocuments)
#include "tst_remotedocuments.moc"
