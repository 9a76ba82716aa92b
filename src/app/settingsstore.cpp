/*
 * Keeps per-user settings in one text file of bracketed key paths followed by name=value lines,
 * whose values are quoted strings or 32-bit integers. Each public call re-reads the whole file
 * into a Store. Reads go through snapshot, which turns any load failure into an empty store.
 * Writes go through update, which takes a lock file, loads, lets a lambda change the Store and,
 * only if the lambda reports a change, serialises it and commits it through QSaveFile. parse and
 * serialise are inverses built on readQuoted and escape, and load moves an unparsable file aside
 * so the next write starts fresh.
 */
#include "app/settingsstore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <map>
#include <variant>

namespace tavrel {

namespace {

using Value = std::variant<QString, qint32>;

// An empty name is the default value, written as @ in the file.
struct Entry
{
    QString name; // spelling as first written
    Value value;
};

// Keys and entries keep their order of first appearance, and serialise writes them back in that
// order.
struct Key
{
    QString path; // spelling as first written
    QList<Entry> entries;
};

// Keys and value names are looked up without regard to case, like the registry.
struct Store
{
    QList<Key> keys;

    // Linear search that returns the first case-insensitive match; ensure never adds a path that
    // already matches, so paths stay unique regardless of case.
    Key *find(const QString &path)
    {
        for (Key &k : keys)
            if (k.path.compare(path, Qt::CaseInsensitive) == 0)
                return &k;
        return nullptr;
    }
    Key &ensure(const QString &path)
    {
        if (Key *k = find(path))
            return *k;
        // The returned reference points into keys and stays valid only until keys grows again.
        keys.append(Key{path, {}});
        return keys.last();
    }
};

Entry *findEntry(Key *key, const QString &name)
{
    if (!key)
        return nullptr;
    for (Entry &e : key->entries)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// The function-local static holds the default warning handler before any call; setErrorReporter
// replaces it for every later message.
std::function<void(const QString &)> &reporter()
{
    static std::function<void(const QString &)> r = [](const QString &m) { qWarning("%s", qPrintable(m)); };
    return r;
}

// For example, "\Software\Tavrel\" becomes "Software/Tavrel", so either separator and stray
// slashes at the ends name the same key; case is kept, and lookups ignore it.
QString normaliseKey(QString key)
{
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (key.startsWith(QLatin1Char('/')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('/')))
        key.chop(1);
    return key;
}

// Backslashes, quotes, line breaks, tabs and NUL get a backslash form, so each value stays on one
// line and readQuoted can reverse it.
QString escape(const QString &s)
{
    QString out;
    out.reserve(s.size() + 2);
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case 0: out += QLatin1String("\\0"); break;
        default: out += c;
        }
    }
    return out;
}

// Reads a quoted string starting at line[pos] == '"'; advances pos past it.
bool readQuoted(const QString &line, int &pos, QString &out)
{
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        QChar c = line[pos++];
        if (c == QLatin1Char('"'))
            return true;
        if (c == QLatin1Char('\\')) {
            if (pos >= line.size())
                return false;
            QChar n = line[pos++];
            switch (n.unicode()) {
            case '\\': out += QLatin1Char('\\'); break;
            case '"': out += QLatin1Char('"'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            case '0': out += QChar(0); break;
            // Any other escape makes the line invalid, so parse rejects the whole file.
            default: return false;
            }
        } else {
            out += c;
        }
    }
    // Reaching the end of the line without a closing quote also fails.
    return false;
}

// Returns false at the first malformed line: a value before any header, a header without its
// closing bracket, or text after a value. The store may be partly filled by then, and load clears
// it. A repeated header reuses the earlier key, and a repeated name overwrites the earlier value,
// so the last one wins.
bool parse(const QByteArray &bytes, Store &store)
{
    const QString text = QString::fromUtf8(bytes);
    Key *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')))
                return false;
            // For "[a/b]", mid(1, size - 2) drops both brackets and gives "a/b".
            current = &store.ensure(normaliseKey(line.mid(1, line.size() - 2)));
            continue;
        }
        if (!current)
            return false;
        int pos = 0;
        QString name;
        // "@" stands for the default value, so name stays empty.
        if (line.startsWith(QLatin1Char('@'))) {
            pos = 1;
        } else if (!readQuoted(line, pos, name)) {
            return false;
        }
        if (pos >= line.size() || line[pos] != QLatin1Char('='))
            return false;
        ++pos;
        Entry e{name, QString()};
        // Exactly eight hex digits are required: dword:0000002a reads as 42, and dword:ffffffff
        // becomes -1 through the cast; dword:2a fails the size check.
        if (line.mid(pos).startsWith(QLatin1String("dword:"))) {
            bool ok = false;
            const QString hex = line.mid(pos + 6);
            const quint32 v = hex.toUInt(&ok, 16);
            if (!ok || hex.size() != 8)
                return false;
            e.value = static_cast<qint32>(v);
        } else {
            QString s;
            // pos must end at the end of the line, so anything after the closing quote fails.
            if (!readQuoted(line, pos, s) || pos != line.size())
                return false;
            e.value = s;
        }
        if (Entry *old = findEntry(current, name))
            *old = e;
        else
            current->entries.append(e);
    }
    return true;
}

QByteArray serialise(const Store &store)
{
    // The header is a ';' line, which parse skips, so the file round-trips.
    QString out = QStringLiteral("; Tavrel - registre de l'utilisateur\n");
    for (const Key &k : store.keys) {
        out += QStringLiteral("\n[") + k.path + QLatin1String("]\n");
        for (const Entry &e : k.entries) {
            out += e.name.isEmpty() ? QStringLiteral("@") : QLatin1Char('"') + escape(e.name) + QLatin1Char('"');
            out += QLatin1Char('=');
            // Integers are written through quint32 as eight zero-padded hex digits, which is the
            // only form parse accepts; -1 becomes dword:ffffffff.
            if (const auto *s = std::get_if<QString>(&e.value))
                out += QLatin1Char('"') + escape(*s) + QLatin1Char('"');
            else
                out += QStringLiteral("dword:%1").arg(static_cast<quint32>(std::get<qint32>(e.value)), 8, 16, QLatin1Char('0'));
            out += QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

// Absent means start from an empty store, including after a corrupt file was moved aside; Broken
// means a file exists that must not be replaced.
enum class LoadStatus { Ok, Absent, Broken };

// A corrupt file is moved aside (never overwritten) and reported once.
LoadStatus load(Store &store)
{
    const QString file = SettingsStore::path();
    QFile f(file);
    if (!f.exists())
        return LoadStatus::Absent;
    if (!f.open(QIODevice::ReadOnly)) {
        // The static holds the last path reported, so repeated failed opens of the same file
        // report once; a different path reports again.
        static QString reported;
        if (reported != file) {
            reported = file;
            reporter()(QStringLiteral("Le registre de Tavrel (%1) ne peut pas être lu : %2.\n"
                                      "Les réglages ne seront pas enregistrés.").arg(file, f.errorString()));
        }
        return LoadStatus::Broken;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    if (parse(bytes, store))
        return LoadStatus::Ok;
    // parse may have filled part of the store before failing, so the store is reset before being
    // used as empty.
    store = Store();
    // The timestamp runs to milliseconds, so successive moved-aside copies get distinct names.
    const QString aside = file + QStringLiteral(".corrompu-")
                          + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss-zzz"));
    const bool moved = QFile::rename(file, aside);
    reporter()(moved ? QStringLiteral("Le registre de Tavrel était endommagé. Il a été mis de côté sous le nom %1 "
                                      "et un registre neuf est utilisé.").arg(aside)
                     : QStringLiteral("Le registre de Tavrel (%1) est endommagé et n'a pas pu être mis de côté.\n"
                                      "Les réglages ne seront pas enregistrés.").arg(file));
    // When the rename fails, the file is still in place, and Broken makes update leave it alone.
    return moved ? LoadStatus::Absent : LoadStatus::Broken;
}

// Read-modify-write under the lock; the new file replaces the old one atomically.
bool update(const std::function<bool(Store &)> &change)
{
    const QString file = SettingsStore::path();
    // The folder must exist before the lock file and QSaveFile can be created in it.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QLockFile lock(file + QStringLiteral(".lock"));
    // A lock older than 10 seconds counts as stale, and tryLock waits up to 10 seconds; on failure
    // nothing is read or written.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(10000))
        return false;
    Store store;
    if (load(store) == LoadStatus::Broken)
        return false;
    // A false from change means the lambda made no change, which is reported as success with no
    // write.
    if (!change(store))
        return true; // nothing to write
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(serialise(store));
    // commit replaces the file only when every write succeeded; otherwise the old file stays.
    return out.commit();
}

// The load status is ignored, so an absent, unreadable or corrupt file reads as an empty store; a
// corrupt file is still moved aside and reported.
Store snapshot()
{
    Store store;
    load(store);
    return store;
}

} // namespace

QString SettingsStore::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Tavrel/registre.ini");
}

QString SettingsStore::readString(const QString &key, const QString &name)
{
    Store s = snapshot();
    // findEntry accepts the null pointer that find returns for a missing key; an integer value
    // also reads as the empty string.
    if (Entry *e = findEntry(s.find(normaliseKey(key)), name))
        if (const auto *str = std::get_if<QString>(&e->value))
            return *str;
    return QString();
}

bool SettingsStore::writeStrings(const QString &key, const QList<QPair<QString, QString>> &values)
{
    const QString k = normaliseKey(key);
    return update([&](Store &s) {
        Key &target = s.ensure(k);
        // Existing names keep their first spelling and position, new names are appended in the
        // given order, and a name that held an integer now holds a string.
        for (const auto &[name, value] : values) {
            if (Entry *e = findEntry(&target, name))
                e->value = value;
            else
                target.entries.append(Entry{name, value});
        }
        return true;
    });
}

bool SettingsStore::writeString(const QString &key, const QString &name, const QString &value)
{
    return writeStrings(key, {{name, value}});
}

std::optional<qint32> SettingsStore::readInteger(const QString &key, const QString &name)
{
    Store s = snapshot();
    if (Entry *e = findEntry(s.find(normaliseKey(key)), name))
        if (const auto *i = std::get_if<qint32>(&e->value))
            return *i;
    return std::nullopt;
}

bool SettingsStore::writeInteger(const QString &key, const QString &name, qint32 value)
{
    const QString k = normaliseKey(key);
    return update([&](Store &s) {
        Key &target = s.ensure(k);
        if (Entry *e = findEntry(&target, name))
            e->value = value;
        else
            target.entries.append(Entry{name, value});
        return true;
    });
}

bool SettingsStore::valueExists(const QString &key, const QString &name)
{
    Store s = snapshot();
    return findEntry(s.find(normaliseKey(key)), name) != nullptr;
}

// Names come back in file order with their first spelling; the default value appears as an empty
// string.
QStringList SettingsStore::valueNames(const QString &key)
{
    Store s = snapshot();
    QStringList names;
    if (Key *k = s.find(normaliseKey(key)))
        for (const Entry &e : k->entries)
            names << e.name;
    return names;
}

bool SettingsStore::deleteValue(const QString &key, const QString &name)
{
    const QString k = normaliseKey(key);
    // Returning false when the key or name is absent skips the write, and update then still
    // returns true, so true means removed or not there.
    return update([&](Store &s) {
        Key *target = s.find(k);
        if (!target)
            return false;
        for (int i = 0; i < target->entries.size(); ++i) {
            if (target->entries[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                target->entries.removeAt(i);
                return true;
            }
        }
        return false;
    });
}

bool SettingsStore::deleteKey(const QString &key)
{
    const QString k = normaliseKey(key);
    return update([&](Store &s) {
        const qsizetype before = s.keys.size();
        // Subkeys match on the path plus a slash, so deleting "a/b" removes "a/b/c" but not
        // "a/bc".
        s.keys.removeIf([&](const Key &candidate) {
            return candidate.path.compare(k, Qt::CaseInsensitive) == 0
                   || candidate.path.startsWith(k + QLatin1Char('/'), Qt::CaseInsensitive);
        });
        // An unchanged count means nothing matched, so no write happens.
        return s.keys.size() != before;
    });
}

void SettingsStore::setErrorReporter(std::function<void(const QString &)> r)
{
    reporter() = std::move(r);
}

} // namespace tavrel
