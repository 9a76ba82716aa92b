/*
 * Holds one image map: the picture path and natural size, the zoom, the rectangles and the lines
 * of HTML code. start resets everything, and nameMap then seeds the code as the map opening,
 * </map> and the img tag. Accepted areas are inserted before the last two lines. Shapes stay in
 * shown (zoomed) pixels and are mapped back to natural pixels only when an area line is written.
 */
#include "imagemap/mapmodel.h"

#include <algorithm>

namespace tavrel::imagemap {

void MapModel::start(const QString &picturePath, QSize naturalSize)
{
    m_picture = picturePath;
    m_natural = naturalSize;
    m_name.clear();
    m_tool = Tool::Arrow;
    m_shapes.clear();
    m_limit = false;
    m_zoom = 100;
    m_dragging = false;
    m_code.clear();
}

void MapModel::nameMap(const QString &name)
{
    m_name = name;
    m_code << mapOpening(name) << mapClosing() << imageTag(m_picture, name);
}

QSize MapModel::shownSize() const
{
    return {m_natural.width() * m_zoom / 100, m_natural.height() * m_zoom / 100};
}

Choice MapModel::chooseRectangle()
{
    // A prepared rectangle that was never drawn is used again rather than
    // spending one of the fifty on nothing.
    if (Shape *shape = current(); shape && shape->isEmpty()) {
        m_tool = Tool::Rectangle;
        return Choice::Prepared;
    }
    // At the limit the tool falls back to Arrow and the last shape is hidden. m_limit tells
    // acceptArea to undo the line it has just added.
    if (currentNumber() >= maxRectangles) {
        m_tool = Tool::Arrow;
        m_shapes.last().visible = false;
        m_limit = true;
        return Choice::Limit;
    }
    m_tool = Tool::Rectangle;
    m_shapes.append(Shape{});
    return Choice::Prepared;
}

void MapModel::press(int x, int y)
{
    m_dragging = true;
    m_pressX = x;
    m_pressY = y;
    if (Shape *shape = current())
        *shape = Shape{x, y, 0, 0, true};
}

void MapModel::move(int x, int y)
{
    Shape *shape = current();
    if (!m_dragging || m_tool != Tool::Rectangle || !shape)
        return;
    const QSize shown = shownSize();
    // A coordinate outside 1..shown+1 leaves that axis unchanged. Example: press at 10, then move
    // to 4, gives left 4 and width 6.
    if (x > 0 && x < shown.width() + 2) {
        shape->left = qMin(x, m_pressX);
        shape->width = qAbs(x - m_pressX);
    }
    if (y > 0 && y < shown.height() + 2) {
        shape->top = qMin(y, m_pressY);
        shape->height = qAbs(y - m_pressY);
    }
}

bool MapModel::release()
{
    m_dragging = false;
    const Shape *shape = current();
    return shape && !shape->isEmpty();
}

Choice MapModel::acceptArea(const AreaFields &fields)
{
    const Shape *shape = current();
    if (!shape || shape->isEmpty())
        return Choice::Prepared;
    // With the three seeded lines, at is 1, so the area goes after the map opening and before
    // </map> and the img tag. Each later area follows the earlier ones. qMax keeps at from going
    // below 0 on a shorter list.
    const qsizetype at = qMax<qsizetype>(0, m_code.size() - 2);
    m_code.insert(at, areaLine(fields.alt, naturalCoords(*shape), fields.link, fields.target));
    const Choice next = chooseRectangle();
    // Accepting at the limit drops the line just written, so the rectangle that reached the limit
    // gets no area.
    if (m_limit) {
        m_code.removeAt(at);
        m_limit = false;
    }
    return next;
}

void MapModel::cancelArea()
{
    if (Shape *shape = current()) {
        shape->width = 0;
        shape->height = 0;
    }
}

void MapModel::setZoom(int percent)
{
    // Only 50, 100 and 200 are taken, and each shape is scaled with integer division. Example:
    // going from 100 to 50 turns left 15 into 7, so odd values lose a pixel.
    if (percent == m_zoom || (percent != 50 && percent != 100 && percent != 200))
        return;
    for (Shape &shape : m_shapes) {
        shape.left = shape.left * percent / m_zoom;
        shape.top = shape.top * percent / m_zoom;
        shape.width = shape.width * percent / m_zoom;
        shape.height = shape.height * percent / m_zoom;
    }
    m_zoom = percent;
}

Coords MapModel::naturalCoords(const Shape &shape) const
{
    // Undoes the zoom. Example: at 50% a shown 7 is natural 14, and at 200% a shown 15 is natural
    // 7.
    const auto natural = [this](int v) { return m_zoom == 50 ? v * 2 : m_zoom == 200 ? v / 2 : v; };
    return {natural(shape.left), natural(shape.top), natural(shape.left + shape.width),
            natural(shape.top + shape.height)};
}

QString mapOpening(const QString &name)
{
    return QStringLiteral("<map name=\"%1\">").arg(name);
}

QString mapClosing()
{
    return QStringLiteral("</map>");
}

QString imageTag(const QString &picturePath, const QString &name)
{
    return QStringLiteral("<img src=\"") + picturePath + QStringLiteral("\" border=\"0\" usemap=\"#") + name
           + QStringLiteral("\">");
}

QString areaLine(const QString &alt, const Coords &c, const QString &linkAddress, const QString &linkTarget)
{
    // An empty link or target leaves its attribute out, but the spaces around it stay.
    const QString link = linkAddress.isEmpty() ? QString() : QStringLiteral("href=") + linkAddress;
    const QString target = linkTarget.isEmpty() ? QString() : QStringLiteral("target=") + linkTarget;
    return QStringLiteral("<area alt=\"") + alt + QStringLiteral("\" coords=\"%1,%2,%3,%4\" ")
                                                      .arg(c.x1).arg(c.y1).arg(c.x2).arg(c.y2)
           + link + QLatin1Char(' ') + target + QLatin1Char('>');
}

QString codeText(const QStringList &code)
{
    QString text;
    for (const QString &line : code)
        text += line + QStringLiteral("\r\n");
    return text;
}

QString pageText(const QStringList &code)
{
    QStringList lines{QStringLiteral("<html>"), QStringLiteral("<head>"), QStringLiteral("      <title></title>"),
                      QStringLiteral("</head>"), QString(), QStringLiteral("<body>"), QString()};
    lines << code;
    lines << QString() << QStringLiteral("</body>") << QString() << QStringLiteral("</html>");
    return codeText(lines);
}

QByteArray pageBytes(const QStringList &code)
{
    const QString text = pageText(code);
    const QByteArray utf8 = text.toUtf8();
    // A UTF-8 byte-order mark is added only when some byte is outside ASCII.
    const bool ascii = std::all_of(utf8.cbegin(), utf8.cend(), [](char c) { return uchar(c) < 0x80; });
    return ascii ? utf8 : QByteArray("\xEF\xBB\xBF") + utf8;
}

} // namespace tavrel::imagemap
