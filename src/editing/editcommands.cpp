#include "editing/editcommands.h"

#include "editing/clipboardhistory.h"
#include "editing/editorcompanion.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QClipboard>
#include <QGuiApplication>

namespace tavrel {

void Annuler(QsciScintilla *editor)
{
    if (!editor)
        return;
    editor->undo();
    EditorCompanion::of(editor)->applyPending();
}

void Refaire(QsciScintilla *editor)
{
    if (!editor)
        return;
    editor->redo();
    EditorCompanion::of(editor)->applyPending();
}

bool SelectionNonVide(QsciScintilla *editor)
{
    return editor
           && editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)
                  != editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
}

void Couper(QsciScintilla *editor, ClipboardHistory &history)
{
    if (!SelectionNonVide(editor))
        return;
    history.record(editor->selectedText());
    editor->cut();
}

void Copier(QsciScintilla *editor, ClipboardHistory &history)
{
    if (!SelectionNonVide(editor))
        return;
    editor->copy();
    history.record(editor->selectedText());
}

void Coller(QsciScintilla *editor)
{
    if (editor)
        editor->paste();
}

void Supprimer(QsciScintilla *editor)
{
    if (SelectionNonVide(editor))
        editor->removeSelectedText();
}

void ToutSelectionner(QsciScintilla *editor)
{
    if (!editor)
        return;
    editor->selectAll();
    editor->setFocus();
}

QString TexteDuPressePapiers()
{
    return QGuiApplication::clipboard()->text();
}

EtatEdition EtatCommandes(QsciScintilla *editor)
{
    EtatEdition state;
    if (!editor)
        return state;
    state.annuler = editor->isUndoAvailable();
    state.refaire = editor->isRedoAvailable();
    state.couper = SelectionNonVide(editor);
    state.coller = !TexteDuPressePapiers().isEmpty();
    return state;
}

void LibererTouches(QsciScintilla *editor, const QList<QKeySequence> &keys)
{
    if (!editor)
        return;
    QList<int> codes;
    for (const QKeySequence &key : keys) {
        if (!key.isEmpty())
            codes << key[0].toCombined();
    }
    for (QsciCommand *command : editor->standardCommands()->commands()) {
        if (codes.contains(command->key()))
            command->setKey(0);
        if (codes.contains(command->alternateKey()))
            command->setAlternateKey(0);
    }
}

} // namespace tavrel
