/*
 * Paints the program icon with QPainter from three paths drawn in a 64 × 64 coordinate space and
 * scaled to any requested pixel size. programIconPixmap fills the page white, tints its bottom
 * band, strokes the outline, fills and strokes the folded corner, then draws two angle brackets
 * and a slash on top. programIcon gathers pixmaps at several sizes into one QIcon, so Qt can pick
 * the closest one.
 */
#include "app/programicon.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrel {

namespace {

// Same coordinates as the SVG (a 64 × 64 view box).
QPainterPath pageOutline()
{
    QPainterPath p;
    p.moveTo(14, 4);
    p.lineTo(40, 4);
    p.lineTo(53, 17);
    p.lineTo(53, 58);
    p.quadTo(53, 60, 51, 60);
    p.lineTo(14, 60);
    p.quadTo(12, 60, 12, 58);
    p.lineTo(12, 6);
    p.quadTo(12, 4, 14, 4);
    p.closeSubpath();
    return p;
}

// The band follows the page's rounded bottom corners, so its tint stays inside the outline.
QPainterPath band()
{
    QPainterPath p;
    p.moveTo(12, 48);
    p.lineTo(53, 48);
    p.lineTo(53, 58);
    p.quadTo(53, 60, 51, 60);
    p.lineTo(14, 60);
    p.quadTo(12, 60, 12, 58);
    p.closeSubpath();
    return p;
}

// The fold is a closed triangle at the cut corner, so it can be both filled and stroked.
QPainterPath fold()
{
    QPainterPath p;
    p.moveTo(40, 4);
    p.lineTo(40, 15);
    p.quadTo(40, 17, 42, 17);
    p.lineTo(53, 17);
    p.closeSubpath();
    return p;
}

} // namespace

QPixmap programIconPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling once keeps every coordinate below in 64 units; for size 16 the factor is 0.25, so
    // the 2.5 pen is about 0.6 pixels wide.
    painter.scale(size / 64.0, size / 64.0);

    const QColor outline(0x0f, 0x76, 0x6e);
    painter.fillPath(pageOutline(), Qt::white);
    QColor tint(0x14, 0xb8, 0xa6);
    tint.setAlphaF(0.18);
    painter.fillPath(band(), tint);
    // The outline is stroked after the band is filled, so the tint does not cover the edge.
    QPen pen(outline, 2.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    painter.strokePath(pageOutline(), pen);
    painter.fillPath(fold(), QColor(0xcc, 0xfb, 0xf1));
    painter.strokePath(fold(), pen);

    painter.setPen(QPen(QColor(0x0d, 0x94, 0x88), 4.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QPolygonF({QPointF(25, 28), QPointF(17, 36), QPointF(25, 44)}));
    painter.drawPolyline(QPolygonF({QPointF(40, 28), QPointF(48, 36), QPointF(40, 44)}));
    painter.drawLine(QPointF(35.5, 25), QPointF(29.5, 47));
    return pixmap;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(programIconPixmap(size));
    return icon;
}

} // namespace tavrel
