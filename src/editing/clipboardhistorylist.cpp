/*
 * A hidden list widget that shows the history's display lines and inserts a chosen slot into the
 * editor the provider returns at that moment. The list copies the lines instead of watching the
 * history, so refresh must follow any change. popup shows and focuses it. A choice, Escape, any
 * other key or a loss of focus hides it, and every hide emits closed, which the actions use to
 * uncheck the history button.
 */
#include "editing/clipboardhistorylist.h"

#include "editing/clipboardhistory.h"
#include "editing/insertion.h"

#include <Qsci/qsciscintilla.h>

#include <QKeyEvent>

namespace tavrel {

ClipboardHistoryList::ClipboardHistoryList(const ClipboardHistory &history, EditorProvider currentEditor,
                                           QWidget *parent)
    : QListWidget(parent)
    , m_history(history)
    , m_currentEditor(std::move(currentEditor))
{
    setObjectName(QStringLiteral("prp"));
    resize(417, 137);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hide();
    refresh();
    // row(item) is also the slot number, since lines and slots share their order.
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { insertRow(row(item)); });
}

void ClipboardHistoryList::refresh()
{
    const int current = currentRow();
    clear();
    addItems(m_history.displayTexts());
    // Keeps the selected row across the rebuild; with none (-1), row 0 is selected so the arrow
    // keys have a starting point.
    setCurrentRow(current < 0 ? 0 : current);
}

void ClipboardHistoryList::popup(const QPoint &pos)
{
    move(pos);
    raise();
    show();
    setFocus(Qt::PopupFocusReason);
}

void ClipboardHistoryList::insertRow(int row)
{
    const QString text = m_history.text(row);
    QsciScintilla *editor = m_currentEditor();
    if (!text.isEmpty())
        insertText(editor, text);
    dismiss();
}

void ClipboardHistoryList::dismiss()
{
    hide();
    // The focus goes back only when there is a current editor.
    if (QsciScintilla *editor = m_currentEditor())
        editor->setFocus();
}

void ClipboardHistoryList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // With no current row, slot -1 gives an empty text, so nothing is inserted and the list
        // just closes.
        insertRow(currentRow());
        return;
    case Qt::Key_Escape:
        dismiss();
        return;
    // Moving in the list is what the keyboard is for here; any other key
    // sends the user back to the text.
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        QListWidget::keyPressEvent(event);
        return;
    default:
        dismiss();
        return;
    }
}

void ClipboardHistoryList::focusOutEvent(QFocusEvent *event)
{
    QListWidget::focusOutEvent(event);
    // A context menu or another popup does not count as leaving the list.
    if (event->reason() != Qt::PopupFocusReason)
        hide();
}

void ClipboardHistoryList::hideEvent(QHideEvent *event)
{
    QListWidget::hideEvent(event);
    // Emitted on every hide, whichever way the list was closed.
    emit closed();
}

} // namespace tavrel
