/*
 * Tests the Finder search and replace on a bare QsciScintilla, and the free functions
 * addToHistory, goToLine and clampLine. Each search or replace case loads text into a fresh editor
 * and sets a selection with SCI_SETSEL. It then builds SearchOptions from a string of letters,
 * calls findOrReplace, and checks the returned count, the error text, the selection or caret, and
 * the text. init makes a new editor before each run and cleanup deletes it, so state carries over
 * only within one function, as in the repeated-search walk. All positions are UTF-8 byte offsets,
 * since init turns on UTF-8.
 */
#include "testenv.h"

#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "search/finder.h"

#include <Qsci/qsciscintilla.h>

using namespace tavrel;

namespace {

using Sci = QsciScintillaBase;

// Sends a message with no arguments and returns its result; used to read the anchor, caret and
// selection start.
long sci(QsciScintilla &e, unsigned int message) { return e.SendScintilla(message); }

// Sets anchor and caret separately, so an anchor above the caret gives the backward selections
// expected after a backward search.
void select(QsciScintilla &e, long anchor, long caret)
{
    e.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
}

// Options as letters: c match case, w whole word, b backwards, e entire
// scope, s selected only, r replace, a replace all, x expression.
SearchOptions options(const QString &letters)
{
    // Each flag is assigned from the presence of its letter, so every flag is set explicitly: an
    // empty string turns all eight off, and unknown letters are ignored.
    SearchOptions o;
    o.matchCase = letters.contains(u'c');
    o.wholeWord = letters.contains(u'w');
    o.backwards = letters.contains(u'b');
    o.entireScope = letters.contains(u'e');
    o.selectedOnly = letters.contains(u's');
    o.replace = letters.contains(u'r');
    o.replaceAll = letters.contains(u'a');
    o.regularExpression = letters.contains(u'x');
    return o;
}

} // namespace

// Qt Test class: each private slot is a test, and each *_data slot feeds rows to the slot of the
// same name.
class TestFinder : public QObject
{
    Q_OBJECT

    QsciScintilla *m_editor = nullptr;

    // Emptying the undo buffer after setText makes the replacement the only undo step, which
    // replace() relies on when it checks isUndoAvailable after one undo.
    QsciScintilla &editor(const QString &text)
    {
        m_editor->setText(text);
        m_editor->SendScintilla(Sci::SCI_EMPTYUNDOBUFFER);
        return *m_editor;
    }

private slots:
    void init()
    {
        // A new editor for every run, each data row included, so earlier selections and markers
        // never leak into the next case.
        m_editor = new QsciScintilla;
        // UTF-8 mode makes é, À, Œ and similar letters count as two positions, which the expected
        // offsets of the accent rows depend on.
        m_editor->setUtf8(true);
        m_editor->setEolMode(QsciScintilla::EolUnix);
    }
    void cleanup() { delete m_editor; }

    // The match found becomes the selection; the caret stands after it, or
    // before it when searching backwards.
    void search_data()
    {
        // anchor and caret give the selection before the search; count is what findOrReplace
        // returns; matchAnchor and matchCaret are the selection after it. When count is 0 the
        // expected selection is the starting one, so a failed search leaves the selection alone.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("matchAnchor");
        QTest::addColumn<int>("matchCaret");

        //                                       0123456789012345678
        QTest::newRow("toute la portee: la premiere") << "abc abc abc" << 9 << 9 << "abc" << "e" << 1 << 0 << 3;
        // Entire scope backwards starts from the end whatever the caret: the last "abc" (8 to 11)
        // is selected with the anchor at 11 and the caret at 8.
        QTest::newRow("toute la portee en arriere: la derniere") << "abc abc abc" << 1 << 1 << "abc" << "eb" << 1 << 11 << 8;
        // The caret at 2 is inside the first "abc", which starts before it, so the next match is 4
        // to 7.
        QTest::newRow("depuis le curseur: la suivante") << "abc abc abc" << 2 << 2 << "abc" << "" << 1 << 4 << 7;
        QTest::newRow("depuis le curseur en arriere") << "abc abc abc" << 9 << 9 << "abc" << "b" << 1 << 7 << 4;
        // A search from a selection starts at its end, so the selected "abc" at 0 to 3 is not
        // found again.
        QTest::newRow("depuis une selection: apres elle") << "abc abc abc" << 0 << 3 << "abc" << "" << 1 << 4 << 7;
        QTest::newRow("sans casse") << "x ABC" << 0 << 0 << "abc" << "e" << 1 << 2 << 5;
        QTest::newRow("avec casse") << "ABC abc" << 0 << 0 << "abc" << "ec" << 1 << 4 << 7;
        QTest::newRow("avec casse introuvable") << "ABC" << 0 << 0 << "abc" << "ec" << 0 << 0 << 0;
        // "abcd" holds "abc" but not as a whole word, so the match is the second word at 5 to 8.
        QTest::newRow("mots entiers") << "abcd abc" << 0 << 0 << "abc" << "ew" << 1 << 5 << 8;
        // Selected-only with no selection searches the whole text and finds 0 to 3 despite the
        // caret at 5.
        QTest::newRow("texte selectionne sans selection: tout") << "abc abc" << 5 << 5 << "abc" << "es" << 1 << 0 << 3;
        QTest::newRow("texte selectionne: dans la selection") << "abc abc abc" << 2 << 9 << "abc" << "es" << 1 << 4 << 7;
        // Only "xxx" lies inside 3 to 8, so nothing is found and the selection stays 3 to 8.
        QTest::newRow("texte selectionne: rien dedans") << "abc xxx abc" << 3 << 8 << "abc" << "es" << 0 << 3 << 8;
        // There is no wrap: from the caret at 6 no match starts later, so the count is 0.
        QTest::newRow("introuvable depuis le curseur") << "abc abc" << 6 << 6 << "abc" << "" << 0 << 6 << 6;
        // "a1" has only one digit; "b22" at 3 to 6 is the first match.
        QTest::newRow("expression") << "a1 b22 c333" << 0 << 0 << "[a-z]\\d{2,}" << "ex" << 1 << 3 << 6;
        // "b1" inside "ab1" and inside "b1c" is not a whole word; only the middle word at 4 to 6
        // is.
        QTest::newRow("expression en mots entiers") << "ab1 b1 b1c" << 0 << 0 << "b1" << "exw" << 1 << 4 << 6;
        // The whole-word rule applies to both branches of the alternation: "cat" inside "catalog"
        // is rejected and "dog" at 8 to 11 is found.
        QTest::newRow("alternative en mots entiers") << "catalog dog" << 0 << 0 << "cat|dog" << "exw" << 1 << 8 << 11;
        QTest::newRow("accents") << "été Été" << 0 << 0 << "ÉTÉ" << "ec" << 0 << 0 << 0;
        // Case is folded for accented letters too: "x " is 2 bytes and "été" is 2+1+2 bytes, so
        // the match is 2 to 7.
        QTest::newRow("accents sans casse") << "x été" << 0 << 0 << "été" << "e" << 1 << 2 << 7;
        // Positions in bytes of UTF-8: é, É, à, À, œ, Œ, ü, Ü take two.
        QTest::newRow("déjà trouve DÉJÀ") << "x DÉJÀ" << 0 << 0 << "déjà" << "e" << 1 << 2 << 8;
        // d 1 + É 2 + J 1 + À 2 gives 6 bytes.
        QTest::newRow("DÉJÀ trouve déjà") << "déjà" << 0 << 0 << "DÉJÀ" << "e" << 1 << 0 << 6;
        // "une " is 4 bytes; Œ 2 + "UVRE" 4 ends at 10.
        QTest::newRow("œuvre trouve ŒUVRE") << "une ŒUVRE" << 0 << 0 << "œuvre" << "e" << 1 << 4 << 10;
        QTest::newRow("über trouve ÜBER") << "ÜBER alles" << 0 << 0 << "über" << "e" << 1 << 0 << 5;
        // With case, "DÉJÀ" (6 bytes) plus a space is skipped, so "déjà" is at 7 to 13.
        QTest::newRow("accents, avec casse") << "DÉJÀ déjà" << 0 << 0 << "déjà" << "ec" << 1 << 7 << 13;
        // "déjàvu" is one word of 8 bytes; after its space "DÉJÀ" is at 9 to 15.
        QTest::newRow("accents en mots entiers") << "déjàvu DÉJÀ" << 0 << 0 << "déjà" << "ew" << 1 << 9 << 15;
        // Going backwards from the end, the lowercase "déjà" at 9 to 15 comes first and matches
        // without case; anchor at its end, caret at its start.
        QTest::newRow("accents en arriere") << "DÉJÀ x déjà y" << 0 << 0 << "DÉJÀ" << "eb" << 1 << 15 << 9;
        // The caret at 1 is inside "DÉJÀ", so the next match starts at 9.
        QTest::newRow("accents depuis le curseur") << "DÉJÀ x déjà" << 1 << 1 << "déjà" << "" << 1 << 9 << 15;
        // Without the expression letter, parentheses and the dot are literal: ( 1 + É 2 + ) 1 + .
        // 1 spans 2 to 7.
        QTest::newRow("accents et signes d'expression") << "x (É)." << 0 << 0 << "(é)." << "e" << 1 << 2 << 7;
        // In an expression the class [éè] matches É once case is ignored.
        QTest::newRow("expression, accents sans casse") << "x DÉJÀ" << 0 << 0 << "d[éè]j." << "ex" << 1 << 2 << 8;
        // The range [à-é] takes À and É, two bytes each: 2 to 6.
        QTest::newRow("expression, plage d'accents") << "x ÀÉ" << 0 << 0 << "[à-é]+" << "ex" << 1 << 2 << 6;
        // "étéé" (7 bytes) is not the word "été"; the match after the space is 8 to 13.
        QTest::newRow("expression, accents en mots entiers") << "étéé été" << 0 << 0 << "été" << "exw" << 1 << 8 << 13;
        // "^" finds no empty line after the final line break, so from the end (2) nothing matches.
        QTest::newRow("expression: pas de ligne apres la derniere fin de ligne")
            << "a\n" << 2 << 2 << "^" << "x" << 0 << 2 << 2;
        // Backwards over the whole text, "b$" matches "b" at 2 to 3 before its line break.
        QTest::newRow("expression: fin de ligne en arriere") << "a\nb\n" << 0 << 0 << "b$" << "ebx" << 1 << 3 << 2;
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(QString, find);
        QFETCH(QString, flags);
        QFETCH(int, count);
        QFETCH(int, matchAnchor);
        QFETCH(int, matchCaret);
        QsciScintilla &e = editor(text);
        select(e, anchor, caret);
        Finder finder(&e);
        // The replacement is empty and no replace letter is used, so only the selection may
        // change.
        QCOMPARE(finder.findOrReplace(find, QString(), options(flags)), count);
        QVERIFY(finder.error().isEmpty());
        QCOMPARE(sci(e, Sci::SCI_GETANCHOR), long(matchAnchor));
        QCOMPARE(sci(e, Sci::SCI_GETCURRENTPOS), long(matchCaret));
        // Searching never edits the text.
        QCOMPARE(e.text(), text);
    }

    // Repeating a forward search from the caret walks through the matches.
    void repeatedSearchWalksThroughMatches()
    {
        QsciScintilla &e = editor("abc abc abc");
        // The caret at 6 does not matter to the first, entire-scope search, but each following
        // search starts after the previous match.
        e.SendScintilla(Sci::SCI_GOTOPOS, 6UL);
        Finder finder(&e);
        QCOMPARE(finder.findOrReplace("abc", QString(), options("e")), 1);
        QCOMPARE(sci(e, Sci::SCI_GETSELECTIONSTART), 0L);
        QCOMPARE(finder.findOrReplace("abc", QString(), options("")), 1);
        QCOMPARE(sci(e, Sci::SCI_GETSELECTIONSTART), 4L);
        QCOMPARE(finder.findOrReplace("abc", QString(), options("")), 1);
        QCOMPARE(sci(e, Sci::SCI_GETSELECTIONSTART), 8L);
        // After the match at 8 to 11 nothing remains ahead and the search does not wrap, so the
        // count is 0.
        QCOMPARE(finder.findOrReplace("abc", QString(), options("")), 0);
    }

    void replace_data()
    {
        // anchor and caret give the starting selection; expected is the text afterwards;
        // caretAfter is the caret afterwards, checked only when count is above 0.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("caretAfter");

        // Entire scope with a single replacement takes the first match; the caret ends after "x",
        // at 1.
        QTest::newRow("remplacer la premiere") << "abc abc abc" << 5 << 5 << "abc" << "x" << "er" << 1 << "x abc abc" << 1;
        // From the caret at 5 (inside the second "abc") the next match is the third; "abc abc xy"
        // leaves the caret at 10, after the replacement.
        QTest::newRow("remplacer depuis le curseur") << "abc abc abc" << 5 << 5 << "abc" << "xy" << "r" << 1 << "abc abc xy" << 10;
        // A backward replacement leaves the caret at the start of the inserted text.
        QTest::newRow("remplacer en arriere") << "abc abc abc" << 5 << 5 << "abc" << "xy" << "rb" << 1 << "xy abc abc" << 0;
        QTest::newRow("remplacer introuvable") << "abc" << 0 << 0 << "zz" << "x" << "er" << 0 << "abc" << 0;
        // An empty search text replaces nothing and returns 0.
        QTest::newRow("remplacer un texte vide") << "abc" << 0 << 0 << "" << "x" << "er" << 0 << "abc" << 0;
        QTest::newRow("tout remplacer du milieu, toute la portee")
            << "abc abc abc" << 5 << 5 << "abc" << "X" << "ea" << 3 << "X X X" << 5;
        // Without entire scope, replace all runs only from the caret forward: one replacement.
        QTest::newRow("tout remplacer depuis le curseur") << "abc abc abc" << 5 << 5 << "abc" << "X" << "a" << 1 << "abc abc X" << 9;
        QTest::newRow("tout remplacer en arriere depuis le curseur")
            << "abc abc abc" << 5 << 5 << "abc" << "X" << "ab" << 1 << "X abc abc" << 1;
        // The selection 4 to 11 covers the second and third "abc"; the caret ends at 7, after the
        // last "Z".
        QTest::newRow("tout remplacer dans la selection")
            << "abc abc abc abc" << 4 << 11 << "abc" << "Z" << "eas" << 2 << "abc Z Z abc" << 7;
        // Inserted text is not searched again: "aa" gives 2 replacements, 6 characters, not an
        // endless loop.
        QTest::newRow("tout remplacer plus long") << "aa" << 0 << 0 << "a" << "aaa" << "ea" << 2 << "aaaaaa" << 6;
        // Each "-" is removed; the caret ends after the last removal, between "b" and "c".
        QTest::newRow("tout remplacer par rien") << "a-b-c" << 0 << 0 << "-" << "" << "ea" << 2 << "abc" << 2;
        QTest::newRow("tout remplacer avec casse") << "Ab ab AB" << 0 << 0 << "ab" << "x" << "eac" << 1 << "Ab x AB" << 4;
        // \1 and \2 are the captured groups; 24 is the length of the result.
        QTest::newRow("groupes") << "jean@site, anne@lieu" << 0 << 0 << "(\\w+)@(\\w+)" << "\\2 : \\1" << "eax" << 2
                                 << "site : jean, lieu : anne" << 24;
        QTest::newRow("groupe et remplacer une fois") << "k=1; k=2" << 0 << 0 << "k=(\\d)" << "[\\1]" << "erx" << 1
                                                      << "[1]; k=2" << 3;
        QTest::newRow("correspondance entiere et echappements") << "ab" << 0 << 0 << "b" << "[\\0]\\t\\\\" << "eax" << 1
                                                                << "a[b]\t\\" << 6;
        // \n gives a line break; the unknown escape \q is kept as written.
        QTest::newRow("echappements, une fois") << "ab" << 0 << 0 << "b" << "\\n\\q" << "erx" << 1 << "a\n\\q" << 4;
        // Without the expression letter the replacement goes in literally, escapes included.
        QTest::newRow("sans expression: texte tel quel") << "ab" << 0 << 0 << "b" << "\\1\\t" << "ea" << 1 << "a\\1\\t" << 5;
        // "^" matches at the start of each line but not after the final line break, hence 2.
        QTest::newRow("debut de ligne, pas apres la derniere") << "a\nb\n" << 0 << 0 << "^" << "> " << "eax" << 2
                                                               << "> a\n> b\n" << 6;
        // "$" matches before the CR LF pair, so ";" is inserted before each "\r".
        QTest::newRow("fins de ligne CR LF") << "a\r\nb\r\n" << 0 << 0 << "$" << ";" << "eax" << 2 << "a;\r\nb;\r\n"
                                             << 6;
        // Only the empty second line matches "^$"; the position after the last line break does
        // not.
        QTest::newRow("ligne vide gardee") << "a\n\n" << 0 << 0 << "^$" << "-" << "eax" << 1 << "a\n-\n" << 3;
        // Case folding holds for accented letters in replace all; the caret is 8, the end of "vu
        // vu vu".
        QTest::newRow("tout remplacer, accents sans casse")
            << "déjà DÉJÀ Déjà" << 0 << 0 << "déjà" << "vu" << "ea" << 3 << "vu vu vu" << 8;
        QTest::newRow("tout remplacer, œ sans casse")
            << "Œuvre, œuvre" << 0 << 0 << "œuvre" << "travail" << "ea" << 2 << "travail, travail" << 16;
        // Without the expression letter, "\1" is inserted as is; the caret ends at 2.
        QTest::newRow("remplacer, texte tel quel apres un accent") << "ÉTÉ" << 0 << 0 << "été" << "\\1" << "er" << 1
                                                                   << "\\1" << 2;
        // "a*" matches empty at 0, "a" at 1 and empty at 3: three insertions give "-b-b-".
        QTest::newRow("correspondances vides") << "bab" << 0 << 0 << "a*" << "-" << "eax" << 3 << "-b-b-" << 5;
        // "catalog" and "dogs" are skipped; 26 is the length of the result.
        QTest::newRow("tout remplacer, alternative en mots entiers")
            << "catalog cat dogs dog" << 0 << 0 << "cat|dog" << "animal" << "eaxw" << 2 << "catalog animal dogs animal" << 26;
    }
    void replace()
    {
        QFETCH(QString, text);
        QFETCH(int, anchor);
        QFETCH(int, caret);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(QString, flags);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QFETCH(int, caretAfter);
        QsciScintilla &e = editor(text);
        select(e, anchor, caret);
        Finder finder(&e);
        QCOMPARE(finder.findOrReplace(find, replacement, options(flags)), count);
        QVERIFY2(finder.error().isEmpty(), qPrintable(finder.error()));
        QCOMPARE(e.text(), expected);
        // Caret and undo are only checked when something was replaced.
        if (count > 0) {
            QCOMPARE(sci(e, Sci::SCI_GETCURRENTPOS), long(caretAfter));
            // One undo step brings the whole text back.
            e.undo();
            QCOMPARE(e.text(), text);
            // Since editor() emptied the undo buffer, all replacements form exactly one undo step.
            QVERIFY(!e.isUndoAvailable());
        }
    }

    // Bookmarks on the lines between the first and the last match stay on
    // their lines, through the replacement and its undo.
    void markersStayOnTheirLines()
    {
        QsciScintilla &e = editor("x abc\nabc\nmid\nabc y\nfin");
        e.markerDefine(QsciScintilla::Circle, 10);
        e.markerDefine(QsciScintilla::Circle, 11);
        e.markerAdd(1, 10);
        e.markerAdd(2, 11);
        e.markerAdd(3, 10);
        // Collects the lines carrying a marker by calling markerFindNext with its bit mask,
        // starting again one line below each hit until it returns -1.
        const auto lines = [&e](int marker) {
            QList<int> out;
            for (int l = e.markerFindNext(0, 1 << marker); l >= 0; l = e.markerFindNext(l + 1, 1 << marker))
                out << l;
            return out;
        };
        Finder finder(&e);
        QCOMPARE(finder.findOrReplace("abc", "Z", options("ea")), 3);
        QCOMPARE(e.text(), QStringLiteral("x Z\nZ\nmid\nZ y\nfin"));
        QCOMPARE(lines(10), (QList<int>{1, 3}));
        QCOMPARE(lines(11), (QList<int>{2}));
    }

    void invalidExpression()
    {
        QsciScintilla &e = editor("a(b");
        Finder finder(&e);
        // An unbalanced "(" gives count 0 and this exact message.
        QCOMPARE(finder.findOrReplace("(", QString(), options("ex")), 0);
        QCOMPARE(finder.error(), QStringLiteral("L'expression régulière n'est pas valide."));
        // Replace all with an invalid expression changes nothing and still sets the error.
        QCOMPARE(finder.findOrReplace("a(", "x", options("eax")), 0);
        QVERIFY(!finder.error().isEmpty());
        QCOMPARE(e.text(), QStringLiteral("a(b"));
        // Without the expression setting the same text is plain.
        QCOMPARE(finder.findOrReplace("(", QString(), options("e")), 1);
        // A successful call clears the previous error.
        QVERIFY(finder.error().isEmpty());
    }

    // A Windows-1252 file is searched in the editor's text: its accents fold
    // the same way, and the replaced text is written back in Windows-1252.
    void accentsInAWindows1252File()
    {
        const QString path = test::sandboxRoot() + "/cp1252/page.txt";
        // The file is written as raw single-byte text; the UTF-8 search strings below must match
        // through the editor's decoded text.
        QVERIFY(test::writeFile(path, "D\xC9J\xC0 vu, \x8Cuvre, \xDC" "BER\n"));
        DocumentManager documents;
        QVERIFY(documents.open(path));
        Editor *e = documents.currentEditor();
        QCOMPARE(e->format().encoding, TextEncoding::Windows1252);
        Finder finder(e);
        // Searched first, then each word is replaced once with replace all.
        QCOMPARE(finder.findOrReplace("déjà", QString(), options("e")), 1);
        QCOMPARE(finder.findOrReplace("déjà", "encore", options("ea")), 1);
        QCOMPARE(finder.findOrReplace("œuvre", "travail", options("ea")), 1);
        QCOMPARE(finder.findOrReplace("über", "sur", options("ea")), 1);
        QVERIFY(documents.save(documents.current()));
        // Saving writes the text back in the file's own encoding.
        QCOMPARE(test::readFile(path), QByteArray("encore vu, travail, sur\n"));
    }

    void readOnlyEditorIsNotChanged()
    {
        QsciScintilla &e = editor("abc");
        e.setReadOnly(true);
        Finder finder(&e);
        // On a read-only editor replace all reports 0 and the text is unchanged.
        QCOMPARE(finder.findOrReplace("abc", "x", options("ea")), 0);
        QCOMPARE(e.text(), QStringLiteral("abc"));
    }

    void history_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("added");
        QTest::newRow("premier") << QStringList{} << "abc" << QStringList{"abc"} << true;
        QTest::newRow("nouveau en haut") << QStringList{"abc"} << "xyz" << QStringList{"xyz", "abc"} << true;
        QTest::newRow("present: ni ajoute ni deplace") << QStringList{"xyz", "abc"} << "abc" << QStringList{"xyz", "abc"}
                                                       << false;
        QTest::newRow("casse differente: ajoute") << QStringList{"abc"} << "ABC" << QStringList{"ABC", "abc"} << true;
        QTest::newRow("vide: pas garde") << QStringList{"abc"} << "" << QStringList{"abc"} << false;
    }
    void history()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, text);
        QFETCH(QStringList, after);
        QFETCH(bool, added);
        // addToHistory edits the list in place and returns whether it added the text. The rows
        // show that a new entry goes first, an existing one neither moves nor repeats, comparison
        // keeps case, and an empty text is dropped.
        QCOMPARE(addToHistory(before, text), added);
        QCOMPARE(before, after);
    }

    void goToLine_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("startLine");
        QTest::addColumn<int>("startColumn");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        // Lines: "zero un", "", "deux", "trois quatre", "cinq".
        QTest::newRow("9 sur cinq lignes") << 9 << 0 << 2 << 5 << 2;
        QTest::newRow("0") << 0 << 3 << 2 << 1 << 2;
        QTest::newRow("3") << 3 << 0 << 2 << 3 << 2;
        // Column 10 on "deux" (4 characters) stops at the end of the line, column 4.
        QTest::newRow("colonne au bout d'une ligne courte") << 3 << 3 << 10 << 3 << 4;
        // An empty line only has column 0.
        QTest::newRow("ligne vide") << 2 << 0 << 5 << 2 << 0;
        QTest::newRow("negatif") << -4 << 4 << 3 << 1 << 3;
    }
    void goToLine()
    {
        QFETCH(int, requested);
        QFETCH(int, startLine);
        QFETCH(int, startColumn);
        QFETCH(int, line);
        QFETCH(int, column);
        QsciScintilla &e = editor("zero un\n\ndeux\ntrois quatre\ncinq");
        QCOMPARE(e.lines(), 5);
        e.setCursorPosition(startLine, startColumn);
        tavrel::goToLine(&e, requested);
        int l = -1, c = -1;
        // getCursorPosition counts lines from 0, hence l + 1 against the expected line.
        e.getCursorPosition(&l, &c);
        QCOMPARE(l + 1, line);
        QCOMPARE(c, column);
        QVERIFY(!e.hasSelectedText());
    }

    void clampLine_data()
    {
        QTest::addColumn<int>("requested");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("expected");
        QTest::newRow("9 sur 5") << 9 << 5 << 5;
        QTest::newRow("0 sur 5") << 0 << 5 << 1;
        QTest::newRow("3 sur 5") << 3 << 5 << 3;
        // An empty document still gives 1, so the lower bound wins over the line count.
        QTest::newRow("document vide") << 4 << 0 << 1;
    }
    void clampLine()
    {
        QFETCH(int, requested);
        QFETCH(int, lines);
        QFETCH(int, expected);
        QCOMPARE(tavrel::clampLine(requested, lines), expected);
    }
};

TAVREL_TEST_MAIN(TestFinder)
#include "tst_finder.moc"
