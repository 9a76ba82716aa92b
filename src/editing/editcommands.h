#pragma once
// The edit commands on one editor and the rules that enable them.

#include <QKeySequence>
#include <QList>
#include <QString>

class QsciScintilla;

namespace tavrel {

class ClipboardHistory;

// Undo and redo; after undoing an insertion the former selection is back.
void undoEdit(QsciScintilla *editor);
void redoEdit(QsciScintilla *editor);
// Records the selected text in the history, then cuts it to the clipboard.
void cutToClipboard(QsciScintilla *editor, ClipboardHistory &history);
// Copies the selection to the clipboard, then records it in the history.
void copyToClipboard(QsciScintilla *editor, ClipboardHistory &history);
// The clipboard's text at the caret, in place of the selection.
void pasteFromClipboard(QsciScintilla *editor);
// Removes the selection in one undo step; nothing without a selection.
void deleteSelectedText(QsciScintilla *editor);
// Selects the whole text and gives the editor the focus.
void selectWholeText(QsciScintilla *editor);

bool selectionNotEmpty(QsciScintilla *editor);
QString clipboardText();

struct EditState
{
    bool undoCommand = false;
    bool redoCommand = false;
    bool cutCommand = false;   // also Copy and Delete
    bool pasteCommand = false;
};
// What the menus enable when they open: undo and redo as the editor can,
// Cut, Copy and Delete with a selection, Paste with text on the clipboard.
EditState editCommandState(QsciScintilla *editor);

// Takes the given keys away from the editor's own key bindings, so that the
// program's commands bound to them run instead.
void releaseKeys(QsciScintilla *editor, const QList<QKeySequence> &keys);

} // namespace tavrel
