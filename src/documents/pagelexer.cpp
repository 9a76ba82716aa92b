/*
 * Extends the hypertext lexer for the pages and adjusts the colours of any lexer. PageLexer adds
 * words to keyword sets 1 and 2 and passes the server script choice to Scintilla as a property
 * after the base refresh. It also answers the description, colour, paper, font and line-end fill
 * of the overlay's styles: the server comment takes the HTML comment's look, and the CSS range is
 * handed to an embedded QsciLexerCSS after kCssBase is subtracted. calmColours walks a lexer's
 * described styles, softens saturated backgrounds, fills them to the line end and darkens text
 * until contrastRatio reaches 4.5.
 */
#include "documents/pagelexer.h"

#include "documents/styleoverlay.h"

#include <QByteArray>
#include <QColor>

#include <cmath>

namespace tavrel {

PageLexer::PageLexer(ServerScript script, QObject *parent)
    : QsciLexerHTML(parent)
    , m_script(script)
{
}

const char *PageLexer::keywords(int set) const
{
    // Set 1: HTML elements and attributes; set 2: the script of <% %> and <script>.
    if (set == 1) {
        // Built once on the first call and kept for the program's life, so the returned pointer
        // stays valid. The base list comes first and the extra words follow it.
        static const QByteArray html = QByteArray(QsciLexerHTML::keywords(1)) + " encoding runat standalone version xml:lang xmlns";
        return html.constData();
    }
    // Only Java pages get the extra words in set 2; the other scripts fall through to the base set
    // unchanged.
    if (set == 2 && m_script == ServerScript::Java) {
        static const QByteArray java = QByteArray(QsciLexerHTML::keywords(2))
            + " abstract boolean byte char class double extends final float implements import instanceof int"
              " interface long native package private protected public short static super synchronized throw"
              " throws transient void volatile";
        return java.constData();
    }
    return QsciLexerHTML::keywords(set);
}

void PageLexer::refreshProperties()
{
    // The base's properties go out first and the script choice follows. With ServerScript::Default
    // nothing is emitted here.
    QsciLexerHTML::refreshProperties();
    // Scintilla's numbering of the script of ASP sections: 1 JavaScript, 2 VBScript.
    if (m_script == ServerScript::VBScript)
        emit propertyChanged("asp.default.language", "2");
    else if (m_script == ServerScript::Java)
        emit propertyChanged("asp.default.language", "1");
}

namespace {

// The CSS lexer's style of an overlay style, or -1.
int cssStyleOf(int style)
{
    // Maps the overlay's CSS range back to the CSS lexer's own numbering: kCssBase gives 0 and
    // kCssBase + 5 gives 5. Anything outside the range, the server comment included, gives -1.
    return style >= overlay::kCssBase && style <= overlay::kCssLast ? style - overlay::kCssBase : -1;
}

} // namespace

QString PageLexer::description(int style) const
{
    if (style == overlay::kJspComment)
        return QStringLiteral("Server comment");
    // An empty CSS description stays empty rather than becoming a bare prefix, so callers that
    // skip undescribed styles, such as calmColours, skip it too.
    if (const int css = cssStyleOf(style); css >= 0) {
        const QString own = m_css.description(css);
        return own.isEmpty() ? QString() : QStringLiteral("Style element: ") + own;
    }
    return QsciLexerHTML::description(style);
}

QColor PageLexer::defaultColor(int style) const
{
    if (style == overlay::kJspComment)
        return QsciLexerHTML::defaultColor(HTMLComment);
    if (const int css = cssStyleOf(style); css >= 0)
        return m_css.defaultColor(css);
    return QsciLexerHTML::defaultColor(style);
}

QColor PageLexer::defaultPaper(int style) const
{
    // CSS text lies on the page.
    if (style == overlay::kJspComment)
        return QsciLexerHTML::defaultPaper(HTMLComment);
    // CSS styles keep the CSS lexer's text colour and font but take the page's paper.
    if (cssStyleOf(style) >= 0)
        return QsciLexerHTML::defaultPaper(Default);
    return QsciLexerHTML::defaultPaper(style);
}

QFont PageLexer::defaultFont(int style) const
{
    if (style == overlay::kJspComment)
        return QsciLexerHTML::defaultFont(HTMLComment);
    if (const int css = cssStyleOf(style); css >= 0)
        return m_css.defaultFont(css);
    return QsciLexerHTML::defaultFont(style);
}

bool PageLexer::defaultEolFill(int style) const
{
    if (style == overlay::kJspComment || cssStyleOf(style) >= 0)
        return false;
    return QsciLexerHTML::defaultEolFill(style);
}

namespace {

// The WCAG relative luminance. Each 8-bit channel is scaled to 0–1, linearised and weighted, so
// white gives 1 and black gives 0.
double luminance(const QColor &c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 added to both sides keeps the ratio finite for black. Black on white gives 1.05 /
    // 0.05 = 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void calmColours(QsciLexer *lexer)
{
    if (!lexer)
        return;
    const QColor page = lexer->defaultPaper();
    // Every style number from 0 to 255 is tried; those without a description are taken as unused
    // and skipped.
    for (int style = 0; style <= 255; ++style) {
        if (lexer->description(style).isEmpty())
            continue;
        QColor paper = lexer->paper(style);
        // The CDATA tint has a saturation of about 0.12, under the 0.4 threshold, so the mix below
        // leaves it alone. It still gets the line-end fill unless it equals the page.
        if (qobject_cast<QsciLexerHTML *>(lexer) && style == QsciLexerHTML::CDATA) {
            paper = QColor(0xFF, 0xF8, 0xE1);
            lexer->setPaper(paper, style);
        }
        // Embedded regions are a light tint of the page, not a loud block.
        if (paper != page && paper.hsvSaturationF() > 0.4) {
            // Each channel moves four fifths of the way to the page. A paper channel of 0 on a
            // page channel of 255 becomes (0 + 4 × 255) / 5 = 204.
            const auto mix = [](int a, int b) { return (a + 4 * b) / 5; };
            paper = QColor(mix(paper.red(), page.red()), mix(paper.green(), page.green()), mix(paper.blue(), page.blue()));
            lexer->setPaper(paper, style);
        }
        // A band that stops where each line's text stops reads as a patchwork.
        if (paper != page)
            lexer->setEolFill(true, style);
        QColor text = lexer->color(style);
        // Text that already reaches 4.5:1 is kept. Otherwise it is darkened by a factor of 1.15
        // per step, for at most 20 steps.
        for (int step = 0; step < 20 && contrastRatio(text, paper) < 4.5; ++step) {
            const QColor darker = text.darker(115);
            // 8 bits a channel, as the colour files hold them.
            text = QColor(darker.red(), darker.green(), darker.blue());
        }
        // If twenty steps still fall short, black is the last resort.
        if (contrastRatio(text, paper) < 4.5)
            text = Qt::black;
        lexer->setColor(text, style);
    }
}

} // namespace tavrel
