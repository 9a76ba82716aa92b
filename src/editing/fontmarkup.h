#pragma once
// Markup of the font tool of the tag toolbar, built from the four boxes.

#include <QString>
#include <QStringList>

namespace tavrel {

// Items of the boxes, in order; the first item of the font box.
QString PoliceParDefaut();          // " Défaut"
const QStringList &StylesPolice();  // "Normal", "Italique", "Gras", "Italique Gras"
const QStringList &TaillesPolice(); // "Normal", "1 (8pts)" ... "7 (36pts)"

struct BalisesPolice
{
    QString ouverture;
    QString fermeture;
};

// Opening "<font" + face + size + colour + ">" + style tags, closing style tags
// + "</font>". A face equal to " Défaut" or blank, size "Normal", an empty
// colour and style "Normal" add nothing; a style or size that is not one of
// the items adds nothing either.
BalisesPolice BaliserPolice(const QString &police, const QString &style, const QString &taille,
                            const QString &couleur);

} // namespace tavrel
