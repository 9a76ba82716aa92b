#pragma once
// Abbreviations that expand into markup or CSS, on plain text: a parser and a
// builder, no widget. The tables (implicit tags, void and inline elements,
// default attributes, aliases such as "!", CSS properties and values) are data
// (:/data/abbreviations/).
//
// Markup syntax: child ">", sibling "+", climb "^" (past the root it stays at
// the root), multiplication "*N", groups "( )", id "#", class ".",
// attributes "[a=b c=\"d e\" f]", text "{ }", numbering "$" ("$$" pads to two
// digits, "@-" counts down, "@N" starts at N, "\$" is a dollar). A name left
// out takes the tag its parent implies (li in ul, tr in table, td in tr,
// option in select, span in inline elements, div elsewhere).
//
// The built text uses "\n" line breaks; lines after the first start with
// the base indentation, each nesting level adds one indentation unit.

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrel::abbreviations {

struct Style
{
    QString indent = QStringLiteral("\t"); // one nesting level
    QString baseIndent;                    // the indentation of the line the text goes into
    bool xhtml = false;                    // void elements written "<br />"
    QString lang = QStringLiteral("fr");   // of the page "!" writes
    QString charset = QStringLiteral("UTF-8");
};

struct Expansion
{
    bool ok = false;
    QString text;
    QList<int> stops;  // offsets in text of the empty values and contents, in order
    QString error;     // French, when not ok
};

// The markup an abbreviation stands for.
Expansion expandMarkup(const QString &abbreviation, const Style &style);

// The abbreviation wrapped around lines of text: each line is one item of
// the element multiplied by "*" without a number; without one, all the lines
// go into the innermost last element.
Expansion wrapMarkup(const QString &abbreviation, const QStringList &lines, const Style &style);

// CSS declarations ("m10-20" gives "margin: 10px 20px;"); several joined by "+".
Expansion expandCss(const QString &abbreviation, const Style &style);

// Whether a markup abbreviation is a plain word (no operator, id, class,
// attribute or text) that names no known element or alias: such a word is
// ordinary text, not something to expand on Tab.
bool isPlainUnknownWord(const QString &abbreviation);

// Upper bounds on what one abbreviation may produce and on its nesting.
inline constexpr int maxElements = 100000;
inline constexpr int maxCharacters = 16 * 1024 * 1024;
inline constexpr int maxDepth = 100;

} // namespace tavrel::abbreviations
