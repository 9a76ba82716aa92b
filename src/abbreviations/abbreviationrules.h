#pragma once
// Where an abbreviation may be expanded, decided on plain text: which syntax
// applies at the caret (markup, CSS in a style sheet or a <style> block,
// nothing in scripts, server blocks, comments or inside a tag), which text
// before the caret is the abbreviation, and whether Tab should expand it.

#include <QString>

namespace tavrel::abbreviations {

enum class Syntax { None, Markup, Css };

// The syntax of documents of that kind ("Html", "Css"…), before looking at the caret.
Syntax syntaxOfKind(const QString &kind);

// The syntax at the end of `before` (the document's text up to the caret).
Syntax syntaxAt(const QString &kind, const QString &before);

// Whether void elements are closed "<br />": XHTML documents, by kind or by doctype.
bool isXhtml(const QString &kind, const QString &documentStart);

// How many characters at the end of `line` (the line's text up to the caret)
// make the abbreviation; 0 when none.
int abbreviationLength(const QString &line, Syntax syntax);

// The abbreviation Tab expands at the caret, or an empty string when Tab
// keeps its usual meaning: the line before the caret holds only the
// abbreviation (after its indentation, after a tag in markup, after "{" or
// ";" in CSS), the rest of the line is blank or starts a tag, a markup
// abbreviation is not a plain unknown word, and CSS is inside a rule.
QString tabAbbreviation(const QString &kind, const QString &before, const QString &lineAfter);

// True inside a CSS rule's braces at the end of `css` (comments skipped).
bool insideCssRule(const QString &css);

} // namespace tavrel::abbreviations
