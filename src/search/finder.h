#pragma once
// Searching and replacing in one editor with the editor's own target search,
// the go-to-line rule and the history rule of the search drop-downs. No
// widget of the dialogs is needed here.

#include <QString>
#include <QStringList>

class QsciScintilla;

namespace tavrel {

struct SearchOptions
{
    bool matchCase = false;
    bool wholeWord = false;
    bool backwards = false;
    // Start at the beginning of the scope (its end when backwards), not at the caret.
    bool entireScope = false;
    // The scope is the selection; without a selection, the whole text.
    bool selectedOnly = false;
    bool replace = false;    // the first match found
    bool replaceAll = false; // every match from the start point to the end of the scope
    // ECMAScript expressions; the replacement may name groups as \0 … \9.
    bool regularExpression = false;
};

class Finder
{
public:
    explicit Finder(QsciScintilla *editor) : m_editor(editor) {}

    // Runs one search (or replacement) and returns the number of matches
    // found, 0 for none. A found match becomes the selection with the caret
    // after it (before it when searching backwards) and is scrolled into
    // view; a replaced match leaves the caret after (before) its replacement.
    // Replacing all is one undo step.
    int findOrReplace(const QString &text, const QString &replacement, const SearchOptions &options);

    // French text of the last failure (an invalid expression); empty when none.
    QString error() const { return m_error; }

private:
    int replaceAll(const QByteArray &pattern, const QByteArray &replacement, int flags, bool regex, long from,
                   long to);
    bool search(const QByteArray &pattern, int flags, long from, long to, long *start, long *end);
    // The text that replaces the match [start, end) just found.
    QByteArray substitution(const QByteArray &replacement, bool regex, long start, long end);
    QByteArray rangeBytes(long start, long end) const;

    QsciScintilla *m_editor;
    QString m_error;
    bool m_wholeWords = false; // each match of an expression must be whole words
};

// The history of a drop-down, newest first: a text not yet present goes to the
// top; one already present is neither added again nor moved. Empty texts are
// not kept. Returns whether the text was added.
bool addToHistory(QStringList &history, const QString &text);

// The line a go-to-line request lands on: 1 … lineCount.
int clampLine(int requested, int lineCount);
// Moves the caret to that line (1-based, clamped), keeping its column within
// the line's length, and scrolls to it.
void goToLine(QsciScintilla *editor, int line);

} // namespace tavrel
