/*
 * A 16-cell colour picker that holds its text and background choices as cell indexes. Mouse
 * presses and arrow keys change one index, repaint, and emit choiceChanged. reset changes both
 * indexes without the signal. foreground() and background() look the indexes up in gridColours,
 * and paintEvent draws each cell from the same table, marking the two choices with "TT" and "FD".
 */
#include "options/colourgrid.h"

#include "options/colourrules.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace tavrel::options {

ColourGrid::ColourGrid(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setToolTip(QStringLiteral("Clic gauche : couleur du texte ; clic droit : couleur du fond"));
    setAccessibleName(toolTip());
    setMinimumSize(kColumns * 16, kRows * 16);
}

QColor ColourGrid::foreground() const
{
    // QList::value gives an invalid QColor for an index outside the table.
    return gridColours().value(m_foreground).second;
}

QColor ColourGrid::background() const
{
    return gridColours().value(m_background).second;
}

void ColourGrid::reset(int foregroundIndex, int backgroundIndex)
{
    m_foreground = foregroundIndex;
    m_background = backgroundIndex;
    update();
}

QSize ColourGrid::sizeHint() const
{
    return {kColumns * 24, kRows * 24};
}

QRect ColourGrid::cellRect(int index) const
{
    // Cell sizes come from integer division, so leftover pixels on the right and bottom belong to
    // no cell, and cellAt returns -1 there.
    const int w = width() / kColumns;
    const int h = height() / kRows;
    // With 8 columns, index 11 falls at column 3 of row 1.
    return {(index % kColumns) * w, (index / kColumns) * h, w, h};
}

int ColourGrid::cellAt(const QPoint &pos) const
{
    for (int i = 0; i < kColumns * kRows; ++i)
        if (cellRect(i).contains(pos))
            return i;
    return -1;
}

void ColourGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const auto &colours = gridColours();
    for (int i = 0; i < colours.size() && i < kColumns * kRows; ++i) {
        // The one-pixel inset leaves a gap between neighbouring cells.
        const QRect r = cellRect(i).adjusted(1, 1, -1, -1);
        p.fillRect(r, colours.at(i).second);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // "TT" marks the text colour, "FD" the background, like the grid of old.
    QFont f = font();
    f.setPointSize(7);
    f.setBold(true);
    p.setFont(f);
    for (auto [index, mark] : {std::pair{m_foreground, "TT"}, std::pair{m_background, "FD"}}) {
        const QColor c = gridColours().value(index).second;
        // The mark is drawn in black on light cells (lightness above 128) and in white on dark
        // ones.
        p.setPen(c.lightness() > 128 ? Qt::black : Qt::white);
        p.drawText(cellRect(index), Qt::AlignCenter, QString::fromLatin1(mark));
    }
    // The focus ring goes only around the text colour cell, even while Shift-arrows move the
    // background.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(cellRect(m_foreground).adjusted(0, 0, -1, -1));
    }
}

void ColourGrid::mousePressEvent(QMouseEvent *event)
{
    const int cell = cellAt(event->position().toPoint());
    if (cell < 0)
        return;
    // Buttons other than left and right change nothing and emit nothing.
    if (event->button() == Qt::LeftButton)
        m_foreground = cell;
    else if (event->button() == Qt::RightButton)
        m_background = cell;
    else
        return;
    update();
    emit choiceChanged();
}

void ColourGrid::keyPressEvent(QKeyEvent *event)
{
    // Arrows move the text colour; with Shift, the background.
    const bool back = event->modifiers() & Qt::ShiftModifier;
    int &index = back ? m_background : m_foreground;
    int next = index;
    switch (event->key()) {
    case Qt::Key_Left: next = index - 1; break;
    case Qt::Key_Right: next = index + 1; break;
    case Qt::Key_Up: next = index - kColumns; break;
    case Qt::Key_Down: next = index + kColumns; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // Moves before the first cell or past the last are ignored. Left and right run on between
    // rows: Left from index 8 goes to 7, the end of the first row. Up from 3 gives -5 and is
    // ignored.
    if (next < 0 || next >= kColumns * kRows)
        return;
    index = next;
    update();
    emit choiceChanged();
}

} // namespace tavrel::options
