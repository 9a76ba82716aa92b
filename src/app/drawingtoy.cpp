/*
 * Shows a maximised frameless window holding a snapshot of the primary screen, taken in the
 * constructor before the window appears, and lets the user draw on it with the left mouse button.
 * A press sets the start point, each move draws a segment onto the pixmap and repaints, and the
 * context menu's single item closes the dialog.
 */
#include "app/drawingtoy.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace tavrel {

DrawingToy::DrawingToy(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form43"));
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        m_picture = screen->grabWindow(0);
        // If the grab fails, the user draws on a white page of the screen's size instead; with no
        // primary screen the picture stays null.
        if (m_picture.isNull()) {
            m_picture = QPixmap(screen->size());
            m_picture.fill(Qt::white);
        }
    }
    setWindowState(Qt::WindowMaximized);
}

void DrawingToy::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

void DrawingToy::mousePressEvent(QMouseEvent *event)
{
    m_last = event->position().toPoint();
}

// Strokes go into the pixmap itself, so they last across repaints; each segment joins the previous
// point to the current one with a 5-pixel round-capped pen.
void DrawingToy::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint now = event->position().toPoint();
    QPainter p(&m_picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(m_last, now);
    m_last = now;
    update();
}

void DrawingToy::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("Revenir en mode normal"), this, &QDialog::accept);
    menu.exec(event->globalPos());
}

} // namespace tavrel
