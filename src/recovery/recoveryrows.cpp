/*
 * Turns one recovery file into a dialog row: a display name, the local write time and a French
 * size text.
 */
#include "recovery/recoveryrows.h"

#include <QFileInfo>
#include <QLocale>

namespace tavrel::recovery {

// Below 1024 bytes the count is plain; below 1 MiB it is in kibibytes, else in mebibytes, with one
// decimal and the French comma, so 1536 bytes give 1,5 Ko.
QString sizeText(qint64 bytes)
{
    const QLocale french(QLocale::French, QLocale::France);
    if (bytes < 1024)
        return QStringLiteral("%1 octets").arg(bytes);
    if (bytes < 1024 * 1024)
        return french.toString(bytes / 1024.0, 'f', 1) + QStringLiteral(" Ko");
    return french.toString(bytes / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" Mo");
}

QStringList rowFor(const RecoveryEntry &entry)
{
    // An untitled entry's path is already its name; a file shows only its last component.
    const QString name = entry.untitled ? entry.path : QFileInfo(entry.path).fileName();
    return {name, entry.written.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")), sizeText(entry.utf8.size())};
}

} // namespace tavrel::recovery
