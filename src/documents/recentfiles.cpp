#include "documents/recentfiles.h"

#include "core/settingsstore.h"

namespace tavrel::recentfiles {

static QString slotName(int n) { return QStringLiteral("f%1").arg(n); }

static QStringList slotNames()
{
    QStringList names;
    for (int n = 1; n <= 10; ++n)
        names << slotName(n);
    return names;
}

QStringList entries()
{
    return SettingsStore::readStrings(SettingsStore::kKey, slotNames());
}

void add(const QString &path)
{
    // Read and shift in one locked step, so another instance adding a file
    // at the same moment loses nothing.
    SettingsStore::transact([&](SettingsEdit &store) {
        QStringList current;
        for (const QString &name : slotNames())
            current << store.readString(SettingsStore::kKey, name);
        if (current.contains(path))
            return;
        // A copy is made only from a non-empty source, so a hole stops the
        // shift of the slot below it (the old value there is then kept twice).
        for (int n = 10; n >= 2; --n) {
            if (!current[n - 2].isEmpty())
                store.writeString(SettingsStore::kKey, slotName(n), current[n - 2]);
        }
        store.writeString(SettingsStore::kKey, slotName(1), path);
    });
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
