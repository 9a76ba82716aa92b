#pragma once
// Small drawn icons of the editing toolbars, so that they need no image files
// and follow the palette's text colour.

#include <QIcon>
#include <QString>

class QAbstractButton;

namespace tavrel {

// kind: "align-left", "align-center", "align-right", "copy", "paste",
// "history". A null icon for any other kind.
QIcon toolIcon(const QString &kind, const QColor &ink);

// Shows the face of a toolbar button: a drawn icon for the kinds above, or the
// text face drawn bold, italic, underlined or struck through as look says.
void dressButton(QAbstractButton *button, const QString &face, const QString &look);

} // namespace tavrel
