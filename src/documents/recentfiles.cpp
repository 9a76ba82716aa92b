#include "documents/recentfiles.h"

#include "app/settingsstore.h"

namespace tavrel::recentfiles {

static QString slotName(int n) { return QStringLiteral("f%1").arg(n); }

QStringList entries()
{
    QStringList list;
    for (int n = 1; n <= 10; ++n)
        list << SettingsStore::get(slotName(n));
    return list;
}

void add(const QString &path)
{
    const QStringList current = entries();
    if (current.contains(path))
        return;
    // A copy is made only from a non-empty source, so a hole stops the shift
    // of the slot below it (the old value there is then kept and duplicated).
    QList<QPair<QString, QString>> writes;
    for (int n = 10; n >= 2; --n) {
        if (!current[n - 2].isEmpty())
            writes.append({slotName(n), current[n - 2]});
    }
    writes.append({slotName(1), path});
    SettingsStore::writeStrings(SettingsStore::kKey, writes);
}

void clear()
{
    QList<QPair<QString, QString>> writes;
    for (int n = 10; n >= 1; --n)
        writes.append({slotName(n), QString()});
    SettingsStore::writeStrings(SettingsStore::kKey, writes);
}

QString caption(int n, const QString &path)
{
    if (n == 10)
        return QStringLiteral("1&0   ") + path;
    return QStringLiteral("  &%1   ").arg(n) + path;
}

} // namespace tavrel::recentfiles
