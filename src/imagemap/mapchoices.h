#pragma once
// The fixed choices of the image map editor (zoom steps, link targets, file
// filters), read once from the built-in data.

#include <QList>
#include <QString>
#include <QStringList>

namespace tavrel::imagemap {

struct MapFilter
{
    QString caption;  // as the dialog shows it
    QString patterns; // ";"-separated
    QString extension;
};

struct MapChoices
{
    QList<int> zoom; // percent
    QStringList linkTargetChoices;
    MapFilter imageFilter;
    MapFilter linkFilter;
    MapFilter pageFilter;
};

const MapChoices &mapChoices();

// "50%" for 50.
QString zoomCaption(int percent);

} // namespace tavrel::imagemap
