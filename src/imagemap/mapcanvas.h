#pragma once
// The picture `img` of the image map editor: the picture at the model's zoom
// with the model's rectangles hatched over it. It reports the pointer; the
// editor window decides what that does.

#include <QPixmap>
#include <QWidget>

namespace tavrel::imagemap {

class MapModel;

class MapCanvas : public QWidget
{
    Q_OBJECT
public:
    MapCanvas(const MapModel *model, QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture);
    // Takes the size the model shows the picture at.
    void followModel();

signals:
    void pressed(QPoint at);
    void moved(QPoint at);
    void released();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const MapModel *m_model;
    QPixmap m_picture;
    bool m_leftDown = false;
};

} // namespace tavrel::imagemap
