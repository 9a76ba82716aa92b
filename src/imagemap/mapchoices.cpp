/*
 * Parses the built-in JSON into a MapChoices: the zoom percentages, the link target names and
 * three file filters, each read from an object's caption, patterns and extension.
 */
#include "imagemap/mapchoices.h"

#include "core/builtindata.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrel::imagemap {

namespace {

MapFilter filter(const QJsonValue &v)
{
    return {v[u"caption"].toString(), v[u"patterns"].toString(), v[u"extension"].toString()};
}

MapChoices load()
{
    const QJsonObject root = builtInJson(QStringLiteral(":/data/imagemap/imagemap.json"));
    MapChoices c;
    for (const QJsonValue &v : root.value(u"zoom").toArray())
        c.zoom << v.toInt();
    for (const QJsonValue &v : root.value(u"cibles").toArray())
        c.linkTargetChoices << v.toString();
    c.imageFilter = filter(root.value(u"filtreImage"));
    c.linkFilter = filter(root.value(u"filtreLien"));
    c.pageFilter = filter(root.value(u"filtrePage"));
    return c;
}

} // namespace

const MapChoices &mapChoices()
{
    // Function-local static: loaded on the first call, then the same object is returned for the
    // rest of the run.
    static const MapChoices choices = load();
    return choices;
}

QString zoomCaption(int percent)
{
    return QString::number(percent) + QLatin1Char('%');
}

} // namespace tavrel::imagemap
