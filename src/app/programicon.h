#pragma once
// The program's icon, painted (this Qt has no SVG renderer); it follows the
// drawing of data/icons/tavrel.svg, which the desktop gets.

#include <QIcon>
#include <QPixmap>

namespace tavrel {

QPixmap programIconPixmap(int size);
QIcon programIcon();

} // namespace tavrel
