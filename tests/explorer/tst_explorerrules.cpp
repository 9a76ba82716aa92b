// The explorer's rules without a widget: kind filters, listing, hint, link
// text, names typed by the user and the file operations.

#include "testenv.h"

#include "explorer/explorerrules.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace tavrel;
using namespace tavrel::explorer;

namespace {

const QStringList kAllNames = {"html", "php", "cgi", "perl", "asp", "jsp", "cfml", "cpp", "java", "sql",
                               "js", "xml", "xhtml", "shtml", "css", "vbs", "wrl", "wml", "support", "tous"};

// Deletes whatever an earlier run left in this sandbox folder and recreates it empty, so each test
// starts from a known folder. mkpath also creates the sandbox root when it is missing.
QString freshFolder(const QString &name)
{
    const QString dir = test::sandboxRoot() + "/" + name;
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    return dir;
}

} // namespace

class TestExplorerRules : public QObject
{
    Q_OBJECT

private slots:
    // Which open document follows a rename or a move, and where to.
    void followedPath_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        // An exact match on the file gives the new path. A document under the folder keeps the
        // rest of its path after the new folder. A trailing slash on the old folder is tolerated.
        // An empty result means the document does not follow: "/w/site2" only shares a prefix with
        // "/w/site", not a folder boundary, and an untitled document (empty path) never follows.
        QTest::newRow("the file") << "/w/a.htm" << "/w/a.htm" << "/w/b.php" << "/w/b.php";
        QTest::newRow("under the folder") << "/w/site/p/a.htm" << "/w/site" << "/x/web" << "/x/web/p/a.htm";
        QTest::newRow("folder with a slash") << "/w/site/a.htm" << "/w/site/" << "/x/web" << "/x/web/a.htm";
        QTest::newRow("same start, other folder") << "/w/site2/a.htm" << "/w/site" << "/x/web" << "";
        QTest::newRow("another file") << "/w/ab.htm" << "/w/a.htm" << "/w/b.htm" << "";
        QTest::newRow("untitled") << "" << "/w/a.htm" << "/w/b.htm" << "";
    }

    void followedPath()
    {
        QFETCH(QString, document);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        // The expected value is the document's new path, or an empty string when the rename or
        // move leaves it alone.
        QCOMPARE(explorer::followedPath(document, from, to), expected);
    }

    void filterTable_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        const char *rows[][3] = {
            {"fi1", "Fichiers html (*.htm, *.html)", "html"},
            {"fi2", "Fichiers php (*.php, *.php?)", "php"},
            {"fi3", "Fichiers cgi (*.cgi)", "cgi"},
            {"fi4", "Fichiers perl (*.pl, *.perl)", "perl"},
            {"fi5", "Fichiers asp (*.asp, *.asa)", "asp"},
            {"fi6", "Fichiers jsp (*.jsp)", "jsp"},
            {"fi7", "Fichiers Coldfusion (*.cfml, *.cfm)", "cfml"},
            {"fi8", "Fichiers C/C++ (*.c, *.cpp)", "cpp"},
            {"fi9", "Fichiers java (*.java)", "java"},
            {"fi10", "Fichiers sql (*.sql)", "sql"},
            {"fi11", "Fichiers Javascript (*.js)", "js"},
            {"fi12", "Fichiers Xml (*.xml, *.xsl)", "xml"},
            {"fi13", "Fichiers Xhtml (*.xhtml)", "xhtml"},
            {"fi14", "Fichiers SSI (*.shtml, *.shtm)", "shtml"},
            {"fi15", "Fichiers CSS (*.css)", "css"},
            {"fi16", "Fichiers Vbs (*.vbs)", "vbs"},
            {"fi17", "Fichiers Vrml (*.wrl)", "wrl"},
            {"fi18", "Fichiers Wap (*.wml)", "wml"},
            {"fi19", "Tous les fichiers supportés", "support"},
            {"fi20", "Tous", "tous"},
        };
        // i counts the rows, so the index column is the filter's position in kindFilters() and
        // each row is named after the filter's item.
        int i = 0;
        for (auto &r : rows) {
            QTest::newRow(r[0]) << i << QString(r[0]) << QString::fromUtf8(r[1]) << QString(r[2]);
            ++i;
        }
    }

    void filterTable()
    {
        QFETCH(int, index);
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(QString, name);
        // The size is checked before at(), so a shorter table fails on a comparison instead of an
        // out-of-range access.
        QCOMPARE(kindFilters().size(), 20);
        const KindFilter &f = kindFilters().at(index);
        QCOMPARE(f.item, item);
        QCOMPARE(f.caption, caption);
        QCOMPARE(f.name, name);
        // filterIndex is the inverse of the table: the name of row i maps back to position i.
        QCOMPARE(filterIndex(name), index);
    }

    void extensionSets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("shownUnder");
        // Matching ignores case: names are lowered before isShown. "support" covers every specific
        // kind plus .txt, .log and .r. "tous" shows any name that has an extension. An extension
        // must match exactly, so .jhtml and .tar.GZ count only under "tous". README has no
        // extension and shows nowhere, and neither do names of one to six dots. Seven dots show
        // under "tous".
        QTest::newRow("INDEX.HTM") << "INDEX.HTM" << QStringList{"html", "support", "tous"};
        QTest::newRow("README") << "README" << QStringList{};
        QTest::newRow("page.jhtml") << "page.jhtml" << QStringList{"tous"};
        QTest::newRow("Ma Page.HTML") << "Ma Page.HTML" << QStringList{"html", "support", "tous"};
        QTest::newRow("a.vtml") << "a.vtml" << QStringList{"html", "support", "tous"};
        QTest::newRow("a.vtm") << "a.vtm" << QStringList{"html", "support", "tous"};
        QTest::newRow("a.php5") << "a.php5" << QStringList{"php", "support", "tous"};
        QTest::newRow("a.phtml") << "a.phtml" << QStringList{"php", "support", "tous"};
        QTest::newRow("a.inc") << "a.inc" << QStringList{"php", "support", "tous"};
        QTest::newRow("a.cgi") << "a.cgi" << QStringList{"cgi", "support", "tous"};
        QTest::newRow("a.pm") << "a.pm" << QStringList{"perl", "support", "tous"};
        QTest::newRow("a.aspx") << "a.aspx" << QStringList{"asp", "support", "tous"};
        QTest::newRow("a.asa") << "a.asa" << QStringList{"asp", "support", "tous"};
        QTest::newRow("a.jsp") << "a.jsp" << QStringList{"jsp", "support", "tous"};
        QTest::newRow("a.stm") << "a.stm" << QStringList{"cfml", "support", "tous"};
        QTest::newRow("a.hpp") << "a.hpp" << QStringList{"cpp", "support", "tous"};
        QTest::newRow("a.java") << "a.java" << QStringList{"java", "support", "tous"};
        QTest::newRow("a.SQL") << "a.SQL" << QStringList{"sql", "support", "tous"};
        QTest::newRow("a.js") << "a.js" << QStringList{"js", "support", "tous"};
        QTest::newRow("a.xsl") << "a.xsl" << QStringList{"xml", "support", "tous"};
        QTest::newRow("a.xhtm") << "a.xhtm" << QStringList{"xhtml", "support", "tous"};
        QTest::newRow("a.shtm") << "a.shtm" << QStringList{"shtml", "support", "tous"};
        QTest::newRow("a.css") << "a.css" << QStringList{"css", "support", "tous"};
        QTest::newRow("a.vbs") << "a.vbs" << QStringList{"vbs", "support", "tous"};
        QTest::newRow("a.wrl") << "a.wrl" << QStringList{"wrl", "support", "tous"};
        QTest::newRow("a.wml") << "a.wml" << QStringList{"wml", "support", "tous"};
        QTest::newRow("a.txt") << "a.txt" << QStringList{"support", "tous"};
        QTest::newRow("a.log") << "a.log" << QStringList{"support", "tous"};
        QTest::newRow("a.r") << "a.r" << QStringList{"support", "tous"};
        QTest::newRow("archive.tar.GZ") << "archive.tar.GZ" << QStringList{"tous"};
        QTest::newRow(".htaccess") << ".htaccess" << QStringList{"tous"};
        QTest::newRow(".") << "." << QStringList{};
        QTest::newRow("..") << ".." << QStringList{};
        QTest::newRow("...") << "..." << QStringList{};
        QTest::newRow("......") << "......" << QStringList{};
        QTest::newRow(".......") << "......." << QStringList{"tous"};
    }

    void extensionSets()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, shownUnder);
        for (const QString &filter : kAllNames) {
            const int i = filterIndex(filter);
            QVERIFY2(i >= 0, qPrintable(filter));
            // isShown receives the already-lowered name, so each filter is asked about every name
            // and must agree with the expected list, including the negative cases.
            QCOMPARE(isShown(kindFilters().at(i), lowerAscii(name)), shownUnder.contains(filter));
        }
    }

    void lowerCasesLettersAtoZOnly()
    {
        // Only the letters A to Z are lowered, so the accented É stays upper case. extensionOf
        // returns the text from the last dot with its case kept, or an empty string when there is
        // no dot.
        QCOMPARE(lowerAscii("INDEX.HTM"), QString("index.htm"));
        QCOMPARE(lowerAscii(QString::fromUtf8("ÉTÉ.PHP")), QString::fromUtf8("ÉtÉ.php"));
        QCOMPARE(extensionOf("a.b.HTM"), QString(".HTM"));
        QCOMPARE(extensionOf("README"), QString());
    }

    void filterSetting_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("number");
        // The setting holds a 1-based number matching the digits of the item ("fi19" is number
        // 19). Anything that is not an integer from 1 to 20 falls back to 19, the "support"
        // filter.
        QTest::newRow("missing") << "" << 19;
        QTest::newRow("0") << "0" << 19;
        QTest::newRow("21") << "21" << 19;
        QTest::newRow("-1") << "-1" << 19;
        QTest::newRow("text") << "html" << 19;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("12") << "12" << 12;
        QTest::newRow("20") << "20" << 20;
    }

    void filterSetting()
    {
        QFETCH(QString, raw);
        QFETCH(int, number);
        QCOMPARE(filterNumberFromSetting(raw), number);
    }

    void folderSeparator_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        // The root keeps its single slash. Any other folder ends with exactly one separator,
        // whether or not it already had one.
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("folder") << "/site" << "/site/";
        QTest::newRow("with separator") << "/site/" << "/site/";
    }

    void folderSeparator()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(folderWithSeparator(folder), expected);
    }

    void listingShowsLowerCasedNamesAndRealPaths()
    {
        const QString dir = freshFolder("listing");
        // The files cover an upper-case name, a name with no extension, an extension outside the
        // html set and a stylesheet.
        for (const char *f : {"INDEX.HTM", "README", "page.jhtml", "style.css"})
            QVERIFY(test::writeFile(dir + "/" + f, "x"));
        // A folder whose name looks like an html file. The expectations below show it listed like
        // a file under html, support and tous.
        QVERIFY(QDir().mkpath(dir + "/site.htm"));

        // Sorting makes the comparisons independent of the order listFolder returns entries in.
        const auto names = [&](const QString &filter) {
            QStringList out;
            for (const ListedFile &f : listFolder(folderWithSeparator(dir), kindFilters().at(filterIndex(filter))))
                out << f.name;
            out.sort();
            return out;
        };
        // README appears under none of the filters, and page.jhtml appears only under "tous".
        QCOMPARE(names("html"), (QStringList{"index.htm", "site.htm"}));
        QCOMPARE(names("support"), (QStringList{"index.htm", "site.htm", "style.css"}));
        QCOMPARE(names("tous"), (QStringList{"index.htm", "page.jhtml", "site.htm", "style.css"}));
        QCOMPARE(names("php"), QStringList{});

        // The folder is given with a slash added by hand instead of through folderWithSeparator.
        // Paths must still come out with single separators.
        const QList<ListedFile> html = listFolder(dir + "/", kindFilters().at(filterIndex("html")));
        for (const ListedFile &f : html) {
            // The path names the file on disk (case kept), folder + "/" + name.
            QVERIFY(QFileInfo::exists(f.path));
            QVERIFY(f.path.startsWith(dir + "/"));
            // The folder already ends with a slash, so the path must be joined without adding a
            // second one.
            QVERIFY(!f.path.contains("//"));
            // The listed name is the on-disk name lowered, while the path keeps the real case, as
            // with INDEX.HTM.
            QCOMPARE(lowerAscii(QFileInfo(f.path).fileName()), f.name);
        }
    }

    void hintText_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("sizeText");
        // Below 1024 the size is shown in bytes, grouped by spaces ("1 023"). From 1024 up it is
        // shown in whole Ko rounded down: 2047 gives 1 Ko and 1048576 gives 1 024 Ko, with no
        // larger unit. A size of -1 is printed as bytes. The size text is fixed whatever the
        // locale, while the date and time follow QLocale.
        QTest::newRow("0") << qint64(0) << "0 Octets";
        QTest::newRow("1023") << qint64(1023) << "1 023 Octets";
        QTest::newRow("1024") << qint64(1024) << "1 Ko";
        QTest::newRow("2047") << qint64(2047) << "1 Ko";
        QTest::newRow("1 MiB") << qint64(1048576) << "1 024 Ko";
        // The product is computed in qint64 because 123456789 * 1024 exceeds a 32-bit int.
        QTest::newRow("large") << qint64(123456789) * 1024 << "123 456 789 Ko";
        QTest::newRow("unreadable") << qint64(-1) << "-1 Octets";
    }

    void hintText()
    {
        QFETCH(qint64, size);
        QFETCH(QString, sizeText);
        // A fixed time lets the expected text be built here: the date in the locale's short format
        // and the time in its long format, joined by a space.
        const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
        const QLocale locale;
        const QString expected = "Fichier : a.htm\nTaille : " + sizeText + QString::fromUtf8("\nModifié le : ")
            + locale.toString(when.date(), QLocale::ShortFormat) + " " + locale.toString(when.time(), QLocale::LongFormat);
        // This overload takes the size and time directly. The one tested below reads them from a
        // file on disk.
        QCOMPARE(fileHint(QStringLiteral("a.htm"), size, when), expected);
    }

    void hintOfFilesOnDisk()
    {
        const QString dir = freshFolder("hint");
        QVERIFY(test::writeFile(dir + "/small.htm", QByteArray(1023, 'a')));
        QVERIFY(test::writeFile(dir + "/big.htm", QByteArray(1024, 'a')));
        // These real files sit just below and exactly at the 1024-byte boundary. A missing file
        // still yields a hint, with a size of -1.
        QVERIFY(fileHint(dir + "/small.htm", "small.htm").startsWith("Fichier : small.htm\nTaille : 1 023 Octets\n"));
        QVERIFY(fileHint(dir + "/big.htm", "big.htm").startsWith("Fichier : big.htm\nTaille : 1 Ko\n"));
        QVERIFY(fileHint(dir + "/gone.htm", "gone.htm").startsWith("Fichier : gone.htm\nTaille : -1 Octets\n"));
    }

    void linkText()
    {
        // The path is used both as the href and as the visible text of the link.
        QCOMPARE(linkTo("/site/a.htm"), QString("<a href=\"/site/a.htm\">/site/a.htm</a>"));
    }

    void typedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        // Rejected names are: empty, "." and "..", and any name containing a slash or backslash.
        // "..." is accepted because it is neither "." nor "..".
        QTest::newRow("plain") << "b.htm" << true;
        QTest::newRow("accents and spaces") << QString::fromUtf8("été 2.htm") << true;
        QTest::newRow("three dots") << "..." << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "sub/b.htm" << false;
        QTest::newRow("parent") << "../b.htm" << false;
        QTest::newRow("backslash") << "..\\b.htm" << false;
    }

    void typedNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        QCOMPARE(isPlainFileName(name), accepted);
    }

    void copyNeverReplaces()
    {
        const QString dir = freshFolder("copy");
        QVERIFY(test::writeFile(dir + "/src/INDEX.HTM", "source"));
        QVERIFY(QDir().mkpath(dir + "/dest"));
        // The destination name is given separately from the source, so an upper-case file can be
        // copied under a lower-case name. The source stays in place.
        QVERIFY(copyInto(dir + "/src/INDEX.HTM", dir + "/dest", "index.htm"));
        QCOMPARE(test::readFile(dir + "/dest/index.htm"), QByteArray("source"));
        QCOMPARE(test::readFile(dir + "/src/INDEX.HTM"), QByteArray("source"));

        QVERIFY(test::writeFile(dir + "/dest/other.htm", "theirs"));
        QVERIFY(test::writeFile(dir + "/src/other.htm", "mine"));
        // When the destination already exists the copy returns false and neither file changes.
        QVERIFY(!copyInto(dir + "/src/other.htm", dir + "/dest", "other.htm"));
        QCOMPARE(test::readFile(dir + "/dest/other.htm"), QByteArray("theirs"));
        QCOMPARE(test::readFile(dir + "/src/other.htm"), QByteArray("mine"));
        // A name from outside never leaves the chosen folder.
        QVERIFY(!copyInto(dir + "/src/other.htm", dir + "/dest", "../escape.htm"));
        QVERIFY(!QFileInfo::exists(dir + "/escape.htm"));
    }

    void moveNeverReplaces()
    {
        const QString dir = freshFolder("move");
        QVERIFY(test::writeFile(dir + "/src/INDEX.HTM", "source"));
        QVERIFY(QDir().mkpath(dir + "/dest"));
        // A successful move leaves nothing at the source path.
        QVERIFY(moveInto(dir + "/src/INDEX.HTM", dir + "/dest", "index.htm"));
        QCOMPARE(test::readFile(dir + "/dest/index.htm"), QByteArray("source"));
        QVERIFY(!QFileInfo::exists(dir + "/src/INDEX.HTM"));

        QVERIFY(test::writeFile(dir + "/src/index.htm", "mine"));
        // A move onto an existing name returns false and leaves both files as they were.
        QVERIFY(!moveInto(dir + "/src/index.htm", dir + "/dest", "index.htm"));
        QCOMPARE(test::readFile(dir + "/dest/index.htm"), QByteArray("source"));
        QCOMPARE(test::readFile(dir + "/src/index.htm"), QByteArray("mine"));
    }

    void renameStaysInItsFolder()
    {
        const QString dir = freshFolder("rename");
        QVERIFY(test::writeFile(dir + "/a.htm", "a"));
        QVERIFY(test::writeFile(dir + "/b.htm", "b"));
        // Renaming onto an existing sibling returns false and keeps both contents.
        QVERIFY(!renameTo(dir + "/a.htm", "b.htm"));
        QCOMPARE(test::readFile(dir + "/a.htm"), QByteArray("a"));
        QCOMPARE(test::readFile(dir + "/b.htm"), QByteArray("b"));
        // A name that climbs out of the folder, or is "..", is refused. The sandbox root is
        // checked because that is where "../c.htm" would have landed.
        QVERIFY(!renameTo(dir + "/a.htm", "../c.htm"));
        QVERIFY(!renameTo(dir + "/a.htm", ".."));
        QVERIFY(!QFileInfo::exists(test::sandboxRoot() + "/c.htm"));
        // A plain name renames within the same folder.
        QVERIFY(renameTo(dir + "/a.htm", "c.htm"));
        QCOMPARE(test::readFile(dir + "/c.htm"), QByteArray("a"));
        QVERIFY(!QFileInfo::exists(dir + "/a.htm"));
    }

    void deleteRemovesFilesNotFolders()
    {
        const QString dir = freshFolder("delete");
        // writeFile creates missing parent folders (src above is never made with mkpath), so
        // site.htm becomes a folder holding inner.htm.
        QVERIFY(test::writeFile(dir + "/site.htm/inner.htm", "keep"));
        QVERIFY(test::writeFile(dir + "/a.htm", "a"));
        // deleteFile refuses a folder and returns false, and the folder's contents stay on disk.
        QVERIFY(!deleteFile(dir + "/site.htm"));
        QVERIFY(QFileInfo::exists(dir + "/site.htm/inner.htm"));
        QVERIFY(deleteFile(dir + "/a.htm"));
        QVERIFY(!QFileInfo::exists(dir + "/a.htm"));
    }
};

TAVREL_TEST_MAIN(TestExplorerRules)
#include "tst_explorerrules.moc"
