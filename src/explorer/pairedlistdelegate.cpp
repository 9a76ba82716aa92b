/*
 * Paints each row from two lists paired by row: the text comes from the index, and the icon and
 * version-control state come from the same row of m_paths. Each paint draws the background, the
 * 16-pixel icon at the top left, any state mark in a right-hand strip, the name, and a focus frame
 * when the row has focus.
 */
#include "explorer/pairedlistdelegate.h"

#include "explorer/filestate.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QPainter>

namespace tavrel::explorer {

namespace {
constexpr int kRowHeight = 17;
constexpr int kIconSize = 16;
} // namespace

PairedListDelegate::PairedListDelegate(QListWidget *paths, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_paths(paths)
{
}

QIcon PairedListDelegate::iconFor(const QString &path) const
{
    const QFileInfo info(path);
    // A link to nothing (or a name that names nothing) has no icon of its
    // kind: the plain file icon, kept out of the cache of its extension.
    if (!info.exists())
        return m_provider.icon(QAbstractFileIconProvider::File);
    // Folders share the key "/" and files their lower-cased suffix, so the first file of an
    // extension fixes the icon for every file with that extension, in any case.
    const QString key = info.isDir() ? QStringLiteral("/") : info.suffix().toLower();
    auto it = m_icons.find(key);
    if (it == m_icons.end())
        it = m_icons.insert(key, m_provider.icon(info));
    return *it;
}

void PairedListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &pal = option.palette;
    painter->save();
    painter->fillRect(option.rect, selected ? pal.highlight() : pal.base());
    // A row with no counterpart in m_paths, or no paths list at all, is drawn without an icon and
    // with no state.
    const QListWidgetItem *pathItem = m_paths ? m_paths->item(index.row()) : nullptr;
    if (pathItem)
        iconFor(pathItem->text()).paint(painter, QRect(option.rect.topLeft(), QSize(kIconSize, kIconSize)));
    // m_states is a QPointer: once the provider is destroyed it reads null and the state is None.
    const FileState state = m_states && pathItem ? m_states->state(pathItem->text()) : FileState::None;
    const QColor stateColour = fileStateColour(state);
    // Selection wins over the state colour; an invalid colour falls back to the palette's text
    // colour.
    painter->setPen(selected || !stateColour.isValid() ? (selected ? pal.highlightedText().color() : pal.text().color())
                                                       : stateColour);
    painter->setFont(option.font);
    QRect textRect = option.rect.adjusted(kIconSize + 3, 0, 0, 0);
    const QString mark = fileStateMark(state);
    if (!mark.isEmpty()) {
        // The mark gets a slot two "M"s wide and the name's rectangle shrinks by that width, so a
        // long name stops short of the mark.
        const int markWidth = option.fontMetrics.horizontalAdvance(QStringLiteral("MM"));
        painter->drawText(QRect(textRect.right() - markWidth, textRect.top(), markWidth, textRect.height()),
                          Qt::AlignHCenter | Qt::AlignTop, mark);
        textRect.setRight(textRect.right() - markWidth);
    }
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.rect = option.rect;
        focus.palette = pal;
        QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }
    painter->restore();
}

QSize PairedListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    // The width is the base hint plus the icon and its 3-pixel gap; the height is fixed at 17
    // whatever the font.
    return {base.width() + kIconSize + 3, kRowHeight};
}

} // namespace tavrel::explorer
