/*
 * Creates one lexer per highlighter except None at construction. The lexers are children of this
 * object and are found again through a hash. createLexer maps each Highlighter value to a lexer
 * class, then gives it the monospace editor font and calmed colours; applyFont and setFontSize
 * reapply the font later. Html and Php share the page lexer with its default server script, while
 * Asp and Jsp use it with VBScript and Java.
 */
#include "documents/highlighters.h"

#include "documents/pagelexer.h"
#include "documents/sqllexer.h"
#include "documents/vbslexer.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qsciscintillabase.h>

#include <QFont>

#include <utility>

namespace tavrel {

Highlighters::Highlighters(QObject *parent)
    : QObject(parent)
{
    // Twelve entries, one per highlighter except None, which has no lexer. The object names let
    // each lexer be found by name.
    const std::pair<Highlighter, const char *> names[] = {
        {Highlighter::Html, "Hhtml"}, {Highlighter::Php, "Hphp"}, {Highlighter::Perl, "Hperl"},
        {Highlighter::Vbs, "Hvbs"},   {Highlighter::Java, "Hjava"}, {Highlighter::Js, "Hjs"},
        {Highlighter::Css, "Hcss"},   {Highlighter::Xml, "Hxml"},   {Highlighter::Sql, "Hsql"},
        {Highlighter::Cpp, "Hcpp"},   {Highlighter::Asp, "Hasp"},   {Highlighter::Jsp, "Hjsp"},
    };
    for (const auto &[which, name] : names) {
        // Passing this as parent means destroying Highlighters also destroys the lexers.
        QsciLexer *lexer = createLexer(which, this);
        lexer->setObjectName(QLatin1String(name));
        m_lexers.insert(which, lexer);
    }
}

QsciLexer *Highlighters::createLexer(Highlighter which, QObject *parent)
{
    QsciLexer *lexer = nullptr;
    switch (which) {
    case Highlighter::Html:
    // Scintilla's hypertext lexer colours the code between <? and ?>, the
    // PHP of a page; the markup around it keeps its HTML colours.
    case Highlighter::Php: lexer = new PageLexer(PageLexer::ServerScript::Default, parent); break;
    case Highlighter::Asp: lexer = new PageLexer(PageLexer::ServerScript::VBScript, parent); break;
    case Highlighter::Jsp: lexer = new PageLexer(PageLexer::ServerScript::Java, parent); break;
    case Highlighter::Perl: lexer = new QsciLexerPerl(parent); break;
    case Highlighter::Vbs: lexer = new VbsLexer(parent); break;
    case Highlighter::Java: lexer = new QsciLexerJava(parent); break;
    case Highlighter::Js: {
        // Template literals (`…${x}…`) are strings as a whole.
        auto *js = new QsciLexerJavaScript(parent);
        js->setHighlightBackQuotedStrings(true);
        lexer = js;
        break;
    }
    case Highlighter::Css: lexer = new QsciLexerCSS(parent); break;
    case Highlighter::Xml: lexer = new QsciLexerXML(parent); break;
    case Highlighter::Sql: lexer = new SqlLexer(parent); break;
    case Highlighter::Cpp: lexer = new QsciLexerCPP(parent); break;
    // Returns early, so the font and colour setup below is never run on a null lexer.
    case Highlighter::None: return nullptr;
    }
    applyFont(lexer, kDefaultFontSize);
    calmColours(lexer);
    return lexer;
}

QsciLexer *Highlighters::lexer(Highlighter which) const
{
    // A missing key, as for None, yields nullptr.
    return m_lexers.value(which, nullptr);
}

QList<QsciLexer *> Highlighters::lexers() const
{
    QList<QsciLexer *> list;
    // Lists the same twelve highlighters as the constructor in a fixed order, so callers always
    // walk the lexers in the same sequence.
    for (Highlighter h : {Highlighter::Html, Highlighter::Php, Highlighter::Perl, Highlighter::Vbs, Highlighter::Java,
                          Highlighter::Js, Highlighter::Css, Highlighter::Xml, Highlighter::Sql, Highlighter::Cpp,
                          Highlighter::Asp, Highlighter::Jsp})
        list.append(lexer(h));
    return list;
}

void Highlighters::setFontSize(int pointSize)
{
    // The same guard as applyFont, checked here so the loop is skipped entirely.
    if (pointSize < 1)
        return;
    for (QsciLexer *l : lexers())
        applyFont(l, pointSize);
}

void Highlighters::applyFont(QsciLexer *lexer, int pointSize)
{
    if (!lexer || pointSize < 1)
        return;
    // Works on a copy of each style's own font, so bold, italic and underline are kept. Only the
    // family, style hint, pitch and size change.
    const auto adjust = [pointSize](QFont f) {
        f.setFamily(kFontFamily);
        f.setStyleHint(QFont::TypeWriter);
        f.setFixedPitch(true);
        f.setPointSize(pointSize);
        return f;
    };
    lexer->setDefaultFont(adjust(lexer->defaultFont()));
    // Some lexers give comments a proportional font; the editor stays monospace.
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style)
        if (!lexer->description(style).isEmpty())
            lexer->setFont(adjust(lexer->font(style)), style);
}

} // namespace tavrel
