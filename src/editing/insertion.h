#pragma once
// The three operations through which every command puts generated text into a
// document. Each one replaces the editor's selection S (empty when nothing is
// selected) in one undo step; S is never lost. Afterwards the caret stands
// after the new text, nothing is selected and the keyboard focus has not moved.
// Undoing the step restores the text and the former selection exactly.
// Line breaks of the given texts (LF, CR LF, CR) take the editor's line-end
// style; the selected text is left as it is.

#include <Qsci/qsciscintilla.h>

#include <QString>

namespace tavrel {

// S followed by text.
void insertText(QsciScintilla *editor, const QString &text);
// opening, then S, then closing.
void wrapSelection(QsciScintilla *editor, const QString &opening, const QString &closing);
// prefix, then S (once, before the first character, whatever the number of lines).
void PrefixerSelection(QsciScintilla *editor, const QString &prefix);

// Every line break of text (LF, CR LF or CR) written in the given style.
QString adaptLineEnds(const QString &text, QsciScintilla::EolMode mode);

} // namespace tavrel
