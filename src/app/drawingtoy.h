/*
 * Declares the full-screen scribble dialog. m_picture holds the snapshot with every stroke drawn
 * so far and is what picture() returns; m_last holds the end of the previous segment.
 */
#pragma once
// `Form43`: a full-screen snapshot to scribble on.

#include <QDialog>
#include <QPixmap>
#include <QPoint>

namespace tavrel {

class DrawingToy : public QDialog
{
    Q_OBJECT
public:
    explicit DrawingToy(QWidget *parent = nullptr);
    const QPixmap &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPixmap m_picture;
    QPoint m_last;
};

} // namespace tavrel
