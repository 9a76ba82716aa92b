// What a page's reader reads, as words: markup, attributes, entities, code,
// addresses, numbers, apostrophes, hyphens and the lang of each word; and the
// same words whether a page is read at once or in slices.
#include "testenv.h"

#include "spelling/pagetext.h"

using namespace tavrel;
using namespace tavrel::spelling;

namespace {

// "word" or "word@lang".
QStringList describe(const QList<WordRange> &words)
{
    // The words are compared as "word@lang" strings so that a failing row prints both lists
    // readably. Positions and lengths are left out here; positions() and slices() check those. A
    // range {word "hello", language "en"} gives "hello@en", and one with an empty language gives
    // the bare word.
    QStringList out;
    for (const WordRange &w : words)
        out << (w.language.isEmpty() ? w.word : w.word + QLatin1Char('@') + w.language);
    return out;
}

} // namespace

// Data-driven Qt Test slots. Each *_data slot fills a table, and the slot of the same name without
// the suffix runs once per row, fetching the columns by name and type.
class TestPageText : public QObject
{
    Q_OBJECT
private slots:
    // Each row holds the source text, the scanning mode, whether comments are read, and the words
    // expected in document order.
    void words_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("comments");
        QTest::addColumn<QStringList>("expected");
        // The mode is kept as an int because its column is declared int; words() casts it back to
        // TextMode.
        const int markup = int(TextMode::Markup), plain = int(TextMode::Plain), none = int(TextMode::None);

        QTest::newRow("text between tags") << "<p>Bonjour le monde</p>" << markup << false
                                           << QStringList{"Bonjour", "le", "monde"};
        // Tag names, attribute names and ordinary attribute values give no words; only the content
        // between tags is read.
        QTest::newRow("tag and attribute names") << "<div class=\"intro\" id='zone' hidden>Texte</div>" << markup
                                                 << false << QStringList{"Texte"};
        // The alt, title and placeholder values are read, but src and value are not: "photo.jpg"
        // and "valeur" are absent.
        QTest::newRow("alt, title, placeholder")
            << "<img src=\"photo.jpg\" alt=\"Une photo\" title='Le titre'><input placeholder=\"Votre nom\" value=\"valeur\">"
            << markup << false << QStringList{"Une", "photo", "Le", "titre", "Votre", "nom"};
        // The content of a meta tag is read only when its name is description; the keywords
        // content gives nothing.
        QTest::newRow("meta description only")
            << "<meta name=\"description\" content=\"Site de cuisine\"><meta name=\"keywords\" content=\"motcle\">"
            << markup << false << QStringList{"Site", "de", "cuisine"};
        // Attribute order inside the tag does not matter, and the name is matched whatever its
        // case ("Description").
        QTest::newRow("meta description, name after content")
            << "<meta content=\"Recettes faciles\" name=\"Description\">" << markup << false
            << QStringList{"Recettes", "faciles"};
        // Entities are decoded before the text is split. &nbsp; separates "crème" from "brûlée"
        // instead of joining them.
        QTest::newRow("named entities") << "<p>&Eacute;t&eacute; caf&eacute; cr&egrave;me&nbsp;br&ucirc;l&eacute;e</p>"
                                        << markup << false << QStringList{"Été", "café", "crème", "brûlée"};
        // Decimal and hex numeric entities are decoded, with hex digits in either case. &#8217;
        // becomes a typographic apostrophe that stays inside "l’été".
        QTest::newRow("numeric entities") << "<p>d&#233;j&#xE0; l&#8217;&#xe9;t&#xE9;</p>" << markup << false
                                          << QStringList{"déjà", "l’été"};
        QTest::newRow("entity in an attribute") << "<img alt=\"Ch&acirc;teau fort\">" << markup << false
                                                << QStringList{"Château", "fort"};
        // An unknown entity is not decoded, so its & and ; split the text. The one-letter pieces
        // "a" and "b" are dropped while "zzz" survives.
        QTest::newRow("unknown entity stays text") << "<p>a&zzz;b mot</p>" << markup << false
                                                   << QStringList{"zzz", "mot"};
        // The whole script body is skipped, including its string literal.
        QTest::newRow("script") << "<script type=\"text/javascript\">var motinconnu = \"chaine\";</script><p>après</p>"
                                << markup << false << QStringList{"après"};
        QTest::newRow("style") << "<style>body { colour: red }</style>texte" << markup << false
                               << QStringList{"texte"};
        // A PHP block is removed up to its "?>", and the text after it is read again.
        QTest::newRow("php block") << "<p><?php echo $bonjour; ?> Salut</p>" << markup << false
                                   << QStringList{"Salut"};
        // Both the <% %> and the <%= %> forms are skipped.
        QTest::newRow("asp and jsp blocks") << "<% Response.Write \"x\" %>Fin <%= valeur %>ici" << markup << false
                                            << QStringList{"Fin", "ici"};
        // A server block inside a quoted attribute is cut out, and the rest of the value is still
        // read. The src value is not read at all.
        QTest::newRow("server block in an attribute") << "<img alt=\"Photo <?= $nom ?> jolie\" src=\"<?php echo $a; ?>\">"
                                                      << markup << false << QStringList{"Photo", "jolie"};
        QTest::newRow("comments left out") << "<!-- note interne --><p>Vu</p>" << markup << false
                                           << QStringList{"Vu"};
        QTest::newRow("comments asked for") << "<!-- note interne --><p>Vu</p>" << markup << true
                                            << QStringList{"note", "interne", "Vu"};
        // URLs with or without a scheme, e-mail addresses and a URL in parentheses are dropped
        // whole; no fragment such as "exemple" or "page" comes out.
        QTest::newRow("urls and e-mail addresses")
            << "Voir http://exemple.fr/page ou www.site.com et ecrire@moi.fr (https://a.b/c) merci" << markup << false
            << QStringList{"Voir", "ou", "et", "merci"};
        // Tokens with an inner dot, such as "index.html" and "exemple.fr", are dropped even when a
        // sentence period follows them.
        QTest::newRow("host and file names") << "Le fichier index.html sur exemple.fr." << markup << false
                                             << QStringList{"Le", "fichier", "sur"};
        // Any token holding a digit is dropped ("2024", "3e", "12h", "1,5"), and so is the
        // one-letter "y".
        QTest::newRow("numbers") << "En 2024 il y avait 3e place, 12h et 1,5 km" << markup << false
                                 << QStringList{"En", "il", "avait", "place", "et", "km"};
        // Straight and typographic apostrophes both keep the word in one piece.
        QTest::newRow("apostrophes") << "l'été et l’hiver, aujourd'hui" << markup << false
                                     << QStringList{"l'été", "et", "l’hiver", "aujourd'hui"};
        QTest::newRow("hyphenated words") << "peut-être, c'est-à-dire" << markup << false
                                          << QStringList{"peut-être", "c'est-à-dire"};
        // Quotes, guillemets, hyphens and dashes at a word's edges are stripped: "-tiret-" gives
        // "tiret". The lone "—" and "»" give nothing.
        QTest::newRow("quotes and dashes at the edges") << "« 'bonjour' » -tiret- — fin" << markup << false
                                                        << QStringList{"bonjour", "tiret", "fin"};
        // &shy; vanishes instead of splitting, so the two halves join into one word.
        QTest::newRow("soft hyphen inside a word") << "anti&shy;constitution" << markup << false
                                                   << QStringList{"anticonstitution"};
        // Words with an uppercase letter after the first letter are left out, both all-caps
        // ("HTML", "PHP") and mixed case ("JavaScript", "iPhone"). "Bonjour", with one initial
        // capital, is kept.
        QTest::newRow("acronyms and mixed case") << "HTML et JavaScript avec iPhone ou PHP" << markup << false
                                                 << QStringList{"et", "avec", "ou"};
        // A lang on html applies to every word below it. The span's lang overrides it and ends at
        // </span>, so "fin" is French again.
        QTest::newRow("page language") << "<html lang=\"fr\"><p>Bonjour <span lang=\"en\">hello world</span> fin</p></html>"
                                       << markup << false
                                       << QStringList{"Bonjour@fr", "hello@en", "world@en", "fin@fr"};
        // xml:lang counts like lang, and its value is reported exactly as written. After </p> no
        // lang applies.
        QTest::newRow("xml:lang") << "<p xml:lang=\"en-GB\">colour</p>après" << markup << false
                                  << QStringList{"colour@en-GB", "après"};
        // The inner </div> must not end the outer div's lang; only the matching close does.
        QTest::newRow("lang kept through same-name children")
            << "<div lang=\"en\"><div>inner</div>still</div>after" << markup << false
            << QStringList{"inner@en", "still@en", "after"};
        // A void element's lang covers only its own attribute words, not the content that follows
        // it.
        QTest::newRow("lang of a void element is for its attributes")
            << "<img lang=\"en\" alt=\"Sunset view\"><p>Soir</p>" << markup << false
            << QStringList{"Sunset@en", "view@en", "Soir"};
        // A second <p> closes the unclosed first one, so "second" no longer carries "en".
        QTest::newRow("lang ends with an unclosed paragraph")
            << "<p lang=\"en\">first<p>second</p>" << markup << false << QStringList{"first@en", "second"};
        // The lang of an element also covers its attribute words, and those words come before the
        // element's content.
        QTest::newRow("lang of an element with an attribute read")
            << "<abbr lang=\"en\" title=\"World Wide Web\">toile</abbr>" << markup << false
            << QStringList{"World@en", "Wide@en", "Web@en", "toile@en"};
        // code and kbd content is skipped together with the tags nested in it, so "-la" and
        // "Entrée" are absent.
        QTest::newRow("code elements") << "<p>Tapez <code>ls <b>-la</b></code> puis <kbd>Entrée</kbd> ok</p>" << markup
                                       << false << QStringList{"Tapez", "puis", "ok"};
        QTest::newRow("doctype and cdata") << "<!DOCTYPE html><![CDATA[ brut ]]>Texte" << markup << false
                                           << QStringList{"Texte"};
        // Lone angle brackets are not tags. "a", "b", "3" and "2" then fall to the one-letter and
        // digit rules.
        QTest::newRow("lone angle brackets") << "a < b et 3 > 2 donc" << markup << false
                                             << QStringList{"et", "donc"};
        // A tag still open at the end of the input gives nothing, not even its attribute text.
        QTest::newRow("unclosed tag at the end") << "Texte <a title=\"Sans fin" << markup << false
                                                 << QStringList{"Texte"};
        // In Plain mode markup means nothing: "strong" and "eacute" become words, and the entity
        // is not decoded. The URL is still dropped, and so is the one-letter "à".
        QTest::newRow("text file: everything") << "Il fait beau à Paris <strong>\nhttp://x.fr &eacute;" << plain
                                               << false << QStringList{"Il", "fait", "beau", "Paris", "strong", "eacute"};
        // None mode reports no word at all, whatever the text.
        QTest::newRow("code file: nothing") << "body { colr: red } /* commentaire */" << none << false
                                            << QStringList{};
    }

    // Reads the whole text in one call with the row's options.
    void words()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(bool, comments);
        QFETCH(QStringList, expected);
        const ScanOptions options{TextMode(mode), comments};
        QCOMPARE(describe(extractWords(text, options)), expected);
    }

    // Positions and lengths count QChars of the source text, so a word written with entities spans
    // its encoded form. "caf&eacute;" after "<p>" starts at 3 and spans 3 + 8 = 11.
    void positions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("length");
        QTest::newRow("plain word") << "<p>Bonjour</p>" << "Bonjour" << 3 << 7;
        QTest::newRow("word written with entities") << "<p>caf&eacute; noir</p>" << "café" << 3 << 11;
        // 3 + 11 for "caf&eacute;" + 1 space = 15.
        QTest::newRow("word after an entity") << "<p>caf&eacute; noir</p>" << "noir" << 15 << 4;
        // "&Eacute;" is 8 characters plus "cole" 4, giving a length of 12.
        QTest::newRow("entity at the start") << "&Eacute;cole" << "École" << 0 << 12;
        // `<img alt="` is 10 characters and "Grand " 6 more, so "chêne" starts at 16.
        QTest::newRow("attribute word") << "<img alt=\"Grand chêne\">" << "chêne" << 16 << 5;
        // "Voici " puts the word at 6, and the trailing period is not part of its length of 5.
        QTest::newRow("apostrophe word") << "Voici l'été." << "l'été" << 6 << 5;
    }

    void positions()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(int, position);
        QFETCH(int, length);
        // Default options are used here, as the rows have no mode column.
        const QList<WordRange> words = extractWords(text);
        // Takes the first range whose decoded word matches; the row's word must therefore occur
        // once, or first, in its text.
        const auto it = std::find_if(words.begin(), words.end(), [&](const WordRange &w) { return w.word == word; });
        QVERIFY2(it != words.end(), qPrintable(word));
        QCOMPARE(int(it->position), position);
        QCOMPARE(int(it->length), length);
    }

    // A page read line by line, each slice starting where the last stopped,
    // gives the words of the page read at once.
    void slices_data()
    {
        // Each text crosses a line break inside a construct that changes how later characters are
        // read: a tag, script, comment, PHP block, lang scope or server block in an attribute. The
        // state carried between calls must hold that construct.
        QTest::addColumn<QString>("text");
        QTest::newRow("tag over lines") << "<p>un\n<img alt=\"deux\n trois\"\n src=x>quatre\ncinq</p>";
        QTest::newRow("script over lines") << "avant\n<script>\nvar x = 'mot';\n</script>\naprès";
        QTest::newRow("comment and php over lines") << "un<!--\ncache\n-->deux<?php\n$x\n?>trois";
        QTest::newRow("lang over lines") << "<div lang=\"en\">\nhello\n<div>\nworld\n</div>\nagain\n</div>\nfin";
        QTest::newRow("server block in a tag over lines") << "<a title=\"titre <?php\n echo 1;\n?> long\">lien</a>";
    }

    void slices()
    {
        QFETCH(QString, text);
        // Both reads use the same default options, so the two word lists can be compared.
        const ScanOptions options;
        QList<WordRange> whole = extractWords(text, options);
        QList<WordRange> sliced;
        // The state starts empty and is replaced by the one each ScanEnd returns.
        ScanState state;
        qsizetype start = 0; // where the next slice begins
        qsizetype end = 0;   // each slice reaches one line further than the last
        while (start < text.size()) {
            // end does not depend on start. Each call therefore sees one more line than the last,
            // even when the previous call left characters unread.
            const qsizetype newline = text.indexOf(QLatin1Char('\n'), end);
            end = newline < 0 ? text.size() : newline + 1;
            // last tells scanText that nothing follows, so it must close any word or construct
            // still open at the end.
            const bool last = end == text.size();
            // Ranges come back relative to the slice, and adding the slice's start turns them into
            // whole-text positions.
            const qsizetype offset = start;
            const ScanEnd stop = scanText(QStringView(text).mid(start, end - start), state, options,
                                          [&](const WordRange &w) {
                                              WordRange moved = w;
                                              moved.position += offset;
                                              sliced << moved;
                                          },
                                          last);
            state = stop.state;
            // resume may be shorter than the slice, and the unread tail is then offered again with
            // the next line. If it is 0, end still moves on a line, so the loop always reaches the
            // last slice.
            start += stop.resume;
            if (last)
                break;
        }
        // The string comparison gives a readable failure first. The second comparison also checks
        // every position and length.
        QCOMPARE(describe(sliced), describe(whole));
        QCOMPARE(sliced, whole);
    }

    // Maps a document kind name to its scanning mode. An empty kind falls back to Markup.
    void kinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("mode");
        QTest::newRow("Html") << "Html" << int(TextMode::Markup);
        QTest::newRow("Php") << "Php" << int(TextMode::Markup);
        QTest::newRow("Asp") << "Asp" << int(TextMode::Markup);
        QTest::newRow("Xhtml") << "Xhtml" << int(TextMode::Markup);
        QTest::newRow("unknown kind") << "" << int(TextMode::Markup);
        QTest::newRow("Txt") << "Txt" << int(TextMode::Plain);
        QTest::newRow("Log") << "Log" << int(TextMode::Plain);
        QTest::newRow("Css") << "Css" << int(TextMode::None);
        QTest::newRow("Script") << "Script" << int(TextMode::None);
        QTest::newRow("Perl") << "Perl" << int(TextMode::None);
    }

    void kinds()
    {
        QFETCH(QString, kind);
        QFETCH(int, mode);
        QCOMPARE(int(textModeForKind(kind)), mode);
    }
};

TAVREL_TEST_MAIN(TestPageText)
#include "tst_pagetext.moc"
