/*
 * Checks the tables behind file kinds: which kind a path or extension gets, the highlighter and
 * the 1-based save-dialog entry of each kind, the untitled names and starting texts of new
 * documents, and the open and save filter lists. The data-driven tests pass each row through
 * kindForPath, then highlighterForKind and saveEntryForKind, so one row follows a file name to how
 * its document is coloured and which save entry it gets. An unknown extension gives the empty
 * kind, which still maps to Html colouring and save entry 1.
 */
#include "documents/filekinds.h"

#include "testenv.h"

using namespace tavrel;

// Lets Highlighter values serve as a data column and be read back with QFETCH.
Q_DECLARE_METATYPE(tavrel::Highlighter)

class TestFileKinds : public QObject
{
    Q_OBJECT
private slots:
    void kindOfPath_data();
    void kindOfPath();
    void everyExtensionOfTheTable_data();
    void everyExtensionOfTheTable();
    void tablesAgreeOnHighlighters();
    void untitledNames();
    void skeletons_data();
    void skeletons();
    void newDocumentRows();
    void dialogFilters();
};

void TestFileKinds::kindOfPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Highlighter>("highlighter");
    QTest::addColumn<int>("saveEntry");
    using H = Highlighter;
    // Matching ignores case, so PAGE.PHP3 is Php3; php5 is not in the table and gets the empty
    // kind.
    QTest::newRow("PAGE.PHP3") << "/srv/www/PAGE.PHP3" << "Php3" << H::Php << 2;
    QTest::newRow("php5") << "/srv/www/page.php5" << "" << H::Html << 1;
    QTest::newRow("asp") << "/srv/a.asp" << "Asp" << H::Asp << 5;
    QTest::newRow("aspx") << "b.ASPX" << "Asp" << H::Asp << 5;
    QTest::newRow("cfm") << "/srv/a.cfm" << "Cfml" << H::Html << 7;
    QTest::newRow("txt") << "/home/u/notes.txt" << "Txt" << H::None << 19;
    QTest::newRow("log") << "/var/x.log" << "Log" << H::None << 1;
    QTest::newRow("wml") << "/srv/wap/index.wml" << "Wap" << H::Xml << 18;
    QTest::newRow("cgi") << "/cgi-bin/f.cgi" << "Cgi" << H::Perl << 1;
    QTest::newRow("inc") << "/srv/config.inc" << "Inc" << H::Php << 1;
    QTest::newRow("h") << "/src/a.h" << "C/C++" << H::Cpp << 1;
    QTest::newRow("js") << "/srv/a.js" << "Script" << H::Js << 11;
    QTest::newRow("shtml") << "/srv/a.shtml" << "SSI" << H::Html << 1;
    QTest::newRow("xhtm") << "/srv/a.xhtm" << "Xhtml" << H::Html << 13;
    QTest::newRow("jsp") << "/srv/a.jsp" << "Jsp" << H::Jsp << 6;
    // A path whose last part has no dot has no extension, even when a folder name holds one.
    QTest::newRow("no extension") << "/home/u/Makefile" << "" << H::Html << 1;
    QTest::newRow("dot in folder only") << "/home/u.v/README" << "" << H::Html << 1;
    // Only the last dot counts: a.php.txt is Txt, not Php.
    QTest::newRow("last dot") << "/srv/a.php.txt" << "Txt" << H::None << 19;
    // The bare name Sans Titre is Html only in that exact case; sans titre gets no kind.
    QTest::newRow("Sans Titre") << "Sans Titre" << "Html" << H::Html << 1;
    QTest::newRow("Sans Titre.xhtml") << "Sans Titre.xhtml" << "Xhtml" << H::Html << 13;
    QTest::newRow("sans titre") << "sans titre" << "" << H::Html << 1;
}

void TestFileKinds::kindOfPath()
{
    QFETCH(QString, path);
    QFETCH(QString, kind);
    QFETCH(Highlighter, highlighter);
    QFETCH(int, saveEntry);
    QCOMPARE(kindForPath(path), kind);
    QCOMPARE(highlighterForKind(kind), highlighter);
    QCOMPARE(saveEntryForKind(kind), saveEntry);
}

void TestFileKinds::everyExtensionOfTheTable_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Highlighter>("highlighter");
    QTest::addColumn<int>("saveEntry");
    using H = Highlighter;
    QTest::newRow(".php") << ".php" << "Php" << H::Php << 2;
    QTest::newRow(".php1") << ".php1" << "Php" << H::Php << 2;
    QTest::newRow(".php2") << ".php2" << "Php" << H::Php << 2;
    QTest::newRow(".phtm") << ".phtm" << "Php" << H::Php << 2;
    QTest::newRow(".phtml") << ".phtml" << "Php" << H::Php << 2;
    QTest::newRow(".php3") << ".php3" << "Php3" << H::Php << 2;
    QTest::newRow(".php4") << ".php4" << "Php4" << H::Php << 2;
    QTest::newRow(".html") << ".html" << "Html" << H::Html << 1;
    QTest::newRow(".htm") << ".htm" << "Html" << H::Html << 1;
    QTest::newRow(".vtml") << ".vtml" << "Html" << H::Html << 1;
    QTest::newRow(".vtm") << ".vtm" << "Html" << H::Html << 1;
    QTest::newRow(".cgi") << ".cgi" << "Cgi" << H::Perl << 1;
    QTest::newRow(".pl") << ".pl" << "Perl" << H::Perl << 4;
    QTest::newRow(".perl") << ".perl" << "Perl" << H::Perl << 4;
    QTest::newRow(".asp") << ".asp" << "Asp" << H::Asp << 5;
    QTest::newRow(".asa") << ".asa" << "Asp" << H::Asp << 5;
    QTest::newRow(".aspx") << ".aspx" << "Asp" << H::Asp << 5;
    QTest::newRow(".jsp") << ".jsp" << "Jsp" << H::Jsp << 6;
    QTest::newRow(".jhtml") << ".jhtml" << "Jsp" << H::Jsp << 6;
    QTest::newRow(".jhtm") << ".jhtm" << "Jsp" << H::Jsp << 6;
    QTest::newRow(".cfml") << ".cfml" << "Cfml" << H::Html << 7;
    QTest::newRow(".cfm") << ".cfm" << "Cfml" << H::Html << 7;
    QTest::newRow(".stml") << ".stml" << "Cfml" << H::Html << 7;
    QTest::newRow(".stm") << ".stm" << "Cfml" << H::Html << 7;
    QTest::newRow(".cpp") << ".cpp" << "C/C++" << H::Cpp << 1;
    QTest::newRow(".c") << ".c" << "C/C++" << H::Cpp << 1;
    QTest::newRow(".h") << ".h" << "C/C++" << H::Cpp << 1;
    QTest::newRow(".hpp") << ".hpp" << "C/C++" << H::Cpp << 1;
    QTest::newRow(".java") << ".java" << "Java" << H::Java << 9;
    QTest::newRow(".jav") << ".jav" << "Java" << H::Java << 9;
    QTest::newRow(".sql") << ".sql" << "Sql" << H::Sql << 10;
    QTest::newRow(".js") << ".js" << "Script" << H::Js << 11;
    QTest::newRow(".xml") << ".xml" << "Xml" << H::Xml << 12;
    QTest::newRow(".xsl") << ".xsl" << "Xml" << H::Xml << 12;
    QTest::newRow(".xhtml") << ".xhtml" << "Xhtml" << H::Html << 13;
    QTest::newRow(".xhtm") << ".xhtm" << "Xhtml" << H::Html << 13;
    QTest::newRow(".shtml") << ".shtml" << "SSI" << H::Html << 1;
    QTest::newRow(".shtm") << ".shtm" << "SSI" << H::Html << 1;
    QTest::newRow(".css") << ".css" << "Css" << H::Css << 15;
    QTest::newRow(".vbs") << ".vbs" << "Vbs" << H::Vbs << 16;
    QTest::newRow(".wrl") << ".wrl" << "Vrml" << H::Html << 1;
    QTest::newRow(".wml") << ".wml" << "Wap" << H::Xml << 18;
    QTest::newRow(".txt") << ".txt" << "Txt" << H::None << 19;
    QTest::newRow(".log") << ".log" << "Log" << H::None << 1;
    QTest::newRow(".inc") << ".inc" << "Inc" << H::Php << 1;
    // The 45 rows above are the extensions the table holds; .zzz is an extension outside it.
    QTest::newRow("autre extension") << ".zzz" << "" << H::Html << 1;
}

// One row per extension of the kinds table, in lower and upper case; and the
// table under test holds no extension that is not here.
void TestFileKinds::everyExtensionOfTheTable()
{
    QFETCH(QString, extension);
    QFETCH(QString, kind);
    QFETCH(Highlighter, highlighter);
    QFETCH(int, saveEntry);
    QCOMPARE(kindForPath("/srv/www/page" + extension), kind);
    // The same name and extension in upper case must give the same kind.
    QCOMPARE(kindForPath("/srv/www/PAGE" + extension.toUpper()), kind);
    QCOMPARE(highlighterForKind(kind), highlighter);
    QCOMPARE(saveEntryForKind(kind), saveEntry);

    // Gathers the extensions of all kinds as the table writes them; since contains compares
    // exactly, the table must hold them lower case with the leading dot, as in the rows.
    QStringList known;
    for (const FileKind &k : fileKinds())
        known << k.extensions;
    // 45 equals the number of rows above that have a kind, so an extension added to the table
    // needs a row of its own here.
    QCOMPARE(known.size(), 45);
    // A row with a kind must be in the table, and .zzz must not be.
    QCOMPARE(known.contains(extension), !kind.isEmpty());
}

void TestFileKinds::tablesAgreeOnHighlighters()
{
    // The colouring rule keeps its own order; it must still give each kind the
    // highlighter of the kinds table.
    for (const FileKind &k : fileKinds())
        QVERIFY2(highlighterForKind(k.name) == k.highlighter, qPrintable(k.name));
    // Vrml and a name outside the table both colour as Html.
    QCOMPARE(highlighterForKind("Vrml"), Highlighter::Html);
    QCOMPARE(highlighterForKind("inconnu"), Highlighter::Html);
    // extensionOf lowers the case and keeps the dot; a trailing dot gives a lone dot, and a dot
    // only in a folder name gives an empty string.
    QCOMPARE(extensionOf("/a/b/Page.HTML"), QStringLiteral(".html"));
    QCOMPARE(extensionOf("fichier."), QStringLiteral("."));
    QCOMPARE(extensionOf("/a.b/c"), QString());

    // Save entries count from 1 while saveFilters() is indexed from 0, hence the minus one: Txt is
    // entry 19, found at index 18.
    const int txt = saveEntryForKind("Txt");
    QCOMPARE(saveFilters().at(txt - 1).caption, QStringLiteral("Fichier texte (*.txt)"));
    QCOMPARE(saveFilters().at(txt - 1).defaultExtension, QStringLiteral("txt"));
    const int wap = saveEntryForKind("Wap");
    QCOMPARE(saveFilters().at(wap - 1).caption, QStringLiteral("Fichiers Wap (*.wml)"));
    QCOMPARE(saveFilters().at(wap - 1).defaultExtension, QStringLiteral("wml"));
}

void TestFileKinds::untitledNames()
{
    // The last loop checks that the untitled name of every new-document kind is among these 16
    // names.
    QCOMPARE(tavrel::untitledNames().size(), 16);
    for (const char *n : {"Sans Titre", "Sans Titre.htm", "Sans Titre.cfml", "Sans Titre.xhtml", "Sans Titre.pl"})
        QVERIFY2(isUntitledName(n), n);
    // Matching is exact: another extension, lower case, a trailing space, a folder in front or an
    // empty name all fail.
    for (const char *n : {"Sans Titre.html", "sans titre.htm", "Sans Titre.htm ", "/tmp/Sans Titre.htm", ""})
        QVERIFY2(!isUntitledName(n), n);
    for (const NewDocumentKind &k : newDocumentKinds())
        QVERIFY2(isUntitledName(k.untitledName), qPrintable(k.untitledName));
}

void TestFileKinds::skeletons_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("lines");
    // Html and Xhtml share every line from head onwards; only their opening lines differ.
    const QStringList htmlFromHead{"<head>", "\t<title></title>", "</head>", "", "<body>", "", "", "</body>", "", "</html>"};
    QTest::newRow("Html") << "Html" << (QStringList{"<html>"} + htmlFromHead);
    QTest::newRow("Asp") << "Asp" << QStringList{"<%", "", "", "%>"};
    QTest::newRow("Java") << "Java"
                          << QStringList{"import java.applet.*;", "import java.awt.*;", "",
                                         "public class MonApplet extends Applet {", "", "}"};
    QTest::newRow("Perl") << "Perl" << QStringList{"#!/usr/bin/perl"};
    QTest::newRow("Php") << "Php" << QStringList{"<?", "", "", "?>"};
    QTest::newRow("Sql") << "Sql" << QStringList{"CREATE TABLE Nom (", "", "", ");"};
    QTest::newRow("Xml") << "Xml" << QStringList{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"};
    QTest::newRow("Wml") << "Wml"
                         << QStringList{"<?xml version=\"1.0\"?>",
                                        "",
                                        "<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" "
                                        "\"http://www.wapforum.org/DTD/wml_1.1.xml\">",
                                        "",
                                        "<wml>",
                                        "  <card id=\"\" title=\"\">",
                                        "",
                                        "  </card>",
                                        "</wml>"};
    QTest::newRow("Xhtml") << "Xhtml"
                           << (QStringList{"<!DOCTYPE html PUBLIC \"-//w3c//DTD XHTML1.0 Transitional//EN\" "
                                           "\"DTD/xhml1-transitional.dtd\">",
                                           "", "<html xmlns=\"http://www.w3.org/1999/xhtml\">", ""}
                               + htmlFromHead);
    // These models start empty; splitting an empty text gives one empty item, hence the list of
    // one empty string.
    for (const char *empty : {"Cfml", "Css", "Script", "Jsp", "Vbs"})
        QTest::newRow(empty) << empty << QStringList{""};
}

void TestFileKinds::skeletons()
{
    QFETCH(QString, model);
    QFETCH(QStringList, lines);
    const NewDocumentKind *k = newDocumentKindByModel(model);
    QVERIFY(k);
    // Comparing line by line after splitting at newlines; the text must also end without a newline
    // and hold no carriage return.
    QCOMPARE(k->initialText.split(QLatin1Char('\n')), lines);
    QVERIFY(!k->initialText.endsWith(QLatin1Char('\n')));
    QVERIFY(!k->initialText.contains(QLatin1Char('\r')));
}

void TestFileKinds::newDocumentRows()
{
    const QList<NewDocumentKind> &rows = newDocumentKinds();
    // Fifteen rows, each caption starting with three spaces; the first is the standard page,
    // untitled as Sans Titre.htm.
    QCOMPARE(rows.size(), 15);
    QCOMPARE(rows.first().caption, QStringLiteral("   Standard"));
    QCOMPARE(rows.first().untitledName, QStringLiteral("Sans Titre.htm"));
    const NewDocumentKind *perl = newDocumentKindByModel("Perl");
    QCOMPARE(perl->caption, QStringLiteral("   Perl        "));
    QCOMPARE(newDocumentKindByModel("Vbs")->caption, QStringLiteral("   Vbs          "));
    QCOMPARE(newDocumentKindByModel("Script")->untitledName, QStringLiteral("Sans Titre.js"));
    // The text document has no model.
    const NewDocumentKind *txt = newDocumentKindByModel("");
    QVERIFY(txt);
    QCOMPARE(txt->untitledName, QStringLiteral("Sans Titre.txt"));
    for (const NewDocumentKind &k : rows)
        QVERIFY2(k.caption.startsWith(QLatin1String("   ")), qPrintable(k.caption));
}

void TestFileKinds::dialogFilters()
{
    // The open list has one entry more than the save list, ending with the *.* entry;
    // kOpenInitialEntry is 1-based, hence the minus one.
    QCOMPARE(openFilters().size(), 20);
    QCOMPARE(saveFilters().size(), 19);
    QCOMPARE(openFilters().at(kOpenInitialEntry - 1).caption, QStringLiteral("Tous les fichiers supportés"));
    QCOMPARE(openFilters().last().patterns, QStringLiteral("*.*"));
    // A Qt name filter is the caption followed by the patterns in brackets, separated by spaces,
    // even when the caption already shows patterns of its own.
    QCOMPARE(qtNameFilter(openFilters().first()), QStringLiteral("Fichiers html (.htm, *.html) (*.htm *.html vtml vtm)"));
    QCOMPARE(qtNameFilter(saveFilters().at(7)), QStringLiteral("Fichiers C/C++ (*.c;*.cpp) (*.c *.cpp *.h *.hpp)"));
    for (const FileFilter &f : saveFilters())
        QVERIFY2(!f.defaultExtension.isEmpty() && f.patterns.contains("*." + f.defaultExtension), qPrintable(f.caption));
    // filterEntry accepts a full name filter or a bare caption and returns its 1-based entry, or 0
    // when none matches; Tous matches no save entry but gives the twentieth open one.
    QCOMPARE(filterEntry(saveFilters(), "Fichiers Wap (*.wml) (*.wml)"), 18);
    QCOMPARE(filterEntry(saveFilters(), "Fichier texte (*.txt)"), 19);
    QCOMPARE(filterEntry(saveFilters(), "Tous"), 0);
    QCOMPARE(filterEntry(openFilters(), "Tous"), 20);
}

TAVREL_TEST_MAIN(TestFileKinds)
#include "tst_filekinds.moc"
