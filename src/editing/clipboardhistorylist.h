#pragma once
// The drop-down list `prp` of the clipboard history: one line per slot. A
// double-click, Enter or Space inserts the slot's full text into the current
// editor; the list hides as soon as it loses the focus, and the focus then
// goes back to the editor.

#include <QListWidget>

#include <functional>

class QsciScintilla;

namespace tavrel {

class ClipboardHistory;

class ClipboardHistoryList : public QListWidget
{
    Q_OBJECT
public:
    using EditorProvider = std::function<QsciScintilla *()>;

    ClipboardHistoryList(const ClipboardHistory &history, EditorProvider currentEditor, QWidget *parent);

    // Rebuilds the ten lines from the history.
    void refresh();
    // Shows the list at pos (in its parent's coordinates) and gives it the focus.
    void popup(const QPoint &pos);
    // Inserts slot row (nothing for an empty slot), hides, focuses the editor.
    void insertRow(int row);

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void dismiss();

    const ClipboardHistory &m_history;
    EditorProvider m_currentEditor;
};

} // namespace tavrel
