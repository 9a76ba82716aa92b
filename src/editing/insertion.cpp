/*
 * Inserts, wraps or prefixes text at the selection, with all three entry points going through
 * surround(). surround() converts the text to the editor's encoding and line ends. It puts the
 * head before the selection and the tail after it in one undo step, and records the prior
 * selection in the editor's companion under a token stored in the undo history. It then restores
 * the editor's target and puts the caret after the tail. With several carets, surroundEachCaret
 * applies the same edit at each caret instead.
 */
#include "editing/insertion.h"

#include "documents/documentfile.h"
#include "documents/multicaret.h"

#include "editing/editorcompanion.h"

namespace tavrel {

namespace {

QByteArray editorBytes(QsciScintilla *editor, const QString &text)
{
    const QString adapted = adaptLineEnds(text, editor->eolMode());
    // The bytes are UTF-8 or Latin-1, matching the editor's own encoding.
    return editor->isUtf8() ? adapted.toUtf8() : adapted.toLatin1();
}

long send(QsciScintilla *editor, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return editor->SendScintilla(message, wParam, lParam);
}

// Inserts through the target so that texts holding NUL characters go in whole.
void insertAt(QsciScintilla *editor, long position, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    send(editor, QsciScintillaBase::SCI_SETTARGETSTART, position);
    send(editor, QsciScintillaBase::SCI_SETTARGETEND, position);
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                          bytes.constData());
}

// The same at every caret (a column selection gives one per line), one undo step.
void surroundEachCaret(QsciScintilla *editor, const QByteArray &head, const QByteArray &tail)
{
    const long anchor = send(editor, QsciScintillaBase::SCI_GETANCHOR);
    const long caret = send(editor, QsciScintillaBase::SCI_GETCURRENTPOS);
    editor->beginUndoAction();
    int mainIndex = 0;
    // The call is made for mainIndex, the main caret's index; the list of spans it returns is not
    // used.
    caretSpans(editor, &mainIndex);
    const QList<long> carets = applyAtEachCaret(editor, [&](const CaretSpan &span, int) {
        return std::optional<CaretEdit>(CaretEdit{span.start(), span.end(), head, tail, false, 0});
    });
    // If the main index is missing from the returned carets, the caret from before the edit is
    // kept.
    const long caretAfter = carets.value(mainIndex, caret);
    const int token = EditorCompanion::of(editor)->remember(anchor, caret, caretAfter);
    send(editor, QsciScintillaBase::SCI_ADDUNDOACTION, static_cast<unsigned long>(token), 0);
    editor->endUndoAction();
}

// Puts before in front of the selection and after behind it; the selected text
// itself is not rewritten, so markers on its lines stay where they are.
void surround(QsciScintilla *editor, const QString &before, const QString &after)
{
    if (!editor || editor->isReadOnly())
        return;
    const QByteArray head = editorBytes(editor, before);
    const QByteArray tail = editorBytes(editor, after);
    // When there is nothing to insert, no undo step or record is made.
    if (head.isEmpty() && tail.isEmpty())
        return;

    if (caretCount(editor) > 1) {
        surroundEachCaret(editor, head, tail);
        return;
    }

    const long anchor = send(editor, QsciScintillaBase::SCI_GETANCHOR);
    const long caret = send(editor, QsciScintillaBase::SCI_GETCURRENTPOS);
    const long start = send(editor, QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = send(editor, QsciScintillaBase::SCI_GETSELECTIONEND);
    // For example, with the selection 10 to 15, a 3-byte head "<b>" and a 4-byte tail "</b>",
    // caretAfter is 22, just after the tail.
    const long caretAfter = end + head.size() + tail.size();
    // insertAt overwrites the target, so its range is saved here and put back after the edit.
    const long targetStart = send(editor, QsciScintillaBase::SCI_GETTARGETSTART);
    const long targetEnd = send(editor, QsciScintillaBase::SCI_GETTARGETEND);

    const int token = EditorCompanion::of(editor)->remember(anchor, caret, caretAfter);
    editor->beginUndoAction();
    insertAt(editor, start, head);
    // The head has already shifted the end, so with the example above the tail goes in at 15 + 3 =
    // 18.
    insertAt(editor, end + head.size(), tail);
    // After the text: an undo record alone does not tell the editor that the
    // document left its saved state.
    send(editor, QsciScintillaBase::SCI_ADDUNDOACTION, static_cast<unsigned long>(token), 0);
    editor->endUndoAction();

    send(editor, QsciScintillaBase::SCI_SETTARGETSTART, static_cast<unsigned long>(targetStart));
    send(editor, QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(targetEnd));
    // Moving to caretAfter also collapses the selection there.
    send(editor, QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(caretAfter));
}

} // namespace

void insertText(QsciScintilla *editor, const QString &text)
{
    surround(editor, QString(), text);
}

void wrapSelection(QsciScintilla *editor, const QString &opening, const QString &closing)
{
    surround(editor, opening, closing);
}

void PrefixerSelection(QsciScintilla *editor, const QString &prefix)
{
    surround(editor, prefix, QString());
}

QString adaptLineEnds(const QString &text, QsciScintilla::EolMode mode)
{
    // Windows gives \r\n and Mac gives \r; every other mode gives \n.
    const QByteArray eol = mode == QsciScintilla::EolWindows ? QByteArray("\r\n")
                           : mode == QsciScintilla::EolMac   ? QByteArray("\r")
                                                             : QByteArray("\n");
    return adaptLineBreaks(text, eol);
}

} // namespace tavrel
