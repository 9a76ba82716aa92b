/*
 * Helpers that drive Scintilla's multiple selections through raw messages. caretSpans reads every
 * selection, sorts the spans by start and records where the main one landed. applyAtEachCaret asks
 * a callback for an optional edit per sorted span, applies the edits back to front as one undo
 * action, then rebuilds the carets with setCarets. The target range, and in selectNextOccurrence
 * also the search flags, are saved and restored around the messages that change them, so callers
 * keep their own. linesPerCaret, selectNextOccurrence and keepMainCaretOnly cover splitting a
 * paste, adding the next match and collapsing to one caret.
 */
#include "documents/multicaret.h"

#include <Qsci/qsciscintillabase.h>

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace tavrel {

namespace {
using Sci = QsciScintillaBase;

long send(const QsciScintillaBase *e, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return e->SendScintilla(message, wParam, lParam);
}

void replaceRange(QsciScintillaBase *e, long start, long end, const QByteArray &bytes)
{
    // An empty range with no bytes would change nothing, so no replace is sent.
    if (start == end && bytes.isEmpty())
        return;
    send(e, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    // The length is passed explicitly rather than as -1, so Scintilla uses exactly bytes.size()
    // bytes instead of reading up to a NUL.
    e->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.constData());
}
} // namespace

QList<CaretSpan> caretSpans(const QsciScintillaBase *editor, int *mainIndex)
{
    const int count = caretCount(editor);
    const long main = send(editor, Sci::SCI_GETMAINSELECTION);
    QList<int> order(count);
    // order is a permutation of selection numbers. stable_sort keeps selections with equal starts
    // in Scintilla's order.
    std::iota(order.begin(), order.end(), 0);
    QList<CaretSpan> raw;
    for (int i = 0; i < count; ++i)
        raw.append(CaretSpan{send(editor, Sci::SCI_GETSELECTIONNANCHOR, static_cast<unsigned long>(i)),
                             send(editor, Sci::SCI_GETSELECTIONNCARET, static_cast<unsigned long>(i))});
    std::stable_sort(order.begin(), order.end(), [&raw](int a, int b) { return raw[a].start() < raw[b].start(); });
    QList<CaretSpan> spans;
    for (int k = 0; k < count; ++k) {
        spans.append(raw[order[k]]);
        // main is a Scintilla selection number; mainIndex gets its position in the sorted list.
        if (order[k] == main && mainIndex)
            *mainIndex = k;
    }
    return spans;
}

int caretCount(const QsciScintillaBase *editor)
{
    // Never less than 1, even if Scintilla reports zero selections.
    return std::max(1, int(send(editor, Sci::SCI_GETSELECTIONS)));
}

QList<long> applyAtEachCaret(QsciScintillaBase *editor, const CaretEditFor &editFor)
{
    int mainIndex = 0;
    const QList<CaretSpan> spans = caretSpans(editor, &mainIndex);
    QList<std::optional<CaretEdit>> edits;
    bool any = false;
    for (int i = 0; i < spans.size(); ++i) {
        edits.append(editFor(spans[i], i));
        any = any || edits.last().has_value();
    }
    // With no edits, no undo action is opened, the carets are untouched and an empty list is
    // returned.
    if (!any)
        return {};

    // The target is saved here because replaceRange moves it.
    const long targetStart = send(editor, Sci::SCI_GETTARGETSTART);
    const long targetEnd = send(editor, Sci::SCI_GETTARGETEND);
    send(editor, Sci::SCI_BEGINUNDOACTION);
    // From the last to the first: an edit never moves the positions of those still to come.
    for (qsizetype i = edits.size() - 1; i >= 0; --i) {
        const auto &edit = edits[i];
        if (!edit)
            continue;
        if (edit->replace) {
            replaceRange(editor, edit->start, edit->end, edit->head + edit->tail);
        } else {
            // The tail goes in at the end first, so inserting the head does not shift the end; the
            // text between them stays.
            replaceRange(editor, edit->end, edit->end, edit->tail);
            replaceRange(editor, edit->start, edit->start, edit->head);
        }
    }
    send(editor, Sci::SCI_ENDUNDOACTION);
    send(editor, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(targetStart), targetEnd);

    QList<long> carets;
    // The carets are recomputed front to back, and delta is the net growth from earlier edits. For
    // example, with carets at 10 and 20, inserting head "ab" at the empty span 10..10 puts the
    // first caret at 12 and sets delta to 2. The untouched caret then moves to 22.
    long delta = 0;
    for (int i = 0; i < spans.size(); ++i) {
        const auto &edit = edits[i];
        if (!edit) {
            carets.append(spans[i].caret + delta);
            continue;
        }
        // With replace the old text is gone, so it counts 0. Otherwise the old text stays between
        // head and tail.
        const long kept = edit->replace ? 0 : edit->end - edit->start;
        carets.append(edit->start + delta + edit->head.size() + kept + edit->tail.size() - edit->caretBack);
        delta += edit->head.size() + edit->tail.size() - (edit->end - edit->start - kept);
    }
    setCarets(editor, carets, mainIndex);
    return carets;
}

void setCarets(QsciScintillaBase *editor, const QList<long> &carets, int mainIndex)
{
    if (carets.isEmpty())
        return;
    // An empty selection first: it also leaves a column selection's mode.
    send(editor, Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(carets.first()));
    // The other carets are added as empty selections at their positions.
    for (qsizetype i = 1; i < carets.size(); ++i)
        send(editor, Sci::SCI_ADDSELECTION, static_cast<unsigned long>(carets[i]), carets[i]);
    // An out-of-range mainIndex skips choosing a main selection.
    if (mainIndex >= 0 && mainIndex < carets.size())
        send(editor, Sci::SCI_SETMAINSELECTION, static_cast<unsigned long>(mainIndex));
    send(editor, Sci::SCI_SCROLLCARET);
}

std::optional<QStringList> linesPerCaret(const QString &text, int count)
{
    // With fewer than two carets or empty text, the result is nullopt.
    if (count < 2 || text.isEmpty())
        return std::nullopt;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // One trailing line break is dropped. With 2 carets, "a\nb\n" and "a\r\nb" both give ["a",
    // "b"].
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    // A line count that differs from the caret count gives nullopt.
    if (lines.size() != count)
        return std::nullopt;
    return lines;
}

bool selectNextOccurrence(QsciScintillaBase *editor)
{
    const long before = caretCount(editor);
    const long main = send(editor, Sci::SCI_GETMAINSELECTION);
    // From a bare caret, the first add-next only selects the word and adds no caret, so success is
    // tested differently in that case.
    const bool wasEmpty = send(editor, Sci::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(main))
                          == send(editor, Sci::SCI_GETSELECTIONNEND, static_cast<unsigned long>(main));
    const long targetStart = send(editor, Sci::SCI_GETTARGETSTART);
    const long targetEnd = send(editor, Sci::SCI_GETTARGETEND);
    const long flags = send(editor, Sci::SCI_GETSEARCHFLAGS);
    // Searches the whole document, case-sensitively; the caller's flags and target are put back
    // right after.
    send(editor, Sci::SCI_TARGETWHOLEDOCUMENT);
    send(editor, Sci::SCI_SETSEARCHFLAGS, Sci::SCFIND_MATCHCASE);
    send(editor, Sci::SCI_MULTIPLESELECTADDNEXT);
    send(editor, Sci::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
    send(editor, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(targetStart), targetEnd);
    if (wasEmpty) {
        const long now = send(editor, Sci::SCI_GETMAINSELECTION);
        return send(editor, Sci::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(now))
               != send(editor, Sci::SCI_GETSELECTIONNEND, static_cast<unsigned long>(now));
    }
    // From an existing selection, success means a new selection was added.
    return caretCount(editor) > before;
}

void keepMainCaretOnly(QsciScintillaBase *editor)
{
    const long main = send(editor, Sci::SCI_GETMAINSELECTION);
    const long caret = send(editor, Sci::SCI_GETSELECTIONNCARET, static_cast<unsigned long>(main));
    const long anchor = send(editor, Sci::SCI_GETSELECTIONNANCHOR, static_cast<unsigned long>(main));
    // Read before the collapse below, which clears the rectangular mode.
    const bool rectangular = send(editor, Sci::SCI_SELECTIONISRECTANGLE);
    send(editor, Sci::SCI_SETEMPTYSELECTION, static_cast<unsigned long>(caret));
    // One line of a column selection alone means nothing: only its caret stays.
    if (!rectangular && anchor != caret)
        send(editor, Sci::SCI_SETANCHOR, static_cast<unsigned long>(anchor));
}

} // namespace tavrel
