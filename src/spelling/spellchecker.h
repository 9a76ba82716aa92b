#pragma once
// Words checked against the installed Hunspell dictionaries, the user's own
// word list ($XDG_DATA_HOME/Tavrel/dictionnaire.txt, one word a line, UTF-8)
// and the words ignored for this run.
//
// Dictionaries are found in the hunspell folder of each XDG data folder and in
// /usr/share/hunspell; each is loaded the first time a word of its language is
// checked. A dictionary is written in its own encoding (its .aff "SET" line):
// words are converted to it and suggestions back.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Hunspell;
class QObject;
class QThread;

namespace tavrel::spelling {

struct Dictionary
{
    QString name;  // "fr_FR", from the file name
    QString affix; // the .aff file
    QString words; // the .dic file
};

// Where dictionaries are looked for, in order (the first holding a name wins).
QStringList dictionaryFolders();
// Dictionaries (.aff with its .dic) of those folders, sorted by name.
QList<Dictionary> findDictionaries(const QStringList &folders);

// "fr_FR" → "français (France)"; the name itself when unknown.
QString languageCaption(const QString &name);
// The dictionary for a lang attribute ("fr", "fr-CA", "en_US"); empty when none fits.
QString dictionaryForLanguage(const QString &language, const QStringList &names);
// French when one is installed (fr_FR first), else the first name; empty when none.
QString preferredDictionary(const QStringList &names);

// $XDG_DATA_HOME/Tavrel/dictionnaire.txt
QString personalDictionaryPath();

// Said when no dictionary is installed.
QString missingDictionaryMessage();

class SpellChecker
{
public:
    explicit SpellChecker(QList<Dictionary> dictionaries, QString personalPath = personalDictionaryPath());
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // The installed dictionaries, found once.
    static SpellChecker &shared();

    QStringList names() const;
    bool hasDictionaries() const { return !m_dictionaries.isEmpty(); }

    // The language setting when it names an installed dictionary, else the preferred one.
    QString defaultDictionary() const;
    // The dictionary checking words of that lang attribute ("" : the default one);
    // empty when no installed dictionary fits.
    QString dictionaryFor(const QString &language) const;

    // Reads the dictionary in another thread (a large one takes a fifth of a
    // second); `ready` then runs in `context`'s thread. A word checked before
    // waits for the reading to end.
    void preload(const QString &dictionary, QObject *context, std::function<void()> ready);
    // Whether a dictionary is still being read.
    bool loading() const { return !m_reading.isEmpty(); }

    // False only when `dictionary` knows better: a word it cannot hold, or a
    // dictionary that could not be loaded, passes.
    bool isCorrect(const QString &word, const QString &dictionary);
    QStringList suggestions(const QString &word, const QString &dictionary, int limit = 8);
    // Why a dictionary could not be used; empty when it works or was not tried.
    QString problem(const QString &dictionary) const;

    // For the rest of the run.
    void ignore(const QString &word);
    // Into the personal list (kept on disk); false with a French reason on failure.
    bool addToPersonal(const QString &word, QString *error = nullptr);
    QStringList personalWords();

    // Bumped whenever an answer of isCorrect may have changed.
    int generation() const { return m_generation; }

private:
    struct Loaded;
    struct Reading
    {
        QThread *thread = nullptr;
        std::shared_ptr<std::unique_ptr<Hunspell>> result;
    };
    const Dictionary *find(const QString &dictionary) const;
    Loaded *load(const QString &dictionary);
    void adopt(const QString &dictionary, std::unique_ptr<Hunspell> hunspell);
    void finishReading(const QString &dictionary);
    void readPersonal();

    QList<Dictionary> m_dictionaries;
    QString m_personalPath;
    bool m_personalRead = false;
    QStringList m_personal;
    QSet<QString> m_ignored;
    QHash<QString, std::shared_ptr<Loaded>> m_loaded;
    QHash<QString, Reading> m_reading;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QHash<QString, QString> m_problems;
    int m_generation = 0;
};

} // namespace tavrel::spelling
