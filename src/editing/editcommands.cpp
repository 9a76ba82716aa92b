/*
 * Wraps QScintilla's edit calls so that each one tolerates a null editor, and so that cut and copy
 * also feed the clipboard history. Undo and redo are each followed by applyPending on the editor's
 * companion. editCommandState gathers the same tests for the menus. releaseKeys clears Scintilla's
 * own key bindings so the program's shortcuts reach its actions.
 */
#include "editing/editcommands.h"

#include "editing/clipboardhistory.h"
#include "editing/editorcompanion.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QGuiApplication>

namespace tavrel {

void undoEdit(QsciScintilla *editor)
{
    if (!editor)
        return;
    editor->undo();
    EditorCompanion::of(editor)->applyPending();
}

void redoEdit(QsciScintilla *editor)
{
    if (!editor)
        return;
    editor->redo();
    EditorCompanion::of(editor)->applyPending();
}

bool selectionNotEmpty(QsciScintilla *editor)
{
    // Equal ends mean a bare caret; any selected text, even one character, counts.
    return editor
           && editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)
                  != editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
}

void cutToClipboard(QsciScintilla *editor, ClipboardHistory &history)
{
    if (!selectionNotEmpty(editor))
        return;
    // The text is read before cut removes it; copy keeps the selection, so it can read the text
    // afterwards.
    history.record(editor->selectedText());
    editor->cut();
}

void copyToClipboard(QsciScintilla *editor, ClipboardHistory &history)
{
    if (!selectionNotEmpty(editor))
        return;
    editor->copy();
    history.record(editor->selectedText());
}

void pasteFromClipboard(QsciScintilla *editor)
{
    if (editor)
        editor->paste();
}

void deleteSelectedText(QsciScintilla *editor)
{
    if (selectionNotEmpty(editor))
        editor->removeSelectedText();
}

void selectWholeText(QsciScintilla *editor)
{
    if (!editor)
        return;
    editor->selectAll();
    editor->setFocus();
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

EditState editCommandState(QsciScintilla *editor)
{
    EditState state;
    if (!editor)
        return state;
    state.undoCommand = editor->isUndoAvailable();
    state.redoCommand = editor->isRedoAvailable();
    state.cutCommand = selectionNotEmpty(editor);
    // Reads the system clipboard at each call, so Paste's state is only as fresh as the last time
    // the menu opened.
    state.pasteCommand = !clipboardText().isEmpty();
    return state;
}

void releaseKeys(QsciScintilla *editor, const QList<QKeySequence> &keys)
{
    if (!editor)
        return;
    QList<int> codes;
    for (const QKeySequence &key : keys) {
        // Only the first key of a multi-key sequence is compared, as one code combining key and
        // modifiers.
        if (!key.isEmpty())
            codes << key[0].toCombined();
    }
    for (QsciCommand *command : editor->standardCommands()->commands()) {
        // A key of 0 unbinds the command. Both the main and the alternate key are checked, so
        // Ctrl+Z, for instance, reaches the menu action instead of Scintilla's own undo.
        if (codes.contains(command->key()))
            command->setKey(0);
        if (codes.contains(command->alternateKey()))
            command->setAlternateKey(0);
    }
}

} // namespace tavrel
