// Names, folders, texts and the sites file of the FTP client, without a server.

#include "testenv.h"

#include "network/ftprules.h"
#include "network/ftpsession.h"
#include "network/ftpsites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tavrel;

class TestFtpRules : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so each starts with no sites file and no password key; the
    // older-password test depends on the key being absent when it reads.
    void init()
    {
        QFile::remove(ftpIniPath());
        QFile::remove(ftppassword::keyPath());
    }

    // Separators of either kind, the names "." and "..", the empty name and embedded CR/LF are
    // rejected, while accents, spaces and "..." pass, so the rule is not simply "contains a dot".
    void remoteNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "index.html" << true;
        QTest::newRow("accents and space") << "été 1.php" << true;
        QTest::newRow("climbing") << "../../x" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "..\\evil.txt" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("line break") << "a\r\nDELE b" << false;
        QTest::newRow("three dots") << "..." << true;
    }
    // Each data row is checked separately against isSafeRemoteName, so a failure names the row,
    // for example "line break".
    void remoteNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        QCOMPARE(ftp::isSafeRemoteName(name), safe);
    }

    // Extension matching is case sensitive: "index.htm" gives "webpage" but "INDEX.HTM" falls back
    // to "file", as do unknown extensions such as ".old" and ".php"; a name with no dot, like
    // README, counts as a folder.
    void iconClasses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::newRow("README") << "README" << "folder";
        QTest::newRow("site.old") << "site.old" << "file";
        QTest::newRow("exe") << "setup.exe" << "program";
        QTest::newRow("log") << "acces.log" << "text";
        QTest::newRow("htm") << "index.htm" << "webpage";
        QTest::newRow("HTM upper case") << "INDEX.HTM" << "file";
        QTest::newRow("bz2") << "a.tar.bz2" << "archive";
        QTest::newRow("wmf") << "logo.wmf" << "image";
        QTest::newRow("midi") << "air.midi" << "media";
        QTest::newRow("wmp") << "x.wmp" << "media";
        QTest::newRow("php") << "index.php" << "file";
    }
    void iconClasses()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QCOMPARE(ftp::iconClass(name), icon);
    }

    // listingRows drops "." and "..", then sorts without regard to case, which puts README between
    // b.txt and zeta; foldersFirst then moves the dotless names ahead and keeps the sorted order
    // inside each group.
    void foldersComeFirst()
    {
        const QStringList rows = ftp::listingRows({"zeta", ".", "b.txt", "README", "..", "a.html", "alpha"});
        QCOMPARE(rows, QStringList({"a.html", "alpha", "b.txt", "README", "zeta"}));
        QCOMPARE(ftp::foldersFirst(rows), QStringList({"alpha", "README", "zeta", "a.html", "b.txt"}));
    }

    // With or without the trailing slash the last part is dropped, and the result keeps its slash;
    // root and the empty path both give "/", so going up never leaves the root.
    void folders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("up");
        QTest::newRow("two levels") << "/www/images/" << "/www/";
        QTest::newRow("no trailing slash") << "/www/images" << "/www/";
        QTest::newRow("www") << "/www/" << "/";
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("empty") << "" << "/";
    }
    void folders()
    {
        QFETCH(QString, folder);
        QFETCH(QString, up);
        QCOMPARE(ftp::parentFolder(folder), up);
    }

    // A slash is appended only when missing, and the empty path becomes the root.
    void trailingSlash()
    {
        QCOMPARE(ftp::withTrailingSlash(""), QStringLiteral("/"));
        QCOMPARE(ftp::withTrailingSlash("/www"), QStringLiteral("/www/"));
        QCOMPARE(ftp::withTrailingSlash("/www/"), QStringLiteral("/www/"));
    }

    // The cut is at the first dot, so "a.b.c" gives "a" and a dotless name is kept whole.
    void folderToCreate()
    {
        QCOMPARE(ftp::folderNameToCreate("img.old"), QStringLiteral("img"));
        QCOMPARE(ftp::folderNameToCreate("a.b.c"), QStringLiteral("a"));
        QCOMPARE(ftp::folderNameToCreate("images"), QStringLiteral("images"));
    }

    // Sizes are whole Ko rounded down from bytes divided by 1024: 2047 gives 1 and 307200 gives
    // 300.
    void progress()
    {
        QCOMPARE(ftp::progressText(0, 307200), QStringLiteral("0 Ko sur 300 Ko"));
        QCOMPARE(ftp::progressText(2047, 307200), QStringLiteral("1 Ko sur 300 Ko"));
    }

    // Valid UTF-8 is decoded as such; otherwise every byte stands for one character, so the cut
    // sequence "a\xc3" becomes two characters instead of failing or being dropped.
    void shownNames_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ascii") << QByteArray("index.html") << "index.html";
        QTest::newRow("utf-8") << QByteArray("\xc3\xa9t\xc3\xa9.txt") << "été.txt";
        QTest::newRow("latin-1") << QByteArray("caf\xe9.html") << "café.html";
        QTest::newRow("windows-1252 euro") << QByteArray("\x80uro.txt") << "€uro.txt";
        QTest::newRow("windows-1252 quotes") << QByteArray("\x93x\x94.php") << "“x”.php";
        QTest::newRow("cut utf-8") << QByteArray("a\xc3") << "aÃ";
    }
    void shownNames()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, shown);
        QCOMPARE(ftp::shownName(raw), shown);
    }

    // remoteListing drops "." and "..", puts names with a slash in refused rather than entries,
    // keeps one entry for the repeated raw name, lists the dotless folders first, and sorts files
    // without regard to case, with "B.txt" before "b.txt".
    void listingRowsKeepTheBytes()
    {
        const ftp::RemoteListing listing = ftp::remoteListing(
            {"b.txt", ".", "..", "caf\xe9.html", "Zeta", "alpha", "B.txt", "a/b", "caf\xe9.html", "img.old"});
        QStringList shown;
        QList<QByteArray> raw;
        for (const ftp::RemoteEntry &e : listing.entries) {
            shown << e.shown;
            raw << e.raw;
        }
        QCOMPARE(shown, QStringList({"alpha", "Zeta", "B.txt", "b.txt", "café.html", "img.old"}));
        // The entry keeps the server's original Latin-1 bytes, not a re-encoding of the shown
        // "café.html", so later commands can name the file exactly as the server sent it.
        QCOMPARE(raw.at(4), QByteArray("caf\xe9.html"));
        QCOMPARE(listing.refused, QStringList({"a/b"}));
        // Entries carry their own folder flag and icon class, and these agree with iconClass and
        // the dotless-folder rule.
        QVERIFY(listing.entries.first().folder);
        QCOMPARE(listing.entries.at(4).iconClass, QStringLiteral("webpage"));
    }

    // The code picks the sentence; the raw message and "réponse N" follow in parentheses, joined
    // by " ; ". Each part is left out when the raw text is empty or the reply is 0, and any
    // unknown code gets the generic sentence.
    void failureTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("reply");
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << 21 << "QUOT string not accepted: DELE x" << 550
                               << "Le serveur a refusé la commande (QUOT string not accepted: DELE x ; réponse 550)";
        QTest::newRow("upload") << 25 << "Failed FTP upload: 553" << 553
                                << "Le serveur a refusé le fichier envoyé (Failed FTP upload: 553 ; réponse 553)";
        QTest::newRow("login") << 67 << "Access denied: 530" << 530
                               << "Identifiant ou mot de passe refusé (Access denied: 530 ; réponse 530)";
        QTest::newRow("timeout") << 28 << "Operation too slow." << 0
                                 << "Le serveur ne répond plus (délai dépassé) (Operation too slow.)";
        QTest::newRow("not found") << 78 << "" << 550 << "Fichier ou dossier introuvable sur le serveur (réponse 550)";
        QTest::newRow("unknown") << 9999 << "odd" << 0 << "Échec de l'opération (odd)";
    }
    void failureTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, raw);
        QFETCH(int, reply);
        QFETCH(QString, text);
        QCOMPARE(ftp::failureText(code, raw, reply), text);
    }

    // Only plain files with an extension are listed: the sub.dir folder, the dotless README and
    // "trailing." are absent. The all-capitals INDEX.HTM is shown in lower case while its path
    // keeps the real name; the mixed-case "Été.txt" is unchanged.
    void localListLikeTheExplorer()
    {
        const QString folder = test::sandboxRoot() + "/local-list";
        for (const char *name : {"INDEX.HTM", "README", "page.jhtml", "Été.txt", "trailing."})
            QVERIFY(test::writeFile(folder + "/" + name, "x"));
        QVERIFY(QDir().mkpath(folder + "/sub.dir"));
        QStringList shown;
        QStringList paths;
        for (const ftp::LocalEntry &e : ftp::localEntries(folder)) {
            shown << e.shown;
            paths << QFileInfo(e.path).fileName();
        }
        QCOMPARE(shown, QStringList({"index.htm", "page.jhtml", "Été.txt"}));
        QCOMPARE(paths, QStringList({"INDEX.HTM", "page.jhtml", "Été.txt"}));
    }

    void hosts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("protocol");
        QTest::newRow("name") << "ftp.example.org" << "ftp.example.org" << int(FtpSession::Protocol::Ftp);
        QTest::newRow("ftp url") << "ftp://127.0.0.1/" << "127.0.0.1" << int(FtpSession::Protocol::Ftp);
        QTest::newRow("ftps") << "ftps://ftp.example.org" << "ftp.example.org" << int(FtpSession::Protocol::FtpsExplicit);
        QTest::newRow("sftp") << "sftp://ssh.example.org" << "ssh.example.org" << int(FtpSession::Protocol::Sftp);
        QTest::newRow("ipv6") << "::1" << "[::1]" << int(FtpSession::Protocol::Ftp);
        QTest::newRow("space") << "hôte invalide!" << "" << int(FtpSession::Protocol::Ftp);
        QTest::newRow("user in host") << "u@evil.example/x" << "" << int(FtpSession::Protocol::Ftp);
    }
    void hosts()
    {
        QFETCH(QString, address);
        QFETCH(QString, host);
        QFETCH(int, protocol);
        QCOMPARE(FtpSession::hostOf(address), host);
        QCOMPARE(int(FtpSession::protocolOf(address)), protocol);
    }

    // An accepted identity belongs to the address and port it was seen on.
    void trustScope_data()
    {
        // Each stored line is "host:port value". The host compares without regard to case but must
        // match whole, so "ample.org" does not match "example.org"; a different port, an empty
        // store or a line with no value all give an empty string.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("hostPort");
        QTest::addColumn<QString>("value");
        QTest::newRow("same") << "127.0.0.1:2222 SHA256:abc" << "127.0.0.1:2222" << "SHA256:abc";
        QTest::newRow("name case") << "Ftp.Example.org:21 sha256//xyz=" << "ftp.example.org:21" << "sha256//xyz=";
        QTest::newRow("other port") << "127.0.0.1:2222 SHA256:abc" << "127.0.0.1:22" << "";
        QTest::newRow("other host") << "127.0.0.1:22 SHA256:abc" << "127.0.0.2:22" << "";
        QTest::newRow("prefix of host") << "example.org:22 SHA256:abc" << "ample.org:22" << "";
        QTest::newRow("nothing stored") << "" << "127.0.0.1:22" << "";
        QTest::newRow("no value") << "127.0.0.1:22" << "127.0.0.1:22" << "";
    }
    void trustScope()
    {
        QFETCH(QString, stored);
        QFETCH(QString, hostPort);
        QFETCH(QString, value);
        QCOMPARE(ftptrust::valueFor(stored, hostPort), value);
    }

    // Fingerprints as ssh-keygen -lf prints them.
    void sshKeys_data()
    {
        // Each blob is a base64 public key; its type is read from the blob itself, and the
        // expected fingerprints have no trailing "=" padding.
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("fingerprint");
        QTest::newRow("ed25519") << QByteArray::fromBase64("AAAAC3NzaC1lZDI1NTE5AAAAIIhTpAopjE+0nlP8JHn2Jv2q5x+AFnUpmaBOuevaPDqF")
                                 << "ssh-ed25519" << "SHA256:DeZE3NpkRXEe0UGEUNssxRjm/h1gLl0VMK/6AlX3xyg";
        QTest::newRow("rsa") << QByteArray::fromBase64("AAAAB3NzaC1yc2EAAAADAQABAAAAgQC7+LoGvXRZrIKmMziY7hAvkDRm16BUV3zVeJcrYBQOBkaQp3rjDLhjXlWoIT8ko3idfKs+Es/V+SANSTdEZExnlWU39EyK3jA+AQq5HacZVr0TbydWX0HVLumyN2c0Y2qx7CUPXd6rk7JAnrgHMoFDxYLoO4nRx0AKOdQgYwcjQw==")
                             << "ssh-rsa" << "SHA256:IYXQDEy+64jT48MqGOZn56Beqxgis1toghI8HeB8zY0";
        QTest::newRow("ecdsa") << QByteArray::fromBase64("AAAAE2VjZHNhLXNoYTItbmlzdHAyNTYAAAAIbmlzdHAyNTYAAABBBHwZImB1KlTzit8Cuvdq/CPWUU0cPNiAQpDNFBxVjm0g2sMm/W6J6MDFc1j8ic7CtyQa0CnxbkU7VxaDn4kpbQE=")
                               << "ecdsa-sha2-nistp256" << "SHA256:fu3c0xWVnqxpiudkA4jmHPPq8MK5PKl9vX+XWcbCXlQ";
    }
    void sshKeys()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QString, type);
        QFETCH(QString, fingerprint);
        QCOMPARE(ftppeer::sshKeyType(blob), type);
        QCOMPARE(ftppeer::sshFingerprint(blob), fingerprint);
    }

    // Sections come back in file order with CRLF line ends. A missing Port gives 21 and a missing
    // password an empty string. With Proxy=0 the proxy host reads as empty even though
    // AdresseProxy is set, and with Proxy=1 but no PortProxy the proxy port is 0. An unknown
    // section returns an empty result.
    void siteDefaultsAndProxy()
    {
        QVERIFY(test::writeFile(ftpIniPath(), "[Mon site]\r\nAdresse=ftp.example.org\r\nIdentifiant=moi\r\n"
                                              "[Proxy coupé]\r\nAdresse=a\r\nProxy=0\r\nAdresseProxy=proxy.example\r\nPortProxy=8080\r\n"
                                              "[Proxy]\r\nAdresse=a\r\nPort=2121\r\nProxy=1\r\nAdresseProxy=proxy.example\r\n"));
        QCOMPARE(ftpSiteNames(), QStringList({"Mon site", "Proxy coupé", "Proxy"}));
        const auto plain = readSite("Mon site");
        QVERIFY(plain);
        QCOMPARE(plain->host, QStringLiteral("ftp.example.org"));
        QCOMPARE(plain->port, 21);
        QCOMPARE(plain->user, QStringLiteral("moi"));
        QCOMPARE(plain->password, QString());
        QVERIFY(!plain->proxy);
        const auto off = readSite("Proxy coupé");
        QVERIFY(!off->proxy);
        QCOMPARE(off->proxyHost, QString());
        const auto on = readSite("Proxy");
        QVERIFY(on->proxy);
        QCOMPARE(on->port, 2121);
        QCOMPARE(on->proxyHost, QStringLiteral("proxy.example"));
        QCOMPARE(on->proxyPort, 0);
        QVERIFY(!readSite("Absent"));
    }

    void olderPasswordFormIsReadAndRewrittenSealed()
    {
        // "secret" with each character XOR-ed with its position.
        QVERIFY(test::writeFile(ftpIniPath(), "[Site]\r\nAdresse=127.0.0.1\r\nMDP=sdaqaq\r\n"));
        auto site = readSite("Site");
        QCOMPARE(site->password, QStringLiteral("secret"));
        // Reading the older form only decodes it; no key file is created until a password is
        // sealed.
        QVERIFY(!QFile::exists(ftppassword::keyPath()));

        // Writing seals the password again, so the file then holds the "{sb1}" form and neither
        // the older text nor the clear one.
        QVERIFY(writeFtpSite(*site));
        const QByteArray ini = test::readFile(ftpIniPath());
        QVERIFY(ini.contains("MDP={sb1}"));
        QVERIFY(!ini.contains("sdaqaq"));
        QVERIFY(!ini.contains("secret"));
        // The mask removes the owner read and write bits, so any group, other or execute
        // permission left on the key file makes the comparison fail.
        QCOMPARE(QFile::permissions(ftppassword::keyPath()) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                 QFileDevice::Permissions());
        QCOMPARE(readSite("Site")->password, QStringLiteral("secret"));

        // Sealing twice gives different texts, both opening to the password.
        const QString a = ftppassword::seal("secret");
        const QString b = ftppassword::seal("secret");
        // Each seal produces a different text for the same password, so sealed texts cannot be
        // compared to tell whether two passwords match.
        QVERIFY(a != b);
        QCOMPARE(ftppassword::open(b), QStringLiteral("secret"));
        // An empty password seals to an empty string, not to a sealed text.
        QCOMPARE(ftppassword::seal(""), QString());
    }

    void sealedPasswordWithoutItsKeyIsNotRevealed()
    {
        const QString sealed = ftppassword::seal("secret");
        // The key file exists here only because the seal above created it; removing it leaves a
        // sealed text that can no longer be opened.
        QVERIFY(QFile::remove(ftppassword::keyPath()));
        QCOMPARE(ftppassword::open(sealed), QString());
        // A truncated sealed text also opens to an empty string rather than to partial or garbled
        // text.
        QCOMPARE(ftppassword::open(sealed.left(10)), QString());
    }
};

TAVREL_TEST_MAIN(TestFtpRules)
#include "tst_ftprules.moc"
