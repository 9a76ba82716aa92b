#pragma once
// A client-side image map being drawn: the picture, the rectangles drawn over
// it at the current zoom, the tool, and the HTML code lines. No widgets: the
// editor window feeds it pointer positions and shows what it holds.
//
// Rectangles are kept in the picture's coordinates as shown (after zoom); the
// area lines are written in the picture's natural pixels.

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tavrel::imagemap {

enum class Tool { Arrow, Rectangle };

// Outcome of choosing the Rectangle tool (directly or after an area).
enum class Choice { Prepared, Limit };

struct Shape
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = false;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const Shape &) const = default;
};

struct AreaFields
{
    QString link;
    QString alt;
    QString target;
};

struct Coords
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Coords &) const = default;
};

class MapModel
{
public:
    static constexpr int maxRectangles = 50;

    // A new picture: rectangles, numbering, limit and code are cleared and
    // the zoom goes back to 100 %.
    void start(const QString &picturePath, QSize naturalSize);
    // Appends the three fixed lines for the map name (never empty).
    void nameMap(const QString &name);

    bool hasPicture() const { return !m_picture.isEmpty(); }
    QString picturePath() const { return m_picture; }
    QString mapName() const { return m_name; }
    QSize naturalSize() const { return m_natural; }
    // The picture's size as shown at the current zoom.
    QSize shownSize() const;

    Choice chooseRectangle();
    void chooseArrow() { m_tool = Tool::Arrow; }
    Tool tool() const { return m_tool; }
    int currentNumber() const { return int(m_shapes.size()); }
    bool limitReached() const { return m_limit; }
    const QList<Shape> &shapes() const { return m_shapes; }

    // Pointer on the picture, in shown coordinates.
    void press(int x, int y);
    void move(int x, int y);
    // True when the rectangle just drawn has a size: the area is asked for.
    bool release();
    bool isDragging() const { return m_dragging; }

    // The area asked for after release(): its line goes before `</map>`, then
    // the Rectangle tool is chosen again. Limit: the line was taken back.
    Choice acceptArea(const AreaFields &fields);
    // No area: the rectangle shrinks to nothing and is drawn again next time.
    void cancelArea();

    // 50, 100 or 200. Rectangles follow; the code lines stay as they are.
    void setZoom(int percent);
    int zoom() const { return m_zoom; }

    // A shown rectangle in the picture's natural pixels.
    Coords naturalCoords(const Shape &shape) const;

    const QStringList &code() const { return m_code; }

private:
    Shape *current() { return m_shapes.isEmpty() ? nullptr : &m_shapes.last(); }

    QString m_picture;
    QSize m_natural;
    QString m_name;
    Tool m_tool = Tool::Arrow;
    QList<Shape> m_shapes; // number n is m_shapes[n - 1]; the last is the current one
    bool m_limit = false;
    int m_zoom = 100;
    bool m_dragging = false;
    int m_pressX = 0;
    int m_pressY = 0;
    QStringList m_code;
};

// The code lines of a map.
QString mapOpening(const QString &name);
QString mapClosing();
QString imageTag(const QString &picturePath, const QString &name);
// No quotes are added around the link and the target; the two spaces before
// them are always written.
QString areaLine(const QString &alt, const Coords &coords, const QString &link, const QString &target);

// Every line followed by CR LF (what is inserted and copied).
QString codeText(const QStringList &code);
// The small HTML page around the code, CR LF line ends.
QString pageText(const QStringList &code);
// The page as written to disk: UTF-8, with a byte-order mark only when it
// holds non-ASCII text, so that a browser reads accents right.
QByteArray pageBytes(const QStringList &code);

} // namespace tavrel::imagemap
