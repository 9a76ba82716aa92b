#pragma once
// Scintilla's hypertext lexer for the pages: HTML with embedded script. The
// server sections (<% %>) of ASP pages are VBScript, those of JSP pages
// Java-like script; `<%-- --%>` is a comment. The attributes of the XML
// declaration, `xml:lang` and ASP.NET's `runat` are known attributes.
// The styles the editor's overlay adds (documents/styleoverlay.h) are
// described here: the whole `<%-- --%>` comment, and the CSS of style
// elements in the CSS lexer's styles, with its default colours.

#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>

namespace tavrel {

class PageLexer : public QsciLexerHTML
{
    Q_OBJECT
public:
    enum class ServerScript { Default, VBScript, Java };
    explicit PageLexer(ServerScript script, QObject *parent = nullptr);

    const char *keywords(int set) const override;
    void refreshProperties() override;

    using QsciLexerHTML::defaultColor;
    using QsciLexerHTML::defaultFont;
    using QsciLexerHTML::defaultPaper;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    bool defaultEolFill(int style) const override;

private:
    ServerScript m_script;
    QsciLexerCSS m_css; // the CSS defaults
};

// The default colours of a lexer, made calm and readable: a background other
// than the page's fills to the end of the line, the CDATA band is a light
// tint, and every text colour reaches a contrast of 4.5:1 (WCAG AA) against
// its background. The colour schemes loaded afterwards start from these.
void calmColours(QsciLexer *lexer);
// WCAG contrast ratio of two colours (1 to 21).
double contrastRatio(const QColor &a, const QColor &b);

} // namespace tavrel
