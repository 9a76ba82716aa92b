/*
 * Implements the two lists of the FTP window and the model behind the remote one. Both list
 * classes share setUpDragAndDrop and acceptForeign: a drag from the list itself is ignored, and
 * any other is accepted and reported only through the dropped signal, leaving the transfer to
 * whoever connects to it. FtpRemoteModel keeps RemoteEntry rows and serves the shown name, a
 * themed icon per icon class, and the raw bytes under RawNameRole. setEntries either resets the
 * rows or merges a new listing of the same folder with the fewest removals and insertions.
 */
#include "network/ftplists.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHash>
#include <QIcon>
#include <QStyle>

namespace tavrel {

namespace {

// Drops from this very list are ignored; any other drag is a request.
template <class Event> bool acceptForeign(QAbstractItemView *list, Event *event)
{
    // Comparing the source with this list means rows dragged within it are never moved; false
    // tells dropEvent not to emit.
    if (event->source() == list) {
        event->ignore();
        return false;
    }
    event->acceptProposedAction();
    return true;
}

void setUpDragAndDrop(QAbstractItemView *list)
{
    // Extended selection lets several rows be picked with Shift or Ctrl for one transfer.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    // Copy as default, so a drag out of a list never removes its rows.
    list->setDefaultDropAction(Qt::CopyAction);
}

// The eight row icons, looked up in the theme once for the whole program.
QIcon rowIcon(const QString &cls)
{
    // The static lambda runs once, on the first call, and every later call reads the same table;
    // each class takes the theme icon when the theme has one, else the style's standard pixmap.
    static const QHash<QString, QIcon> icons = [] {
        struct Look { const char *cls; const char *theme; QStyle::StandardPixmap fallback; };
        static const Look looks[] = {
            {"folder", "folder", QStyle::SP_DirIcon},
            {"program", "application-x-executable", QStyle::SP_ComputerIcon},
            {"text", "text-x-generic", QStyle::SP_FileIcon},
            {"webpage", "text-html", QStyle::SP_DriveNetIcon},
            {"archive", "package-x-generic", QStyle::SP_DriveHDIcon},
            {"image", "image-x-generic", QStyle::SP_DesktopIcon},
            {"media", "audio-x-generic", QStyle::SP_MediaVolume},
            {"file", "unknown", QStyle::SP_FileIcon},
        };
        QHash<QString, QIcon> out;
        const QStyle *style = QApplication::style();
        for (const Look &l : looks)
            out.insert(QString::fromLatin1(l.cls), QIcon::fromTheme(QString::fromLatin1(l.theme), style->standardIcon(l.fallback)));
        return out;
    }();
    // An unknown class falls back to the "file" icon.
    return icons.value(cls, icons.value(QStringLiteral("file")));
}

} // namespace

FtpDropList::FtpDropList(QWidget *parent)
    : QListWidget(parent)
{
    setUpDragAndDrop(this);
}

void FtpDropList::dragEnterEvent(QDragEnterEvent *event)
{
    acceptForeign(this, event);
}

void FtpDropList::dragMoveEvent(QDragMoveEvent *event)
{
    acceptForeign(this, event);
}

void FtpDropList::dropEvent(QDropEvent *event)
{
    if (acceptForeign(this, event))
        emit dropped();
}

int FtpRemoteModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent has no child rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant FtpRemoteModel::data(const QModelIndex &index, int role) const
{
    // An index past the rows gives an empty value instead of reading out of range.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const ftp::RemoteEntry &e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return e.shown;
    case Qt::DecorationRole:
        return rowIcon(e.iconClass);
    case RawNameRole:
        return e.raw;
    default:
        return {};
    }
}

Qt::ItemFlags FtpRemoteModel::flags(const QModelIndex &index) const
{
    // Every row can be dragged and dropped on, matching the DragDrop mode of the views.
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

void FtpRemoteModel::clear()
{
    // With sameFolder false this always resets.
    setEntries({}, false);
}

void FtpRemoteModel::setEntries(QList<ftp::RemoteEntry> entries, bool sameFolder)
{
    // A different folder or an empty side leaves no rows worth keeping, so a reset is cheaper.
    if (!sameFolder || m_entries.isEmpty() || entries.isEmpty()) {
        beginResetModel();
        m_entries = std::move(entries);
        endResetModel();
        return;
    }
    // Both lists are in the same order: walk them together, removing and
    // inserting runs of rows, so unchanged rows keep their place and selection.
    qsizetype i = 0, j = 0;
    // Example: old [a, b, d], new [a, c, d]. a matches; at b, entryBefore(b, c) holds so b is
    // removed; then d against c removes nothing, while entryBefore(c, d) inserts c at row 1; d
    // matches. a and d keep their rows and selection.
    while (i < m_entries.size() || j < entries.size()) {
        if (i < m_entries.size() && j < entries.size() && m_entries.at(i) == entries.at(j)) {
            ++i;
            ++j;
            continue;
        }
        qsizetype gone = i;
        // Old rows that sort before the next new row are absent from the new listing; once the new
        // list is used up, every remaining old row goes.
        while (gone < m_entries.size() && (j >= entries.size() || ftp::entryBefore(m_entries.at(gone), entries.at(j))))
            ++gone;
        if (gone > i) {
            beginRemoveRows(QModelIndex(), int(i), int(gone - 1));
            m_entries.remove(i, gone - i);
            endRemoveRows();
            continue;
        }
        qsizetype come = j;
        // New rows sorting before the next old row are absent from the old list; once the old rows
        // are used up, every remaining new row comes.
        while (come < entries.size() && (i >= m_entries.size() || ftp::entryBefore(entries.at(come), m_entries.at(i))))
            ++come;
        if (come > j) {
            beginInsertRows(QModelIndex(), int(i), int(i + come - j - 1));
            // Blank entries are inserted and filled between beginInsertRows and endInsertRows, so
            // views learn the new count and data together.
            m_entries.insert(i, come - j, ftp::RemoteEntry());
            for (qsizetype k = j; k < come; ++k)
                m_entries[i + (k - j)] = entries.at(k);
            endInsertRows();
            // Both cursors skip past the inserted run, which now lines up in both lists.
            i += come - j;
            j = come;
            continue;
        }
        // Same place in the order but not the same bytes (cannot happen with
        // a total order): replace the row.
        m_entries[i] = entries.at(j);
        emit dataChanged(index(int(i)), index(int(i)));
        ++i;
        ++j;
    }
}

FtpRemoteList::FtpRemoteList(QWidget *parent)
    : QListView(parent)
{
    setUpDragAndDrop(this);
    // Rows of one height laid out in batches: a long listing shows at once.
    setUniformItemSizes(true);
    setLayoutMode(QListView::Batched);
    // Rows are laid out 2000 at a time, so the first rows of a long listing appear before the rest
    // are measured.
    setBatchSize(2000);
}

void FtpRemoteList::dragEnterEvent(QDragEnterEvent *event)
{
    acceptForeign(this, event);
}

void FtpRemoteList::dragMoveEvent(QDragMoveEvent *event)
{
    acceptForeign(this, event);
}

void FtpRemoteList::dropEvent(QDropEvent *event)
{
    if (acceptForeign(this, event))
        emit dropped();
}

} // namespace tavrel
