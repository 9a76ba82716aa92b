// The rules behind the code import, the update check and the extensions:
// the position scramble, the version comparison, the addresses that may be
// fetched, and the extension packages and their list file.

#include "testenv.h"

#include "network/ftpsites.h"
#include "network/positionscramble.h"
#include "network/webimportrules.h"

#include <QDir>
#include <QFile>

using namespace tavrel;

// Qt Test runs each private slot as a test, and each `_data` slot feeds the test of the same name
// one row at a time. `init` runs before every test, so each test starts with no extensions folder.
class TestWebImportRules : public QObject
{
    Q_OBJECT

    QString package(const QString &fileName, const QByteArray &content)
    {
        // The package is written under the sandbox's paquets folder so that `readPackage` reads it
        // from a real file.
        const QString path = test::sandboxRoot() + QStringLiteral("/paquets/") + fileName;
        // When the write fails, an empty path is returned instead of the path of a file that is
        // not there.
        if (!test::writeFile(path, content))
            return {};
        return path;
    }

private slots:
    void init()
    {
        // With the folder gone, `installTwoThenSameNameAgain` can check that `installedNames`
        // creates it. It also lets `packageWithoutKeys` check that a refused install writes no
        // list file.
        QDir(extensions::folderPath()).removeRecursively();
    }

    void scramble_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("stored");
        // An empty string stays empty. A single character sits at position 0, and XOR with 0
        // leaves it as it is.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one character unchanged") << "h" << "h";
        // h^0 = h, t^1 = u, t^2 = v, p^3 = s
        QTest::newRow("http") << "http" << "huvs";
        // a^0 = a, b^1 = c, c^2 = a
        QTest::newRow("abc") << "abc" << "aca";
        // position 8 flips bit 3: '/' (0x2f) ^ 8 = 0x27 "'"
        QTest::newRow("ninth") << "aaaaaaaa/" << QString::fromUtf8("a`cbedgf'");
        // Even a non-ASCII character is unchanged at position 0, so this row shows nothing about
        // how wide characters are handled beyond that position.
        QTest::newRow("accent") << QString::fromUtf8("é") << QString::fromUtf8("é");
    }
    void scramble()
    {
        QFETCH(QString, plain);
        QFETCH(QString, stored);
        // Both directions are checked because applying the scramble twice gives back the input, so
        // the stored form must also unscramble to the plain form.
        QCOMPARE(positionScramble(plain), stored);
        QCOMPARE(positionScramble(stored), plain);
    }

    void scrambleIsItsOwnInverse()
    {
        const QString address = QStringLiteral("https://www.example.com/extensions/page.php?x=1&y=%C3%A9");
        QCOMPARE(positionScramble(positionScramble(address)), address);
        // Character i is XORed with i. The first three positions of a real address are checked
        // directly: 'h' stays, 't' becomes 't'^1 and 't'^2.
        QCOMPARE(positionScramble(address).at(0), QLatin1Char('h'));
        QCOMPARE(positionScramble(address).at(1).unicode(), char16_t('t' ^ 1));
        QCOMPARE(positionScramble(address).at(2).unicode(), char16_t('t' ^ 2));
    }

    void olderFtpPasswordFormUsesTheSameScramble()
    {
        // The older FTP password reader gives the same results on the stored forms from the
        // scramble rows: "aca" gives "abc" and "huvs" gives "http".
        QCOMPARE(ftppassword::open(QStringLiteral("aca")), QStringLiteral("abc"));
        QCOMPARE(ftppassword::open(QStringLiteral("huvs")), QStringLiteral("http"));
    }

    void version_data()
    {
        QTest::addColumn<QString>("received");
        QTest::addColumn<int>("verdict");
        using V = webimport::VersionVerdict;
        QTest::newRow("same") << "2.70" << int(V::Latest);
        QTest::newRow("newer") << "2.71" << int(V::Newer);
        QTest::newRow("3.0") << "3.0" << int(V::Newer);
        // "10.0" counts as Neither even though it is numerically newer. The expected verdict shows
        // the comparison is by text order, and '1' sorts before '2'.
        QTest::newRow("10.0 sorts before") << "10.0" << int(V::Neither);
        // The received text is not trimmed. "2.70\n" sorts after "2.70", so it counts as Newer.
        QTest::newRow("line break after") << "2.70\n" << int(V::Newer);
        QTest::newRow("older") << "2.69" << int(V::Neither);
        QTest::newRow("empty") << "" << int(V::Neither);
        // "2.7" is a prefix of "2.70" and sorts before it, so it is neither the latest nor newer.
        QTest::newRow("shorter") << "2.7" << int(V::Neither);
    }
    void version()
    {
        QFETCH(QString, received);
        QFETCH(int, verdict);
        // Every verdict in the rows is relative to the current version, so that version is pinned
        // here to "2.70".
        QCOMPARE(QString::fromLatin1(webimport::kVersionActuelle), QStringLiteral("2.70"));
        QCOMPARE(int(webimport::compareVersion(received)), verdict);
    }

    void webAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("http") << "http://127.0.0.1:8000/index.php" << true;
        QTest::newRow("https") << "https://www.example.com/" << true;
        // The scheme is matched case-insensitively, and the blanks around the address are trimmed
        // before the check.
        QTest::newRow("upper case scheme") << "HTTP://www.example.com/a.htm" << true;
        QTest::newRow("blanks around") << "  http://www.example.com/  " << true;
        // A scheme with no host after it is refused.
        QTest::newRow("only the start") << "http://" << false;
        QTest::newRow("empty") << "" << false;
        // Only http and https are accepted. Local files, ftp, script, data and scheme-less text
        // are all refused.
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://www.example.com/a.htm" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("data") << "data:text/html,x" << false;
        QTest::newRow("no scheme") << "www.example.com/index.php" << false;
    }
    void webAddress()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(webimport::webAddress(text).has_value(), accepted);
    }

    void decodeBody_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        // Valid UTF-8 is decoded as UTF-8. Other bytes are read as Windows-1252: 0xE9 gives 'é'
        // and 0x80 gives '€'.
        QTest::newRow("utf-8") << QByteArray("<?php echo \"\xc3\xa9t\xc3\xa9\"; ?>") << QString::fromUtf8("<?php echo \"été\"; ?>");
        QTest::newRow("windows-1252") << QByteArray("caf\xe9 \x80") << QString::fromUtf8("café €");
        // A UTF-8 BOM is dropped, and line ends are passed through without being changed.
        QTest::newRow("bom") << QByteArray("\xef\xbb\xbfok") << QStringLiteral("ok");
        QTest::newRow("line ends kept") << QByteArray("a\r\nb\nc") << QStringLiteral("a\r\nb\nc");
    }
    void decodeBody()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QCOMPARE(webimport::decodeBody(body), text);
    }

    void nameProblem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        // `nameProblem` returns an empty string for an accepted name and a message for a refused
        // one. The name becomes a key in the list file's "[Liste]" / "name=address" lines, so text
        // that would break such a line is refused.
        QTest::newRow("plain") << "Mon extension" << false;
        QTest::newRow("accents and dots") << QString::fromUtf8("Générateur v1.2 (beta)") << false;
        QTest::newRow("ampersand") << "Liens & outils" << false;
        // Slashes are accepted, because the name is only used as a key and not as a file path.
        QTest::newRow("slashes are only text") << "../../etc/passwd" << false;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("blank") << "   " << true;
        QTest::newRow("equals") << "a=b" << true;
        QTest::newRow("line break") << "a\nb" << true;
        QTest::newRow("carriage return") << "a\rb" << true;
        QTest::newRow("nul") << QString(QChar(0)) + "a" << true;
        QTest::newRow("section") << "[Liste]" << true;
        QTest::newRow("comment") << ";x" << true;
        QTest::newRow("hash comment") << "#x" << true;
        QTest::newRow("leading blank") << " x" << true;
        QTest::newRow("trailing blank") << "x " << true;
        // A name of 201 characters is over the length limit.
        QTest::newRow("too long") << QString(201, QLatin1Char('x')) << true;
    }
    void nameProblem()
    {
        QFETCH(QString, name);
        QFETCH(bool, refused);
        QCOMPARE(!extensions::nameProblem(name).isEmpty(), refused);
    }

    void installTwoThenSameNameAgain()
    {
        // The packages use both CR LF and LF line ends, and the third package reuses the name
        // Premier with a new address.
        const QString first = package("a.pltv", "[Liste]\r\nNom=Premier\r\nUrl=huvs\r\n");
        const QString second = package("b.pltv", "[Liste]\nNom=Second\nUrl=aca\n");
        const QString again = package("c.pltv", "[Liste]\r\nNom=Premier\r\nUrl=nouvelle\r\n");
        // `installedNames` creates the extensions folder as a side effect.
        QVERIFY(!QDir(extensions::folderPath()).exists());
        QCOMPARE(extensions::installedNames(), QStringList());
        QVERIFY(QDir(extensions::folderPath()).exists());

        for (const QString &path : {first, second}) {
            const auto p = extensions::readPackage(path);
            QVERIFY(p);
            QString error;
            QVERIFY2(extensions::install(*p, &error), qPrintable(error));
        }
        QCOMPARE(extensions::installedNames(), QStringList({"Premier", "Second"}));
        // The address is stored exactly as the package gives it. It is kept in scrambled form and
        // is not decoded on install.
        QCOMPARE(extensions::storedAddress("Premier").value_or("?"), QStringLiteral("huvs"));
        QCOMPARE(extensions::storedAddress("Second").value_or("?"), QStringLiteral("aca"));
        // The list file is written with CR LF line ends, whatever line ends the packages used.
        QCOMPARE(test::readFile(extensions::listPath()), QByteArray("[Liste]\r\nPremier=huvs\r\nSecond=aca\r\n"));

        // Installing a name that is already there replaces its address and does not add a second
        // entry.
        QVERIFY(extensions::install(*extensions::readPackage(again)));
        const QStringList names = extensions::installedNames();
        QCOMPARE(names.size(), 2);
        QVERIFY(names.contains("Premier") && names.contains("Second"));
        QCOMPARE(extensions::storedAddress("Premier").value_or("?"), QStringLiteral("nouvelle"));
        // A name that was never installed gives nullopt, not an empty string.
        QCOMPARE(extensions::storedAddress("Absente"), std::nullopt);
    }

    void packageWithoutKeys()
    {
        // A package without a [Liste] section still reads, but its name and address come out
        // empty.
        const auto p = extensions::readPackage(package("vide.pltv", "[Autre]\nNom=x\n"));
        QVERIFY(p);
        QCOMPARE(p->fieldName, QString());
        QCOMPARE(p->url, QString());
        QString error;
        QVERIFY(!extensions::install(*p, &error));
        QCOMPARE(error, QStringLiteral("Cette extension n'a pas de nom : elle n'a pas été installée."));
        // A refused install does not create the list file.
        QVERIFY(!QFile::exists(extensions::listPath()));
    }

    void refusedNameLeavesListUnchanged()
    {
        // `install` also accepts a package built in place from a name and a stored address.
        QVERIFY(extensions::install({"Bonne", "huvs"}));
        const QByteArray before = test::readFile(extensions::listPath());
        QString error;
        // A name containing '=' is refused, and the list file stays byte for byte as it was.
        QVERIFY(!extensions::install({"Bonne=autre", "aca"}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(test::readFile(extensions::listPath()), before);
    }

    void missingPackage()
    {
        QString error;
        // The error message names the missing file.
        QVERIFY(!extensions::readPackage(test::sandboxRoot() + "/absent.pltv", &error));
        QVERIFY(error.contains("absent.pltv"));
    }

    void destination_data()
    {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QUrl>("url");
        // An empty address is accepted and gives an empty QUrl, shown as a blank page.
        QTest::newRow("empty gives an empty page") << "" << true << QUrl();
        QTest::newRow("web page") << "http://127.0.0.1:8000/ext.htm" << true << QUrl("http://127.0.0.1:8000/ext.htm");
        QTest::newRow("https") << "https://www.example.com/" << true << QUrl("https://www.example.com/");
        QTest::newRow("local file refused") << "file:///etc/passwd" << false << QUrl();
        QTest::newRow("script refused") << "javascript:alert(1)" << false << QUrl();
        // Plain text that is not an http or https address is refused, like the other schemes.
        QTest::newRow("absent key text") << "vide" << false << QUrl();
    }
    void destination()
    {
        QFETCH(QString, plain);
        QFETCH(bool, ok);
        QFETCH(QUrl, url);
        // `destination` takes the stored, scrambled form, so each row's plain address is scrambled
        // first. A result is ok exactly when its error is empty.
        const extensions::Destination d = extensions::destination(positionScramble(plain));
        QCOMPARE(d.ok, ok);
        QCOMPARE(d.url, url);
        QCOMPARE(d.error.isEmpty(), ok);
    }
};

TAVREL_TEST_MAIN(TestWebImportRules)
#include "tst_webimportrules.moc"
