// Colouring of what the lexers leave plain: server comments <%-- --%> as a
// whole, the CSS of style elements in the CSS colours, SQL bind variables;
// with the colours of the user's colour files, also while the text is edited.

#include "testenv.h"

#include "documents/colourschemes.h"
#include "documents/editor.h"
#include "documents/highlighters.h"
#include "documents/styleoverlay.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QDir>

using namespace tavrel;

namespace {

using Sci = QsciScintillaBase;

// One distinct colour per attribute the tests look for.
const QColor kHtmlComment(0x12, 0x34, 0x56);
const QColor kCssKey(0x21, 0x43, 0x65);
const QColor kCssNumber(0x31, 0x53, 0x75);
const QColor kCssIdentifier(0x41, 0x63, 0x05);
const QColor kCssComment(0x51, 0x03, 0x15);
const QColor kSqlVariable(0x61, 0x13, 0x25);

// Builds one colour-file section with CRLF line ends: only the name and the Foreground value
// change between sections, while Background and Style are the same in every section the tests
// write, so a test can only tell classes apart by their text colour.
QByteArray section(const char *name, const QColor &foreground)
{
    return QByteArray("[") + name + "]\r\nForeground=" + QByteArray::number(colourValue(foreground))
           + "\r\nBackground=536870911\r\nStyle=0\r\n";
}

// Runs once from initTestCase, before any test calls loadColours. The Html file sets only Comment,
// the Css file four attributes, and the Sql file Variable, so each class in checkClass maps to one
// attribute of one file. A failed write records a failure and returns from this helper early.
void writeColourFiles()
{
    QDir().mkpath(colourFolder());
    const QString folder = colourFolder() + QLatin1Char('/');
    QVERIFY(test::writeFile(folder + "Html.ctv", section("Comment", kHtmlComment)));
    QVERIFY(test::writeFile(folder + "Css.ctv", section("Key", kCssKey) + section("Number", kCssNumber)
                                                    + section("Identifier", kCssIdentifier)
                                                    + section("Comment", kCssComment)));
    QVERIFY(test::writeFile(folder + "Sql.ctv", section("Variable", kSqlVariable)));
}

// Scintilla answers with the style byte as a signed char.
int styleAt(QsciScintilla &editor, long position)
{
    // The mask turns a negative answer back into the style number, so a reply of -2 becomes 254
    // and styles above 127 compare correctly with overlay and lexer styles.
    return int(editor.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position)) & 0xFF);
}

// SCI_STYLEGETFORE packs the colour with red in the low byte. For example 0x563412 gives red 0x12,
// green 0x34 and blue 0x56, which is kHtmlComment.
QColor foregroundAt(QsciScintilla &editor, long position)
{
    const int style = styleAt(editor, position);
    const long bgr = editor.SendScintilla(Sci::SCI_STYLEGETFORE, static_cast<unsigned long>(style));
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Each search starts one byte after the previous hit, so occurrence 0 is the first match from the
// start and overlapping matches count. With asserts compiled out, a missing word returns -1.
long positionOf(const QByteArray &text, const QByteArray &word, int occurrence = 0)
{
    qsizetype at = -1;
    for (int i = 0; i <= occurrence; ++i)
        at = text.indexOf(word, at + 1);
    Q_ASSERT(at >= 0);
    return long(at);
}

// The style Scintilla's lexer alone gives, in an editor without the overlay.
int lexerStyleAt(QsciLexer *lexer, const QByteArray &text, long position)
{
    // A fresh editor, so the style comes from the lexer alone, with nothing left from the editor
    // under test.
    QsciScintilla bare;
    bare.setLexer(lexer);
    bare.setText(QString::fromUtf8(text));
    bare.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    const int style = styleAt(bare, position);
    // The lexer belongs to the Highlighters and is still set on the editor under test, so it is
    // detached before this local editor is destroyed.
    bare.setLexer(nullptr);
    return style;
}

// Checks the class of the text at `word`: a colour of the colour files, or
// "untouched" (the lexer's own style).
void checkClass(Editor &editor, QsciLexer *lexer, const QByteArray &text, const QByteArray &word, int occurrence,
                const QString &expected)
{
    const long at = positionOf(text, word, occurrence);
    const QString where = QString::fromUtf8(word) + " in " + QString::fromUtf8(text);
    // "untouched" compares style numbers, not colours, so it also catches an overlay style that
    // happens to share the lexer's colour.
    if (expected == "untouched") {
        QVERIFY2(styleAt(editor, at) == lexerStyleAt(lexer, text, at), qPrintable(where));
        return;
    }
    const QHash<QString, QColor> colours = {{"comment", kHtmlComment},       {"css property", kCssKey},
                                            {"css value", kCssNumber},       {"css selector", kCssIdentifier},
                                            {"css comment", kCssComment},    {"sql variable", kSqlVariable}};
    // An unknown class name fails here with its own name as the message, instead of being compared
    // with an empty QColor.
    QVERIFY2(colours.contains(expected), qPrintable(expected));
    // Comparing #rrggbb names checks that the colour read from the colour file reached the style
    // at that position, whatever style number the overlay chose.
    QCOMPARE(foregroundAt(editor, at).name(), colours.value(expected).name());
}

QByteArray documentText(Editor &editor)
{
    // Tests read the text again after each edit, so positionOf finds words where they are now, not
    // where they were before the insertion.
    return editor.textBytes();
}

void repaint(Editor &editor)
{
    // repaint() paints at once, so any styling done during the paint is finished when checkClass
    // runs next.
    editor.viewport()->repaint();
}

} // namespace

class TestStyleOverlay : public QObject
{
    Q_OBJECT

private slots:
    // Every test below needs the colour files on disk before it calls loadColours.
    void initTestCase() { writeColourFiles(); }

    void classes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QString>("expected");

        // The comment holds a scriptlet with its own %>, so the overlay must run to --%> and not
        // stop at the inner %>. "cache" follows that inner %> and must still be comment.
        const QByteArray jsp = "<p>a</p>\n<%-- note\n<% int i = 0; %>\n<p>cache</p> --%>\n<p>vu</p>\n";
        QTest::newRow("jsp opening") << "Jsp" << jsp << QByteArray("<%--") << 0 << "comment";
        QTest::newRow("jsp first line") << "Jsp" << jsp << QByteArray("note") << 0 << "comment";
        QTest::newRow("jsp scriptlet inside") << "Jsp" << jsp << QByteArray("int") << 0 << "comment";
        QTest::newRow("jsp after inner %>") << "Jsp" << jsp << QByteArray("cache") << 0 << "comment";
        QTest::newRow("jsp closing") << "Jsp" << jsp << QByteArray("--%>") << 0 << "comment";
        QTest::newRow("jsp after") << "Jsp" << jsp << QByteArray("vu") << 0 << "untouched";
        QTest::newRow("jsp before") << "Jsp" << jsp << QByteArray("<p>") << 0 << "untouched";
        // The same rule for ASP.NET: the %> between "a" and "b" must not end the comment.
        QTest::newRow("asp.net comment") << "Asp" << QByteArray("<%-- a %> b --%>\n<p>c</p>\n") << QByteArray("b")
                                         << 0 << "comment";

        // The page has both a style element and a style attribute. The first "color" is in the
        // element and gets CSS colours, while "color:blue" sits in the attribute and keeps the
        // lexer's style.
        const QByteArray page = "<html><head>\n<style type=\"text/css\">\n/* note */\n"
                                "body, p.x { color: red; margin: 0 auto !important; }\n"
                                "#id > a:hover {\n  font-size: 12px\n}\n</style>\n"
                                "</head><body><p style=\"color:blue\">texte</p>\n</body></html>\n";
        QTest::newRow("css comment") << "Html" << page << QByteArray("note") << 0 << "css comment";
        QTest::newRow("css selector") << "Html" << page << QByteArray("body,") << 0 << "css selector";
        QTest::newRow("css property") << "Html" << page << QByteArray("color") << 0 << "css property";
        QTest::newRow("css value") << "Html" << page << QByteArray("red") << 0 << "css value";
        QTest::newRow("css second property") << "Html" << page << QByteArray("margin") << 0 << "css property";
        QTest::newRow("css second value") << "Html" << page << QByteArray("auto") << 0 << "css value";
        QTest::newRow("css property on its own line") << "Html" << page << QByteArray("font-size") << 0
                                                      << "css property";
        QTest::newRow("css value on its own line") << "Html" << page << QByteArray("12px") << 0 << "css value";
        QTest::newRow("style tag attribute") << "Html" << page << QByteArray("type") << 0 << "untouched";
        QTest::newRow("closing style tag") << "Html" << page << QByteArray("</style") << 0 << "untouched";
        QTest::newRow("style attribute") << "Html" << page << QByteArray("color:blue") << 0 << "untouched";
        QTest::newRow("text after") << "Html" << page << QByteArray("texte") << 0 << "untouched";
        QTest::newRow("body tag after") << "Html" << page << QByteArray("<body") << 0 << "untouched";

        // PHP inside CSS keeps its own style, and CSS colouring resumes after ?> ("margin").
        const QByteArray php = "<style>\np { color: <?php echo $c; ?>; margin: 0 }\n</style>\n<p>x</p>\n";
        QTest::newRow("php in css") << "Php" << php << QByteArray("echo") << 0 << "untouched";
        QTest::newRow("css property before php") << "Php" << php << QByteArray("color") << 0 << "css property";
        QTest::newRow("css property after php") << "Php" << php << QByteArray("margin") << 0 << "css property";
        // A server comment inside a style element is still coloured as a comment.
        QTest::newRow("jsp comment in css") << "Jsp" << QByteArray("<style>\na { <%-- x --%> color: red }\n</style>\n")
                                            << QByteArray("x") << 0 << "comment";

        // Bind variables (@nom, :nom, $1, @@ROWCOUNT) are coloured. Look-alikes inside the string
        // 'x @non :non', the cast ::int, the word x:y and the -- comment are not. The first "nom"
        // lies inside "@nom", and the first "int" inside "::int".
        const QByteArray sql = "SELECT * FROM t WHERE a = @nom AND b = :nom AND c = $1 AND d = 'x @non :non'\n"
                               "AND e::int = @@ROWCOUNT AND f = x:y; -- @com\n";
        QTest::newRow("@name") << "Sql" << sql << QByteArray("@nom") << 0 << "sql variable";
        QTest::newRow("@name's name") << "Sql" << sql << QByteArray("nom") << 0 << "sql variable";
        QTest::newRow(":name") << "Sql" << sql << QByteArray(":nom") << 0 << "sql variable";
        QTest::newRow("$1") << "Sql" << sql << QByteArray("$1") << 0 << "sql variable";
        QTest::newRow("@@server") << "Sql" << sql << QByteArray("@@ROWCOUNT") << 0 << "sql variable";
        QTest::newRow("in a string") << "Sql" << sql << QByteArray("@non") << 0 << "untouched";
        QTest::newRow(":in a string") << "Sql" << sql << QByteArray(":non") << 0 << "untouched";
        QTest::newRow("cast") << "Sql" << sql << QByteArray("::int") << 0 << "untouched";
        QTest::newRow("cast type") << "Sql" << sql << QByteArray("int") << 0 << "untouched";
        QTest::newRow("colon inside a word") << "Sql" << sql << QByteArray(":y") << 0 << "untouched";
        QTest::newRow("in a comment") << "Sql" << sql << QByteArray("@com") << 0 << "untouched";
        QTest::newRow("keyword") << "Sql" << sql << QByteArray("SELECT") << 0 << "untouched";
    }

    void classes()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, word);
        QFETCH(int, occurrence);
        QFETCH(QString, expected);
        Highlighters highlighters;
        // Every test requires loadColours to return an empty result before its checks mean
        // anything.
        QVERIFY(loadColours(highlighters).isEmpty());
        Editor editor;
        editor.setLexer(highlighters.lexerForKind(kind));
        editor.loadText(text, TextFormat{});
        // The first check styles the whole text without showing the editor. The second lets a
        // paint do the styling.
        editor.colourise();
        checkClass(editor, highlighters.lexerForKind(kind), text, word, occurrence, expected);
        // The same through a paint, the way a user sees it.
        Editor shown;
        shown.setLexer(highlighters.lexerForKind(kind));
        shown.loadText(text, TextFormat{});
        shown.resize(600, 400);
        shown.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        repaint(shown);
        checkClass(shown, highlighters.lexerForKind(kind), text, word, occurrence, expected);
    }

    // Typing opens a comment over the following lines, closes it, removes it.
    void editsOpenAndCloseAComment()
    {
        Highlighters highlighters;
        QVERIFY(loadColours(highlighters).isEmpty());
        QsciLexer *lexer = highlighters.lexerForKind("Jsp");
        Editor editor;
        editor.setLexer(lexer);
        editor.loadText("<p>un</p>\n<p>deux</p>\n<p>trois</p>\n<p>quatre</p>\n", TextFormat{});
        editor.resize(600, 400);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        repaint(editor);
        QByteArray text = documentText(editor);
        checkClass(editor, lexer, text, "trois", 0, "untouched");

        // "<%--" with no closing tag turns every following line into comment, while the line
        // before it stays untouched.
        editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(positionOf(text, "<p>deux")), "<%--");
        repaint(editor);
        text = documentText(editor);
        checkClass(editor, lexer, text, "un", 0, "untouched");
        checkClass(editor, lexer, text, "deux", 0, "comment");
        checkClass(editor, lexer, text, "trois", 0, "comment");
        checkClass(editor, lexer, text, "quatre", 0, "comment");

        // Inserted just before the newline that ends the "trois" line, so the comment ends there
        // and "quatre" goes back to the lexer's style.
        editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(positionOf(text, "\n<p>quatre")), "--%>");
        repaint(editor);
        text = documentText(editor);
        checkClass(editor, lexer, text, "trois", 0, "comment");
        checkClass(editor, lexer, text, "--%>", 0, "comment");
        checkClass(editor, lexer, text, "quatre", 0, "untouched");

        // Removes the four bytes of "<%--". The "--%>" left behind opens nothing, so the lines in
        // between become untouched again.
        editor.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(positionOf(text, "<%--")), 4L);
        repaint(editor);
        text = documentText(editor);
        checkClass(editor, lexer, text, "deux", 0, "untouched");
        checkClass(editor, lexer, text, "trois", 0, "untouched");
    }

    // Typing a style element's tags turns the text between them into CSS.
    void editsOpenAStyleElement()
    {
        Highlighters highlighters;
        QVERIFY(loadColours(highlighters).isEmpty());
        QsciLexer *lexer = highlighters.lexerForKind("Html");
        Editor editor;
        editor.setLexer(lexer);
        editor.loadText("<p>a</p>\np { color: red }\n<p>b</p>\n", TextFormat{});
        editor.resize(600, 400);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        repaint(editor);
        QByteArray text = documentText(editor);
        checkClass(editor, lexer, text, "color", 0, "untouched");

        // The opening tag alone, with no closing tag, already makes the following text CSS.
        editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(positionOf(text, "p {")), "<style>\n");
        repaint(editor);
        text = documentText(editor);
        checkClass(editor, lexer, text, "color", 0, "css property");
        checkClass(editor, lexer, text, "red", 0, "css value");

        // After the closing tag, "<p>b" and its text are HTML again, while "color" stays CSS.
        editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(positionOf(text, "<p>b")), "</style>\n");
        repaint(editor);
        text = documentText(editor);
        checkClass(editor, lexer, text, "color", 0, "css property");
        checkClass(editor, lexer, text, "<p>b", 0, "untouched");
        checkClass(editor, lexer, text, "b</p>", 0, "untouched");

        // Eight bytes is "<style>\n", the exact text inserted above. With the opening tag gone,
        // the lone "</style>" no longer makes "color" CSS.
        editor.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(positionOf(text, "<style>")), 8L);
        repaint(editor);
        text = documentText(editor);
        checkClass(editor, lexer, text, "color", 0, "untouched");
    }

    // Styles the lexer reads back when it resumes (the line ends) keep its
    // own styles, and every overlay style is one it never gives.
    void lineEndsKeepTheLexerStyles()
    {
        // No colour files are loaded here, so the check looks at style numbers only.
        Highlighters highlighters;
        QsciLexer *lexer = highlighters.lexerForKind("Jsp");
        const QByteArray text = "<%-- a\nb\n--%>\n<style>\np {\n color: red\n}\n</style>\n";
        Editor editor;
        editor.setLexer(lexer);
        editor.loadText(text, TextFormat{});
        editor.colourise();
        // Each newline byte must keep a style the overlay does not use.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const int style = styleAt(editor, long(i));
            if (text[i] == '\n')
                QVERIFY2(!overlay::isOverlayStyle(style), qPrintable(QString::number(i)));
            // Any style the overlay gives must have a description from this lexer.
            if (overlay::isOverlayStyle(style))
                QVERIFY(!lexer->description(style).isEmpty());
        }
    }
};

TAVREL_TEST_MAIN(TestStyleOverlay)
#include "tst_styleoverlay.moc"
