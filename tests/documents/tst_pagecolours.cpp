// Pages with embedded server script, calm and readable default colours.

#include "testenv.h"

#include "documents/highlighters.h"
#include "documents/pagelexer.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>

#include <QTest>

using namespace tavrel;

namespace {

struct Styled
{
    QsciScintilla editor;
    QByteArray text;
    Styled(QsciLexer *lexer, const QByteArray &t) : text(t)
    {
        editor.setLexer(lexer);
        editor.setText(QString::fromUtf8(t));
        editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    }
    // The style of the first character of `word` (its n-th occurrence).
    int styleOf(const QByteArray &word, int occurrence = 0)
    {
        qsizetype at = -1;
        for (int i = 0; i <= occurrence; ++i)
            at = text.indexOf(word, at + 1);
        Q_ASSERT(at >= 0);
        return int(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(at)));
    }
};

// Scintilla's hypertext style numbers.
constexpr int kTag = 1, kAttribute = 3, kUnknownAttribute = 4, kHtmlComment = 9, kCdata = 17, kJspComment = 20;
bool inRange(int style, int first, int last) { return style >= first && style <= last; }

} // namespace

class TestPageColours : public QObject
{
    Q_OBJECT

private slots:
    // Markup, server script and comments each get their own style.
    void jspPage()
    {
        Highlighters h;
        Styled s(h.lexerForKind("Jsp"), "<p class=\"a\">l'apostrophe</p>\n<%-- note --%>\n<% int i = 0; // fin\n%>\n<p>apres</p>\n");
        QCOMPARE(s.styleOf("<p"), kTag);
        QCOMPARE(s.styleOf("apostrophe"), 0);         // page text, no band
        QCOMPARE(s.styleOf("<p", 1), kTag);           // the apostrophe opened nothing
        QCOMPARE(s.styleOf("note"), kJspComment);
        QVERIFY(inRange(s.styleOf("int"), 56, 65));   // Java-like server script
        QCOMPARE(s.styleOf("// fin"), 58);            // its line comment
    }

    void aspPage()
    {
        Highlighters h;
        Styled s(h.lexerForKind("Asp"), "<form runat=server/>\n<%\nDim x ' note\n%>\n<!-- html -->\n");
        QCOMPARE(s.styleOf("<form"), kTag);
        QCOMPARE(s.styleOf("runat"), kAttribute);
        QVERIFY(inRange(s.styleOf("Dim"), 81, 87));   // VBScript server script
        QCOMPARE(s.styleOf("' note"), 82);            // its comment
        QCOMPARE(s.styleOf("html"), kHtmlComment);
    }

    // The XML declaration's attributes and xml:lang are known; CDATA is a calm band.
    void xhtmlPage()
    {
        Highlighters h;
        QsciLexer *lexer = h.lexerForKind("Xhtml");
        Styled s(lexer, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xml:lang=\"fr\">\n<script>//<![CDATA[\nvar a;\n//]]></script>\n</html>\n");
        QCOMPARE(s.styleOf("encoding"), kAttribute);
        QCOMPARE(s.styleOf("version"), kAttribute);
        QCOMPARE(s.styleOf("xml:lang"), kAttribute);
        QCOMPARE(s.styleOf("xml:lang", 0), s.styleOf("lang=", 0));
        auto *page = static_cast<QsciLexerHTML *>(h.lexer(Highlighter::Html));
        Styled c(page, "<p><![CDATA[ x ]]></p>\n");
        QCOMPARE(c.styleOf("CDATA"), kCdata);
        QVERIFY(page->eolFill(kCdata));
        QVERIFY(contrastRatio(page->paper(kCdata), page->QsciLexer::defaultPaper()) < 1.2); // a tint, not a block
    }

    // Every text colour of every default scheme reads at 4.5:1 or more, and
    // a background of its own fills to the end of the line.
    void everyStyleIsReadable()
    {
        Highlighters h;
        for (QsciLexer *lexer : h.lexers()) {
            for (int style = 0; style < 128; ++style) {
                if (lexer->description(style).isEmpty())
                    continue;
                const double ratio = contrastRatio(lexer->color(style), lexer->paper(style));
                QVERIFY2(ratio >= 4.5, qPrintable(QString("%1 style %2 (%3): %4").arg(lexer->objectName()).arg(style)
                                                      .arg(lexer->description(style)).arg(ratio)));
                if (lexer->paper(style) != lexer->defaultPaper()) {
                    QVERIFY2(lexer->eolFill(style), qPrintable(QString("%1 style %2").arg(lexer->objectName()).arg(style)));
                    // A tint, not a block.
                    QVERIFY2(lexer->paper(style).hsvSaturationF() <= 0.4,
                             qPrintable(QString("%1 style %2").arg(lexer->objectName()).arg(style)));
                }
            }
        }
    }

    // Reference values of the WCAG formula.
    void contrastFormula_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same") << QColor(0x80, 0x80, 0x80) << QColor(0x80, 0x80, 0x80) << 1.0;
        QTest::newRow("#777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
    }
    void contrastFormula()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
    }
};

TAVREL_TEST_MAIN(TestPageColours)
#include "tst_pagecolours.moc"
