/*
 * Table-driven tests cover the text transforms: lists and tables built from lines, added line
 * breaks, case change, backslash escaping, line splitting, a size limit, and an HTML page built
 * from plain text. Each _data function fills rows that QTest feeds one at a time to the test
 * function of the same name. The apply helper maps a Kind value stored in an int column to a
 * single transform call, so one test function covers every transform.
 */
#include "testenv.h"

#include "search/transforms.h"

using namespace tavrel;

namespace {

// The data column holds int rather than Kind because an unregistered enum cannot be a QTest column
// type.
enum Kind { Bullets, BulletsSorted, Numbered, NumberedSorted, Table, TableSorted, LineBreakOp, UpperCase, LowerCase,
            QuoteOp, Apostrophe, BackslashOp, Dollar };

QString apply(int kind, const QString &text)
{
    // An unknown kind falls through to an empty string, so that row fails its comparison.
    switch (kind) {
    case Bullets: return convertToList(text, ListShape::Bullets, false);
    case BulletsSorted: return convertToList(text, ListShape::Bullets, true);
    case Numbered: return convertToList(text, ListShape::Numbered, false);
    case NumberedSorted: return convertToList(text, ListShape::Numbered, true);
    case Table: return convertToList(text, ListShape::Table, false);
    case TableSorted: return convertToList(text, ListShape::Table, true);
    case LineBreakOp: return addLineBreaks(text);
    // A fixed French locale keeps the result the same whatever the locale of the machine running
    // the test.
    case UpperCase: return toUpperText(text, QLocale(QLocale::French, QLocale::France));
    case LowerCase: return toLowerText(text, QLocale(QLocale::French, QLocale::France));
    // Each occurrence of the given character gets a backslash in front of it; for example "$a$b"
    // becomes "\$a\$b".
    case QuoteOp: return escapeWith(text, u'"');
    case Apostrophe: return escapeWith(text, u'\'');
    case BackslashOp: return escapeWith(text, u'\\');
    case Dollar: return escapeWith(text, u'$');
    }
    return QString();
}

} // namespace

class TestTransforms : public QObject
{
    Q_OBJECT

private slots:
    void transforms_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("expected");

        // Sorting ignores case (Apple, banana, pear), while the unsorted row keeps input order;
        // the output always uses CR LF and tab indentation.
        QTest::newRow("liste triee") << int(BulletsSorted) << "pear\nApple\nbanana"
                                     << "<ul>\r\n\t<li>Apple</li>\r\n\t<li>banana</li>\r\n\t<li>pear</li>\r\n</ul>\r\n";
        QTest::newRow("liste non triee") << int(Bullets) << "pear\nApple\nbanana"
                                         << "<ul>\r\n\t<li>pear</li>\r\n\t<li>Apple</li>\r\n\t<li>banana</li>\r\n</ul>\r\n";
        // CR LF and a lone CR each end a line, just as LF does.
        QTest::newRow("liste numerotee triee") << int(NumberedSorted) << "b\r\nA"
                                               << "<ol>\r\n\t<li>A</li>\r\n\t<li>b</li>\r\n</ol>\r\n";
        QTest::newRow("liste numerotee non triee") << int(Numbered) << "b\rA"
                                                   << "<ol>\r\n\t<li>b</li>\r\n\t<li>A</li>\r\n</ol>\r\n";
        QTest::newRow("tableau non trie, une ligne") << int(Table) << "x"
                                                     << "<table border=\"1\">\r\n\t<tr><td>x</td></tr>\r\n</table>\r\n";
        QTest::newRow("tableau trie") << int(TableSorted) << "z\ny"
                                      << "<table border=\"1\">\r\n\t<tr><td>y</td></tr>\r\n\t<tr><td>z</td></tr>\r\n</table>\r\n";
        // A trailing line break adds no empty item, but an empty line in the middle yields an
        // empty <li>.
        QTest::newRow("saut final: pas d'element vide") << int(Bullets) << "a\nb\n"
                                                        << "<ul>\r\n\t<li>a</li>\r\n\t<li>b</li>\r\n</ul>\r\n";
        QTest::newRow("CR LF final") << int(Bullets) << "a\r\n" << "<ul>\r\n\t<li>a</li>\r\n</ul>\r\n";
        QTest::newRow("ligne vide au milieu") << int(Bullets) << "a\n\nb"
                                              << "<ul>\r\n\t<li>a</li>\r\n\t<li></li>\r\n\t<li>b</li>\r\n</ul>\r\n";
        // CR LF counts as one break and the CR after it as a second, which gives the empty item
        // between a and b.
        QTest::newRow("fins melangees") << int(Bullets) << "a\r\n\rb\nc"
                                        << "<ul>\r\n\t<li>a</li>\r\n\t<li></li>\r\n\t<li>b</li>\r\n\t<li>c</li>\r\n</ul>\r\n";
        // Duplicates are kept, and b and B compare equal, so they stay in input order after both
        // copies of a.
        QTest::newRow("tri sans casse, doubles gardes") << int(BulletsSorted) << "b\na\nB\na"
                                                        << "<ul>\r\n\t<li>a</li>\r\n\t<li>a</li>\r\n\t<li>b</li>\r\n\t<li>B</li>\r\n</ul>\r\n";
        // Every line, the last one included, gets <br> plus CR LF, and a trailing break adds no
        // extra line.
        QTest::newRow("sauts de ligne") << int(LineBreakOp) << "a\nb" << "a<br>\r\nb<br>\r\n";
        QTest::newRow("sauts de ligne, saut final") << int(LineBreakOp) << "a\r\n" << "a<br>\r\n";
        QTest::newRow("majuscules") << int(UpperCase) << "déjà vu" << "DÉJÀ VU";
        QTest::newRow("minuscules") << int(LowerCase) << "DÉJÀ Vu\nÇA" << "déjà vu\nça";
        QTest::newRow("guillemets") << int(QuoteOp) << "say \"hi\"" << "say \\\"hi\\\"";
        QTest::newRow("apostrophes") << int(Apostrophe) << "l'a dit" << "l\\'a dit";
        QTest::newRow("barres") << int(BackslashOp) << "a\\b" << "a\\\\b";
        // Two backslashes become four: each one is doubled once, and the added ones are not
        // escaped again.
        QTest::newRow("barres doublees une fois") << int(BackslashOp) << "\\\\" << "\\\\\\\\";
        QTest::newRow("dollars") << int(Dollar) << "$a$b" << "\\$a\\$b";
        QTest::newRow("rien a echapper") << int(Dollar) << "abc" << "abc";
    }
    void transforms()
    {
        QFETCH(int, kind);
        QFETCH(QString, selection);
        QFETCH(QString, expected);
        QCOMPARE(apply(kind, selection), expected);
    }

    void splitLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // Splitting treats LF then CR as two breaks, unlike CR LF. A final break adds no line,
        // "\n" gives one empty line, and empty text gives none.
        QTest::newRow("LF") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("CR LF") << "a\r\nb" << QStringList{"a", "b"};
        QTest::newRow("CR") << "a\rb" << QStringList{"a", "b"};
        QTest::newRow("LF CR: deux sauts") << "a\n\rb" << QStringList{"a", "", "b"};
        QTest::newRow("saut final") << "a\n" << QStringList{"a"};
        QTest::newRow("seulement un saut") << "\n" << QStringList{""};
        QTest::newRow("deux sauts") << "\n\n" << QStringList{"", ""};
        QTest::newRow("vide") << "" << QStringList{};
    }
    void splitLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(splitIntoLines(text), lines);
    }

    void sizeLimit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("within");
        // Empty text is outside the limit; the accepted lengths run from 1 to 299999, and 300000
        // is the first length rejected.
        QTest::newRow("0") << 0 << false;
        QTest::newRow("1") << 1 << true;
        QTest::newRow("299999") << 299999 << true;
        QTest::newRow("300000") << 300000 << false;
    }
    void sizeLimit()
    {
        QFETCH(int, length);
        QFETCH(bool, within);
        QCOMPARE(withinLimit(QString(length, u'a')), within);
    }

    void pageFromText_data()
    {
        QTest::addColumn<QString>("fileText");
        QTest::addColumn<QString>("page");
        // Every page shares this head and tail, so an empty file gives just head plus tail, with
        // no <br> lines between them.
        const QString head = "<html>\r\n<head>\r\n      <title></title>\r\n</head>\r\n\r\n<body>\r\n\r\n";
        const QString tail = "\r\n</body>\r\n\r\n</html>\r\n";
        QTest::newRow("deux lignes") << "one\ntwo" << head + "one<br>\r\ntwo<br>\r\n" + tail;
        QTest::newRow("deux lignes, CR LF final") << "one\r\ntwo\r\n" << head + "one<br>\r\ntwo<br>\r\n" + tail;
        QTest::newRow("fichier vide") << "" << head + tail;
    }
    void pageFromText()
    {
        QFETCH(QString, fileText);
        QFETCH(QString, page);
        QCOMPARE(pageFromPlainText(fileText), page);
    }
};

TAVREL_TEST_MAIN(TestTransforms)
#include "tst_transforms.moc"
