/*
 * Checks words against Hunspell dictionaries found on disk, converting each word to the
 * dictionary's own byte encoding and each suggestion back. SpellChecker keeps one Loaded entry per
 * dictionary name, made on first use by load() or ahead of time by preload() on a worker thread. A
 * dictionary that cannot be used is stored as a null entry, with its reason kept in m_problems.
 * Each loaded dictionary keeps a cache of answers and has the personal words added to it. Adding a
 * personal word rewrites the list on disk, feeds the word to every loaded dictionary and clears
 * their caches; m_generation goes up whenever an answer may change.
 */
#include "spelling/spellchecker.h"

#include "core/savefile.h"
#include "core/settings.h"
#include "core/statefile.h"

#include <hunspell/hunspell.hxx>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QThread>
#include <QStandardPaths>

#include <algorithm>
#include <mutex>
#include <optional>

namespace tavrel::spelling {

namespace {

constexpr char16_t kTypographicApostrophe = 0x2019;

// ISO 8859-15 differs from Latin-1 in eight places.
constexpr std::pair<char16_t, unsigned char> kLatin9[] = {{0x20AC, 0xA4}, {0x0160, 0xA6}, {0x0161, 0xA8},
                                                          {0x017D, 0xB4}, {0x017E, 0xB8}, {0x0152, 0xBC},
                                                          {0x0153, 0xBD}, {0x0178, 0xBE}};

// Other marks an encoding not handled here; adopt() then refuses the dictionary.
enum class Codec { Utf8, Latin1, Latin9, Other };

Codec codecOf(const QByteArray &name)
{
    // Case and separators are dropped, so "iso-8859-1", "ISO8859_1" and "Latin-1" become
    // "ISO88591" or "LATIN1". An empty name gives Other.
    const QByteArray n = name.toUpper().replace('-', "").replace('_', "");
    if (n == "UTF8")
        return Codec::Utf8;
    if (n == "ISO88591" || n == "LATIN1")
        return Codec::Latin1;
    if (n == "ISO885915" || n == "LATIN9")
        return Codec::Latin9;
    return Codec::Other;
}

} // namespace

struct SpellChecker::Loaded
{
    // Every Loaded kept in m_loaded has this set, because adopt() stores a null entry instead of a
    // Loaded without Hunspell.
    std::unique_ptr<Hunspell> hunspell;
    Codec codec = Codec::Utf8;
    // isCorrect answers keyed by the word as given. They are cleared when a personal word is
    // added.
    QHash<QString, bool> answers;

    // Nothing when the dictionary's encoding cannot hold the word.
    std::optional<std::string> encode(const QString &word) const
    {
        switch (codec) {
        case Codec::Utf8:
            return word.toStdString();
        case Codec::Latin1:
        case Codec::Latin9: {
            std::string out;
            out.reserve(std::size_t(word.size()));
            // Each UTF-16 unit becomes one byte. A unit above 0xFF that is not in the table, or a
            // character Latin-9 replaced, makes the whole word unencodable, and callers then pass
            // it or give no suggestions.
            for (QChar c : word) {
                const char16_t u = c.unicode();
                bool done = false;
                if (codec == Codec::Latin9) {
                    for (const auto &[from, to] : kLatin9) {
                        if (u == from) {
                            out.push_back(char(to));
                            done = true;
                        } else if (u == to) {
                            // The unit sits at a byte position Latin-9 gives to another character,
                            // so the word cannot be written.
                            return std::nullopt; // replaced in Latin-9
                        }
                    }
                }
                if (done)
                    continue;
                if (u > 0xFF)
                    return std::nullopt;
                out.push_back(char(u));
            }
            return out;
        }
        case Codec::Other:
            break;
        }
        return std::nullopt;
    }

    QString decode(const std::string &bytes) const
    {
        if (codec == Codec::Utf8)
            return QString::fromStdString(bytes);
        // Latin-1 bytes are their own code points; for Latin-9 the table bytes are then mapped to
        // their code points.
        QString out;
        for (unsigned char b : bytes) {
            QChar c{char16_t(b)};
            if (codec == Codec::Latin9)
                for (const auto &[from, to] : kLatin9)
                    if (b == to)
                        c = QChar(from);
            out.append(c);
        }
        return out;
    }
};

QStringList dictionaryFolders()
{
    // The order matters because findDictionaries keeps the first folder holding a name. Generic
    // data folders come first, in QStandardPaths order, then /usr/share/hunspell unless a cleaned
    // path already lists it.
    QStringList folders;
    const auto add = [&folders](const QString &folder) {
        const QString clean = QDir::cleanPath(folder);
        if (!clean.isEmpty() && !folders.contains(clean))
            folders << clean;
    };
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        add(data + QStringLiteral("/hunspell"));
    add(QStringLiteral("/usr/share/hunspell"));
    return folders;
}

QList<Dictionary> findDictionaries(const QStringList &folders)
{
    QList<Dictionary> found;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo &aff : dir.entryInfoList({QStringLiteral("*.aff")}, QDir::Files | QDir::Readable)) {
            // Only the last suffix is dropped, so "fr_FR.aff" gives "fr_FR", matched with
            // "fr_FR.dic".
            const QString name = aff.completeBaseName();
            const QFileInfo dic(dir.filePath(name + QStringLiteral(".dic")));
            if (!dic.isFile() || !dic.isReadable())
                continue;
            // A name already found in an earlier folder wins, so later copies are ignored.
            if (std::any_of(found.begin(), found.end(), [&name](const Dictionary &d) { return d.name == name; }))
                continue;
            found.append({name, aff.absoluteFilePath(), dic.absoluteFilePath()});
        }
    }
    // QString comparison is by code unit and case-sensitive, so "en_US" comes before "fr_FR".
    std::sort(found.begin(), found.end(), [](const Dictionary &a, const Dictionary &b) { return a.name < b.name; });
    return found;
}

QString languageCaption(const QString &name)
{
    const QLocale locale(name);
    // Unknown names stay as written, and so does a name QLocale mapped to a language whose code
    // does not start it. With "fr_FR" the code "fr" matches, and the separator adds the native
    // territory name in parentheses.
    if (locale.language() == QLocale::C || !name.startsWith(QLocale::languageToCode(locale.language()), Qt::CaseInsensitive))
        return name;
    QString caption = locale.nativeLanguageName();
    if (name.contains(QLatin1Char('_')) || name.contains(QLatin1Char('-')))
        caption += QStringLiteral(" (%1)").arg(locale.nativeTerritoryName());
    return caption;
}

QString dictionaryForLanguage(const QString &language, const QStringList &names)
{
    // Example: "fr-ca" gives primary "fr" and region "CA". The candidates fr_CA, fr, fr_FR and
    // fr_US are then tried in that order, and last any name starting with "fr_". For "en" with
    // en_GB and en_US, en_US is taken before the prefix scan could reach en_GB.
    QString tag = language.trimmed();
    tag.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (tag.isEmpty())
        return {};
    const QString primary = tag.section(QLatin1Char('_'), 0, 0).toLower();
    const QString region = tag.section(QLatin1Char('_'), 1, 1).toUpper();
    const QString exact = region.isEmpty() ? primary : primary + QLatin1Char('_') + region;
    for (const QString &candidate : {exact, primary, primary + QLatin1Char('_') + primary.toUpper(),
                                     primary + QStringLiteral("_US")})
        for (const QString &name : names)
            if (name.compare(candidate, Qt::CaseInsensitive) == 0)
                return name;
    for (const QString &name : names)
        if (name.startsWith(primary + QLatin1Char('_'), Qt::CaseInsensitive))
            return name;
    return {};
}

QString preferredDictionary(const QStringList &names)
{
    // dictionaryForLanguage also falls back to fr, fr_US or any fr_ name.
    const QString french = dictionaryForLanguage(QStringLiteral("fr_FR"), names);
    if (!french.isEmpty())
        return french;
    // With names from findDictionaries this is the first in sort order.
    return names.isEmpty() ? QString() : names.first();
}

QString personalDictionaryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Tavrel/dictionnaire.txt");
}

QString missingDictionaryMessage()
{
    return QStringLiteral("Aucun dictionnaire Hunspell n'est installé : l'orthographe ne peut pas être vérifiée.\n"
                          "Installez par exemple les paquets hunspell-fr et hunspell-en-us "
                          "(sudo apt install hunspell-fr hunspell-en-us).");
}

SpellChecker::SpellChecker(QList<Dictionary> dictionaries, QString personalPath)
    : m_dictionaries(std::move(dictionaries))
    , m_personalPath(std::move(personalPath))
{
}

SpellChecker::~SpellChecker()
{
    // Dropping m_alive first makes finished handlers still queued skip finishReading on this
    // object. Then each worker still reading is waited for, so none outlives the checker.
    m_alive.reset();
    for (const Reading &reading : std::as_const(m_reading))
        reading.thread->wait();
}

SpellChecker &SpellChecker::shared()
{
    // Built on the first call, with the dictionaries found then and the default personal path.
    static SpellChecker checker(findDictionaries(dictionaryFolders()));
    return checker;
}

QStringList SpellChecker::names() const
{
    QStringList out;
    for (const Dictionary &d : m_dictionaries)
        out << d.name;
    return out;
}

QString SpellChecker::defaultDictionary() const
{
    const QStringList all = names();
    // Example: a setting "fr-CA" with only fr_FR installed is not a name, so dictionaryForLanguage
    // tries fr_CA, fr, then fr_FR.
    const QString chosen = Settings::text(setting::spellingLanguage);
    if (all.contains(chosen))
        return chosen;
    const QString fitting = dictionaryForLanguage(chosen, all);
    return fitting.isEmpty() ? preferredDictionary(all) : fitting;
}

QString SpellChecker::dictionaryFor(const QString &language) const
{
    // A non-empty lang that fits nothing gives an empty name, not the default.
    return language.isEmpty() ? defaultDictionary() : dictionaryForLanguage(language, names());
}

const Dictionary *SpellChecker::find(const QString &dictionary) const
{
    const auto d = std::find_if(m_dictionaries.cbegin(), m_dictionaries.cend(),
                                [&dictionary](const Dictionary &x) { return x.name == dictionary; });
    // Points into m_dictionaries, which only the constructor sets.
    return d == m_dictionaries.cend() ? nullptr : &*d;
}

namespace {

// Hunspell reads the files itself: nothing but regular files is handed over.
bool readable(const Dictionary &d)
{
    return QFileInfo(d.affix).isFile() && QFileInfo(d.words).isFile();
}

std::unique_ptr<Hunspell> openHunspell(const Dictionary &d)
{
    // Hunspell sets up shared tables when an instance is made.
    static std::mutex opening;
    const std::lock_guard<std::mutex> lock(opening);
    return std::make_unique<Hunspell>(QFile::encodeName(d.affix).constData(), QFile::encodeName(d.words).constData());
}

} // namespace

void SpellChecker::preload(const QString &dictionary, QObject *context, std::function<void()> ready)
{
    const Dictionary *d = find(dictionary);
    // With nothing to read, ready is still queued once, so callers always get it. While another
    // reading of the same dictionary is under way, it may run before that reading ends.
    if (!d || !readable(*d) || m_loaded.contains(dictionary) || m_reading.contains(dictionary)) {
        QMetaObject::invokeMethod(context, std::move(ready), Qt::QueuedConnection);
        return;
    }
    Reading reading;
    reading.result = std::make_shared<std::unique_ptr<Hunspell>>();
    // The thread gets a copy of the Dictionary and the shared result slot, never this object.
    reading.thread = QThread::create([result = reading.result, copy = *d] { *result = openHunspell(copy); });
    // Taken in whoever waits for it (the thread object lives in this thread).
    QObject::connect(reading.thread, &QThread::finished, reading.thread,
                     [this, alive = std::weak_ptr<bool>(m_alive), dictionary] {
                         // The receiver is the thread object, which lives in the calling thread,
                         // so this runs there, queued. The weak pointer tells whether the checker
                         // still exists.
                         if (!alive.expired())
                             finishReading(dictionary);
                     });
    // Connected after the adopting handler, so when context lives in the same thread, the
    // dictionary is already adopted when ready runs.
    QObject::connect(reading.thread, &QThread::finished, context, std::move(ready));
    QObject::connect(reading.thread, &QThread::finished, reading.thread, &QObject::deleteLater);
    // Inserted before the start, so load() sees the reading and waits instead of opening the files
    // a second time.
    m_reading.insert(dictionary, reading);
    reading.thread->start(QThread::LowPriority);
}

void SpellChecker::finishReading(const QString &dictionary)
{
    // Called by load() or by the finished handler; whichever runs first takes the entry, and the
    // other finds none and returns.
    const auto it = m_reading.find(dictionary);
    if (it == m_reading.end())
        return;
    // Copied because erase invalidates the iterator. wait() blocks when load() comes before the
    // thread ends, and after it the result slot is written.
    const Reading reading = *it;
    m_reading.erase(it);
    reading.thread->wait();
    adopt(dictionary, std::move(*reading.result));
}

void SpellChecker::adopt(const QString &dictionary, std::unique_ptr<Hunspell> h)
{
    auto loaded = std::make_shared<Loaded>();
    // The encoding Hunspell read from the .aff file.
    loaded->codec = codecOf(QByteArray::fromStdString(h->get_dict_encoding()));
    if (loaded->codec == Codec::Other) {
        m_problems.insert(dictionary,
                          QStringLiteral("Le dictionnaire %1 est écrit dans l'encodage %2, que Tavrel ne lit pas.")
                              .arg(dictionary, QString::fromStdString(h->get_dict_encoding())));
        // A null entry is stored, so later load() calls return null and every word of this
        // dictionary passes; problem() gives the reason.
        loaded.reset();
    } else {
        loaded->hunspell = std::move(h);
        // The personal list is read from disk only once for all dictionaries. Words this encoding
        // cannot hold are skipped.
        readPersonal();
        for (const QString &word : std::as_const(m_personal))
            if (const auto bytes = loaded->encode(word))
                loaded->hunspell->add(*bytes);
    }
    m_loaded.insert(dictionary, loaded);
}

SpellChecker::Loaded *SpellChecker::load(const QString &dictionary)
{
    if (m_reading.contains(dictionary))
        finishReading(dictionary);
    // Failed dictionaries stay as null entries, so they are never retried and their problem is
    // recorded once.
    if (const auto it = m_loaded.constFind(dictionary); it != m_loaded.constEnd())
        return it->get();
    const Dictionary *d = find(dictionary);
    if (!d) {
        m_problems.insert(dictionary, QStringLiteral("Le dictionnaire %1 n'est pas installé.").arg(dictionary));
        m_loaded.insert(dictionary, nullptr);
    } else if (!readable(*d)) {
        m_problems.insert(dictionary, QStringLiteral("Le dictionnaire %1 est illisible (%2).")
                                          .arg(dictionary, QDir::toNativeSeparators(d->affix)));
        m_loaded.insert(dictionary, nullptr);
    } else {
        adopt(dictionary, openHunspell(*d));
    }
    return m_loaded.value(dictionary).get();
}

QString SpellChecker::problem(const QString &dictionary) const
{
    return m_problems.value(dictionary);
}

bool SpellChecker::isCorrect(const QString &word, const QString &dictionary)
{
    // Ignored words pass before any cache is consulted, so ignore() needs no cache clearing.
    if (word.isEmpty() || m_ignored.contains(word))
        return true;
    Loaded *d = load(dictionary);
    if (!d)
        return true;
    const auto known = d->answers.constFind(word);
    if (known != d->answers.constEnd())
        return *known;
    bool correct = true;
    // A word the encoding cannot hold counts as correct.
    const auto spell = [d](const QString &w) {
        const auto bytes = d->encode(w);
        return !bytes || d->hunspell->spell(*bytes);
    };
    correct = spell(word);
    // A word with a typographic apostrophe that fails is retried with straight ones: a failing
    // "l’été" is checked again as "l'été". The answer is cached under the word as given.
    if (!correct && word.contains(QChar(kTypographicApostrophe)))
        correct = spell(QString(word).replace(QChar(kTypographicApostrophe), QLatin1Char('\'')));
    d->answers.insert(word, correct);
    return correct;
}

QStringList SpellChecker::suggestions(const QString &word, const QString &dictionary, int limit)
{
    Loaded *d = load(dictionary);
    if (!d)
        return {};
    const auto bytes = d->encode(word);
    if (!bytes)
        return {};
    QStringList out;
    // When the user typed only straight apostrophes, typographic ones in suggestions are turned
    // straight.
    const bool straight = word.contains(QLatin1Char('\'')) && !word.contains(QChar(kTypographicApostrophe));
    for (const std::string &s : d->hunspell->suggest(*bytes)) {
        QString suggestion = d->decode(s);
        // The user's own apostrophe is kept.
        if (straight)
            suggestion.replace(QChar(kTypographicApostrophe), QLatin1Char('\''));
        // Duplicates left after that conversion and the word itself are dropped. The loop stops
        // once limit entries are gathered.
        if (!out.contains(suggestion) && suggestion != word)
            out << suggestion;
        if (out.size() >= limit)
            break;
    }
    return out;
}

void SpellChecker::ignore(const QString &word)
{
    m_ignored.insert(word);
    // Callers see the bump and recheck words already marked.
    ++m_generation;
}

void SpellChecker::readPersonal()
{
    if (m_personalRead)
        return;
    // Set before reading, so a failed read is not retried and the list then stays empty.
    m_personalRead = true;
    const StateFileRead read = readStateFile(m_personalPath);
    if (!read.ok())
        return;
    for (const QString &line : QString::fromUtf8(read.bytes).split(QLatin1Char('\n'))) {
        const QString word = line.trimmed();
        if (!word.isEmpty() && !m_personal.contains(word))
            m_personal << word;
    }
}

QStringList SpellChecker::personalWords()
{
    readPersonal();
    return m_personal;
}

bool SpellChecker::addToPersonal(const QString &word, QString *error)
{
    const QString clean = word.trimmed();
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Impossible d'écrire le fichier %1 (%2).")
                         .arg(QDir::toNativeSeparators(m_personalPath), reason);
        return false;
    };
    // The file holds one word per line, so a word with a newline is refused; this failure leaves
    // error unset.
    if (clean.isEmpty() || clean.contains(QLatin1Char('\n')))
        return false;
    readPersonal();
    // Words another instance added meanwhile are kept.
    QStringList words = m_personal;
    // Read again, so words added by another instance since are kept. Only Refused aborts; other
    // non-ok results start from the words in memory.
    const StateFileRead read = readStateFile(m_personalPath, kStateFileLimit, ReadProblems::Returned);
    if (read.status == StateFileRead::Refused)
        return fail(read.reason);
    if (read.ok())
        for (const QString &line : QString::fromUtf8(read.bytes).split(QLatin1Char('\n')))
            if (const QString w = line.trimmed(); !w.isEmpty() && !words.contains(w))
                words << w;
    if (!words.contains(clean))
        words << clean;

    if (!canReplaceStateFile(m_personalPath))
        return fail(QStringLiteral("ce n'est pas un fichier ordinaire"));
    QDir().mkpath(QFileInfo(m_personalPath).absolutePath());
    QSaveFile out(m_personalPath);
    // With the fallback off, QSaveFile must write a temporary file and rename it over the target,
    // or fail, rather than write in place.
    out.setDirectWriteFallback(false);
    const QByteArray bytes = words.join(QLatin1Char('\n')).toUtf8() + '\n';
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    if (const QString reason = commitBytes(out, bytes); !reason.isEmpty())
        return fail(reason);

    // Memory changes only after the commit, so a failed write leaves m_personal as it was.
    m_personal = words;
    for (const auto &loaded : std::as_const(m_loaded)) {
        if (!loaded)
            continue;
        if (const auto encoded = loaded->encode(clean))
            loaded->hunspell->add(*encoded);
        // Cached false answers may now be wrong, so each cache is cleared; null entries of failed
        // dictionaries are skipped.
        loaded->answers.clear();
    }
    ++m_generation;
    return true;
}

} // namespace tavrel::spelling
