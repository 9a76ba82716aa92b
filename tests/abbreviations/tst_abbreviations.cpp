// Abbreviations on plain text: each abbreviation beside the exact text it
// stands for, written by hand from the syntax ("|" marks where Tab stops,
// the first one being where the caret goes), the ones that must be refused,
// CSS declarations, wrapping lines, and where Tab may expand.
#include "testenv.h"

#include "abbreviations/abbreviationrules.h"
#include "abbreviations/expansion.h"

using namespace tavrel;
using namespace tavrel::abbreviations;

namespace {

// The text without its "|" marks, and the offsets of the marks.
struct Marked
{
    // The marked string with every "|" removed, so it can be compared with an expansion's text.
    QString text;
    // Offsets into text, in the order the marks appear. For "<a href=\"|\">|</a>" they are 9 and
    // 11. Two marks side by side would give the same offset twice.
    QList<int> stops;
};

// Makes one pass over the string. Each "|" records the current length of the text built so far, so
// an offset counts only the characters that are not marks. Because every "|" is taken as a mark,
// an expected string here can never hold a literal bar.
Marked unmark(const QString &marked)
{
    Marked m;
    for (const QChar c : marked) {
        if (c == u'|')
            m.stops << int(m.text.size());
        else
            m.text += c;
    }
    return m;
}

// Defaults to a tab for indentation, no base indentation and HTML rather than XHTML. Lang and
// charset keep the values a default Style has, and pageSettings is the test that changes them.
Style style(const QString &indent = QStringLiteral("\t"), const QString &base = QString(), bool xhtml = false)
{
    Style s;
    s.indent = indent;
    s.baseIndent = base;
    s.xhtml = xhtml;
    return s;
}

// Checks ok first and uses the expansion's error as the failure message, so a refusal is reported
// by its reason rather than as a text mismatch. The stops are compared as a list, so both their
// number and their order must match.
void compareExpansion(const Expansion &e, const QString &expected)
{
    QVERIFY2(e.ok, qPrintable(e.error));
    const Marked m = unmark(expected);
    QCOMPARE(e.text, m.text);
    QCOMPARE(e.stops, m.stops);
}

// The expected expansion of "!" with style(). The lang and charset are what an expansion gives
// when Style's lang and charset are left as they are. The page's only stop is on the indented line
// inside body.
const QString page = QStringLiteral("<!DOCTYPE html>\n"
                                    "<html lang=\"fr\">\n"
                                    "<head>\n"
                                    "\t<meta charset=\"UTF-8\">\n"
                                    "\t<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n"
                                    "\t<title>Document</title>\n"
                                    "</head>\n"
                                    "<body>\n"
                                    "\t|\n"
                                    "</body>\n"
                                    "</html>");

} // namespace

// Data-driven Qt Test. Each slot ending in _data adds named columns and rows, Qt Test then runs
// the slot of the same name once per row, and QFETCH reads that row's value by column name.
class TestAbbreviations : public QObject
{
    Q_OBJECT

private slots:
    void markup_data()
    {
        // The expected text holds "|" marks for the stops, which unmark separates out.
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<QString>("expected");

        // Names, ids, classes, implicit and default attributes.
        QTest::newRow("element") << "div" << "<div>|</div>";
        QTest::newRow("class") << "p.intro" << "<p class=\"intro\">|</p>";
        QTest::newRow("id alone is a div") << "#main" << "<div id=\"main\">|</div>";
        QTest::newRow("class alone is a div") << ".x" << "<div class=\"x\">|</div>";
        // The id is written before the classes, and the classes are joined by spaces into one
        // attribute.
        QTest::newRow("id and classes") << "div#a.b.c" << "<div id=\"a\" class=\"b c\">|</div>";
        // Classes given with "." and with [class=...] are merged into a single attribute, kept in
        // the order they appear: a, b, c.
        QTest::newRow("class merged with attribute") << "div.a[class=b].c" << "<div class=\"a b c\">|</div>";
        // Attributes keep the order in which they were written, so the id is not moved to the
        // front.
        QTest::newRow("order of appearance") << "div[title=t]#i" << "<div title=\"t\" id=\"i\">|</div>";
        // An "a" without an href gets an empty one holding a stop, plus a second stop for its
        // content.
        QTest::newRow("a gets href") << "a" << "<a href=\"|\">|</a>";
        QTest::newRow("href given") << "a[href=#]" << "<a href=\"#\">|</a>";
        // An img gets empty src and alt attributes, each holding a stop. It has no content and no
        // closing tag.
        QTest::newRow("img gets src and alt") << "img" << "<img src=\"|\" alt=\"|\">";
        QTest::newRow("img alt given") << "img[alt=Logo]" << "<img src=\"|\" alt=\"Logo\">";
        // A void element gets no stop at all when none of its attributes is left empty.
        QTest::newRow("void") << "br" << "<br>";
        // An attribute written without a value gets an empty value holding a stop. A double-quoted
        // value keeps its space.
        QTest::newRow("attributes") << "input[type=email name=\"mon champ\" required]"
                                    << "<input type=\"email\" name=\"mon champ\" required=\"|\">";
        // A single-quoted value may hold double quotes, and these become &quot; because the output
        // always uses double quotes. The implied href comes before the given title.
        QTest::newRow("single quotes, quote escaped") << "a[title='dit \"oui\"']"
                                                      << "<a href=\"|\" title=\"dit &quot;oui&quot;\">|</a>";

        // Nesting and siblings.
        QTest::newRow("list") << "ul>li*3" << "<ul>\n\t<li>|</li>\n\t<li>|</li>\n\t<li>|</li>\n</ul>";
        // The $ in the link text takes the number of the li being repeated, 1 to 3. The li stays
        // on one line because its only child, the a, is inline. No stop is left, since both the
        // href and the text are given.
        QTest::newRow("menu") << "ul#menu>li.item*3>a[href=#]{Lien $}"
                              << "<ul id=\"menu\">\n"
                                 "\t<li class=\"item\"><a href=\"#\">Lien 1</a></li>\n"
                                 "\t<li class=\"item\"><a href=\"#\">Lien 2</a></li>\n"
                                 "\t<li class=\"item\"><a href=\"#\">Lien 3</a></li>\n"
                                 "</ul>";
        // A class-only element directly inside ul becomes an li, where elsewhere it would be a
        // div.
        QTest::newRow("li implied in ul") << "ul>.item" << "<ul>\n\t<li class=\"item\">|</li>\n</ul>";
        // The implied name depends on the parent: an element under table becomes tr, and one under
        // tr becomes td.
        QTest::newRow("tr and td implied") << "table>.row>.cell"
                                           << "<table>\n\t<tr class=\"row\">\n\t\t<td class=\"cell\">|</td>\n\t</tr>\n</table>";
        QTest::newRow("option implied") << "select>.o*2"
                                        << "<select>\n\t<option class=\"o\">|</option>\n\t<option class=\"o\">|</option>\n</select>";
        // Inside an inline element, the implied element is a span.
        QTest::newRow("span implied in inline") << "em>.x" << "<em><span class=\"x\">|</span></em>";
        // A group passes its parent on to the elements inside it, so each item still becomes an
        // li.
        QTest::newRow("implied in a group") << "ul>(.a+.b)" << "<ul>\n\t<li class=\"a\">|</li>\n\t<li class=\"b\">|</li>\n</ul>";
        // A span that follows a block element still goes on its own line.
        QTest::newRow("blocks on their lines") << "div+p+span" << "<div>|</div>\n<p>|</p>\n<span>|</span>";
        // Two inline siblings share one line.
        QTest::newRow("inline on one line") << "a+span" << "<a href=\"|\">|</a><span>|</span>";
        // When an element holds both text and a block child, its content is spread over indented
        // lines.
        QTest::newRow("text then block") << "div{Titre}>p" << "<div>\n\tTitre\n\t<p>|</p>\n</div>";
        // An inline element that holds a block is laid out on lines as well, at every level.
        QTest::newRow("inline holding a block") << "p>a>div" << "<p>\n\t<a href=\"|\">\n\t\t<div>|</div>\n\t</a>\n</p>";
        // Text in braces can stand as a sibling, and its spaces are kept exactly.
        QTest::newRow("text siblings") << "p>{Voir }+a{ici}" << "<p>Voir <a href=\"|\">ici</a></p>";
        // Text alone produces no tags and no stops.
        QTest::newRow("text alone") << "{Bonjour}" << "Bonjour";
        // Braces inside the text are counted, so the text ends at the brace that matches the
        // opening one.
        QTest::newRow("braces inside text") << "p{a {b} c}" << "<p>a {b} c</p>";

        // Climbing.
        QTest::newRow("climb") << "div>p^span" << "<div>\n\t<p>|</p>\n</div>\n<span>|</span>";
        // With "^^" the footer climbs past both section and div.
        QTest::newRow("climb two") << "div>section>p^^footer"
                                   << "<div>\n\t<section>\n\t\t<p>|</p>\n\t</section>\n</div>\n<footer>|</footer>";
        // Climbing above the top level stops at the top: the extra "^" changes nothing.
        QTest::newRow("climb past the root") << "div>p^^^h1" << "<div>\n\t<p>|</p>\n</div>\n<h1>|</h1>";
        // After climbing back to the top there is no parent left, so ".x" becomes a div rather
        // than an li.
        QTest::newRow("climb, then implied at the root") << "ul>li^.x" << "<ul>\n\t<li>|</li>\n</ul>\n<div class=\"x\">|</div>";

        // Groups.
        QTest::newRow("group") << "div>(header>h1)+main"
                               << "<div>\n\t<header>\n\t\t<h1>|</h1>\n\t</header>\n\t<main>|</main>\n</div>";
        // A multiplier on a group repeats the whole group, keeping its order.
        QTest::newRow("group multiplied") << "(dt+dd)*2" << "<dt>|</dt>\n<dd>|</dd>\n<dt>|</dt>\n<dd>|</dd>";

        // Numbering.
        QTest::newRow("number in class") << "li.item$*3" << "<li class=\"item1\">|</li>\n<li class=\"item2\">|</li>\n<li class=\"item3\">|</li>";
        // Each extra $ widens the number with a leading zero, so "$$" gives 01 and 02.
        QTest::newRow("padded") << "li#n$$*2" << "<li id=\"n01\">|</li>\n<li id=\"n02\">|</li>";
        // "@-" reverses the count, so with *3 the numbers are 3, 2, 1.
        QTest::newRow("counting down") << "li{$@-}*3" << "<li>3</li>\n<li>2</li>\n<li>1</li>";
        // "@5" makes the count start at 5.
        QTest::newRow("starting at 5") << "li{$@5}*2" << "<li>5</li>\n<li>6</li>";
        // "@-3" counts down and ends at 3. With *3 the first number is 3+3-1 = 5, giving 5, 4, 3.
        QTest::newRow("down to 3") << "li{$@-3}*3" << "<li>5</li>\n<li>4</li>\n<li>3</li>";
        // An element that is not repeated itself takes the number of its nearest repeated
        // ancestor.
        QTest::newRow("number of the parent") << "ul>li*2>a{$}" << "<ul>\n\t<li><a href=\"|\">1</a></li>\n\t<li><a href=\"|\">2</a></li>\n</ul>";
        QTest::newRow("number of the group") << "(p{$})*2" << "<p>1</p>\n<p>2</p>";
        // Without any multiplier, $ is 1.
        QTest::newRow("no repetition is 1") << "p{$}" << "<p>1</p>";
        // The C++ literal is \$5, so the backslash keeps the $ from being a number.
        QTest::newRow("escaped dollar") << "p{\\$5}" << "<p>$5</p>";
        QTest::newRow("number in name") << "h$*3" << "<h1>|</h1>\n<h2>|</h2>\n<h3>|</h3>";
        // An @ that does not follow a $ stays in the value as written.
        QTest::newRow("at sign kept in values") << "a[href=mailto:x@y.fr]" << "<a href=\"mailto:x@y.fr\">|</a>";

        // Whole page and aliases.
        QTest::newRow("page") << "!" << page;
        // The children of "!" go into body, in place of the page's single stop.
        QTest::newRow("page with content") << "!>div"
                                           << QString(page).replace(QStringLiteral("<body>\n\t|\n</body>"),
                                                                    QStringLiteral("<body>\n\t<div>|</div>\n</body>"));
        // Alias names with a colon, and short names such as inp, expand to a fixed element and its
        // attributes.
        QTest::newRow("submit button") << "btn:s" << "<button type=\"submit\">|</button>";
        // This alias fills every attribute, so it leaves no stop at all.
        QTest::newRow("style sheet link") << "link:css" << "<link rel=\"stylesheet\" href=\"style.css\">";
        QTest::newRow("text field") << "inp" << "<input type=\"text\" name=\"|\">";
    }

    void markup()
    {
        QFETCH(QString, abbreviation);
        QFETCH(QString, expected);
        // Every row uses the default style: tab indentation, no base indentation, HTML.
        compareExpansion(expandMarkup(abbreviation, style()), expected);
    }

    // The document's indentation and the line's own indentation.
    void indentation_data()
    {
        // Indent is one level of the document's indentation. Base is the indentation already in
        // front of the abbreviation's line.
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<QString>("indent");
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("xhtml");
        QTest::addColumn<QString>("expected");
        QTest::newRow("spaces") << "ul>li" << "  " << "" << false << "<ul>\n  <li>|</li>\n</ul>";
        // The base indentation goes in front of every line except the first, which already sits
        // after it. Here the li line gets 4+2 spaces and the closing line gets 4.
        QTest::newRow("indented line") << "ul>li" << "  " << "    " << false << "<ul>\n      <li>|</li>\n    </ul>";
        QTest::newRow("tabs, indented line") << "div>p" << "\t" << "\t" << false << "<div>\n\t\t<p>|</p>\n\t</div>";
        // In XHTML, void elements are closed with " />".
        QTest::newRow("xhtml void") << "br" << "\t" << "" << true << "<br />";
        // The inline img stays on the same line as its p.
        QTest::newRow("xhtml img") << "p>img" << "\t" << "" << true << "<p><img src=\"|\" alt=\"|\" /></p>";
        // Only the two meta tags are void elements in the page, so they are the only lines that
        // change.
        QTest::newRow("xhtml page")
            << "!" << "\t" << "" << true
            << QString(page)
                   .replace(QStringLiteral("\"UTF-8\">"), QStringLiteral("\"UTF-8\" />"))
                   .replace(QStringLiteral("1.0\">"), QStringLiteral("1.0\" />"));
    }

    void indentation()
    {
        QFETCH(QString, abbreviation);
        QFETCH(QString, indent);
        QFETCH(QString, base);
        QFETCH(bool, xhtml);
        QFETCH(QString, expected);
        compareExpansion(expandMarkup(abbreviation, style(indent, base, xhtml)), expected);
    }

    // The lang and charset from the Style land in the html tag and the meta tag of "!".
    void pageSettings()
    {
        Style s = style();
        s.lang = QStringLiteral("en");
        s.charset = QStringLiteral("ISO-8859-1");
        const Expansion e = expandMarkup(QStringLiteral("!"), s);
        QVERIFY(e.ok);
        QVERIFY(e.text.contains(QLatin1String("<html lang=\"en\">")));
        QVERIFY(e.text.contains(QLatin1String("<meta charset=\"ISO-8859-1\">")));
    }

    // Refused: nothing is produced.
    void invalid_data()
    {
        QTest::addColumn<QString>("abbreviation");
        // Each row is checked by invalid() for ok false, an empty text and a non-empty error.
        QTest::newRow("empty") << "";
        QTest::newRow("child missing") << "div>";
        QTest::newRow("sibling missing") << "div+";
        QTest::newRow("starts with an operator") << ">p";
        QTest::newRow("two operators") << "div>>p";
        // A "^" must be followed by something to place.
        QTest::newRow("climb to nothing") << "div>p^";
        QTest::newRow("group not closed") << "(div";
        QTest::newRow("group not opened") << "div)";
        QTest::newRow("empty group") << "()";
        QTest::newRow("attributes not closed") << "div[title=x";
        QTest::newRow("attribute name missing") << "div[=x]";
        QTest::newRow("quote not closed") << "a[title=\"x]";
        QTest::newRow("text not closed") << "p{texte";
        QTest::newRow("empty text") << "{}";
        QTest::newRow("number missing") << "li*";
        // A multiplier must be at least 1.
        QTest::newRow("times zero") << "li*0";
        QTest::newRow("empty class") << "div.";
        QTest::newRow("empty id") << "div#";
        // A "+" can follow a group but a ">" cannot.
        QTest::newRow("child of a group") << "(a+b)>c";
        QTest::newRow("child of a text") << "{a}>b";
        // A void element can hold neither children nor text.
        QTest::newRow("void with a child") << "br>span";
        QTest::newRow("void with text") << "img{x}";
        // A space outside braces and quotes is refused rather than being read as a separator.
        QTest::newRow("space") << "div p";
        QTest::newRow("stray character") << "div,p";
        QTest::newRow("multiplier too large") << "li*9999999";
        // Here the size produced is 1000 × 1000 = 1,000,000 p elements.
        QTest::newRow("too many elements") << "div*1000>p*1000";
        // Here the text produced is 1000 characters × 90000 = 90,000,000 characters.
        QTest::newRow("too much text") << "p{" + QString(1000, u'x') + "}*90000";
        // A chain of 150 nested children.
        QTest::newRow("too deep") << QString("div>").repeated(150) + "p";
        // 150 groups nested inside each other.
        QTest::newRow("groups too deep") << QString("(").repeated(150) + "p" + QString(")").repeated(150);
    }

    void invalid()
    {
        QFETCH(QString, abbreviation);
        // All rows use the default style, so only the abbreviation decides the refusal.
        const Expansion e = expandMarkup(abbreviation, style());
        QVERIFY(!e.ok);
        QVERIFY(e.text.isEmpty());
        QVERIFY(!e.error.isEmpty());
    }

    void css_data()
    {
        QTest::addColumn<QString>("abbreviation");
        // Properties and values are shortened, and numbers get a unit that depends on the
        // property.
        QTest::addColumn<QString>("expected"); // empty: refused

        // A plain integer gets px.
        QTest::newRow("one value") << "m10" << "margin: 10px;";
        // A "-" between numbers separates the values.
        QTest::newRow("two values") << "m10-20" << "margin: 10px 20px;";
        // A zero stays bare, with no unit, and "a" stands for auto.
        QTest::newRow("zero and auto") << "m0-a" << "margin: 0 auto;";
        // A leading "-" is read as a minus sign.
        QTest::newRow("negative") << "m-10" << "margin: -10px;";
        // In "--", the first dash separates the values and the second is the minus sign.
        QTest::newRow("negative second") << "p10--5" << "padding: 10px -5px;";
        // The suffix p gives %, and e gives em.
        QTest::newRow("percent") << "w100p" << "width: 100%;";
        QTest::newRow("em alias") << "h2e" << "height: 2em;";
        // A unit written out in full is kept as it is.
        QTest::newRow("unit written") << "w10rem" << "width: 10rem;";
        // A decimal with no unit becomes em for font-size, but stays bare for line-height and
        // opacity.
        QTest::newRow("decimal is em") << "fz1.5" << "font-size: 1.5em;";
        QTest::newRow("font size") << "fz12" << "font-size: 12px;";
        QTest::newRow("unitless line height") << "lh1.5" << "line-height: 1.5;";
        QTest::newRow("unitless weight") << "fw700" << "font-weight: 700;";
        QTest::newRow("unitless z-index") << "z10" << "z-index: 10;";
        QTest::newRow("opacity") << "op0.5" << "opacity: 0.5;";
        // After a colon, one-letter keywords are looked up for the property: n is none for display
        // and for border.
        QTest::newRow("display none") << "d:n" << "display: none;";
        QTest::newRow("absolute") << "pos:a" << "position: absolute;";
        QTest::newRow("float left") << "fl:l" << "float: left;";
        QTest::newRow("bold") << "fw:b" << "font-weight: bold;";
        QTest::newRow("centred") << "ta:c" << "text-align: center;";
        QTest::newRow("border none") << "bd:n" << "border: none;";
        // A value after the colon that is not a known keyword is copied as written.
        QTest::newRow("value written") << "c:red" << "color: red;";
        // A one-digit colour is repeated three times, and a two-digit one three times as a pair,
        // so e0 gives e0e0e0.
        QTest::newRow("short colour") << "c#f" << "color: #fff;";
        QTest::newRow("two-digit colour") << "c#e0" << "color: #e0e0e0;";
        // A three-digit colour is kept as it is.
        QTest::newRow("colour") << "bg#fc0" << "background: #fc0;";
        QTest::newRow("border") << "bd1-s-#000" << "border: 1px solid #000;";
        // A colour may follow a keyword directly, with no dash between them.
        QTest::newRow("colour after keyword") << "bd1-s#000" << "border: 1px solid #000;";
        // A trailing "!" appends !important, after a number or after a keyword.
        QTest::newRow("important") << "m10!" << "margin: 10px !important;";
        QTest::newRow("important keyword") << "d:n!" << "display: none !important;";
        // With no value, the stop goes between ": " and the semicolon.
        QTest::newRow("no value") << "m" << "margin: |;";
        QTest::newRow("background, no value") << "bg" << "background: |;";
        // A full property name is also accepted.
        QTest::newRow("full property name") << "margin-top5" << "margin-top: 5px;";
        QTest::newRow("unknown property") << "xyz10" << "";
        // Refused rows: a dangling dash, colon, "!" or "+", and unknown names and characters.
        QTest::newRow("trailing dash") << "m10-" << "";
        QTest::newRow("colour without digits") << "c#" << "";
        QTest::newRow("colon without value") << "m:" << "";
        QTest::newRow("important alone") << "!" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("plus at the end") << "m10+" << "";
        QTest::newRow("stray character") << "m10@" << "";
    }

    void css()
    {
        QFETCH(QString, abbreviation);
        QFETCH(QString, expected);
        // Refused rows are checked here instead of in compareExpansion, because that function
        // expects ok to be true.
        const Expansion e = expandCss(abbreviation, style());
        if (expected.isEmpty()) {
            QVERIFY(!e.ok);
            QVERIFY(e.text.isEmpty());
            QVERIFY(!e.error.isEmpty());
            return;
        }
        compareExpansion(e, expected);
    }

    void cssSeveral()
    {
        // A "+" joins declarations. Each one after the first starts a new line with the base
        // indentation, and the first line gets none.
        compareExpansion(expandCss(QStringLiteral("m10+p5+d:b"), style(QStringLiteral("\t"), QStringLiteral("\t"))),
                         QStringLiteral("margin: 10px;\n\tpadding: 5px;\n\tdisplay: block;"));
    }

    void wrap_data()
    {
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<QStringList>("lines");
        // The selected lines are put into the abbreviation's innermost element.
        QTest::addColumn<QString>("expected"); // empty: refused

        // A "*" with no number repeats the element once for each line.
        QTest::newRow("one item a line") << "ul>li*" << QStringList{"Un", "Deux"} << "<ul>\n\t<li>Un</li>\n\t<li>Deux</li>\n</ul>";
        // Each line goes into the innermost element, a, while the li is the one repeated and
        // numbered. The href keeps its stop.
        QTest::newRow("into the innermost, numbered")
            << "ul>li.item$*>a" << QStringList{"Accueil", "Contact"}
            << "<ul>\n\t<li class=\"item1\"><a href=\"|\">Accueil</a></li>\n\t<li class=\"item2\"><a href=\"|\">Contact</a></li>\n</ul>";
        // Lines are trimmed and blank ones are left out: "a", "", " b " gives two p elements.
        QTest::newRow("lines trimmed, blank left out") << "p*" << QStringList{"a", "", " b "} << "<p>a</p>\n<p>b</p>";
        // Without "*", all the lines go into one element, and a single line stays on one line with
        // its tags.
        QTest::newRow("one line") << "div.note" << QStringList{"Texte"} << "<div class=\"note\">Texte</div>";
        // The blockquote holding a block is laid out on lines, and the text goes into the
        // innermost p.
        QTest::newRow("innermost last") << "blockquote>p" << QStringList{"x"} << "<blockquote>\n\t<p>x</p>\n</blockquote>";
        // Several lines in one element each get their own line, one level in. The indentation they
        // share is removed, but each line's extra indentation is kept: "  un" and "    deux" give
        // "un" and "  deux".
        QTest::newRow("block keeps relative indentation") << "div" << QStringList{"  un", "    deux"}
                                                          << "<div>\n\tun\n\t  deux\n</div>";
        // Two counts with no number are refused, since the lines could go to either.
        QTest::newRow("two counts without number") << "ul>li*>a*" << QStringList{"x"} << "";
        QTest::newRow("void around text") << "br" << QStringList{"x"} << "";
        QTest::newRow("broken") << "ul>" << QStringList{"x"} << "";
    }

    void wrap()
    {
        QFETCH(QString, abbreviation);
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        // Unlike invalid(), a refusal here is checked without requiring an error message.
        const Expansion e = wrapMarkup(abbreviation, lines, style());
        if (expected.isEmpty()) {
            QVERIFY(!e.ok);
            QVERIFY(e.text.isEmpty());
            return;
        }
        compareExpansion(e, expected);
    }

    // What Tab expands: only an abbreviation alone on its line (or right
    // after a tag, or in a CSS rule), never prose, scripts or unknown words.
    void tab_data()
    {
        // Kind is the document kind's name. Before and after are the text on each side of the
        // caret. Expected is the abbreviation Tab would expand, or empty when Tab keeps its usual
        // role.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("expected");
        QTest::newRow("alone") << "Html" << "ul>li" << "" << "ul>li";
        // Only the caret's line counts, and its indentation is not part of the abbreviation.
        QTest::newRow("indented") << "Html" << "<ul>\n\t\tul>li" << "" << "ul>li";
        // The abbreviation may follow an opening tag on the same line, with only a closing tag
        // after the caret.
        QTest::newRow("after a tag") << "Html" << "<div>ul>li" << "</div>" << "ul>li";
        // After a tag, even a single letter counts.
        QTest::newRow("after li") << "Html" << "<li>a" << "</li>" << "a";
        // A known element name alone on its line counts, while an unknown word such as "Bonjour"
        // does not.
        QTest::newRow("known element") << "Html" << "table" << "" << "table";
        QTest::newRow("page") << "Xhtml" << "!" << "" << "!";
        // Spaces inside braces do not turn the line into prose.
        QTest::newRow("spaces in text") << "Html" << "ul>li{Lien un}" << "" << "ul>li{Lien un}";
        // In a Php document, markup after a closed PHP block is expanded.
        QTest::newRow("php page markup") << "Php" << "<?php echo 1; ?>\np.intro" << "" << "p.intro";
        QTest::newRow("prose") << "Html" << "Voir la table" << "" << "";
        // A word in front of the abbreviation makes the whole line prose.
        QTest::newRow("word then abbreviation") << "Html" << "texte ul>li" << "" << "";
        QTest::newRow("unknown word") << "Html" << "Bonjour" << "" << "";
        QTest::newRow("unknown word in a tag") << "Html" << "<p>Bonjour" << "</p>" << "";
        // Any text after the caret stops the expansion.
        QTest::newRow("text after the caret") << "Html" << "ul>li" << " suite" << "";
        // The rows from here to "script" are refused because the caret is inside an open tag,
        // comment, PHP block or script.
        QTest::newRow("inside a tag") << "Html" << "<a href=\"x\"\n   title" << "" << "";
        QTest::newRow("comment") << "Html" << "<!--\ndiv" << "" << "";
        QTest::newRow("php block") << "Php" << "<?php\n  if" << "" << "";
        QTest::newRow("script") << "Html" << "<script>\nvar" << "" << "";
        // Inside a rule in a style element, CSS abbreviations are expanded, but not where a
        // selector goes.
        QTest::newRow("style rule") << "Html" << "<style>\np {\n  m10" << "" << "m10";
        QTest::newRow("style selector") << "Html" << "<style>\np" << "" << "";
        QTest::newRow("css rule") << "Css" << "p {\n\tm10-20" << "" << "m10-20";
        // A CSS abbreviation may follow a declaration on the same line.
        QTest::newRow("css after a declaration") << "Css" << "p { color: red; m0" << "" << "m0";
        QTest::newRow("css selector") << "Css" << "m10" << "" << "";
        // Once the rule is closed, the caret is back where selectors go.
        QTest::newRow("css after a closed rule") << "Css" << "p { m0; }\nm10" << "" << "";
        QTest::newRow("css comment") << "Css" << "p {\n/* m10" << "" << "";
        // Txt and Script documents never expand on Tab.
        QTest::newRow("text kind") << "Txt" << "ul>li" << "" << "";
        QTest::newRow("script kind") << "Script" << "ul>li" << "" << "";
    }

    void tab()
    {
        QFETCH(QString, kind);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, expected);
        QCOMPARE(tabAbbreviation(kind, before, after), expected);
    }

    // The abbreviation the command takes before the caret.
    void extent_data()
    {
        // Line is the text before the caret. Expected is how much of its end the command takes.
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("css");
        QTest::addColumn<QString>("expected");
        // The abbreviation stops at the space in front of it.
        QTest::newRow("after a word") << "Voir ul>li" << false << "ul>li";
        // Spaces inside braces belong to the abbreviation. The scan stops at the tag's ">".
        QTest::newRow("after a tag, spaces in text") << "<p>ul>li{a > b}" << false << "ul>li{a > b}";
        QTest::newRow("attributes with spaces") << "x a[title=\"a b\"]" << false << "a[title=\"a b\"]";
        // An unclosed brace does not pull the earlier words in, so only "b" is taken.
        QTest::newRow("unbalanced") << "p{a b" << false << "b";
        // The line is 200,001 characters long, and a length of 0 makes right() give an empty
        // string.
        QTest::newRow("longer than any abbreviation") << QString("a>").repeated(100000) + "a" << false << "";
        // Here 199 characters are taken whole.
        QTest::newRow("deep but short") << QString("a>").repeated(99) + "a" << false << QString("a>").repeated(99) + "a";
        QTest::newRow("css") << "  margin: 0; p10" << true << "p10";
        // The trailing "!" is part of a CSS abbreviation.
        QTest::newRow("css important") << "\tm10-20!" << true << "m10-20!";
    }

    void extent()
    {
        QFETCH(QString, line);
        QFETCH(bool, css);
        QFETCH(QString, expected);
        // right() keeps the last n characters of the line, where n is the length the function
        // returns.
        QCOMPARE(line.right(abbreviationLength(line, css ? Syntax::Css : Syntax::Markup)), expected);
    }

    void xhtml_data()
    {
        // Start is the beginning of the document. Either the kind or that start can make it XHTML.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("expected");
        QTest::newRow("xhtml kind") << "Xhtml" << "" << true;
        QTest::newRow("xhtml doctype") << "Html" << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">" << true;
        QTest::newRow("xml declaration") << "Php" << "<?xml version=\"1.0\"?>" << true;
        // An HTML5 doctype alone is not XHTML.
        QTest::newRow("html5") << "Html" << "<!DOCTYPE html>" << false;
    }

    void xhtml()
    {
        QFETCH(QString, kind);
        QFETCH(QString, start);
        QFETCH(bool, expected);
        QCOMPARE(isXhtml(kind, start), expected);
    }
};

TAVREL_TEST_MAIN(TestAbbreviations)
#include "tst_abbreviations.moc"
