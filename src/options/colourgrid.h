#pragma once
// The 16-colour grid of the colour editor: 8 columns, 2 rows; the left button
// chooses the text colour, the right button the background.

#include <QColor>
#include <QWidget>

namespace tavrel::options {

class ColourGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 2;

    explicit ColourGrid(QWidget *parent = nullptr);

    int foregroundIndex() const { return m_foreground; }
    int backgroundIndex() const { return m_background; }
    QColor foreground() const;
    QColor background() const;
    // Without telling anyone: the choice of a fresh page.
    void reset(int foregroundIndex, int backgroundIndex);
    QRect cellRect(int index) const;

    QSize sizeHint() const override;

signals:
    void choiceChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int cellAt(const QPoint &pos) const;
    int m_foreground = 0;
    int m_background = 15;
};

} // namespace tavrel::options
