#pragma once
// The program's built-in data files (Qt resources under ":/data/"). They are
// part of the program: a missing or broken one is a build fault, not input.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace tavrel {

// The JSON object held by a built-in file; stops the program when absent or broken.
QJsonObject builtInJson(const QString &resource);
// The strings of a JSON array (empty when the value is not an array).
QStringList jsonStrings(const QJsonValue &value);

} // namespace tavrel
