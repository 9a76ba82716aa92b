#pragma once
// Pictures taken by tests: kept in the test's private folder (or in the folder
// named by TAVREL_SHOTS, for a look by eye), and read back to check what they
// show.

#include "testenv.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

namespace tavrel::test {

inline QString shotPath(const QString &fileName)
{
    return qEnvironmentVariable("TAVREL_SHOTS", sandboxRoot()) + QLatin1Char('/') + fileName;
}

// Pixels of `area` (the whole image when empty) within `tolerance` of `colour`
// on each channel.
inline int pixelsOfColour(const QImage &image, const QColor &colour, int tolerance = 0, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qAbs(qRed(p) - colour.red()) <= tolerance && qAbs(qGreen(p) - colour.green()) <= tolerance
                && qAbs(qBlue(p) - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

// Pixels of `area` that differ from `background` by more than `tolerance`.
inline int pixelsUnlike(const QImage &image, const QColor &background, int tolerance, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    area &= image.rect();
    return area.width() * area.height() - pixelsOfColour(image, background, tolerance, area);
}

} // namespace tavrel::test
