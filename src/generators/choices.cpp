/*
 * Loads, once, the lists the generator dialogs offer from a built-in JSON resource and looks
 * entries up by caption or kind. Lists keep the order of the file; an absent key yields an empty
 * list, since a missing JSON value converts to an empty array.
 */
#include "generators/choices.h"

#include "core/builtindata.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrel::choices {

namespace {

QStringList strings(const QJsonValue &value) { return jsonStrings(value); }

GeneratorChoices load()
{
    // The JSON keys are the French names; each is mapped onto the English member of the same list.
    const QJsonObject root = builtInJson(QStringLiteral(":/data/generators/choices.json"));
    GeneratorChoices c;
    for (const QJsonValue &v : root.value(u"filtreImages").toArray())
        c.imageFilterChoices.append({v[u"caption"].toString(), v[u"patterns"].toString()});
    for (const QJsonValue &v : root.value(u"filtreRollOver").toArray())
        c.rollOverFilter.append({v[u"caption"].toString(), v[u"patterns"].toString()});
    c.rollOverTargets = strings(root.value(u"ciblesRollOver"));
    c.tableAlignmentChoices = strings(root.value(u"alignementsTableau"));
    for (const QJsonValue &v : root.value(u"typesSql").toArray())
        c.typesSql.append({v[u"type"].toString(), v[u"taille"].toBool()});
    c.nullSql = strings(root.value(u"nullSql"));
    c.linkTargetChoices = strings(root.value(u"cibles"));
    c.imageAlignmentChoices = strings(root.value(u"alignementsImage"));
    for (const QJsonValue &v : root.value(u"listes").toArray()) {
        const QJsonObject o = v.toObject();
        c.lists.append({o.value(u"caption").toString(), o.value(u"tag").toString(), o.value(u"type").toString()});
    }
    for (const QJsonValue &v : root.value(u"dates").toArray()) {
        const QJsonObject o = v.toObject();
        c.dates.append({o.value(u"kind").toString(), strings(o.value(u"formats"))});
    }
    return c;
}

} // namespace

const GeneratorChoices &data()
{
    // A function-local static is built on the first call and kept for the run, so the pointers
    // returned by the lookups below stay valid.
    static const GeneratorChoices choices = load();
    return choices;
}

const ListKind *listKind(const QString &caption)
{
    // Linear search by exact caption; returns null when nothing matches. dateKind below works the
    // same way on the kind.
    for (const ListKind &k : data().lists)
        if (k.caption == caption)
            return &k;
    return nullptr;
}

const DateKind *dateKind(const QString &kind)
{
    for (const DateKind &k : data().dates)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

} // namespace tavrel::choices
