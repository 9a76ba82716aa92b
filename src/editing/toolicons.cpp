/*
 * Draws 16-pixel icons with QPainter for a few named kinds in a given ink colour, and uses them to
 * dress toolbar buttons. dressButton asks toolIcon for the kind named by look, inked with the
 * button's ButtonText palette colour. When toolIcon returns a null icon for an unknown kind, the
 * button shows its text face instead, with the bold, italic, underline and strike-out flags set
 * from look.
 */
#include "editing/toolicons.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPixmap>

namespace tavrel {

namespace {

constexpr int kSize = 16;

// Draws four horizontal strokes, of widths 12, 8, 12 and 6, on rows 3, 6, 9 and 12. Centred, width
// 8 starts at (16 - 8) / 2 = 4; right-aligned, width 6 starts at 16 - 2 - 6 = 8. Any other
// alignment keeps the left margin of 2.
void drawLines(QPainter &painter, Qt::Alignment alignment)
{
    const int widths[] = {12, 8, 12, 6};
    for (int i = 0; i < 4; ++i) {
        const int width = widths[i];
        int left = 2;
        if (alignment == Qt::AlignHCenter)
            left = (kSize - width) / 2;
        else if (alignment == Qt::AlignRight)
            left = kSize - 2 - width;
        // The end x is left + width - 1, so each stroke covers exactly width pixels.
        painter.drawLine(left, 3 + 3 * i, left + width - 1, 3 + 3 * i);
    }
}

// Fills rect with paper and outlines it with the painter's current pen.
void drawSheet(QPainter &painter, const QRect &rect, const QColor &paper)
{
    painter.setBrush(paper);
    painter.drawRect(rect);
}

} // namespace

QIcon toolIcon(const QString &kind, const QColor &ink)
{
    QPixmap pixmap(kSize, kSize);
    // The transparent fill leaves only the drawn strokes visible on any button background.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(ink, 1));
    const QColor paper(Qt::white);

    if (kind == u"align-left") {
        drawLines(painter, Qt::AlignLeft);
    } else if (kind == u"align-center") {
        drawLines(painter, Qt::AlignHCenter);
    } else if (kind == u"align-right") {
        drawLines(painter, Qt::AlignRight);
    } else if (kind == u"copy") {
        drawSheet(painter, QRect(1, 1, 9, 11), paper);
        // The second sheet is drawn last and is offset by (4, 3), so it covers part of the first.
        drawSheet(painter, QRect(5, 4, 9, 11), paper);
    } else if (kind == u"paste" || kind == u"history") {
        // Paste and history share the board, the clip and the sheet; history then adds ruled lines
        // at y = 8, 10 and 12.
        painter.setBrush(QColor(0xC8, 0x9B, 0x5A));
        painter.drawRect(2, 2, 11, 13);
        painter.setBrush(QColor(0x80, 0x80, 0x80));
        painter.drawRect(5, 1, 5, 3);
        drawSheet(painter, QRect(5, 6, 9, 9), paper);
        if (kind == u"history") {
            for (int y = 8; y <= 13; y += 2)
                painter.drawLine(7, y, 12, y);
        }
    } else {
        // Returning here leaves painting to end when the QPainter is destroyed.
        return {};
    }
    painter.end();
    return QIcon(pixmap);
}

void dressButton(QAbstractButton *button, const QString &face, const QString &look)
{
    const QIcon icon = toolIcon(look, button->palette().color(QPalette::ButtonText));
    if (!icon.isNull()) {
        button->setIcon(icon);
        return;
    }
    button->setText(face);
    QFont font = button->font();
    // Every flag is set from look, so a font that was italic loses italic when look is "bold".
    font.setBold(look == u"bold");
    font.setItalic(look == u"italic");
    font.setUnderline(look == u"underline");
    font.setStrikeOut(look == u"strike");
    button->setFont(font);
}

} // namespace tavrel
