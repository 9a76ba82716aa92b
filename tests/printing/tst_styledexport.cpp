// The RTF and HTML exporters: exact output for small styled samples, and the
// runs read from an editor coloured by its highlighter.

#include "exportparsing.h"
#include "testenv.h"

#include "documents/editor.h"
#include "documents/highlighters.h"
#include "printing/styledexport.h"

#include <Qsci/qscilexerhtml.h>

using namespace tavrel;
using exporting::StyledRun;
using exporting::TextStyle;

// Lets QList<StyledRun> serve as a QTest data column in rtf_data and html_data, since
// QTest::addColumn and QFETCH need a declared metatype.
Q_DECLARE_METATYPE(QList<tavrel::exporting::StyledRun>)

namespace {

// A default-constructed style, which the rows treat as no colour, no emphasis and the default
// font, so both exporters write such runs with no group or span.
TextStyle plain()
{
    return {};
}

// Builds a style from a colour and optional flags; an empty family keeps the default font, while
// any other name, such as "Arial" below, adds a font to the output.
TextStyle coloured(const QColor &c, bool bold = false, bool italic = false, bool underline = false,
                   const QString &family = QString())
{
    TextStyle s;
    s.colour = c;
    s.bold = bold;
    s.italic = italic;
    s.underline = underline;
    s.family = family;
    return s;
}

// RTF header shared by every row that uses only the default font, where font 0 is Courier New.
const QByteArray kRtfStart = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                             "{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}}\n";
// Colour table when only black is used: the leading empty entry is RTF's automatic colour, so
// black is \cf1.
const QByteArray kRtfBlackTable = "{\\colortbl;\\red0\\green0\\blue0;}\n";
// Document info and the opening state: \fs counts half-points, so \fs20 is 10 pt, and \cf1 selects
// black, which is why black runs need no \cf of their own.
const QByteArray kRtfInfo = "{\\info{\\title Untitled}}\n\\f0\\fs20\\cf1 ";

// HTML prefix up to the opening pre element, whose inline style sets the default font and black;
// runs in that style are written bare inside it.
const QByteArray kHtmlStart = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n<title>Untitled</title>\n"
                              "</head>\n<body>\n"
                              "<pre style=\"font-family: 'Courier New', monospace; font-size: medium; color: #000000;\">\n";
const QByteArray kHtmlEnd = "</pre>\n</body>\n</html>\n";

// Mixed HTML and PHP with an ampersand, braces, two backslashes (the C++ literal doubles each one)
// and a non-ASCII word, so one document exercises the highlighter and the escaping of both
// formats.
const QString kPhp = QStringLiteral("<html>\n<?php echo \"a & {b}\\\\\"; ?>\n<p class=\"x\">été</p>\n</html>\n");

} // namespace

class TestStyledExport : public QObject
{
    Q_OBJECT

private slots:
    void rtf_data()
    {
        QTest::addColumn<QList<StyledRun>>("runs");
        QTest::addColumn<QByteArray>("expected");

        // Each expected RTF ends with the text, then the document's closing brace and a newline.
        QTest::newRow("texte simple") << QList<StyledRun>{{"abc", plain()}}
                                      << kRtfStart + kRtfBlackTable + kRtfInfo + "abc}\n";
        // Braces and backslashes are RTF syntax, so each one gets a leading backslash.
        QTest::newRow("accolades et barres") << QList<StyledRun>{{"a{b}\\c", plain()}}
                                             << kRtfStart + kRtfBlackTable + kRtfInfo + "a\\{b\\}\\\\c}\n";
        QTest::newRow("hors ASCII") << QList<StyledRun>{{QString::fromUtf8("é€😀"), plain()}}
                                    << kRtfStart + kRtfBlackTable + kRtfInfo
                                           + "\\u233?\\u8364?\\u-10179?\\u-8704?}\n";
        // CRLF, LF and CR each become one \par plus a newline, so all three line-ending styles
        // give the same output; the space after \tab ends the control word and is not part of the
        // text.
        QTest::newRow("lignes et tabulation") << QList<StyledRun>{{"a\r\nb\nc\rd\te", plain()}}
                                              << kRtfStart + kRtfBlackTable + kRtfInfo
                                                     + "a\\par\nb\\par\nc\\par\nd\\tab e}\n";
        // Colours enter the table in order of first use: red becomes \cf2 and blue \cf3, and the
        // later red run reuses \cf2; each styled run is a braced group, so its state ends with the
        // group, while the plain run stays bare.
        QTest::newRow("couleurs et styles")
            << QList<StyledRun>{{"<b>", coloured(Qt::red, true)},
                                {"x ", plain()},
                                {"y", coloured(Qt::blue, false, true, true)},
                                {"z", coloured(Qt::red)}}
            << kRtfStart + "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n"
                   + kRtfInfo + "{\\cf2\\b <b>}x {\\cf3\\i\\ul y}{\\cf2 z}}\n";
        // Black bold needs only \b because black is already \cf1; the two spaces are the delimiter
        // after \b followed by the run's own leading space.
        QTest::newRow("noir en gras") << QList<StyledRun>{{" k", coloured(Qt::black, true)}}
                                      << kRtfStart + kRtfBlackTable + kRtfInfo + "{\\b  k}}\n";
        // A non-default family is appended to the font table as \f1 with \fnil and is selected
        // inside the run's group.
        QTest::newRow("autre police")
            << QList<StyledRun>{{"f", coloured(Qt::black, false, false, false, "Arial")}}
            << "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
               "{\\fonttbl{\\f0\\fmodern\\fcharset0 Courier New;}{\\f1\\fnil\\fcharset0 Arial;}}\n"
                   + kRtfBlackTable + kRtfInfo + "{\\f1 f}}\n";
        // No runs still give a whole document: header, tables, info and the closing brace.
        QTest::newRow("vide") << QList<StyledRun>{} << kRtfStart + kRtfBlackTable + kRtfInfo + "}\n";
    }
    void rtf()
    {
        QFETCH(QList<StyledRun>, runs);
        QFETCH(QByteArray, expected);
        // The comparison is byte for byte, so any change in spacing, order or escaping fails the
        // row.
        QCOMPARE(exporting::toRtf(runs), expected);
    }

    void html_data()
    {
        QTest::addColumn<QList<StyledRun>>("runs");
        QTest::addColumn<QByteArray>("expected");

        // All five characters are escaped: <, > and & as named entities, the double quote as
        // &quot; and the apostrophe as &#39;.
        QTest::newRow("echappements") << QList<StyledRun>{{"a<b>&\"c'", plain()}}
                                      << kHtmlStart + "a&lt;b&gt;&amp;&quot;c&#39;" + kHtmlEnd;
        // The output is UTF-8 and non-ASCII text stays literal, so the expected bytes are the
        // UTF-8 encoding of the input, with no entities.
        QTest::newRow("UTF-8") << QList<StyledRun>{{QString::fromUtf8("é€"), plain()}}
                               << kHtmlStart + QByteArray("\xc3\xa9\xe2\x82\xac") + kHtmlEnd;
        // Inside pre, newlines and tabs pass through unchanged, a leading newline included.
        QTest::newRow("lignes") << QList<StyledRun>{{"\na\n\tb", plain()}} << kHtmlStart + "\na\n\tb" + kHtmlEnd;
        // A styled run becomes a span with one declaration per property, and the plain run between
        // the two gets no span.
        QTest::newRow("couleurs et styles")
            << QList<StyledRun>{{"<b>", coloured(Qt::red, true)}, {"x", plain()}, {"y", coloured(Qt::blue, false, true, true)}}
            << kHtmlStart
                   + "<span style=\"color: #ff0000; font-weight: bold;\">&lt;b&gt;</span>x"
                     "<span style=\"color: #0000ff; font-style: italic; text-decoration: underline;\">y</span>"
                   + kHtmlEnd;
        // Unlike RTF, a black run with another family still states its colour in the span, and the
        // family name is quoted.
        QTest::newRow("autre police") << QList<StyledRun>{{"f", coloured(Qt::black, false, false, false, "Arial")}}
                                      << kHtmlStart + "<span style=\"color: #000000; font-family: 'Arial';\">f</span>"
                                             + kHtmlEnd;
    }
    void html()
    {
        QFETCH(QList<StyledRun>, runs);
        QFETCH(QByteArray, expected);
        QCOMPARE(exporting::toHtml(runs), expected);
    }

    // Colours kPhp with the PHP highlighter, collects the styled runs, and checks that the text
    // survives and the lexer's colours reach both outputs.
    void phpDocumentKeepsItsColoursAndText()
    {
        Highlighters highlighters;
        Editor editor;
        editor.setLexer(highlighters.lexer(Highlighter::Php));
        editor.setText(kPhp);
        // The modified flag is cleared so the later check can show that reading the styles leaves
        // the document unmodified.
        editor.setModified(false);
        QsciLexer *lexer = editor.lexer();

        const QList<StyledRun> runs = exporting::styledRuns(&editor);
        QString joined;
        for (const StyledRun &r : runs)
            joined += r.text;
        // Joining the runs in order must give back the exact text, with no character dropped or
        // repeated.
        QCOMPARE(joined, kPhp);
        QCOMPARE(editor.text(), kPhp);
        QVERIFY(!editor.isModified());

        const QColor keyword = lexer->color(QsciLexerHTML::PHPKeyword);
        const QColor tag = lexer->color(QsciLexerHTML::Tag);
        const QColor phpString = lexer->color(QsciLexerHTML::PHPDoubleQuotedString);
        // The colours must differ, or the checks below could not tell a keyword span from a tag
        // span.
        QVERIFY(keyword != tag);

        const test::RtfContent rtf = test::parseRtf(exporting::toRtf(runs));
        QCOMPARE(rtf.text, kPhp);
        QCOMPARE(rtf.title, QStringLiteral("Untitled"));
        QCOMPARE(rtf.fonts, QStringList{QStringLiteral("Courier New")});
        // The first parsed colour is black, the default that uncoloured runs fall back to.
        QCOMPARE(rtf.colours.value(0), QColor(Qt::black));
        // QColor(QRgb) ignores alpha, so each lexer colour is compared as the opaque RGB value an
        // RTF table can hold; the failure message names the missing colour.
        for (const QColor &c : {keyword, tag, phpString})
            QVERIFY2(rtf.colours.contains(QColor(c.rgb())), qPrintable(c.name()));

        const QByteArray html = exporting::toHtml(runs);
        QCOMPARE(test::htmlPreText(html), kPhp);
        const QList<test::HtmlSpan> spans = test::htmlSpans(html);
        // Returns the colour of the first span whose text is exactly the given string, or an empty
        // string when none matches, which then fails the comparison with a colour name.
        const auto colourOf = [&spans](const QString &text) {
            for (const test::HtmlSpan &s : spans)
                if (s.text == text)
                    return s.colour;
            return QString();
        };
        // QColor::name() gives the #rrggbb form, which is the form the span styles use.
        QCOMPARE(colourOf(QStringLiteral("echo")), keyword.name());
        // The whole double-quoted PHP string, quotes and both backslashes included, is expected as
        // a single span.
        QCOMPARE(colourOf(QStringLiteral("\"a & {b}\\\\\"")), phpString.name());
        QCOMPARE(colourOf(QStringLiteral("<html>")), tag.name());
    }

    // An editor with no lexer set must give its text back as one unstyled run.
    void plainDocumentIsUncoloured()
    {
        Editor editor;
        const QString text = QStringLiteral("<b>pas de couleur</b>\nfin");
        editor.setText(text);
        const QList<StyledRun> runs = exporting::styledRuns(&editor);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().text, text);
        // The HTML tag in the text is only text here, because no highlighter runs.
        QVERIFY(runs.first().style.isPlain());

        const test::RtfContent rtf = test::parseRtf(exporting::toRtf(runs));
        QCOMPARE(rtf.text, text);
        // Only black is in the table, so the whole text uses the default colour.
        QCOMPARE(rtf.colours, QList<QColor>{QColor(Qt::black)});
        QCOMPARE(rtf.colourUses, QList<int>{1});
        const QByteArray html = exporting::toHtml(runs);
        // With no span at all, the text is written bare inside pre.
        QVERIFY(!html.contains("<span"));
        QCOMPARE(test::htmlPreText(html), text);
    }
};

TAVREL_TEST_MAIN(TestStyledExport)
#include "tst_styledexport.moc"
