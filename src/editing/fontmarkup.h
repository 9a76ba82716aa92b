#pragma once
// Markup of the font tool of the tag toolbar, built from the four boxes.

#include <QString>
#include <QStringList>

namespace tavrel {

// Items of the boxes, in order; the first item of the font box.
QString defaultFontName();          // " Défaut"
const QStringList &fontStyleNames();  // "Normal", "Italique", "Gras", "Italique Gras"
const QStringList &fontSizeNames(); // "Normal", "1 (8pts)" ... "7 (36pts)"

struct FontMarkup
{
    QString openingTag;
    QString closingTag;
};

// Opening "<font" + face + size + colour + ">" + style tags, closing style tags
// + "</font>". A face equal to " Défaut" or blank, size "Normal", an empty
// colour and style "Normal" add nothing; a style or size that is not one of
// the items adds nothing either.
FontMarkup fontMarkup(const QString &font, const QString &style, const QString &size,
                            const QString &colour);

} // namespace tavrel
