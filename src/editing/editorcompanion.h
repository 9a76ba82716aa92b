#pragma once
// State that the editing commands keep beside one editor, as a child object of
// it so that it disappears with the editor:
// - the selection each insertion replaced, keyed by the token the insertion
//   leaves in the editor's undo history, so that undoing the insertion brings
//   the selection back (the editor itself only restores the text);
// - the caret column of each numbered bookmark (its marker only tracks the line).

#include <QHash>
#include <QObject>

class QsciScintilla;

namespace tavrel {

class EditorCompanion : public QObject
{
    Q_OBJECT
public:
    // The companion of an editor, made on first use.
    static EditorCompanion *of(QsciScintilla *editor);

    // Remembers the selection (anchor, caret) before an insertion and the caret
    // after it; returns the token to put in the undo history.
    int remember(long anchor, long caret, long caretAfter);

    // Applies the selection that the undo or redo just performed asked for.
    // Runs by itself at the next turn of the event loop; callers that undo
    // through the editor call it at once so the selection is back on return.
    void applyPending();

    QHash<int, int> &bookmarkColumns() { return m_bookmarkColumns; }

private:
    explicit EditorCompanion(QsciScintilla *editor);
    void onModified(int modificationType, int token);

    struct Record
    {
        long anchor;
        long caret;
        long caretAfter;
    };

    QsciScintilla *m_editor;
    QHash<int, Record> m_records;
    // Unique in the program: views sharing a document all see its undo records.
    static inline int s_nextToken = 1;
    bool m_pending = false;
    long m_pendingAnchor = 0;
    long m_pendingCaret = 0;
    QHash<int, int> m_bookmarkColumns;
};

} // namespace tavrel
