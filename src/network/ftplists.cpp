#include "network/ftplists.h"

#include <QDragEnterEvent>
#include <QDropEvent>

namespace tavrel {

FtpDropList::FtpDropList(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
}

void FtpDropList::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == this)
        event->ignore();
    else
        event->acceptProposedAction();
}

void FtpDropList::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == this)
        event->ignore();
    else
        event->acceptProposedAction();
}

void FtpDropList::dropEvent(QDropEvent *event)
{
    if (event->source() == this) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit dropped();
}

} // namespace tavrel
