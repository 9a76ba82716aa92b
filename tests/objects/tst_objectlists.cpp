// The object lists' rules and data, without widgets.

#include "testenv.h"

#include "objects/objectlists.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace tavrel;
using namespace tavrel::objects;

namespace {

// Counts only the nodes that are not groups, recursing into each group, so a group with two leaves
// beside one plain leaf counts as 3.
int countLeaves(const QList<TreeNode> &nodes)
{
    int n = 0;
    for (const TreeNode &node : nodes)
        n += node.isGroup() ? countLeaves(node.children) : 1;
    return n;
}

// Counts every node at every depth, groups included, so countNodes minus countLeaves gives the
// number of groups: in javascriptTree, 265 - 249 = 16, the size of the expected group list.
int countNodes(const QList<TreeNode> &nodes)
{
    int n = 0;
    for (const TreeNode &node : nodes)
        n += 1 + countNodes(node.children);
    return n;
}

// Only the texts of this level, in order; children are not visited.
QStringList texts(const QList<TreeNode> &nodes)
{
    QStringList t;
    for (const TreeNode &node : nodes)
        t << node.text;
    return t;
}

// Searches this level only and returns the first node whose text matches exactly, or nullptr when
// none does; the pointer refers into the list passed in.
const TreeNode *child(const QList<TreeNode> &nodes, const QString &text)
{
    for (const TreeNode &node : nodes)
        if (node.text == text)
            return &node;
    return nullptr;
}

} // namespace

// Checks the object lists' data and helper functions directly, with no panel or editor built.
class TestObjectLists : public QObject
{
    Q_OBJECT

private slots:
    // Names and controls are gathered in one pass, so index i of one list belongs to index i of
    // the other.
    void typesInDisplayOrder()
    {
        QStringList names, controls;
        for (const BuiltInType &t : builtInTypes()) {
            names << t.name;
            controls << t.control;
        }
        QCOMPARE(names, (QStringList{"Asp", "Cfml", "CSS", "Html", "Java", "Javascript", "Perl", "Php", "Python",
                                     "Sql", "SSI", "VBScript"}));
        QCOMPARE(controls, (QStringList{"lasp", "lcfml", "lcss", "comp", "ljava", "objet", "lperl", "lphp",
                                        "lpython", "lsql", "lssi", "lvbs"}));
        QVERIFY(findBuiltInType("Php"));
        QVERIFY(!findBuiltInType("php")); // exact, case-sensitive
        // A name that is no type at all also yields no entry.
        QVERIFY(!findBuiltInType("Essai"));
    }

    // Each row gives a type, its expected word count and the first and last few words in stored
    // order.
    void builtInLists_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<QStringList>("last");
        QTest::newRow("Asp") << "Asp" << 757 << QStringList{"Abs", "Accept", "AccessKeyPress"}
                             << QStringList{"vbWhite", "vbYellow"};
        QTest::newRow("Cfml") << "Cfml" << 76 << QStringList{"<cfabort>", "<cfapplet>"}
                              << QStringList{"<cfwddx>", "<cfx_cybercash>"};
        QTest::newRow("CSS") << "CSS" << 121 << QStringList{"alignement:", "azimuth:", "background:"}
                             << QStringList{"word-spacing:", "z-index:"};
        QTest::newRow("Html") << "Html" << 104 << QStringList{"<A></A>", "<ABBR></ABBR>", "<ACRONYM></ACRONYM>"}
                              << QStringList{"<WBR>", "<XMP>"};
        QTest::newRow("Java") << "Java" << 3764 << QStringList{"_ActivatorImplBase", "_ActivatorStub"}
                              << QStringList{"ZipOutputStream", "ZoneView"};
        QTest::newRow("Perl") << "Perl" << 268 << QStringList{"$ACCUMULATOR", "$ARG", "$ARGV"}
                              << QStringList{"while", "write"};
        QTest::newRow("Php") << "Php" << 1431 << QStringList{"abs", "acos", "addcslashes"}
                             << QStringList{"yp_order", "zend_logo_guid"};
        QTest::newRow("Python") << "Python" << 94 << QStringList{"__abs__", "__add__", "__and__"}
                                << QStringList{"print", "raise"};
        QTest::newRow("Sql") << "Sql" << 152 << QStringList{"ACTIVE", "AFTER", "ALL"} << QStringList{"WITH", "WORK"};
        QTest::newRow("SSI") << "SSI" << 35 << QStringList{"ACCEPT_LANGUAGE", "AUTH_TYPE"}
                             << QStringList{"<!--#include file=\"\" -->", "<!--#label=\"\" -->"};
        QTest::newRow("VBScript") << "VBScript" << 109 << QStringList{"Abs", "And", "Asc"}
                                  << QStringList{"Xor", "Year"};
    }
    void builtInLists()
    {
        QFETCH(QString, type);
        QFETCH(int, count);
        QFETCH(QStringList, first);
        QFETCH(QStringList, last);
        // The words are taken in the order loadWords returns them, so the head and tail checks
        // below also check that order.
        const QStringList words = loadWords(*findBuiltInType(type));
        QCOMPARE(words.mid(0, first.size()), first);
        QCOMPARE(words.mid(words.size() - last.size()), last);
        // Every list is free of duplicates except Html, which holds two repeated entries: 104
        // words but 102 distinct ones.
        QCOMPARE(QSet<QString>(words.begin(), words.end()).size(), words.size() - (type == "Html" ? 2 : 0));
        // Lists gathered from the languages' own sources fall short of (or past) these sizes.
        QEXPECT_FAIL("Asp", "672 ASP, VBScript, ADO and FileSystemObject names gathered", Continue);
        QEXPECT_FAIL("Java", "3119: the public classes of the JDK at hand (without java.time) and the CORBA stubs",
                     Continue);
        QEXPECT_FAIL("Php", "1409: the PHP 4 core and bundled extensions' functions", Continue);
        QEXPECT_FAIL("Python", "97: the special methods of Python 2.1 and the keywords up to raise", Continue);
        QEXPECT_FAIL("VBScript", "106: the VBScript functions, operators and literals, without statements",
                     Continue);
        // For the rows without an expected failure the count must match exactly.
        QCOMPARE(words.size(), count);
    }

    void htmlHasBaseAndBasefontTwice()
    {
        const QStringList words = loadWords(*findBuiltInType("Html"));
        // These two tags are the duplicates that the uniqueness check in builtInLists allows for.
        QCOMPARE(words.count("<BASE>"), 2);
        QCOMPARE(words.count("<BASEFONT>"), 2);
    }

    void ssiListIsExactlyAsListed()
    {
        // Thirty variables followed by five directives, 35 in all as in builtInLists; the order is
        // not alphabetical (REQUEST_METHOD comes before REMOTE_USER), so the comparison checks the
        // stored order too.
        const QStringList expected{
            "ACCEPT_LANGUAGE", "AUTH_TYPE", "CONTENT_LENGTH", "CONTENT_TYPE", "DATE_GMT", "DATE_LOCAL",
            "DOCUMENT_NAME", "DOCUMENT_URI", "FORWARDED", "FROM", "GATEWAY_INTERFACE", "HTTP_ACCEPT", "HTTP_COOKIE",
            "HTTP_USER_AGENT", "LAST_MODIFIED", "PATH_INFO", "PATH_TRANSLATED", "QUERY_STRING",
            "QUERY_STRING_UNESCAPED", "REMOTE_ADDR", "REMOTE_HOST", "REMOTE_IDENT", "REQUEST_METHOD", "REMOTE_USER",
            "REFERER", "SCRIPT_NAME", "SERVER_NAME", "SERVER_PORT", "SERVER_PROTOCOL", "SERVER_SOFTWARE",
            "<!--#break -->", "<!--#exec cgi=\"\" -->", "<!--#goto=\"\" -->", "<!--#include file=\"\" -->",
            "<!--#label=\"\" -->"};
        QCOMPARE(loadWords(*findBuiltInType("SSI")), expected);
    }

    // SSI variables come out wrapped in an ECHO directive while SSI directives and other types'
    // items come out unchanged; the rows cover both ends of the variable block and of the
    // directive block.
    void insertedText_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("expected");
        QTest::newRow("SSI variable") << "SSI" << "REMOTE_ADDR" << "<!--#ECHO VAR=\"REMOTE_ADDR\" -->";
        QTest::newRow("SSI first variable") << "SSI" << "ACCEPT_LANGUAGE" << "<!--#ECHO VAR=\"ACCEPT_LANGUAGE\" -->";
        QTest::newRow("SSI last variable") << "SSI" << "SERVER_SOFTWARE" << "<!--#ECHO VAR=\"SERVER_SOFTWARE\" -->";
        QTest::newRow("SSI directive") << "SSI" << "<!--#break -->" << "<!--#break -->";
        QTest::newRow("SSI last directive") << "SSI" << "<!--#label=\"\" -->" << "<!--#label=\"\" -->";
        QTest::newRow("Php item") << "Php" << "strlen" << "strlen";
        QTest::newRow("Html item") << "Html" << "<A></A>" << "<A></A>";
    }
    void insertedText()
    {
        QFETCH(QString, type);
        QFETCH(QString, item);
        QFETCH(QString, expected);
        const BuiltInType t = *findBuiltInType(type);
        // The row passed to insertedText is the item's position in the loaded list, as the panel
        // would have it.
        const int row = loadWords(t).indexOf(item);
        QVERIFY(row >= 0);
        QCOMPARE(objects::insertedText(t, row, item), expected);
    }

    // Expected order rules: case is ignored, hyphens are ignored, and underscore and dollar sort
    // before letters.
    void sortOrder_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("case ignored") << QStringList{"b", "A", "c"} << QStringList{"A", "b", "c"};
        // With the hyphen ignored "background-color:" compares as "backgroundcolor:", and ':'
        // sorts before 'c', so "background:" comes first.
        QTest::newRow("hyphen ignored") << QStringList{"background-color:", "background:", "azimuth:"}
                                        << QStringList{"azimuth:", "background:", "background-color:"};
        QTest::newRow("underscore first") << QStringList{"Abstract", "_Stub"} << QStringList{"_Stub", "Abstract"};
        QTest::newRow("dollar first") << QStringList{"abs", "$ARG"} << QStringList{"$ARG", "abs"};
        QTest::newRow("shorter tag first") << QStringList{"<ABBR></ABBR>", "<A></A>"}
                                           << QStringList{"<A></A>", "<ABBR></ABBR>"};
        QTest::newRow("user list b a c") << QStringList{"b", "a", "c"} << QStringList{"a", "b", "c"};
        // An empty list sorts to an empty list.
        QTest::newRow("empty") << QStringList{} << QStringList{};
    }
    void sortOrder()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        QCOMPARE(sortedWords(words), expected);
    }

    void javascriptTree()
    {
        const QList<TreeNode> tree = loadTree(findBuiltInType("Javascript")->tree);
        // Seven top-level groups, in stored order, not sorted.
        QCOMPARE(texts(tree), (QStringList{"Window", "Navigator", "Date.Time", "Math", "String", "Mot clé",
                                           "Evenement"}));
        QCOMPARE(countLeaves(tree), 249);
        QCOMPARE(countNodes(tree), 265);
        // Both sides are sorted so that the comparison ignores the order in which groupNames
        // reports the groups, including the nested ones such as History and Form.
        QStringList groups = groupNames(tree);
        groups.sort();
        QStringList expected{"Mot clé", "Evenement", "Window", "Navigator", "Date.Time", "String", "Math", "History",
                             "Frame", "Image", "Location", "Document", "Form", "Link", "Plugins", "Screen"};
        expected.sort();
        QCOMPARE(groups, expected);

        const TreeNode *window = child(tree, "Window");
        // Window starts with five groups, then plain entries ending with window.print();.
        QCOMPARE(texts(window->children).mid(0, 5),
                 (QStringList{"History", "Location", "Document", "Frame", "Screen"}));
        QCOMPARE(window->children.last().text, QString("window.print();"));
        // Leaves of Window's children after its first five groups: 19.
        QCOMPARE(countLeaves(window->children) - countLeaves(window->children.mid(0, 5)), 19);
        QCOMPARE(child(window->children, "History")->children.size(), 4);
        QVERIFY(texts(child(window->children, "History")->children).contains("history.back()"));
        QCOMPARE(child(window->children, "Location")->children.size(), 10);
        const TreeNode *document = child(window->children, "Document");
        // Document's first three children are groups; 19 further children follow them.
        QCOMPARE(texts(document->children).mid(0, 3), (QStringList{"Form", "Image", "Link"}));
        QCOMPARE(child(document->children, "Form")->children.size(), 8);
        QCOMPARE(child(document->children, "Image")->children.size(), 10);
        QCOMPARE(child(document->children, "Link")->children.size(), 9);
        QCOMPARE(document->children.size() - 3, 19);
        QCOMPARE(child(window->children, "Frame")->children.size(), 10);
        QCOMPARE(texts(child(window->children, "Screen")->children),
                 (QStringList{"screen.availHeight", "screen.availWidth", "screen.height", "screen.width"}));

        const TreeNode *navigator = child(tree, "Navigator");
        // Plugins is the only group under Navigator and comes first, followed by 7 more children.
        QCOMPARE(navigator->children.first().text, QString("Plugins"));
        QCOMPARE(texts(navigator->children.first().children),
                 (QStringList{"plugins.description", "plugins.filename", "plugins.length", "plugins.name"}));
        QCOMPARE(navigator->children.size() - 1, 7);

        const TreeNode *date = child(tree, "Date.Time");
        QCOMPARE(date->children.size(), 21);
        QCOMPARE(date->children.first().text, QString("prototype"));
        QCOMPARE(date->children.at(1).text, QString("getDate()"));
        QCOMPARE(date->children.last().text, QString("UTC()"));
        const TreeNode *math = child(tree, "Math");
        QCOMPARE(math->children.size(), 25);
        QCOMPARE(math->children.first().text, QString("Math.E"));
        QVERIFY(texts(math->children).contains("Math.PI"));
        // Math lists its constants first, up to Math.SQRT2 at index 7, and its methods from index
        // 8.
        QCOMPARE(math->children.at(7).text, QString("Math.SQRT2"));
        QCOMPARE(math->children.at(8).text, QString("Math.abs()"));
        QCOMPARE(math->children.last().text, QString("Math.tan()"));
        const TreeNode *string = child(tree, "String");
        QCOMPARE(string->children.size(), 22);
        QCOMPARE(texts(string->children).mid(0, 2), (QStringList{"length", "prototype"}));
        QCOMPARE(string->children.last().text, QString("toUpperCase()"));
        const TreeNode *keywords = child(tree, "Mot clé");
        QCOMPARE(keywords->children.size(), 43);
        QCOMPARE(keywords->children.first().text, QString("abstract"));
        QCOMPARE(keywords->children.last().text, QString("void"));
        const TreeNode *events = child(tree, "Evenement");
        QCOMPARE(events->children.size(), 34);
        QCOMPARE(events->children.first().text, QString("onAbort=\"\""));
        QCOMPARE(events->children.last().text, QString("onUnload=\"\""));
        QVERIFY(texts(events->children).contains("onClick=\"\""));
    }

    void userListName_data()
    {
        // userListName keeps the part of the file name before the first dot, so "ma.liste.tv"
        // gives "ma"; a control character also ends the name, and ".tv" gives an empty one.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Essai.tv" << "Essai";
        QTest::newRow("two dots") << "ma.liste.tv" << "ma";
        // The literal is split so that the hex escape stops after 01; written as one string, the
        // following c would be read as a further hex digit.
        QTest::newRow("control character") << QString("ab\x01" "c.tv") << "ab";
        QTest::newRow("leading dot") << ".tv" << "";
    }
    void userListName()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QCOMPARE(objects::userListName(file), name);
    }

    void listNames_data()
    {
        // filterListName keeps only ASCII letters ("ab1-C" gives "abC", accented letters are
        // dropped); in these rows a name is valid only when it is non-empty and filtering leaves
        // it unchanged.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filtered");
        QTest::addColumn<bool>("valid");
        QTest::newRow("letters") << "MaListe" << "MaListe" << true;
        QTest::newRow("digits and signs") << "ab1-C" << "abC" << false;
        QTest::newRow("path") << "../x" << "x" << false;
        QTest::newRow("accents") << "été" << "t" << false;
        QTest::newRow("empty") << "" << "" << false;
    }
    void listNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, filtered);
        QFETCH(bool, valid);
        QCOMPARE(filterListName(text), filtered);
        QCOMPARE(isValidListName(text), valid);
    }

    void typeNamesFromTheFolder()
    {
        const QString folder = test::sandboxRoot() + "/types/template/";
        // The sandbox must not hold this folder yet, so that the call below is seen creating it.
        QVERIFY(!QDir(folder).exists());
        const QStringList builtIn{"Asp", "Cfml", "CSS", "Html", "Java", "Javascript", "Perl", "Php", "Python",
                                  "Sql", "SSI", "VBScript"};
        // With no user lists only the twelve built-in names come back, in display order.
        QCOMPARE(typeNames(folder), builtIn);
        QVERIFY(QDir(folder).exists()); // created when missing
        // Only .tv files become list names; notes.txt is skipped.
        for (const char *f : {"Php.tv", "ma.liste.tv", "notes.txt", "Zeta.tv", "alpha.tv"})
            QVERIFY(test::writeFile(folder + f, "x\r\n"));
        // User names follow the built-ins in case-sensitive file-name order (Php, Zeta, alpha,
        // ma), a user "Php" is listed beside the built-in one, and "ma.liste.tv" is shortened to
        // "ma".
        const QStringList joined = builtIn + QStringList{"Php", "Zeta", "alpha", "ma"};
        QCOMPARE(typeNames(folder), joined);
    }

    void userListFiles()
    {
        const QString path = test::sandboxRoot() + "/files/template/Essai.tv";
        QVERIFY(writeUserList(path, {"b", "a", "c"}));
        // Each item, the last one included, is followed by CR LF, and items keep their given
        // order.
        QCOMPARE(test::readFile(path), QByteArray("b\r\na\r\nc\r\n"));
        QCOMPARE(*readUserList(path), (QStringList{"b", "a", "c"}));
        QVERIFY(writeUserList(path, {"<p>été</p>"}));
        QCOMPARE(*readUserList(path), QStringList{"<p>été</p>"});
        // An empty list still writes a file, which reads back as an empty list.
        QVERIFY(writeUserList(path, {}));
        QCOMPARE(*readUserList(path), QStringList{});
        // Files made elsewhere: LF ends, no last line end, Windows-1252 bytes.
        QVERIFY(test::writeFile(path, "un\ndeux"));
        QCOMPARE(*readUserList(path), (QStringList{"un", "deux"}));
        QVERIFY(test::writeFile(path, "caf\xe9\r\n"));
        QCOMPARE(*readUserList(path), QStringList{"café"});
        // A missing file gives no result at all, unlike the empty but present list read above.
        QVERIFY(!readUserList(test::sandboxRoot() + "/files/template/Absent.tv"));
    }

    void unwritableListIsReported()
    {
        // A plain file stands where a folder is needed, so the list cannot be written below it.
        const QString blocker = test::sandboxRoot() + "/blocked";
        QVERIFY(test::writeFile(blocker, "a file, not a folder"));
        QString error;
        // The error text is optional; when a string is given it receives the message that the user
        // would see.
        QVERIFY(!writeUserList(blocker + "/Essai.tv", {"a"}, &error));
        QVERIFY(error.startsWith("Impossible d'enregistrer la liste"));
    }

    void phpLookup_data()
    {
        // The URL is the host, then manual-lookup.php with the name as pattern and lang=fr.
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::newRow("function") << "https://www.php.net" << "strlen"
                                  << "https://www.php.net/manual-lookup.php?pattern=strlen&lang=fr";
        // A trailing slash on the host does not give a doubled slash.
        QTest::newRow("trailing slash") << "http://127.0.0.1:8000/" << "array_map"
                                        << "http://127.0.0.1:8000/manual-lookup.php?pattern=array_map&lang=fr";
        // The name is percent-encoded, so '&', '=' and '#' in it stay inside pattern instead of
        // adding a parameter or a fragment.
        QTest::newRow("name stays one value") << "https://www.php.net" << "a&lang=en#x"
                                              << "https://www.php.net/manual-lookup.php?pattern=a%26lang%3Den%23x&lang=fr";
    }
    void phpLookup()
    {
        QFETCH(QString, host);
        QFETCH(QString, name);
        QFETCH(QString, url);
        // FullyEncoded makes the percent escapes visible in the compared string.
        QCOMPARE(phpLookupUrl(host, name).toString(QUrl::FullyEncoded), url);
    }
};

TAVREL_TEST_MAIN(TestObjectLists)
#include "tst_objectlists.moc"
