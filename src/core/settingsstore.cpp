/*
 * Keeps named values, each a string or a 32-bit integer, grouped under slash-separated key paths
 * in one UTF-8 text file in the user's configuration folder. Every read parses the whole file into
 * a fresh StoreData. Every write goes through transact, which takes a lock file beside the store,
 * reloads the store, lets a SettingsEdit change the copy in memory and, only when something
 * changed, replaces the file in one step. Key paths and value names compare without regard to
 * case. A file that does not parse is renamed aside under the lock, and a fresh store starts.
 * Problems go to a replaceable reporter, each lasting kind once until it clears.
 */
#include "core/settingsstore.h"

#include "core/savefile.h"

#include "core/filelock.h"
#include "core/statefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>

#include <variant>

namespace tavrel {

namespace detail {

using Value = std::variant<QString, qint32>;

struct Entry
{
    QString name; // spelling as first written
    Value value;
};

// Lookups ignore case: the indexes map the case-folded name to its position,
// so reading a store of n entries costs O(n), not O(n²).
inline QString folded(const QString &s)
{
    return s.toCaseFolded();
}

struct Key
{
    QString path; // spelling as first written
    QList<Entry> entries;
    // Maps each case-folded name to its position in entries; it must be rebuilt after any removal,
    // since positions shift.
    QHash<QString, qsizetype> index;

    Entry *find(const QString &name)
    {
        const auto it = index.constFind(folded(name));
        // The pointer points into entries and becomes invalid once entries grows.
        return it == index.constEnd() ? nullptr : &entries[*it];
    }
    void append(Entry e)
    {
        // The index records the position before the append, which is the slot the new entry takes.
        index.insert(folded(e.name), entries.size());
        entries.append(std::move(e));
    }
    void reindex()
    {
        index.clear();
        for (qsizetype i = 0; i < entries.size(); ++i)
            index.insert(folded(entries.at(i).name), i);
    }
};

struct StoreData
{
    QList<Key> keys;
    // Maps each case-folded path to its position in keys, with the same rebuild rule as
    // Key::index.
    QHash<QString, qsizetype> index;

    Key *find(const QString &path)
    {
        const auto it = index.constFind(folded(path));
        return it == index.constEnd() ? nullptr : &keys[*it];
    }
    // The const form reuses the non-const lookup through const_cast, so both forms share one code
    // path.
    const Key *find(const QString &path) const { return const_cast<StoreData *>(this)->find(path); }
    Key &ensure(const QString &path)
    {
        if (Key *k = find(path))
            return *k;
        index.insert(folded(path), keys.size());
        // A new key starts with no entries. The returned reference stays valid only until keys
        // grows again.
        keys.append(Key{path, {}, {}});
        return keys.last();
    }
    void reindex()
    {
        index.clear();
        for (qsizetype i = 0; i < keys.size(); ++i)
            index.insert(folded(keys.at(i).path), i);
    }
};

} // namespace detail

namespace {

using detail::Entry;
using detail::Key;
using detail::StoreData;
using detail::Value;

// Lock holders only read and rewrite a small file; the lock of a process
// that died goes with it.
constexpr int kLockWaitMs = 20000;

std::function<void(const QString &)> &reporter()
{
    // By default each message goes to qWarning; setErrorReporter replaces this function for the
    // whole process.
    static std::function<void(const QString &)> r = [](const QString &m) { qWarning("%s", qPrintable(m)); };
    return r;
}

// Problems that last (unreadable file, failed writes) are reported once per
// process until a write succeeds again; a corrupt file is reported each time
// one is set aside, which happens once per corruption.
QSet<QString> &reportedProblems()
{
    static QSet<QString> s;
    return s;
}

// Each kind of unreadable store is told once, until the store reads again.
void forgetReadProblems()
{
    // Only the read kinds are cleared here. The write kind is cleared by a successful write in
    // transact, and the corrupt kind is never cleared.
    reportedProblems().removeIf([](const QString &kind) { return kind.startsWith(QLatin1String("lecture")); });
}

void report(const QStringList &messages)
{
    for (const QString &m : messages)
        if (reporter())
            reporter()(m);
}

void noteProblem(QStringList &messages, const QString &kind, const QString &message)
{
    // The kind is the dedup key: a second message of the same kind is dropped while that kind
    // stays recorded.
    if (reportedProblems().contains(kind))
        return;
    reportedProblems().insert(kind);
    messages << message;
}

// Empty optional for a path that cannot be a key (control characters).
std::optional<QString> normaliseKey(const QString &key)
{
    QStringList parts;
    // Backslashes become slashes and empty parts drop out, so "\a//b/" and "a/b" are the same key
    // "a/b". An empty or all-slash path gives "", which is still a valid key.
    for (const QString &part : QString(key).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'))) {
        if (part.isEmpty())
            continue;
        for (QChar c : part)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return std::nullopt;
        parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

bool isUnder(const QString &path, const QString &key)
{
    // "a/b" is under "a" and under "A", but "ab" is not, because the character after the prefix
    // must be a slash.
    return path.compare(key, Qt::CaseInsensitive) == 0
           || (path.size() > key.size() && path.startsWith(key, Qt::CaseInsensitive)
               && path.at(key.size()) == QLatin1Char('/'));
}

Entry *findEntry(Key *key, const QString &name)
{
    return key ? key->find(name) : nullptr;
}

const Entry *findEntry(const StoreData &data, const QString &key, const QString &name)
{
    // The key is normalised the same way writes normalise it, so "a\b" finds what was written as
    // "a/b".
    const auto k = normaliseKey(key);
    if (!k)
        return nullptr;
    return findEntry(const_cast<Key *>(data.find(*k)), name);
}

// Turns backslash, double quote, newline, CR, tab and NUL into two-character escapes that
// readQuoted turns back, so a value never breaks its quotes or its line.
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
bool readQuoted(const QString &line, qsizetype &pos, QString &out)
{
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return false;
    ++pos;
    out.clear();
    while (pos < line.size()) {
        const QChar c = line[pos++];
        if (c == QLatin1Char('"'))
            return true;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash as the last character of the line leaves the string unfinished, which counts
        // as corrupt.
        if (pos >= line.size())
            return false;
        switch (line[pos++].unicode()) {
        case '\\': out += QLatin1Char('\\'); break;
        case '"': out += QLatin1Char('"'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case '0': out += QChar(0); break;
        // An escape that escape() never writes means the file is corrupt.
        default: return false;
        }
    }
    // The line ended before the closing quote.
    return false;
}

bool parseDword(const QString &hex, qint32 &value)
{
    // Exactly eight hex digits, as serialise writes them. The unsigned value is cast to signed, so
    // "ffffffff" reads as -1.
    if (hex.size() != 8)
        return false;
    for (QChar c : hex)
        if (!c.isDigit() && !QStringLiteral("abcdefABCDEF").contains(c))
            return false;
    value = static_cast<qint32>(hex.toUInt(nullptr, 16));
    return true;
}

const QString kHeader = QStringLiteral("; Tavrel - registre de l'utilisateur");

// CR LF, LF and CR alike: a hand edit or a copy through another system may
// bring any of them.
QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        // For example, "a\r\nb\rc\n" gives "a", "b", "c" and a final "".
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines << text.mid(start);
    return lines;
}

// Anything that is not exactly what serialise() writes (bar a BOM and other
// line ends, which a hand edit may bring) counts as corrupt; so does content
// that yields no key at all, other than the header of an empty store.
bool parse(const QByteArray &bytes, StoreData &store)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    // Bytes that are not valid UTF-8 make the whole file corrupt.
    if (decoder.hasError())
        return false;
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    Key *current = nullptr;
    // Stays true only while every non-empty line is the header itself. Any other comment line
    // clears it, so a file of comments alone, with no key, is corrupt.
    bool onlyHeader = true;
    for (const QString &line : splitLines(text)) {
        if (line.isEmpty())
            continue;
        if (line != kHeader)
            onlyHeader = false;
        if (line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // A lone "[" is refused; "[]" opens the root key "".
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 2)
                return false;
            const auto path = normaliseKey(line.mid(1, line.size() - 2));
            if (!path)
                return false;
            // A section that appears again reopens the same key, matched without case, and adds to
            // it.
            current = &store.ensure(*path);
            continue;
        }
        // A value line before any section header is corrupt.
        if (!current)
            return false;
        qsizetype pos = 0;
        QString name;
        // "@" stands for the value with an empty name; serialise writes an empty name back as "@".
        if (line.startsWith(QLatin1Char('@')))
            pos = 1;
        else if (!readQuoted(line, pos, name))
            return false;
        if (pos >= line.size() || line[pos] != QLatin1Char('='))
            return false;
        ++pos;
        Entry e{name, QString()};
        // "dword:" must be followed by exactly eight hex digits and nothing else. Otherwise the
        // value must be one quoted string that ends the line.
        if (line.mid(pos).startsWith(QLatin1String("dword:"))) {
            qint32 v = 0;
            if (!parseDword(line.mid(pos + 6), v))
                return false;
            e.value = v;
        } else {
            QString s;
            if (!readQuoted(line, pos, s) || pos != line.size())
                return false;
            e.value = s;
        }
        // When a name repeats within a key, the later line wins, and its spelling of the name
        // replaces the earlier one.
        if (Entry *old = findEntry(current, name))
            *old = e;
        else
            current->append(e);
    }
    // An empty file yields only empty lines, keeps onlyHeader true and parses as an empty store.
    return !store.keys.isEmpty() || onlyHeader;
}

QByteArray serialise(const StoreData &store)
{
    // The header comes first; each section follows a blank line, with keys and entries in stored
    // order.
    QString out = kHeader + QLatin1Char('\n');
    for (const Key &k : store.keys) {
        out += QStringLiteral("\n[") + k.path + QLatin1String("]\n");
        for (const Entry &e : k.entries) {
            // An empty name is written as "@"; any other name is quoted and escaped.
            out += e.name.isEmpty() ? QStringLiteral("@") : QLatin1Char('"') + escape(e.name) + QLatin1Char('"');
            out += QLatin1Char('=');
            if (const auto *s = std::get_if<QString>(&e.value))
                out += QLatin1Char('"') + escape(*s) + QLatin1Char('"');
            else
                out += QStringLiteral("dword:%1").arg(static_cast<quint32>(std::get<qint32>(e.value)), 8, 16, QLatin1Char('0'));
            out += QLatin1Char('\n');
        }
    }
    return out.toUtf8();
}

enum class ReadStatus { Ok, Absent, Corrupt, Unreadable };

// Far above any real store (10,000 entries take about 400 KB): a file this
// large is not one, and reading it whole would eat the memory.
constexpr qint64 kMaxStoreBytes = 16 * 1024 * 1024;

ReadStatus readFile(StoreData &store, QString *error = nullptr)
{
    // The store is reset first, so every path other than Ok leaves it empty.
    store = StoreData();
    const StateFileRead read = readStateFile(SettingsStore::path(), kMaxStoreBytes, ReadProblems::Returned);
    switch (read.status) {
    case StateFileRead::Absent:
        // Also the case of a file set aside between two looks.
        forgetReadProblems();
        return ReadStatus::Absent;
    case StateFileRead::Refused:
        // The reason goes back to the caller, which decides how and whether to report it.
        if (error)
            *error = read.reason;
        return ReadStatus::Unreadable;
    case StateFileRead::Ok:
        break;
    }
    if (parse(read.bytes, store)) {
        // A later problem is a new one, worth telling again.
        forgetReadProblems();
        return ReadStatus::Ok;
    }
    // Whatever the failed parse had already added is thrown away.
    store = StoreData();
    return ReadStatus::Corrupt;
}

// Renames the corrupt file to a free name beside it; its bytes stay there.
QString setAside(const QString &file)
{
    const QString base = file + QStringLiteral(".corrompu-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    for (int i = 0; i < 1000; ++i) {
        const QString candidate = i == 0 ? base : base + QStringLiteral("-%1").arg(i);
        // A candidate that already exists is skipped, so no other file is ever replaced.
        if (!QFileInfo::exists(candidate) && QFile::rename(file, candidate))
            return candidate;
        // The store vanished between attempts. The empty result makes loadLocked treat this call
        // as a failed set-aside.
        if (!QFileInfo::exists(file))
            return QString();
    }
    return QString();
}

// Loads under the writers' lock. False when the store cannot be used:
// nothing may then be written over the file.
bool loadLocked(StoreData &store, QStringList &messages)
{
    const QString file = SettingsStore::path();
    QString error;
    switch (readFile(store, &error)) {
    case ReadStatus::Ok:
    case ReadStatus::Absent:
        return true;
    case ReadStatus::Unreadable:
        // The kind includes the error text, so a different read error is told even after another
        // has been.
        noteProblem(messages, QStringLiteral("lecture ") + error,
                    QStringLiteral("Le registre de Tavrel (%1) ne peut pas être lu : %2.\n"
                                   "Les réglages ne seront pas enregistrés.").arg(file, error));
        return false;
    case ReadStatus::Corrupt:
        break;
    }
    // Runs only under the writers' lock, so a file a writer has just put in place is never
    // renamed.
    const QString aside = setAside(file);
    if (aside.isEmpty()) {
        noteProblem(messages, QStringLiteral("corrompu"),
                    QStringLiteral("Le registre de Tavrel (%1) est endommagé et n'a pas pu être mis de côté.\n"
                                   "Les réglages ne seront pas enregistrés.").arg(file));
        return false;
    }
    // Not deduplicated: each corrupt file is set aside once, so each one is told.
    messages << QStringLiteral("Le registre de Tavrel était endommagé. Il a été mis de côté sous le nom %1 "
                               "et un registre neuf est utilisé.").arg(aside);
    return true;
}

bool withLock(const std::function<bool(QStringList &)> &work)
{
    const QString file = SettingsStore::path();
    QStringList messages;
    bool ok = false;
    // The folder is made first, because the lock file lives beside the store.
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
        noteProblem(messages, QStringLiteral("écriture"),
                    QStringLiteral("Le dossier du registre de Tavrel (%1) ne peut pas être créé.")
                        .arg(QFileInfo(file).absolutePath()));
    } else {
        // The lock is a separate file beside the store, so replacing the store does not touch the
        // lock.
        FileLock lock(file + QStringLiteral(".lock"));
        // Waits up to 20 s. An empty errorString after a failure means another process still held
        // the lock when time ran out.
        if (lock.lock(kLockWaitMs))
            ok = work(messages);
        else if (!lock.errorString().isEmpty())
            noteProblem(messages, QStringLiteral("écriture"),
                        QStringLiteral("Le verrou du registre de Tavrel ne peut pas être pris : %1\n"
                                       "Un réglage n'a pas été enregistré.").arg(lock.errorString()));
        else
            noteProblem(messages, QStringLiteral("écriture"),
                        QStringLiteral("Le registre de Tavrel (%1) est resté verrouillé ; "
                                       "un réglage n'a pas été enregistré.").arg(file));
    }
    // The lock was released at the end of its block, so reporting never keeps other writers
    // waiting.
    report(messages);
    return ok;
}

StoreData snapshot()
{
    StoreData store;
    QString error;
    // This read needs no lock: writers replace the file in one step, so a clean read sees either
    // the old store or the new one.
    switch (readFile(store, &error)) {
    case ReadStatus::Ok:
    case ReadStatus::Absent:
        return store;
    case ReadStatus::Unreadable: {
        QStringList messages;
        noteProblem(messages, QStringLiteral("lecture ") + error,
                    QStringLiteral("Le registre de Tavrel (%1) ne peut pas être lu : %2.")
                        .arg(SettingsStore::path(), error));
        report(messages);
        // An unreadable store reads as empty, so each lookup gives its empty result.
        return StoreData();
    }
    case ReadStatus::Corrupt:
        break;
    }
    // A writer may be replacing the file right now: look again under the
    // lock before setting anything aside.
    withLock([&](QStringList &messages) {
        if (!loadLocked(store, messages))
            store = StoreData();
        // Always true; the outcome is what was left in store.
        return true;
    });
    return store;
}

QString stringIn(const StoreData &data, const QString &key, const QString &name)
{
    if (const Entry *e = findEntry(data, key, name))
        if (const auto *s = std::get_if<QString>(&e->value))
            return *s;
    return QString();
}

std::optional<qint32> integerIn(const StoreData &data, const QString &key, const QString &name)
{
    if (const Entry *e = findEntry(data, key, name))
        if (const auto *i = std::get_if<qint32>(&e->value))
            return *i;
    return std::nullopt;
}

template<typename T>
void put(StoreData &data, const QString &key, const QString &name, const T &value, bool &changed)
{
    Key &target = data.ensure(key);
    if (Entry *e = findEntry(&target, name)) {
        // Writing the value already stored changes nothing, and no file write follows. A value of
        // the other type is replaced.
        if (const T *old = std::get_if<T>(&e->value); old && *old == value)
            return;
        e->value = value;
    } else {
        // A new name is kept as spelled in this first write.
        target.append(Entry{name, value});
    }
    changed = true;
}

} // namespace

// --- SettingsEdit

QString SettingsEdit::readString(const QString &key, const QString &name) const
{
    return stringIn(m_data, key, name);
}

std::optional<qint32> SettingsEdit::readInteger(const QString &key, const QString &name) const
{
    return integerIn(m_data, key, name);
}

bool SettingsEdit::valueExists(const QString &key, const QString &name) const
{
    return findEntry(m_data, key, name) != nullptr;
}

void SettingsEdit::writeString(const QString &key, const QString &name, const QString &value)
{
    // A key with control characters is ignored without any notice.
    if (const auto k = normaliseKey(key))
        put(m_data, *k, name, value, m_changed);
}

void SettingsEdit::writeInteger(const QString &key, const QString &name, qint32 value)
{
    if (const auto k = normaliseKey(key))
        put(m_data, *k, name, value, m_changed);
}

void SettingsEdit::deleteValue(const QString &key, const QString &name)
{
    const auto k = normaliseKey(key);
    Key *target = k ? m_data.find(*k) : nullptr;
    if (!target)
        return;
    // Removes every entry whose name matches without case. The positions after it shift, hence the
    // reindex. The key itself stays, even when empty.
    const auto removed = target->entries.removeIf(
        [&](const Entry &e) { return e.name.compare(name, Qt::CaseInsensitive) == 0; });
    if (removed > 0)
        target->reindex();
    m_changed = m_changed || removed > 0;
}

void SettingsEdit::deleteKey(const QString &key)
{
    const auto k = normaliseKey(key);
    // An empty path is refused, so deleteKey never acts on the root key.
    if (!k || k->isEmpty())
        return;
    // Removes the key and every key below it: deleting "a" takes "a/b" and "A/c" but not "ab".
    const auto removed = m_data.keys.removeIf([&](const Key &candidate) { return isUnder(candidate.path, *k); });
    if (removed > 0)
        m_data.reindex();
    m_changed = m_changed || removed > 0;
}

// --- SettingsStore

QString SettingsStore::path()
{
    // The store sits in the platform's generic configuration folder, in a folder of its own.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Tavrel/registre.ini");
}

bool SettingsStore::transact(const std::function<void(SettingsEdit &)> &edit)
{
    return withLock([&](QStringList &messages) {
        StoreData data;
        // Reloading under the lock makes the edit apply to the latest file. When the store cannot
        // be used, nothing is written over it.
        if (!loadLocked(data, messages))
            return false;
        SettingsEdit view(data);
        edit(view);
        // An edit that changed nothing writes no file and still counts as success.
        if (!view.m_changed)
            return true;
        const QString file = path();
        const QString why = replaceFileWith(file, serialise(data));
        if (why.isEmpty()) {
            // A successful write clears the write kind, so a later write failure is told again.
            reportedProblems().remove(QStringLiteral("écriture"));
            return true;
        }
        noteProblem(messages, QStringLiteral("écriture"),
                    QStringLiteral("Le registre de Tavrel (%1) ne peut pas être enregistré : %2.").arg(file, why));
        return false;
    });
}

QString SettingsStore::readString(const QString &key, const QString &name)
{
    // Each call loads and parses the whole file; readStrings reads several names from one load.
    return stringIn(snapshot(), key, name);
}

QStringList SettingsStore::readStrings(const QString &key, const QStringList &names)
{
    const StoreData s = snapshot();
    QStringList values;
    values.reserve(names.size());
    for (const QString &name : names)
        values << stringIn(s, key, name);
    return values;
}

std::optional<qint32> SettingsStore::readInteger(const QString &key, const QString &name)
{
    return integerIn(snapshot(), key, name);
}

bool SettingsStore::valueExists(const QString &key, const QString &name)
{
    const StoreData s = snapshot();
    return findEntry(s, key, name) != nullptr;
}

QStringList SettingsStore::valueNames(const QString &key)
{
    const StoreData s = snapshot();
    QStringList names;
    const auto k = normaliseKey(key);
    if (const Key *found = k ? s.find(*k) : nullptr)
        for (const Entry &e : found->entries)
            names << e.name;
    return names;
}

bool SettingsStore::writeStrings(const QString &key, const QList<QPair<QString, QString>> &values)
{
    // An invalid key gives false before any lock is taken, where the edit itself would ignore it
    // and succeed.
    if (!normaliseKey(key))
        return false;
    return transact([&](SettingsEdit &edit) {
        for (const auto &[name, value] : values)
            edit.writeString(key, name, value);
    });
}

bool SettingsStore::writeString(const QString &key, const QString &name, const QString &value)
{
    return writeStrings(key, {{name, value}});
}

bool SettingsStore::writeInteger(const QString &key, const QString &name, qint32 value)
{
    if (!normaliseKey(key))
        return false;
    return transact([&](SettingsEdit &edit) { edit.writeInteger(key, name, value); });
}

bool SettingsStore::deleteValue(const QString &key, const QString &name)
{
    // A key with control characters changes nothing here, so transact still returns true.
    return transact([&](SettingsEdit &edit) { edit.deleteValue(key, name); });
}

bool SettingsStore::deleteKey(const QString &key)
{
    return transact([&](SettingsEdit &edit) { edit.deleteKey(key); });
}

void SettingsStore::setErrorReporter(std::function<void(const QString &)> r)
{
    // Replaces the process-wide reporter; an empty function silences all reports.
    reporter() = std::move(r);
}

} // namespace tavrel
