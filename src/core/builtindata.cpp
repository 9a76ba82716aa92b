/*
 * Reads JSON from the program's resources and stops the program with `qFatal` when a file is
 * missing, does not parse or is not an object.
 */
#include "core/builtindata.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace tavrel {

QJsonObject builtInJson(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Données intégrées absentes : %s", qPrintable(resource));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("Données intégrées illisibles : %s (%s)", qPrintable(resource), qPrintable(error.errorString()));
    return document.object();
}

QStringList jsonStrings(const QJsonValue &value)
{
    // Non-string elements become empty strings.
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out << v.toString();
    return out;
}

} // namespace tavrel
