/*
 * Draws the picture stretched over the whole widget, then the model's visible, non-empty shapes as
 * cyan hatched rectangles. It only reads the model, so followModel must run after the model's
 * picture or zoom changes, or the fixed size no longer matches shownSize. Left presses, every move
 * and the matching release go out as signals.
 */
#include "imagemap/mapcanvas.h"
#include "imagemap/mapmodel.h"

#include <QMouseEvent>
#include <QPainter>

namespace tavrel::imagemap {

MapCanvas::MapCanvas(const MapModel *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("img"));
    setAccessibleName(QStringLiteral("Image"));
    // Tracking makes mouseMoveEvent fire with no button held, so moved reports every pointer
    // position.
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    followModel();
}

void MapCanvas::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    followModel();
}

void MapCanvas::followModel()
{
    setFixedSize(m_model->hasPicture() ? m_model->shownSize() : QSize(0, 0));
    update();
}

void MapCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawPixmap(rect(), m_picture);
    painter.setPen(QPen(Qt::cyan, 1));
    painter.setBrush(QBrush(Qt::cyan, Qt::DiagCrossPattern));
    for (const Shape &shape : m_model->shapes())
        if (shape.visible && !shape.isEmpty())
            painter.drawRect(shape.left, shape.top, shape.width - 1, shape.height - 1);
}

void MapCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_leftDown = true;
    emit pressed(event->position().toPoint());
}

void MapCanvas::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(event->position().toPoint());
}

void MapCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    // A release is only reported when the left press was taken here first.
    if (event->button() != Qt::LeftButton || !m_leftDown)
        return QWidget::mouseReleaseEvent(event);
    m_leftDown = false;
    emit released();
}

} // namespace tavrel::imagemap
