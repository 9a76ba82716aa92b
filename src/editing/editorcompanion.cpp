/*
 * Keeps per-editor state, with at most one companion per editor found by its object name.
 * remember() stores a selection record under a token taken from a counter shared by every
 * companion. onModified() watches the editor's change notifications, and when an undo or redo
 * replays a container record with a known token, it queues the selection to restore.
 * applyPending() then sets that selection, either at the next turn of the event loop or earlier
 * when a caller runs it directly.
 */
#include "editing/editorcompanion.h"

#include <Qsci/qsciscintilla.h>

#include <QTimer>

#include <algorithm>

namespace tavrel {

namespace {
const char *const kName = "tavrelEditorCompanion";
}

EditorCompanion *EditorCompanion::of(QsciScintilla *editor)
{
    // The lookup only works because the constructor sets kName as the object name, so repeated
    // calls return the same object.
    if (auto *existing = editor->findChild<EditorCompanion *>(kName, Qt::FindDirectChildrenOnly))
        return existing;
    return new EditorCompanion(editor);
}

EditorCompanion::EditorCompanion(QsciScintilla *editor)
    : QObject(editor)
    , m_editor(editor)
{
    setObjectName(kName);
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char *, int, int, int, int, int, int token, int) {
                onModified(type, token);
            });
}

int EditorCompanion::remember(long anchor, long caret, long caretAfter)
{
    // The first call anywhere in the program returns 1 and the next returns 2, whichever editor
    // makes it.
    const int token = s_nextToken++;
    m_records.insert(token, Record{anchor, caret, caretAfter});
    return token;
}

void EditorCompanion::onModified(int type, int token)
{
    if (!(type & QsciScintillaBase::SC_MOD_CONTAINER))
        return;
    const auto it = m_records.constFind(token);
    // Tokens remembered by another companion are not in this map, so this editor ignores them.
    if (it == m_records.constEnd())
        return;
    // Undo restores the selection from before the insertion, while redo leaves an empty selection
    // at the caret after it.
    if (type & QsciScintillaBase::SC_PERFORMED_UNDO) {
        m_pendingAnchor = it->anchor;
        m_pendingCaret = it->caret;
    } else if (type & QsciScintillaBase::SC_PERFORMED_REDO) {
        m_pendingAnchor = m_pendingCaret = it->caretAfter;
    } else {
        return;
    }
    // The editor empties the selection after it has run the whole undo step,
    // so the selection can only be put back once the step is over.
    m_pending = true;
    QTimer::singleShot(0, this, &EditorCompanion::applyPending);
}

void EditorCompanion::applyPending()
{
    // Clearing the flag makes the second run, the timer after a direct call, do nothing.
    if (!m_pending)
        return;
    m_pending = false;
    const long length = m_editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // The text may have changed since the record was made. For example, an anchor of 120 in a
    // 100-byte document becomes 100.
    const long anchor = std::clamp(m_pendingAnchor, 0L, length);
    const long caret = std::clamp(m_pendingCaret, 0L, length);
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, anchor, caret);
}

} // namespace tavrel
