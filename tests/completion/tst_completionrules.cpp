// The typing-aid rules on plain text: completion lists per kind, the closing
// tag typed ">" adds, and partner tags.
#include "testenv.h"

#include "completion/completionrules.h"

using namespace tavrel;
using namespace tavrel::completion;

// Calls the completion rules as plain functions on strings, with no editor: the words offered for
// the text before the caret, what an accepted entry inserts, which closing tag a ">" adds, which
// elements are open, and where a tag's partner is.
class TestCompletionRules : public QObject
{
    Q_OBJECT

private slots:
    // before is the text up to the caret, document the whole text that document words come from;
    // first holds the leading proposals expected, and prefix is how many typed characters an
    // accepted entry replaces.
    void proposals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<int>("prefix");

        const QStringList none;
        QTest::newRow("html <") << "Html" << "<p>Texte <" << "" << QStringList{"a", "abbr", "address", "area"} << 0;
        QTest::newRow("html <ta") << "Html" << "<ta" << "" << QStringList{"table"} << 2;
        QTest::newRow("html <TE case") << "Html" << "<TE" << "" << QStringList{"textarea"} << 2;
        QTest::newRow("xhtml <h") << "Xhtml" << "<h" << "" << QStringList{"h1", "h2", "h3", "h4", "h5", "h6", "head"} << 1;
        QTest::newRow("attributes of img") << "Html" << "<img " << "" << QStringList{"accesskey", "alt", "class"} << 0;
        QTest::newRow("attribute prefix") << "Html" << "<a hr" << "" << QStringList{"href", "hreflang"} << 2;
        // The space inside the quoted value does not end the tag, so the typed "a" still asks for
        // attributes of img.
        QTest::newRow("second attribute") << "Html" << "<img src=\"a b.png\" a" << "" << QStringList{"accesskey", "alt"} << 1;
        QTest::newRow("inside a value") << "Html" << "<a href=\"x " << "" << none << 0;
        QTest::newRow("text content") << "Html" << "<p>deux mots " << "" << none << 0;
        QTest::newRow("text after attributes") << "Html" << "<p class=\"a\">deux mots " << "" << none << 0;
        // A "<" followed by a space is a comparison in text, not the start of a tag.
        QTest::newRow("less than in text") << "Html" << "<p>a < b" << "" << none << 0;
        // b is closed before the caret, so the innermost open element, p, is offered.
        QTest::newRow("closing innermost") << "Html" << "<div><p><b>gras</b> texte </" << "" << QStringList{"p"} << 0;
        QTest::newRow("closing typed prefix") << "Html" << "<ul><li>un</l" << "" << QStringList{"li"} << 1;
        QTest::newRow("closing past void") << "Html" << "<span><br><img src=x></" << "" << QStringList{"span"} << 0;
        QTest::newRow("closing past comment") << "Html" << "<em><!-- <b> --></" << "" << QStringList{"em"} << 0;
        QTest::newRow("in a comment") << "Html" << "<!-- <" << "" << none << 0;
        QTest::newRow("php block words") << "Php" << "<p><?php array_fl" << "" << QStringList{"array_flip"} << 8;
        QTest::newRow("php markup") << "Php" << "<?php echo 1; ?><ti" << "" << QStringList{"title"} << 2;
        QTest::newRow("style region") << "Html" << "<style>p { text-al" << "" << QStringList{"text-align"} << 7;
        // The prefix counts the dot: "history.ba" is 10 characters.
        QTest::newRow("script region") << "Html" << "<script>history.ba" << "" << QStringList{"history.back()"} << 10;
        QTest::newRow("css property") << "Css" << "body {\n  font-s" << "" << QStringList{"font-size", "font-style"} << 6;
        QTest::newRow("css values") << "Css" << "p { color: red; display: " << ""
                                    << QStringList{"block", "contents", "flex", "grid"} << 0;
        QTest::newRow("css value prefix") << "Css" << "p{text-align:ce" << "" << QStringList{"center"} << 2;
        // Outside the braces the caret is at a selector, where no properties are offered.
        QTest::newRow("css selector") << "Css" << "p { color: red }\ndi" << "" << none << 0;
        QTest::newRow("css unknown property") << "Css" << "p { bogus: " << "" << none << 0;
        QTest::newRow("sql words") << "Sql" << "SELECT * FROM t WHERE a BETW" << "" << QStringList{"BETWEEN"} << 4;
        QTest::newRow("javascript words") << "Script" << "var x = document.wr" << "" << QStringList{"document.write(\"\")"} << 11;
        QTest::newRow("document words") << "Script" << "compteur = 0; comp" << "var compteurTotal; compteur = 0; comp"
                                        << QStringList{"compteur", "compteurTotal"} << 4;
        QTest::newRow("text kind") << "Txt" << "<" << "" << none << 0;
    }

    void proposals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, before);
        QFETCH(QString, document);
        QFETCH(QStringList, first);
        QFETCH(int, prefix);
        const Proposal p = proposalsFor(kind, before, document);
        // Only as many leading words as first holds are compared, so longer lists still match; the
        // prefix is compared only on rows that list expected words.
        QCOMPARE(p.words.mid(0, first.size()), first);
        if (!first.isEmpty())
            QCOMPARE(p.prefixLength, prefix);
    }

    void accepted_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("back");
        QTest::newRow("element") << int(Proposal::Element) << "div" << 0;
        QTest::newRow("closing") << int(Proposal::ClosingTag) << "div>" << 0;
        // caretBack 1 leaves the caret before the closing quote of div="", ready for the value.
        QTest::newRow("attribute") << int(Proposal::Attribute) << "div=\"\"" << 1;
        QTest::newRow("property") << int(Proposal::Property) << "div: " << 0;
        QTest::newRow("word") << int(Proposal::Word) << "div" << 0;
    }

    void accepted()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(int, back);
        const Acceptance a = acceptedText(Proposal::Kind(kind), QStringLiteral("div"));
        QCOMPARE(a.text, text);
        QCOMPARE(a.caretBack, back);
    }

    void closing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("closing"); // "" for none

        QTest::newRow("div") << "Html" << "<body><div>" << "" << "</div>";
        // The ">" inside the quoted title does not end the tag, so the a element still gets
        // "</a>".
        QTest::newRow("attributes") << "Html" << "<a href=\"x.html\" title='a > b'>" << "" << "</a>";
        QTest::newRow("case kept") << "Xhtml" << "<TABLE>" << "" << "</TABLE>";
        QTest::newRow("php kind markup") << "Php" << "<?php $a = 1; ?><p>" << "" << "</p>";
        QTest::newRow("br") << "Html" << "<br>" << "" << "";
        QTest::newRow("img") << "Html" << "<img src=\"a.png\">" << "" << "";
        QTest::newRow("input") << "Html" << "<input type=text>" << "" << "";
        QTest::newRow("meta") << "Html" << "<META charset=utf-8>" << "" << "";
        QTest::newRow("self closed") << "Xhtml" << "<div />" << "" << "";
        QTest::newRow("closing tag") << "Html" << "<p>x</p>" << "" << "";
        // In "->" the ">" ends no tag, so nothing is added.
        QTest::newRow("comparison") << "Html" << "<p>a -> b" << "" << "";
        QTest::newRow("comment") << "Html" << "<!-- <p>" << "" << "";
        QTest::newRow("php block") << "Php" << "<?php echo \"<b>" << "" << "";
        QTest::newRow("asp block") << "Asp" << "<% Response.Write(\"<b>" << "" << "";
        QTest::newRow("script region") << "Html" << "<script>var s = '<b>" << "" << "";
        QTest::newRow("style region") << "Html" << "<style>a<b>" << "" << "";
        // Opening a script tag still gets its closing tag, though text already inside a script
        // region does not.
        QTest::newRow("script opened") << "Html" << "<script type=\"text/javascript\">" << "" << "</script>";
        // after begins with "</p>", so the element is already closed and nothing is added.
        QTest::newRow("already closed") << "Html" << "<p>" << "</p>" << "";
        QTest::newRow("css kind") << "Css" << "<p>" << "" << "";
        QTest::newRow("script kind") << "Script" << "<p>" << "" << "";
    }

    void closing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, closing);
        // No closing tag becomes an empty string, to compare with the "" rows.
        QCOMPARE(closingTagFor(kind, before, after).value_or(QString()), closing);
    }

    void voidElements()
    {
        for (const char *name : {"br", "img", "input", "meta", "hr", "link"})
            QVERIFY2(isVoidElement(QLatin1String(name)), name);
        QVERIFY(!isVoidElement(QStringLiteral("div")));
    }

    void openElementsSkipNoise()
    {
        // The closed p, the comment and the PHP block are skipped, leaving four elements open.
        QCOMPARE(openElements(QStringLiteral("<html><body><p>un</p><ul><li><!-- <div> --><?php if ($a<$b) ?>")),
                 QStringList({"html", "body", "ul", "li"}));
        // The closing div also drops the span left open inside it, so nothing stays open.
        QCOMPARE(openElements(QStringLiteral("<div><span></div>")), QStringList());
        QCOMPARE(openElements(QStringLiteral("<script>if (a<b) x();")), QStringList({"script"}));
    }

    void partners_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("partnerStart"); // -1 for none

        // Offsets: outer opening 0-4, inner opening 5-9, x at 10, inner closing 11-16, outer
        // closing 17-22.
        const QString nested = QStringLiteral("<div><div>x</div></div>");
        QTest::newRow("outer opening") << nested << 2 << 17;
        // Position 9 is just after the name "div", still counted as in the tag; its partner is the
        // inner closing at 11.
        QTest::newRow("inner opening end of name") << nested << 9 << 11;
        QTest::newRow("inner closing") << nested << 13 << 5;
        QTest::newRow("outer closing") << nested << 20 << 0;
        QTest::newRow("in text") << nested << 10 << -1;
        QTest::newRow("attribute") << QStringLiteral("<p class=\"a\">x</p>") << 5 << -1;
        QTest::newRow("void") << QStringLiteral("<br><p></p>") << 2 << -1;
        QTest::newRow("unclosed") << QStringLiteral("<p>texte") << 1 << -1;
        QTest::newRow("case") << QStringLiteral("<P>x</p>") << 1 << 4;
        // The "</b>" inside the comment (at 8) is skipped; the partner is the one at 16.
        QTest::newRow("skips comments") << QStringLiteral("<b><!-- </b> --></b>") << 1 << 16;
    }

    void partners()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(int, partnerStart);
        const auto pair = partnerTag(text, position);
        QCOMPARE(pair ? pair->partner.start : -1, partnerStart);
    }

    void repeatedClosingTag_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("expected");
        // The result is the length of the closing tag right after the caret that repeats the one
        // just typed: "</p>" is 4.
        QTest::newRow("same tag") << "<p>fin.</p>" << "</p>\n</body>" << 4;
        QTest::newRow("case differs") << "<P>fin.</P>" << "</p>" << 4;
        // Spaces before ">" are allowed on both sides; "</div  >" is 8 characters.
        QTest::newRow("spaces before >") << "<div>x</div >" << "</div  >" << 8;
        QTest::newRow("other tag next") << "<i>x</i>" << "</b></p>" << 0;
        // "</body>" does not count as "</b>" even though it starts with it.
        QTest::newRow("longer name next") << "<b>x</b>" << "</body>" << 0;
        QTest::newRow("opening tag typed") << "<p>" << "</p>" << 0;
        QTest::newRow("not right after") << "<p>x</p>" << " </p>" << 0;
        QTest::newRow("nothing after") << "<p>x</p>" << "" << 0;
        // The typed tag lacks its ">", so nothing is stepped over yet.
        QTest::newRow("not finished") << "<p>x</p" << "</p>" << 0;
    }

    void repeatedClosingTag()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, expected);
        QCOMPARE(completion::repeatedClosingTag(before, after), expected);
    }

    // A line end before the caret ends the word: the word on the line above
    // is no prefix (at most the attributes of the tag still open are offered).
    void nothingRightAfterALineEnd_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("before");
        QTest::newRow("sql") << "Sql" << "SEL\n";
        QTest::newRow("javascript") << "Script" << "var compteur;\ncom\n";
        QTest::newRow("php") << "Php" << "<?php\n";
        QTest::newRow("element") << "Html" << "<tab\n";
        QTest::newRow("css property") << "Css" << "p { text-al\n";
    }

    void nothingRightAfterALineEnd()
    {
        QFETCH(QString, kind);
        QFETCH(QString, before);
        // The text before the caret doubles as the document.
        QCOMPARE(proposalsFor(kind, before, before).prefixLength, 0);
    }
};

TAVREL_TEST_MAIN(TestCompletionRules)
#include "tst_completionrules.moc"
