// Words against Hunspell: French and English dictionaries, apostrophes and
// hyphens, dictionaries in Latin-1, the choice of a dictionary for a lang
// attribute, the personal word list kept on disk, and no dictionary at all.
#include "testenv.h"

#include "core/settings.h"
#include "spelling/spellchecker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace tavrel;
using namespace tavrel::spelling;

namespace {

// Reads only the system Hunspell folder, so dictionaries in the user's data folder do not change
// the results. The tests need fr_FR and en_US installed there.
QList<Dictionary> system()
{
    return findDictionaries({QStringLiteral("/usr/share/hunspell")});
}

} // namespace

// Runs Hunspell-backed checks against real system dictionaries, plus small ones written on the fly
// to the user's data folder and the sandbox.
class TestSpellChecker : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test function and clears the language setting, so a value written by
    // defaultFromSetting does not leak into later tests.
    void init() { Settings::write(setting::spellingLanguage, QString()); }

    // Fails early with the package names when the two dictionaries the other tests rely on are
    // missing.
    void installedDictionaries()
    {
        const QStringList names = SpellChecker(system(), QString()).names();
        QVERIFY2(names.contains(QStringLiteral("fr_FR")) && names.contains(QStringLiteral("en_US")),
                 "hunspell-fr and hunspell-en-us (scripts/install-deps.sh)");
    }

    // Rows cover accents, both apostrophe forms, hyphenated compounds, the œ ligature, a proper
    // noun, and a word of the other language checked against the wrong dictionary.
    void words_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<bool>("correct");
        QTest::newRow("été") << "été" << "fr_FR" << true;
        QTest::newRow("ete") << "ete" << "fr_FR" << false;
        QTest::newRow("l'été") << "l'été" << "fr_FR" << true;
        QTest::newRow("l’été") << "l’été" << "fr_FR" << true;
        QTest::newRow("qu'il") << "qu'il" << "fr_FR" << true;
        QTest::newRow("aujourd'hui") << "aujourd'hui" << "fr_FR" << true;
        QTest::newRow("peut-être") << "peut-être" << "fr_FR" << true;
        QTest::newRow("peut-etre") << "peut-etre" << "fr_FR" << false;
        QTest::newRow("c'est-à-dire") << "c'est-à-dire" << "fr_FR" << true;
        QTest::newRow("bonjor") << "bonjor" << "fr_FR" << false;
        QTest::newRow("Paris") << "Paris" << "fr_FR" << true;
        QTest::newRow("œuvre") << "œuvre" << "fr_FR" << true;
        QTest::newRow("weather in French") << "weather" << "fr_FR" << false;
        QTest::newRow("hello") << "hello" << "en_US" << true;
        QTest::newRow("helo") << "helo" << "en_US" << false;
        QTest::newRow("don't") << "don't" << "en_US" << true;
        QTest::newRow("don’t") << "don’t" << "en_US" << true;
        QTest::newRow("well-known") << "well-known" << "en_US" << true;
        QTest::newRow("maison in English") << "maison" << "en_US" << false;
    }

    void words()
    {
        QFETCH(QString, word);
        QFETCH(QString, dictionary);
        QFETCH(bool, correct);
        // An empty personal path, so no personal word list takes part.
        SpellChecker checker(system(), QString());
        QCOMPARE(checker.isCorrect(word, dictionary), correct);
        // Asked again, from what it remembers.
        QCOMPARE(checker.isCorrect(word, dictionary), correct);
    }

    // A suggestion must keep the apostrophe style of the word asked about: straight in, straight
    // out, and typographic in, typographic out.
    void suggestions_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("dictionary");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bonjor") << "bonjor" << "fr_FR" << "bonjour";
        QTest::newRow("straight apostrophe kept") << "l'ete" << "fr_FR" << "l'été";
        QTest::newRow("typographic apostrophe kept") << "l’ete" << "fr_FR" << "l’été";
        QTest::newRow("helo") << "helo" << "en_US" << "hello";
    }

    void suggestions()
    {
        QFETCH(QString, word);
        QFETCH(QString, dictionary);
        QFETCH(QString, expected);
        SpellChecker checker(system(), QString());
        const QStringList got = checker.suggestions(word, dictionary);
        QVERIFY2(got.contains(expected), qPrintable(got.join(QLatin1String(", "))));
        // No more than 8 suggestions are ever returned.
        QVERIFY(got.size() <= 8);
    }

    // Maps a lang value onto the fixed list of names in dictionaryForLanguage(). Hyphen or
    // underscore and any region case are accepted, and an exact region match wins. Without one,
    // "fr-BE" falls back to the bare "fr". "en" and "en_AU" both give "en_US" rather than "en_GB".
    // A language with no dictionary, or an empty value, gives an empty name.
    void dictionaryForLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fr") << "fr" << "fr";
        QTest::newRow("fr-FR") << "fr-FR" << "fr_FR";
        QTest::newRow("fr-ca, lower case") << "fr-ca" << "fr_CA";
        QTest::newRow("fr-BE, none of its own") << "fr-BE" << "fr";
        QTest::newRow("en") << "en" << "en_US";
        QTest::newRow("en-GB") << "en-GB" << "en_GB";
        QTest::newRow("en_AU") << "en_AU" << "en_US";
        QTest::newRow("de") << "de" << "";
        QTest::newRow("empty") << "" << "";
    }

    void dictionaryForLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QString, expected);
        // Only names are passed; no dictionary file is opened for this mapping.
        const QStringList names{"en_GB", "en_US", "fr", "fr_CA", "fr_FR"};
        QCOMPARE(spelling::dictionaryForLanguage(language, names), expected);
    }

    // A French dictionary is chosen over others whatever its region. Without one, de_DE is chosen
    // over en_US, and an empty list gives an empty name.
    void preferred()
    {
        QCOMPARE(preferredDictionary({"en_US", "fr_FR"}), QStringLiteral("fr_FR"));
        QCOMPARE(preferredDictionary({"en_US", "fr_CA"}), QStringLiteral("fr_CA"));
        QCOMPARE(preferredDictionary({"de_DE", "en_US"}), QStringLiteral("de_DE"));
        QCOMPARE(preferredDictionary({}), QString());
    }

    // The same checker answers differently once the setting changes, so the setting is read at
    // each call, not at construction. An explicit lang still wins over the setting.
    void defaultFromSetting()
    {
        SpellChecker checker(system(), QString());
        QCOMPARE(checker.defaultDictionary(), QStringLiteral("fr_FR"));
        QCOMPARE(checker.dictionaryFor(QString()), QStringLiteral("fr_FR"));
        QVERIFY(Settings::write(setting::spellingLanguage, QStringLiteral("en_US")));
        QCOMPARE(checker.dictionaryFor(QString()), QStringLiteral("en_US"));
        QCOMPARE(checker.dictionaryFor(QStringLiteral("fr")), QStringLiteral("fr"));
        // A dictionary no longer installed: French again.
        QVERIFY(Settings::write(setting::spellingLanguage, QStringLiteral("xx_YY")));
        QCOMPARE(checker.defaultDictionary(), QStringLiteral("fr_FR"));
    }

    // A name the locale knows gets a caption in its own language; any other name comes back
    // unchanged.
    void captions()
    {
        QCOMPARE(languageCaption(QStringLiteral("fr_FR")), QStringLiteral("français (France)"));
        QCOMPARE(languageCaption(QStringLiteral("en_US")), QStringLiteral("American English (United States)"));
        QCOMPARE(languageCaption(QStringLiteral("zz_custom")), QStringLiteral("zz_custom"));
    }

    // Dictionaries of the user's data folder, and an .aff without its .dic left out.
    void discovery()
    {
        const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/hunspell";
        QVERIFY(test::writeFile(own + "/xx_XX.aff", "SET UTF-8\n"));
        // A one-word dictionary with no affix rules accepts "mot" but not "mots".
        QVERIFY(test::writeFile(own + "/xx_XX.dic", "1\nmot\n"));
        // An .aff with no .dic beside it must not be listed.
        QVERIFY(test::writeFile(own + "/yy_YY.aff", "SET UTF-8\n"));
        QVERIFY(dictionaryFolders().contains(own));
        QCOMPARE(dictionaryFolders().constLast(), QStringLiteral("/usr/share/hunspell"));
        const QList<Dictionary> found = findDictionaries(dictionaryFolders());
        QStringList names;
        for (const Dictionary &d : found)
            names << d.name;
        QVERIFY(names.contains(QStringLiteral("xx_XX")));
        QVERIFY(!names.contains(QStringLiteral("yy_YY")));
        QVERIFY(names.contains(QStringLiteral("fr_FR")));
        SpellChecker checker(found, QString());
        QVERIFY(checker.isCorrect(QStringLiteral("mot"), QStringLiteral("xx_XX")));
        QVERIFY(!checker.isCorrect(QStringLiteral("mots"), QStringLiteral("xx_XX")));
    }

    // A dictionary written in ISO 8859-1: words go to it and come back in that encoding.
    void latin1Dictionary()
    {
        const QString folder = test::sandboxRoot() + "/latin1";
        // Both files are written as raw bytes in the encoding the .aff declares, not in UTF-8. The
        // checks below pass Unicode strings, so a match needs conversion into that encoding and
        // back.
        QVERIFY(test::writeFile(folder + "/lt_LT.aff", "SET ISO8859-1\nTRY a\xe9\xe2tecuhloi\n"));
        QVERIFY(test::writeFile(folder + "/lt_LT.dic", "3\n\xe9t\xe9\nch\xe2teau\nc\x9cur\n"));
        SpellChecker checker(findDictionaries({folder}), QString());
        QVERIFY(checker.isCorrect(QStringLiteral("été"), QStringLiteral("lt_LT")));
        QVERIFY(checker.isCorrect(QStringLiteral("château"), QStringLiteral("lt_LT")));
        QVERIFY(!checker.isCorrect(QStringLiteral("ete"), QStringLiteral("lt_LT")));
        QVERIFY(checker.suggestions(QStringLiteral("chateau"), QStringLiteral("lt_LT")).contains(QStringLiteral("château")));
        // A word the encoding cannot hold is not judged.
        QVERIFY(checker.isCorrect(QStringLiteral("cœur"), QStringLiteral("lt_LT")));
        // A word the encoding cannot hold does not make the dictionary count as broken.
        QVERIFY(checker.problem(QStringLiteral("lt_LT")).isEmpty());
    }

    // With a declared encoding the checker cannot read, every word is accepted, and problem()
    // names the dictionary and its encoding.
    void unreadableEncoding()
    {
        const QString folder = test::sandboxRoot() + "/koi";
        QVERIFY(test::writeFile(folder + "/ru_XX.aff", "SET KOI8-R\n"));
        QVERIFY(test::writeFile(folder + "/ru_XX.dic", "1\nslovo\n"));
        SpellChecker checker(findDictionaries({folder}), QString());
        QVERIFY(checker.isCorrect(QStringLiteral("zzzz"), QStringLiteral("ru_XX")));
        QCOMPARE(checker.problem(QStringLiteral("ru_XX")),
                 QStringLiteral("Le dictionnaire ru_XX est écrit dans l'encodage KOI8-R, que Tavrel ne lit pas."));
    }

    // The personal list lives at a fixed path under the generic data location.
    void personalDictionaryKept()
    {
        const QString path = personalDictionaryPath();
        QCOMPARE(path, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/Tavrel/dictionnaire.txt"));
        {
            SpellChecker first(system(), path);
            QVERIFY(!first.isCorrect(QStringLiteral("Tavrelien"), QStringLiteral("fr_FR")));
            // Another instance adds a word meanwhile.
            QVERIFY(test::writeFile(path, "autremot\n"));
            QString error;
            QVERIFY(first.addToPersonal(QStringLiteral("Tavrelien"), &error));
            QVERIFY(error.isEmpty());
            QVERIFY(first.isCorrect(QStringLiteral("Tavrelien"), QStringLiteral("fr_FR")));
            // A personal word is accepted whatever dictionary is asked.
            QVERIFY(first.isCorrect(QStringLiteral("Tavrelien"), QStringLiteral("en_US")));
            // Adding again changes nothing.
            QVERIFY(first.addToPersonal(QStringLiteral("Tavrelien")));
        }
        // The duplicate add wrote nothing; each word appears once, in the order added.
        QCOMPARE(test::readFile(path), QByteArray("autremot\nTavrelien\n"));
        // A new checker reads the file back, including the word it did not add itself.
        SpellChecker next(system(), path);
        QVERIFY(next.isCorrect(QStringLiteral("Tavrelien"), QStringLiteral("fr_FR")));
        QVERIFY(next.isCorrect(QStringLiteral("autremot"), QStringLiteral("fr_FR")));
        QCOMPARE(next.personalWords(), (QStringList{"autremot", "Tavrelien"}));
    }

    // The personal path is an existing folder. The add must fail with an error naming the path and
    // leave the folder as it is.
    void personalDictionaryNotAFile()
    {
        const QString path = test::sandboxRoot() + "/dossier/dictionnaire.txt";
        QVERIFY(QDir().mkpath(path));
        SpellChecker checker(system(), path);
        QString error;
        QVERIFY(!checker.addToPersonal(QStringLiteral("Tavrelien"), &error));
        QVERIFY2(error.startsWith(QStringLiteral("Impossible d'écrire le fichier ") + path), qPrintable(error));
        QVERIFY(QFileInfo(path).isDir());
    }

    void ignored()
    {
        SpellChecker checker(system(), QString());
        QVERIFY(!checker.isCorrect(QStringLiteral("zorglub"), QStringLiteral("fr_FR")));
        // generation() changes when the ignored set changes, giving callers a way to tell that
        // earlier results are stale.
        const int before = checker.generation();
        checker.ignore(QStringLiteral("zorglub"));
        QVERIFY(checker.generation() != before);
        QVERIFY(checker.isCorrect(QStringLiteral("zorglub"), QStringLiteral("fr_FR")));
        // Ignoring covers that exact word only; a different spelling is still judged.
        QVERIFY(!checker.isCorrect(QStringLiteral("Zorglub2"), QStringLiteral("fr_FR")));
    }

    // With no dictionary, every word passes, no suggestions are given, and problem() and
    // missingDictionaryMessage() explain why.
    void noDictionary()
    {
        SpellChecker checker({}, QString());
        QVERIFY(!checker.hasDictionaries());
        QCOMPARE(checker.defaultDictionary(), QString());
        QVERIFY(checker.isCorrect(QStringLiteral("zzzz"), QStringLiteral("fr_FR")));
        QVERIFY(checker.suggestions(QStringLiteral("zzzz"), QStringLiteral("fr_FR")).isEmpty());
        QCOMPARE(checker.problem(QStringLiteral("fr_FR")), QStringLiteral("Le dictionnaire fr_FR n'est pas installé."));
        // The message must name the package to install.
        QVERIFY(missingDictionaryMessage().contains(QStringLiteral("hunspell-fr")));
        QVERIFY(missingDictionaryMessage().startsWith(QStringLiteral("Aucun dictionnaire Hunspell n'est installé")));
    }
};

TAVREL_TEST_MAIN(TestSpellChecker)
#include "tst_spellchecker.moc"
