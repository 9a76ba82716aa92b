#pragma once
// Edits made at every caret of an editor at once. Scintilla types, deletes
// and pastes at each selection by itself; text the program puts in (tags,
// completions, closing tags, one clipboard line per caret) goes through
// applyAtEachCaret so that it reaches every caret too, in one undo step.

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QsciScintillaBase;

namespace tavrel {

// One selection, positions in bytes; start() <= end().
struct CaretSpan
{
    long anchor = 0;
    long caret = 0;
    long start() const { return anchor < caret ? anchor : caret; }
    long end() const { return anchor < caret ? caret : anchor; }
};

// The editor's selections in document order, and the index of the main one in that list.
QList<CaretSpan> caretSpans(const QsciScintillaBase *editor, int *mainIndex = nullptr);
int caretCount(const QsciScintillaBase *editor);

// What one caret gets: `head` goes in at `start`, `tail` at `end`; the text in
// between is removed when `replace` is set, else kept. The caret ends
// `caretBack` bytes before the end of the whole.
struct CaretEdit
{
    long start = 0;
    long end = 0;
    QByteArray head;
    QByteArray tail;
    bool replace = false;
    long caretBack = 0;
};

// Asks `editFor` for the edit of each selection (nullopt leaves that caret
// where it is) and makes them from the last to the first, as one undo step;
// afterwards each selection is an empty caret at its edit's end, the main one
// still main. The edits must not overlap. Returns the carets, in document order.
using CaretEditFor = std::function<std::optional<CaretEdit>(const CaretSpan &span, int index)>;
QList<long> applyAtEachCaret(QsciScintillaBase *editor, const CaretEditFor &editFor);

// Puts one empty caret at each position (document order), `mainIndex` main.
void setCarets(QsciScintillaBase *editor, const QList<long> &carets, int mainIndex);

// The lines of a clipboard text when it holds exactly `count` of them (a line
// break at its very end adds none); otherwise nothing.
std::optional<QStringList> linesPerCaret(const QString &text, int count);

// Adds the next match (case and whole text as selected) of the main
// selection as a new main selection; with nothing selected, selects the word
// at the caret first. False when there was nothing to add.
bool selectNextOccurrence(QsciScintillaBase *editor);

// Back to one caret (the main one), keeping its selection.
void keepMainCaretOnly(QsciScintillaBase *editor);

} // namespace tavrel
