#pragma once
// Per-user hierarchical key/value store, the port's stand-in for the registry.
//
// One file, registre.ini in the user's config folder. Every operation opens,
// reads or writes and closes it: nothing is cached, so another process sees a
// write at its next read. Writers lock the file and replace it atomically, so
// two instances never lose each other's values or leave half a file.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavrel {

class SettingsStore
{
public:
    // The program's settings key.
    static inline const QString kKey = QStringLiteral("Software/Tavrel");

    // Full path of the store file.
    static QString path();

    // Absent values read as the empty string.
    static QString readString(const QString &key, const QString &name);
    static bool writeString(const QString &key, const QString &name, const QString &value);
    // Writes several strings under one key in one locked update.
    static bool writeStrings(const QString &key, const QList<QPair<QString, QString>> &values);

    // Fails (nullopt) when the value is absent or is not an integer value.
    static std::optional<qint32> readInteger(const QString &key, const QString &name);
    static bool writeInteger(const QString &key, const QString &name, qint32 value);

    static bool valueExists(const QString &key, const QString &name);
    static QStringList valueNames(const QString &key);
    static bool deleteValue(const QString &key, const QString &name);
    // Removes the key, its values and its subkeys.
    static bool deleteKey(const QString &key);

    // Shortcuts on the settings key.
    static QString get(const QString &name) { return readString(kKey, name); }
    static bool set(const QString &name, const QString &value) { return writeString(kKey, name, value); }

    // Receives the French message shown when the store file is corrupt or
    // unreadable. Called at most once per file problem; the default writes a warning.
    static void setErrorReporter(std::function<void(const QString &)> reporter);
};

} // namespace tavrel
