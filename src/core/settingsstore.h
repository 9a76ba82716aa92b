#pragma once
// Per-user hierarchical key/value store, the port's stand-in for the registry.
//
// One file, registre.ini in the user's config folder. Every operation opens,
// reads or writes and closes it: nothing is cached, so another process sees a
// write at its next read. Writers lock the file and replace it atomically, so
// two instances never lose each other's values or leave half a file.
//
// Key paths keep the spelling of their first write ("Software/Tavrel",
// "SOFTWARE/CLASSES/.ptv"); keys and value names are found without regard to
// case, like the registry. "\" and "/" both separate key names. The empty
// value name is the key's default value.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tavrel {

namespace detail {
struct StoreData;
}

// A view of the whole store inside one locked update (see SettingsStore::transact).
class SettingsEdit
{
public:
    QString readString(const QString &key, const QString &name) const;
    std::optional<qint32> readInteger(const QString &key, const QString &name) const;
    bool valueExists(const QString &key, const QString &name) const;
    void writeString(const QString &key, const QString &name, const QString &value);
    void writeInteger(const QString &key, const QString &name, qint32 value);
    void deleteValue(const QString &key, const QString &name);
    void deleteKey(const QString &key);

private:
    friend class SettingsStore;
    explicit SettingsEdit(detail::StoreData &data) : m_data(data) {}
    detail::StoreData &m_data;
    bool m_changed = false;
};

class SettingsStore
{
public:
    // The program's settings key.
    static inline const QString kKey = QStringLiteral("Software/Tavrel");

    // Full path of the store file.
    static QString path();

    // Absent values, and integer values, read as the empty string.
    static QString readString(const QString &key, const QString &name);
    // Several values from one reading of the file.
    static QStringList readStrings(const QString &key, const QStringList &names);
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

    // Runs `edit` on the current content under the writers' lock; the file is
    // rewritten once, and only when something changed. For read-then-write
    // steps that another process must not split (first-run defaults, taking
    // the hand-over value). `edit` must not show anything: others wait.
    static bool transact(const std::function<void(SettingsEdit &)> &edit);

    // Shortcuts on the settings key.
    static QString get(const QString &name) { return readString(kKey, name); }
    static bool set(const QString &name, const QString &value) { return writeString(kKey, name, value); }

    // Receives the French message to show when the store file is corrupt,
    // unreadable or cannot be written. Each problem is reported once; the
    // default writes a warning. Called outside the writers' lock.
    static void setErrorReporter(std::function<void(const QString &)> reporter);
};

} // namespace tavrel
