/*
 * Tests the find-in-files engine in two settings: a generated site tree and small texts held in
 * memory. It checks hit and file counts for each mix of options, the skipping of binary and large
 * files, line and column places, excerpts, which matches count, name filters, stopping, the
 * threaded SearchRun, and replacing on disk while keeping bytes, modes and times. Most tests build
 * SearchOptions with options() from a string of flag letters and run searchFiles synchronously
 * through search(). Expected totals come from webtree's per-page rules through expected().
 * initTestCase must run first because it creates m_root, and the constructor also serves as the
 * entry point of a child process used by readOnlyFileReported.
 */
#include "testenv.h"
#include "unprivileged.h"
#include "webtree.h"

#include "findinfiles/filesearch.h"
#include "findinfiles/searchrun.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace tavrel;
using namespace tavrel::findinfiles;

namespace {

// Totals a search should report: hits counts every match, files counts only the files holding at
// least one.
struct Expected
{
    qint64 hits = 0;
    int files = 0;
};

// Counts from the rules the tree was made with.
Expected expected(const std::function<int(int page)> &perPage, int specials)
{
    // Sums perPage over every webtree page, then adds specials, each an extra file with exactly
    // one match; per-page counts 2, 0, 3 with specials 1 give hits 6 and files 3.
    Expected e;
    for (int i = 0; i < webtree::kPages; ++i) {
        const int n = perPage(i);
        e.hits += n;
        // The bool adds 1 only for a page whose rule gives more than zero, so pages without
        // matches do not count as files.
        e.files += n > 0;
    }
    e.hits += specials;
    e.files += specials;
    return e;
}

// Flag letters: c sets matchCase, w wholeWord, x regularExpression, and n turns subfolders off;
// any other letter is ignored, so "xw" gives a whole-word expression search through subfolders.
SearchOptions options(const QString &folder, const QString &text, const QString &flags = QString(),
                      const QString &filter = QStringLiteral("*"))
{
    SearchOptions o;
    o.folder = folder;
    o.text = text;
    o.matchCase = flags.contains(u'c');
    o.wholeWord = flags.contains(u'w');
    o.regularExpression = flags.contains(u'x');
    // Subfolders default to on; only an n in flags clears them.
    o.subfolders = !flags.contains(u'n');
    o.nameFilter = filter;
    return o;
}

// Holds one synchronous run: the final summary plus each FileHits in the order the callback
// received it.
struct Run
{
    SearchSummary summary;
    QList<FileHits> files;
};

Run search(const SearchOptions &o)
{
    Run r;
    // The Matcher is built from the same options that are passed to searchFiles, so text and flags
    // agree.
    const Matcher matcher(o);
    // The stop flag is never set here, so the run always goes to the end of the walk.
    std::atomic_bool stop{false};
    r.summary = searchFiles(o, matcher, stop, [&](FileHits &&h) { r.files << std::move(h); });
    return r;
}

// Gives the file a fixed access and modification time in seconds; untouchedFileKeepsItsTime
// compares against the same value afterwards.
void setOldTime(const QString &path)
{
    struct utimbuf times{1000000000, 1000000000};
    ::utime(QFile::encodeName(path).constData(), &times);
}

} // namespace

// Each private slot is one QtTest case, run in order of declaration; the data-driven ones take
// their rows from the matching _data slot.
class TestFileSearch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir{test::sandboxRoot() + QStringLiteral("/arbre-XXXXXX")};
    // Folder of the generated site inside m_dir; it is set by initTestCase and used by every tree
    // search.
    QString m_root;

public:
    // A child started by readOnlyFileReported(): replaces in one file as the
    // user it runs as and prints the outcome.
    TestFileSearch()
    {
        // When the process was started as the "replace" child job, the arguments are path, text
        // and replacement; replaceInFile runs with a plain-text matcher and its count and error
        // are sent back as two lines, read by readOnlyFileReported as run.lines[0] and [1].
        const test::ChildJob job = test::childJob();
        if (job.name != "replace")
            return;
        const QStringList &a = job.arguments;
        // QStringList::value gives an empty string for a missing argument, and empty search text
        // makes the Matcher invalid, as emptyTextRefused shows.
        const FileReplacement r = replaceInFile(a.value(0), Matcher(options(QString(), a.value(1))), a.value(2));
        test::endChildJob({QString::number(r.count), r.error});
    }

private slots:
    void initTestCase()
    {
        // The temporary folder must exist before the tree can be written inside it; m_dir removes
        // it when the test object goes away.
        QVERIFY(m_dir.isValid());
        m_root = m_dir.path() + QStringLiteral("/site");
        QVERIFY(webtree::make(m_root));
    }

    void searchTree_data()
    {
        using namespace webtree;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<qint64>("hits");
        QTest::addColumn<int>("files");

        // Text is read as UTF-8 because several rows search accented words; flags and filters are
        // plain ASCII.
        const auto row = [](const char *name, const char *text, const char *flags, const char *filter, Expected e) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromLatin1(flags) << QString::fromLatin1(filter)
                                << e.hits << e.files;
        };
        // Without case or whole word, a page's match count is its lower-case, other-case and
        // longer-word occurrences together; the 2 specials are two files besides the numbered
        // pages.
        row("sans casse", "motcible", "", "*",
            expected([](int i) { return lowerWords(i) + otherCase(i) + longerWord(i); }, 2));
        // With case on, other-case words drop out, but longer words still hold the lower-case text
        // inside them.
        row("casse", "motcible", "c", "*", expected([](int i) { return lowerWords(i) + longerWord(i); }, 2));
        // Whole word drops the longer words and keeps other-case words, since case is ignored.
        row("mot entier", "motcible", "w", "*", expected([](int i) { return lowerWords(i) + otherCase(i); }, 2));
        // Case and whole word together leave only the other-case words, and no extra file matches.
        row("mot entier et casse", "MotCible", "cw", "*", expected([](int i) { return int(otherCase(i)); }, 0));
        // Semicolons separate patterns; the expectation keeps only pages with i % 4 of 2 or 3, so
        // the tree's rule gives those pages these extensions.
        row("filtre css et js", "motcible", "", "*.css;*.js",
            expected([](int i) { return i % 4 >= 2 ? lowerWords(i) + otherCase(i) + longerWord(i) : 0; }, 0));
        // Space-separated patterns, matched without regard to case, and the later exclusion
        // removes every php file; only pages with i % 4 == 0 and one extra file remain.
        row("filtre avec exclusion", "motcible", "", "*.HTML *.php !*.php",
            expected([](int i) { return i % 4 == 0 ? lowerWords(i) + otherCase(i) + longerWord(i) : 0; }, 1));
        // One hit on each page whose number ends in 7, such as 7, 17 and 27, because \d* lets the
        // id run up to a final 7.
        row("expression", "id=\"n\\d*7\"", "x", "*", expected([](int i) { return int(i % 10 == 7); }, 0));
        // ^ and $ must match at each line end even with a CR before the LF, so each other-case
        // line counts once.
        row("expression ancrée aux lignes (CR LF)", "^<p>MotCible</p>$", "xc", "*",
            expected([](int i) { return int(otherCase(i)); }, 0));
        // \w+ runs to the end of the word, so whole word accepts every form of the word, longer
        // ones included.
        row("expression et mot entier", "mot\\w+", "xw", "*",
            expected([](int i) { return lowerWords(i) + otherCase(i) + longerWord(i); }, 2));
        // Only the one extra Windows-1252 file matches; the accented letter is found when case is
        // ignored and when it is matched exactly.
        row("accent Windows-1252", "CAFÉ", "", "*", expected([](int) { return 0; }, 1));
        row("accent Windows-1252 avec casse", "café", "c", "*", expected([](int) { return 0; }, 1));
        // Lines are numbered from 0, so "numéro 1" appears once, on pages that have two or more
        // lower-case lines.
        row("accent UTF-8", "numéro 1", "", "*", expected([](int i) { return int(lowerWords(i) >= 2); }, 0));
        // With subfolders off, only the root itself is searched, and the expected result is zero.
        row("sans sous-dossiers", "motcible", "n", "*", expected([](int) { return 0; }, 0));
    }

    void searchTree()
    {
        QFETCH(QString, text);
        QFETCH(QString, flags);
        QFETCH(QString, filter);
        QFETCH(qint64, hits);
        QFETCH(int, files);
        const Run r = search(options(m_root, text, flags, filter));
        QCOMPARE(r.summary.hits, hits);
        QCOMPARE(r.summary.filesWithHits, files);
        // The number of files delivered to the callback must equal filesWithHits in the summary.
        QCOMPARE(int(r.files.size()), files);
        qint64 listed = 0;
        // Summing each file's total checks that the delivered hits agree with the summary's hit
        // count.
        for (const FileHits &f : r.files)
            listed += f.total;
        QCOMPARE(listed, hits);
        QVERIFY(!r.summary.stopped);
    }

    // Binaries are counted, not searched; links to folders are not followed.
    void skipsBinariesAndLoops()
    {
        const Run r = search(options(m_root, QStringLiteral("motcible")));
        // Binaries are counted only in binarySkipped; filesSearched holds the numbered pages plus
        // the two extra text files.
        QCOMPARE(r.summary.binarySkipped, webtree::kBinaries);
        QCOMPARE(r.summary.filesSearched, webtree::kPages + 2);
        // No reported path may lie under the looping links "boucle" and "soi", or be one of the
        // binary "image" files.
        for (const FileHits &f : r.files) {
            QVERIFY2(!f.path.contains(QLatin1String("boucle")) && !f.path.contains(QLatin1String("soi")),
                     qPrintable(f.path));
            QVERIFY(!f.path.contains(QLatin1String("image")));
        }
    }

    void tooLargeSkipped()
    {
        SearchOptions o = options(m_root, QStringLiteral("motcible"));
        // A size limit of 0 puts every file over the limit before any reading.
        o.sizeLimit = 0;
        const Run r = search(o);
        // Binaries are counted here as too large, so the size check comes before the binary check
        // and nothing is searched.
        QCOMPARE(r.summary.largeSkipped, webtree::kPages + 2 + webtree::kBinaries);
        QCOMPARE(r.summary.hits, qint64(0));
        QCOMPARE(r.summary.filesSearched, 0);
    }

    // An empty file counts as searched; a missing project file is reported.
    void emptyAndMissingFiles()
    {
        const QString dir = m_dir.path() + QStringLiteral("/vides");
        QVERIFY(test::writeFile(dir + QStringLiteral("/vide.html"), QByteArray()));
        // A list of files is searched with no folder; the empty file counts as searched and the
        // absent one becomes one unreadable message that begins with its path.
        SearchOptions o = options(QString(), QStringLiteral("x"));
        o.files = QStringList{dir + QStringLiteral("/vide.html"), dir + QStringLiteral("/absent.html")};
        const Run r = search(o);
        QCOMPARE(r.summary.filesSearched, 1);
        QCOMPARE(r.summary.unreadable.size(), 1);
        QVERIFY2(r.summary.unreadable.first().startsWith(
                     QStringLiteral("Impossible de lire le fichier %1 : ").arg(dir + QStringLiteral("/absent.html"))),
                 qPrintable(r.summary.unreadable.first()));
        // The summary counts one file searched and names the single unreadable file among the
        // skipped.
        QCOMPARE(summaryText(r.summary), QStringLiteral("Aucune occurrence (1 fichier parcouru), ignorés : 1 illisible."));
    }

    // Page 5: two lower-case lines (lines 2 and 3), one longer word (line 4), CR LF.
    void placesOfMatches()
    {
        // The name filter "f5.*" selects page 5 alone.
        const Run r = search(options(m_root, QStringLiteral("motcible"), QString(), QStringLiteral("f5.*")));
        QCOMPARE(r.files.size(), 1);
        const FileHits &f = r.files.first();
        QCOMPARE(f.path, webtree::pagePath(m_root, 5));
        QCOMPARE(f.hits.size(), 3);
        // Lines are counted from 0, so 1, 2 and 3 are the second to fourth lines of the file.
        QCOMPARE(f.hits[0].line, 1);
        QCOMPARE(f.hits[1].line, 2);
        QCOMPARE(f.hits[2].line, 3);
        // "<p>texte " is 9 UTF-16 units long, so the match starts at column 9 and covers the 8
        // letters of motcible.
        QCOMPARE(f.hits[0].column, 9);
        QCOMPARE(f.hits[0].length, 8);
        // The excerpt is the whole short line; excerptStart and excerptLength mark the match
        // within it.
        QCOMPARE(f.excerpt(0), QStringLiteral("<p>texte motcible numéro 0</p>"));
        QCOMPARE(f.excerpt(0).mid(f.hits[0].excerptStart, f.hits[0].excerptLength), QStringLiteral("motcible"));
        // The third hit lies inside the longer word "motcibles", because this search is not by
        // whole word.
        QCOMPARE(f.excerpt(2), QStringLiteral("<p>des motcibles ici</p>"));

        const Run latin = search(options(m_root, QStringLiteral("motcible"), QString(), QStringLiteral("latin.html")));
        QCOMPARE(latin.files.size(), 1);
        QCOMPARE(latin.files[0].excerpt(0), QStringLiteral("<p>café motcible</p>"));
        // The Windows-1252 file is decoded first, so "<p>café " counts as 8 units whatever its
        // bytes on disk.
        QCOMPARE(latin.files[0].hits[0].column, 8);
    }

    void lineNumbersWithMixedEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("lines");
        // Line numbers count from 0; CR LF counts as one line break, and a lone CR or a lone LF
        // counts as one each.
        QTest::newRow("LF") << QStringLiteral("x\nx\n\nx") << QList<int>{0, 1, 3};
        QTest::newRow("CR LF") << QStringLiteral("x\r\nx\r\n\r\nx") << QList<int>{0, 1, 3};
        QTest::newRow("CR") << QStringLiteral("x\rx\r\rx") << QList<int>{0, 1, 3};
        QTest::newRow("mêlées") << QStringLiteral("x\r\n\rx\n\r\nx") << QList<int>{0, 2, 4};
    }

    void lineNumbersWithMixedEnds()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, lines);
        const Matcher m(options(QString(), QStringLiteral("x")));
        // findHits searches a string in memory, with no file and no folder walk.
        const FileHits f = findHits(m, text);
        QList<int> got;
        for (const Hit &h : f.hits)
            got << h.line;
        QCOMPARE(got, lines);
    }

    // A long minified line: the excerpt stays short, with marks where it was cut.
    void longLineExcerpt()
    {
        // One line of 1005 characters with the match at column 500.
        const QString text = QString(500, u'a') + QStringLiteral("cible") + QString(500, u'b');
        const FileHits f = findHits(Matcher(options(QString(), QStringLiteral("cible"))), text);
        QCOMPARE(f.hits.size(), 1);
        // The excerpt is shortened to under 400 characters, with an ellipsis (U+2026) at each end
        // where it was cut.
        QVERIFY(f.excerpt(0).size() < 400);
        QVERIFY(f.excerpt(0).startsWith(QChar(0x2026)));
        QVERIFY(f.excerpt(0).endsWith(QChar(0x2026)));
        // The mark is shifted to fit the cut excerpt, so it still points exactly at "cible".
        QCOMPARE(f.excerpt(0).mid(f.hits[0].excerptStart, f.hits[0].excerptLength), QStringLiteral("cible"));
        QCOMPARE(f.hits[0].column, 500);
    }

    // Columns and lengths count UTF-16 units as the editor's line text does,
    // whatever the bytes; the excerpt is the line from its first non-blank.
    void placesInMultiByteLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("excerpt");
        QTest::addColumn<QString>("marked");
        // Column 10 counts the tab, "déjà", a space, "été" and a space; the excerpt leaves out the
        // leading tab, so excerptStart differs from column.
        QTest::newRow("accents avant") << QStringLiteral("a\n\tdéjà été cible fin") << "cible" << "" << 1 << 10 << 5
                                       << QStringLiteral("déjà été cible fin") << QStringLiteral("cible");
        QTest::newRow("hors BMP avant") << QString::fromUtf8("x \xF0\x9F\x98\x80 cible") << "cible" << "" << 0 << 5
                                        << 5 << QString::fromUtf8("x \xF0\x9F\x98\x80 cible")
                                        << QStringLiteral("cible");
        // Without case, "café" finds the capitalised "CAFÉ" at column 3 with length 4.
        QTest::newRow("majuscule accentuée") << QStringLiteral("un CAFÉ noir") << "café" << "" << 0 << 3 << 4
                                             << QStringLiteral("un CAFÉ noir") << QStringLiteral("CAFÉ");
        // A match across lines is placed on its first line, with its length cut at that line's
        // end: one unit, "b".
        QTest::newRow("expression sur deux lignes") << QStringLiteral("é\r\nab\r\ncd") << "b\\r\\nc" << "x" << 1 << 1
                                                    << 1 << QStringLiteral("ab") << QStringLiteral("b");
        // On a long line the excerpt starts with an ellipsis and keeps 80 characters before the
        // match.
        QTest::newRow("deuxième sur une longue ligne")
            << QString(300, u'é') + QStringLiteral("zz") << "zz" << "c" << 0 << 300 << 2
            << QChar(0x2026) + QString(80, u'é') + QStringLiteral("zz") << QStringLiteral("zz");
    }

    void placesInMultiByteLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, flags);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, length);
        QFETCH(QString, excerpt);
        QFETCH(QString, marked);
        const FileHits f = findHits(Matcher(options(QString(), find, flags)), text);
        // Exactly one match is expected, both in total and in the list of placed hits.
        QCOMPARE(f.total, 1);
        QCOMPARE(f.hits.size(), 1);
        const Hit &h = f.hits.first();
        QCOMPARE(h.line, line);
        QCOMPARE(int(h.column), column);
        QCOMPARE(int(h.length), length);
        QCOMPARE(f.excerpt(0), excerpt);
        QCOMPARE(f.excerpt(0).mid(h.excerptStart, h.excerptLength), marked);
    }

    // What is counted as a match: empty matches never, whole words by letters of any script.
    void matchCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QStringList>("matches");
        // The empty matches of "x*" before a and before b are not counted, which leaves "xx" and
        // then "x".
        QTest::newRow("étoile sans vide") << "axxbx" << "x*" << "x" << QStringList{"xx", "x"};
        // The empty lookahead at position 0 is refused, and the longer alternative at the same
        // place, "ab", is taken instead.
        QTest::newRow("vide puis plus long au même endroit") << "ab" << "(?=a)|ab" << "x" << QStringList{"ab"};
        // "^" only ever matches empty text, so no match is counted at all.
        QTest::newRow("fins de ligne vides") << "a\r\n\r\nb" << "^" << "x" << QStringList{};
        // Only the "été" after the apostrophe is a whole word; "étés" goes on with a letter, and
        // the underscore in "été_x" counts as a word character.
        QTest::newRow("mot entier accentué") << "l'été, étés, été_x" << "été" << "w" << QStringList{"été"};
        // With case on, only the first "Été" both matches exactly and stands alone.
        QTest::newRow("mot entier avec casse") << "Été été ÉtéS" << "Été" << "cw" << QStringList{"Été"};
        // Matches do not overlap: "aa" is found at 0 and then at 2.
        QTest::newRow("casse, chevauchement") << "aaaa" << "aa" << "c" << QStringList{"aa", "aa"};
        // Case folding covers Greek, so the capital form and the lower-case form with final sigma
        // both match.
        QTest::newRow("sans casse, lettres grecques") << "ΣΊΣΥΦΟΣ σίσυφος" << "σίσυφος" << ""
                                                       << QStringList{"ΣΊΣΥΦΟΣ", "σίσυφος"};
    }

    void matchCounts()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, flags);
        QFETCH(QStringList, matches);
        const FileHits f = findHits(Matcher(options(QString(), find, flags)), text);
        QStringList got;
        // Rebuilds each matched text from the excerpt marks; total must equal the number of
        // matches.
        for (qsizetype i = 0; i < f.hits.size(); ++i)
            got << f.excerpt(i).mid(f.hits[i].excerptStart, f.hits[i].excerptLength);
        QCOMPARE(got, matches);
        QCOMPARE(f.total, int(matches.size()));
    }

    // Files are read on several threads but come in the walk's order.
    void filesComeInWalkOrder()
    {
        // With case, "page" occurs once in each numbered page, so the per-file order can be
        // checked page by page.
        const SearchOptions o = options(m_root, QStringLiteral("page"), QStringLiteral("c"));
        QStringList walked;
        std::atomic_bool stop{false};
        walkFiles(o, stop, [&](const QString &path) {
            // The walk also visits files without this word: the d05 images, latin.html and
            // bom.php; they are dropped so the list holds only files that will report hits.
            if (!path.contains(QLatin1String("/d05/image")) && !path.endsWith(QLatin1String("latin.html"))
                && !path.endsWith(QLatin1String("bom.php")))
                walked << path;
        });
        QCOMPARE(walked.size(), webtree::kPages);
        QStringList found;
        const SearchSummary s = searchFiles(o, Matcher(o), stop, [&](FileHits &&h) { found << h.path; });
        // Even though files are read on several threads, the callback must receive them in exactly
        // the walk's order.
        QCOMPARE(found, walked);
        QCOMPARE(s.hits, qint64(webtree::kPages));
    }

    void invalidExpression_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::newRow("parenthèse") << QStringLiteral("(abc");
        QTest::newRow("classe") << QStringLiteral("[a-");
        QTest::newRow("répétition") << QStringLiteral("*x");
    }

    void invalidExpression()
    {
        QFETCH(QString, pattern);
        const SearchOptions o = options(m_root, pattern, QStringLiteral("x"));
        const Matcher m(o);
        // An invalid pattern is caught when the Matcher is built, and the error message begins
        // with the pattern itself.
        QVERIFY(!m.isValid());
        QVERIFY2(m.error().startsWith(QStringLiteral("L'expression régulière « %1 » n'est pas valide : ").arg(pattern)),
                 qPrintable(m.error()));
        SearchRun run;
        QSignalSpy finished(&run, &SearchRun::finished);
        // SearchRun::start refuses the same options and never starts running.
        QVERIFY(!run.start(o));
        QVERIFY(!run.isRunning());
        // As plain text the same characters are fine.
        QVERIFY(Matcher(options(m_root, pattern)).isValid());
    }

    void emptyTextRefused()
    {
        // Empty search text is refused whether or not it is an expression.
        const Matcher m(options(m_root, QString()));
        QVERIFY(!m.isValid());
        QCOMPARE(m.error(), QStringLiteral("Veuillez entrer le texte à rechercher."));
    }

    void nameFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        // An empty filter acts like "*" and accepts every name.
        QTest::newRow("étoile") << "*" << "a.bin" << true;
        QTest::newRow("vide") << "" << "a.bin" << true;
        QTest::newRow("point-virgule") << "*.html;*.htm;*.php;*.css;*.js" << "page.htm" << true;
        QTest::newRow("hors liste") << "*.html;*.htm;*.php;*.css;*.js" << "page.txt" << false;
        // Runs of spaces separate patterns just as semicolons do.
        QTest::newRow("espaces") << "*.css  *.js" << "app.js" << true;
        // Patterns match names without regard to case.
        QTest::newRow("majuscules") << "*.html" << "INDEX.HTML" << true;
        QTest::newRow("exclusion") << "*.js !*.min.js" << "app.min.js" << false;
        // A filter made only of exclusions accepts every name that none of them excludes.
        QTest::newRow("exclusion seule") << "!*.min.js" << "app.js" << true;
        QTest::newRow("point d'interrogation") << "f?.php" << "f1.php" << true;
    }

    void nameFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(NameFilter(filter).matches(name), matches);
    }

    // Stopped after five files with matches: the walk ends there.
    void stopBetweenFiles()
    {
        const SearchOptions o = options(m_root, QStringLiteral("motcible"));
        std::atomic_bool stop{false};
        int seen = 0;
        // The stop flag is set inside the callback on the fifth file with hits, and nothing more
        // is delivered after that.
        const SearchSummary s = searchFiles(o, Matcher(o), stop, [&](FileHits &&) {
            if (++seen == 5)
                stop = true;
        });
        QVERIFY(s.stopped);
        QCOMPARE(seen, 5);
        QCOMPARE(s.filesWithHits, 5);
        // Fewer files searched than there are pages shows that the walk ended early.
        QVERIFY(s.filesSearched < webtree::kPages);
    }

    // The threaded run brings every match in batches, then the summary.
    void threadedRun()
    {
        const SearchOptions o = options(m_root, QStringLiteral("motcible"));
        const Expected all =
            expected([](int i) { return webtree::lowerWords(i) + webtree::otherCase(i) + webtree::longerWord(i); }, 2);
        SearchRun run;
        QSignalSpy batches(&run, &SearchRun::found);
        QSignalSpy finished(&run, &SearchRun::finished);
        // start returns at once with the run going; results arrive later as signals.
        QVERIFY(run.start(o));
        QVERIFY(run.isRunning());
        // Waits up to 60 seconds for the single finished signal, whose first argument is the
        // SearchSummary.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QVERIFY(!run.isRunning());
        const auto summary = finished.first().first().value<SearchSummary>();
        QCOMPARE(summary.hits, all.hits);
        qint64 hits = 0;
        int files = 0;
        // Each found signal carries a QList<FileHits> batch; across all batches they must add up
        // to the full expected totals.
        for (const QList<QVariant> &args : std::as_const(batches))
            for (const FileHits &f : args.first().value<QList<FileHits>>()) {
                hits += f.total;
                ++files;
            }
        QCOMPARE(hits, all.hits);
        QCOMPARE(files, all.files);
    }

    void threadedRunStopped()
    {
        const SearchOptions o = options(m_root, QStringLiteral("motcible"));
        const Expected all =
            expected([](int i) { return webtree::lowerWords(i) + webtree::otherCase(i) + webtree::longerWord(i); }, 2);
        SearchRun run;
        QSignalSpy finished(&run, &SearchRun::finished);
        QVERIFY(run.start(o));
        // stop right after start must end the run before all matches are found, and mark the
        // summary as stopped.
        run.stop();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        const auto summary = finished.first().first().value<SearchSummary>();
        QVERIFY(summary.stopped);
        QVERIFY(summary.hits < all.hits);
        QVERIFY(!run.isRunning());
        // A new run after a stop is complete.
        QVERIFY(run.start(o));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 60000);
        QCOMPARE(finished.last().first().value<SearchSummary>().hits, all.hits);
    }

    // Open documents are searched as their editors hold them.
    void openTextsReplaceDisk()
    {
        SearchOptions o = options(m_root, QStringLiteral("motcible"), QString(), QStringLiteral("f3.*"));
        QCOMPARE(search(o).summary.hits, qint64(0));
        // openTexts maps a path to the bytes an editor holds, and those bytes are searched instead
        // of the file on disk; two lines give 2 hits.
        o.openTexts.insert(webtree::pagePath(m_root, 3), QByteArray("motcible\nmotcible\n"));
        QCOMPARE(search(o).summary.hits, qint64(2));
    }

    void projectFiles()
    {
        SearchOptions o = options(QString(), QStringLiteral("motcible"), QString(), QStringLiteral("*.php"));
        // The name filter applies to the listed files too: page 2 is dropped, so results follow
        // the list's order and start with page 5.
        o.files = QStringList{webtree::pagePath(m_root, 2), webtree::pagePath(m_root, 5), webtree::pagePath(m_root, 1),
                              webtree::bomPath(m_root)};
        const Run r = search(o);
        QCOMPARE(r.summary.filesSearched, 3);  // f5.php, f1.php and bom.php pass the filter
        const auto page = [](int i) { return webtree::lowerWords(i) + webtree::otherCase(i) + webtree::longerWord(i); };
        // bom.php adds one match to pages 5 and 1.
        QCOMPARE(r.summary.hits, qint64(page(5) + page(1) + 1));
        QCOMPARE(r.files.first().path, webtree::pagePath(m_root, 5));
    }

    void summaryTexts()
    {
        SearchSummary s;
        s.hits = 12;
        s.filesWithHits = 3;
        s.filesSearched = 40;
        // Plural forms are used for counts above one.
        QCOMPARE(summaryText(s), QStringLiteral("12 occurrences dans 3 fichiers (40 fichiers parcourus)."));
        s.hits = 1;
        s.filesWithHits = 1;
        s.binarySkipped = 2;
        s.largeSkipped = 1;
        s.stopped = true;
        // Singular forms are used for 1, the skipped kinds are listed after "ignorés", and a
        // stopped run adds a final clause.
        QCOMPARE(summaryText(s), QStringLiteral("1 occurrence dans 1 fichier (40 fichiers parcourus), ignorés : "
                                                "2 binaires, 1 trop gros — recherche arrêtée."));
        // With no hits and nothing skipped, only the count of files searched follows "Aucune
        // occurrence", and zero takes the plural.
        QCOMPARE(summaryText(SearchSummary{}), QStringLiteral("Aucune occurrence (0 fichiers parcourus)."));
    }

    // --- replacing on disk ---------------------------------------------------

    void replaceKeepsBytes_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("with");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("count");

        // The replacement is written in the file's own encoding, and the CR LF line ends stay as
        // they were.
        QTest::newRow("CR LF, sans casse")
            << QByteArray("<p>a motcible b</p>\r\n<p>MOTCIBLE</p>\r\n") << "motcible" << "" << "cible été"
            << QByteArray("<p>a cible \xC3\xA9t\xC3\xA9 b</p>\r\n<p>cible \xC3\xA9t\xC3\xA9</p>\r\n") << 2;
        // A Windows-1252 file stays in that encoding, and its other bytes are left unchanged.
        QTest::newRow("Windows-1252 gardé")
            << QByteArray("caf\xE9 motcible\r\n\x80 fin\r\n") << "motcible" << "" << "cible été"
            << QByteArray("caf\xE9 cible \xE9t\xE9\r\n\x80 fin\r\n") << 1;
        // Whole word with an accented search text in Windows-1252: "cafés" goes on with a letter
        // and is kept.
        QTest::newRow("Windows-1252, accent cherché")
            << QByteArray("un caf\xE9, deux caf\xE9s\n") << "café" << "w" << "thé"
            << QByteArray("un th\xE9, deux caf\xE9s\n") << 1;
        // The byte order mark at the start is kept.
        QTest::newRow("BOM gardée") << QByteArray("\xEF\xBB\xBF/* motcible */\n") << "motcible" << "" << "x"
                                    << QByteArray("\xEF\xBB\xBF/* x */\n") << 1;
        QTest::newRow("fins de ligne mêlées")
            << QByteArray("a motcible\r\nb\nc motcible\rd") << "motcible" << "" << "Z"
            << QByteArray("a Z\r\nb\nc Z\rd") << 2;
        QTest::newRow("groupes") << QByteArray("jean@exemple, marie@site\n") << "(\\w+)@(\\w+)" << "x"
                                 << "\\2 chez \\1 \\\\ \\0" << QByteArray("exemple chez jean \\ jean@exemple, site chez "
                                                                          "marie \\ marie@site\n")
                                 << 2;
        // Whole word applies to each alternative, so "catalog" and "dogs" stay.
        QTest::newRow("alternative en mots entiers")
            << QByteArray("catalog cat dogs dog\n") << "cat|dog" << "xw" << "animal"
            << QByteArray("catalog animal dogs animal\n") << 2;
        // \n in an expression's replacement becomes the file's own line end, here CR LF.
        QTest::newRow("saut de ligne selon le fichier")
            << QByteArray("a;b\r\n") << ";" << "x" << "\\n" << QByteArray("a\r\nb\r\n") << 1;
        // Without an expression, both the search text and the replacement are literal: the dot
        // matches only a dot and \1 is written as is.
        QTest::newRow("sans expression, texte tel quel")
            << QByteArray("a.b axb\n") << "a.b" << "" << "\\1" << QByteArray("\\1 axb\n") << 1;
        // A null byte after the first 9000 bytes does not stop the replacement, and it is written
        // back unchanged.
        QTest::newRow("octet nul après 8 Ko gardé")
            << QByteArray(9000, 'x') + QByteArray("\0motcible", 9) << "motcible" << "" << "y"
            << QByteArray(9000, 'x') + QByteArray("\0y", 2) << 1;
    }

    void replaceKeepsBytes()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, find);
        QFETCH(QString, flags);
        QFETCH(QString, with);
        QFETCH(QByteArray, after);
        QFETCH(int, count);
        // The data tag with its spaces removed gives each row a file of its own.
        const QString path = m_dir.path() + QStringLiteral("/remplacer/") + QString::fromUtf8(QTest::currentDataTag()).remove(u' ') + QStringLiteral(".html");
        QVERIFY(test::writeFile(path, before));
        // The mode is set before replacing and checked afterwards, so replaceInFile must keep the
        // permissions.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        const FileReplacement r = replaceInFile(path, Matcher(options(QString(), find, flags)), with);
        QCOMPARE(r.error, QString());
        QCOMPARE(r.count, count);
        QCOMPARE(test::readFile(path), after);
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), 0640);
    }

    // No match: the file is not written at all (its time stays).
    void untouchedFileKeepsItsTime()
    {
        // With no match the file must not be written at all, which the old modification time set
        // just before proves.
        const QString path = m_dir.path() + QStringLiteral("/intact/rien.js");
        QVERIFY(test::writeFile(path, "rien ici\n"));
        setOldTime(path);
        const FileReplacement r = replaceInFile(path, Matcher(options(QString(), QStringLiteral("motcible"))), "x");
        QCOMPARE(r.count, 0);
        QCOMPARE(r.error, QString());
        QCOMPARE(test::readFile(path), QByteArray("rien ici\n"));
        QCOMPARE(QFileInfo(path).lastModified().toSecsSinceEpoch(), qint64(1000000000));
    }

    // A replacement the file's encoding cannot hold: a message, the file whole.
    void unencodableReplacementRefused()
    {
        const QString path = m_dir.path() + QStringLiteral("/intact/latin.php");
        const QByteArray before("caf\xE9 motcible\n");
        QVERIFY(test::writeFile(path, before));
        // The check mark cannot be written in the file's Windows-1252, so the count is 0, the
        // message names the encoding, and the bytes stay the same.
        const FileReplacement r =
            replaceInFile(path, Matcher(options(QString(), QStringLiteral("motcible"))), QStringLiteral("✓"));
        QCOMPARE(r.count, 0);
        QVERIFY2(r.error.contains(QStringLiteral("Windows-1252")), qPrintable(r.error));
        QCOMPARE(test::readFile(path), before);
    }

    void readOnlyFileReported()
    {
        const QString folder = m_dir.path() + QStringLiteral("/lecture");
        const QString path = folder + QStringLiteral("/lecture.html");
        QVERIFY(test::writeFile(path, "motcible\n"));
        // Read-only for everyone, so the file can be read but the write is refused.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        FileReplacement r;
        // Root can write through any mode, so the replace runs in a child as nobody, made owner of
        // the folder and the file.
        if (test::runningAsRoot()) {
            // Root writes through any mode: the replace runs as nobody, whose file it is.
            for (const QString &owned : {folder, path})
                QCOMPARE(::chown(QFile::encodeName(owned).constData(), test::kNobody, test::kNobody), 0);
            test::letOthersReach(folder);
            const test::ChildRun run = test::runAsNobody(QStringLiteral("replace"), {path, QStringLiteral("motcible"), "x"});
            // Where switching user is not allowed, the case is skipped instead of failing.
            if (run.refused)
                QSKIP(qPrintable(QStringLiteral("changer d'utilisateur n'est pas permis ici (%1)").arg(run.error)));
            QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
            QCOMPARE(run.lines.size(), 2);
            // The child's two output lines are the count and the error that the constructor's
            // "replace" job printed.
            r.count = run.lines[0].toInt();
            r.error = run.lines[1];
        } else {
            r = replaceInFile(path, Matcher(options(QString(), QStringLiteral("motcible"))), "x");
        }
        // Either way, nothing is replaced, the write error names the path, and the file keeps its
        // bytes.
        QCOMPARE(r.count, 0);
        // Read, then refused at the write.
        QCOMPARE(r.error, QStringLiteral("Impossible d'enregistrer le fichier %1 : Permission non accordée.").arg(path));
        QCOMPARE(test::readFile(path), QByteArray("motcible\n"));
    }

    void utf8Lengths()
    {
        // utf8Length counts the UTF-8 bytes of a UTF-16 string: "été" has two 2-byte letters and
        // one 1-byte letter, so 5.
        QCOMPARE(utf8Length(u"abc"), 3);
        QCOMPARE(utf8Length(u"été"), 5);
        QCOMPARE(utf8Length(u"€"), 3);
        // A character outside the BMP is two UTF-16 units but a single 4-byte UTF-8 sequence.
        QCOMPARE(utf8Length(QString::fromUcs4(U"\U0001F600")), 4);
        QCOMPARE(utf8Length(QString::fromUtf8("\xC2\x80")), 2);
    }
};

TAVREL_TEST_MAIN(TestFileSearch)
#include "tst_filesearch.moc"
