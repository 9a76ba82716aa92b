/*
 * Qt Test suite that checks TagToolbar, a tabbed set of snippet buttons that edit a QsciScintilla
 * editor, against the built-in SnippetLibrary tables and against expected texts typed out here.
 * Before every test, init builds a fresh window holding the toolbar and editor, and clears the
 * saved tab order so earlier runs cannot reorder the tabs. The toolbar reaches the editor only
 * through the callable passed to its constructor. Most tests put "abc" in the editor and select
 * it, click a button found by object name, and compare the whole editor text. Other tests cover
 * the tab order read from SettingsStore, the font tool, special characters, the custom tab, focus,
 * tooltips and screenshots.
 */
#include "shots.h"
#include "testenv.h"

#include "core/settingsstore.h"
#include "editing/fontmarkup.h"
#include "editing/snippets.h"
#include "editing/tagtoolbar.h"

#include <Qsci/qsciscintilla.h>

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

using namespace tavrel;

using OrderValues = QMap<int, QString>;

namespace {

// Object names of the fourteen tab pages in their default order, index-aligned with
// kDesignKeywords, which holds the value that names the same page in the saved order. For example,
// entry 7 is "ft" here and "Font" there, and entry 14 is "perso" here and "Personnalisation"
// there. The tabOrder rows depend on this alignment.
const QStringList kDesignSheets{"Html", "JavaScript", "Formulaire", "Cellule", "Cadre", "Headers", "ft",
                                "Liste", "Lien", "iexplo", "Netscape", "Caractere", "Autres", "perso"};
// Names as written in the "/Onglet" settings key. These differ from both the object names and the
// visible captions in tabs: "Tableau" is the "Cellule" page, and "Titre" is the "Headers" page.
const QStringList kDesignKeywords{"Html",  "Javascript", "Formulaire", "Tableau", "Cadre",    "Titre",  "Font",
                                  "Liste", "Lien",       "I-Explorer", "Netscape", "Caractère", "Autres", "Personnalisation"};

// Rewrites the saved tab order with one string per entry, where the subkey is the decimal position
// and the value is the tab keyword. The key is deleted first so entries from an earlier row cannot
// survive; an empty map therefore leaves the key absent. If a write fails, QVERIFY marks the
// running test failed and returns from this helper only.
void writeOrder(const QMap<int, QString> &values)
{
    const QString key = SettingsStore::kKey + QStringLiteral("/Onglet");
    SettingsStore::deleteKey(key);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        QVERIFY(SettingsStore::writeString(key, QString::number(it.key()), it.value()));
}

// Lists the pages' object names in current tab order, so a reorder is detected through the pages
// themselves rather than through captions.
QStringList sheetOrder(const QTabWidget &tabs)
{
    QStringList order;
    for (int i = 0; i < tabs.count(); ++i)
        order << tabs.widget(i)->objectName();
    return order;
}

} // namespace

// Each private slot is a test function, or a _data function that feeds the same-named test one row
// at a time. init and cleanup run around every single test function, so no test sees widgets or
// settings changed by another.
class TestTagToolbar : public QObject
{
    Q_OBJECT

private:
    // Parent of the editor and the toolbar. Deleting it in cleanup also destroys both children, so
    // the two pointers below are stale between tests until init sets them again.
    QWidget *m_window = nullptr;
    QsciScintilla *m_editor = nullptr;
    TagToolbar *m_toolbar = nullptr;

    // Finds a descendant of the toolbar by object name; findChild searches recursively, so buttons
    // nested in tab pages and scroll areas are found too. A missing object returns nullptr and
    // logs its name. Some callers check the result with QVERIFY, but others dereference it at
    // once.
    template <typename T> T *child(const QString &name)
    {
        T *found = m_toolbar->findChild<T *>(name);
        if (!found)
            qWarning("absent : %s", qPrintable(name));
        return found;
    }

    // Replaces the whole document and selects all of it. Wrap buttons then surround the text and
    // insert buttons add after it, which is what the "abc…" and "…abc…" expectations rely on.
    void selectAll(const QString &text)
    {
        m_editor->setText(text);
        m_editor->selectAll();
    }

private slots:
    // The saved order is removed before the toolbar is built, so the toolbar starts in the default
    // design order. UTF-8 mode keeps the accented snippet texts intact, and Unix line ends make
    // inserted newlines come back as "\n". The window is shown because the focus, tooltip and grab
    // tests need a visible, laid-out widget.
    void init()
    {
        SettingsStore::deleteKey(SettingsStore::kKey + QStringLiteral("/Onglet"));
        m_window = new QWidget;
        auto *layout = new QVBoxLayout(m_window);
        m_editor = new QsciScintilla(m_window);
        m_editor->setUtf8(true);
        m_editor->setEolMode(QsciScintilla::EolUnix);
        // The toolbar receives a getter rather than the editor itself; noEditorNoCrash builds one
        // whose getter yields nullptr.
        m_toolbar = new TagToolbar([this] { return m_editor; }, m_window);
        layout->addWidget(m_toolbar);
        layout->addWidget(m_editor);
        m_window->resize(800, 400);
        m_window->show();
    }

    // Deleting the window also deletes the editor and the toolbar, which it parents.
    void cleanup() { delete m_window; }

    // Visible captions are checked separately from object names because the two differ, for
    // example caption "Cadres" on page "Cadre" and "Caractères" on page "Caractere".
    void tabs()
    {
        const QStringList captions{"Html",  "JavaScript", "Formulaire", "Tableau",  "Cadres",     "Titre",  "Font",
                                   "Liste", "Lien",       "I-Explorer", "Netscape", "Caractères", "Autres", "Personnalisation"};
        QCOMPARE(m_toolbar->objectName(), QStringLiteral("pc"));
        QCOMPARE(sheetOrder(*m_toolbar), kDesignSheets);
        for (int i = 0; i < m_toolbar->count(); ++i)
            QCOMPARE(m_toolbar->tabText(i), captions.at(i));
        QCOMPARE(m_toolbar->currentWidget()->objectName(), QStringLiteral("Html"));

        // Only these four pages scroll horizontally. The final count over the whole toolbar,
        // nested children included, makes sure no other page gained a scroll area.
        const QList<QPair<QString, QString>> scrollers{
            {"Html", "htmlscroll"}, {"JavaScript", "javascriptscroll"}, {"ft", "fontscroll"}, {"perso", "persoscroll"}};
        for (const auto &[sheet, scroller] : scrollers) {
            auto *area = child<QWidget>(sheet)->findChild<QScrollArea *>(scroller);
            QVERIFY2(area, qPrintable(scroller));
            QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        }
        QCOMPARE(m_toolbar->findChildren<QScrollArea *>().size(), 4);
    }

    // Every row of the snippet tables: its button on its tab, in table order,
    // with the table's operation (E: wrapSelection, I: insertText).
    void rowsOfEveryTab_data()
    {
        // Each row gives a page object name, with the row label being its caption, and a
        // space-separated list of "control:operation" pairs in the order the buttons must appear.
        // The Font, Caractere and perso pages have no rows here, since their controls are not
        // snippet-table buttons.
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("rows");
        QTest::newRow("Html") << "Html"
                              << "SpeedButton9:E SpeedButton10:E SpeedButton11:E SpeedButton12:E SpeedButton13:E "
                                 "SpeedButton14:E SpeedButton15:E SpeedButton16:I SpeedButton35:I SpeedButton97:E "
                                 "SpeedButton36:E SpeedButton80:E SpeedButton81:E SpeedButton82:E SpeedButton99:E "
                                 "SpeedButton18:I SpeedButton110:E SpeedButton112:E SpeedButton111:E SpeedButton117:E "
                                 "SpeedButton118:E SpeedButton119:E SpeedButton122:E SpeedButton123:E SpeedButton124:E";
        QTest::newRow("JavaScript") << "JavaScript"
                                    << "SpeedButton26:I SpeedButton27:I SpeedButton28:I SpeedButton29:I SpeedButton30:I "
                                       "SpeedButton31:I SpeedButton32:I SpeedButton33:I SpeedButton34:I SpeedButton40:I "
                                       "SpeedButton42:I SpeedButton41:I SpeedButton60:I SpeedButton61:I SpeedButton62:I "
                                       "SpeedButton116:I SpeedButton120:I SpeedButton121:I SpeedButton132:I "
                                       "SpeedButton149:I SpeedButton153:I";
        QTest::newRow("Formulaire") << "Formulaire"
                                    << "SpeedButton20:I SpeedButton21:I SpeedButton22:I SpeedButton23:I SpeedButton24:I "
                                       "SpeedButton25:I SpeedButton39:I SpeedButton51:I SpeedButton52:I SpeedButton53:I "
                                       "SpeedButton54:I SpeedButton55:I SpeedButton56:I SpeedButton79:I";
        QTest::newRow("Tableau") << "Cellule"
                                 << "SpeedButton75:I SpeedButton76:I SpeedButton77:I SpeedButton78:I SpeedButton128:I";
        QTest::newRow("Cadres") << "Cadre"
                                << "SpeedButton92:I SpeedButton93:I SpeedButton94:I SpeedButton95:I SpeedButton96:I";
        QTest::newRow("Titre") << "Headers"
                               << "SpeedButton66:E SpeedButton67:E SpeedButton68:E SpeedButton69:E SpeedButton70:E "
                                  "SpeedButton71:E";
        QTest::newRow("Liste") << "Liste"
                               << "SpeedButton57:I SpeedButton58:I SpeedButton59:I SpeedButton63:E SpeedButton91:I";
        QTest::newRow("Lien") << "Lien"
                              << "SpeedButton43:I SpeedButton38:E SpeedButton17:E SpeedButton109:E css:I "
                                 "SpeedButton154:I";
        QTest::newRow("I-Explorer") << "iexplo"
                                    << "SpeedButton44:E SpeedButton45:I SpeedButton46:I SpeedButton47:I SpeedButton64:E "
                                       "SpeedButton65:I SpeedButton127:I";
        QTest::newRow("Netscape") << "Netscape"
                                  << "SpeedButton48:E SpeedButton49:I SpeedButton100:E SpeedButton113:I "
                                     "SpeedButton114:I SpeedButton130:I";
        QTest::newRow("Autres") << "Autres"
                                << "SpeedButton73:I SpeedButton74:I SpeedButton98:I SpeedButton101:I SpeedButton102:I "
                                   "SpeedButton103:I SpeedButton104:I SpeedButton129:I SpeedButton72:I";
    }

    void rowsOfEveryTab()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, rows);
        auto *page = child<QWidget>(sheet);
        QVERIFY(page);
        QStringList expectedNames;
        // For example, "SpeedButton16:I" yields the name "SpeedButton16", which must exist in the
        // built-in library with the insertText operation.
        for (const QString &row : rows.split(u' ')) {
            const QString name = row.section(u':', 0, 0);
            expectedNames << name;
            const Snippet *snippet = SnippetLibrary::builtIn().find(name);
            QVERIFY2(snippet, qPrintable(name));
            // Any suffix other than ":E" is treated as insertText.
            const Operation expected =
                row.endsWith(u":E") ? Operation::wrapSelection : Operation::insertText;
            QVERIFY2(snippet->operation == expected, qPrintable(name));
        }
        QStringList names;
        // The compare relies on findChildren listing the page's tool buttons in creation order. It
        // therefore checks the set and the order of the buttons, and also that the page holds no
        // other tool button.
        for (QToolButton *button : page->findChildren<QToolButton *>())
            names << button->objectName();
        QCOMPARE(names, expectedNames);
    }

    // Each button shows its row's hint and caption, takes no focus and
    // inserts its row's texts around or after the selection.
    void everyButtonInserts()
    {
        // Walks the library itself rather than a typed list, so every row of every table is
        // exercised, including rows that everyButtonAgainstTheTable only names.
        for (const SnippetTab &tab : SnippetLibrary::builtIn().tabs()) {
            for (const Snippet &row : tab.rows) {
                auto *button = child<QToolButton>(row.control);
                QVERIFY2(button, qPrintable(row.control));
                QCOMPARE(button->toolTip(), row.hint);
                // A row with an empty caption may show an icon instead of text, but the button
                // must show at least one of the two.
                if (!row.caption.isEmpty())
                    QCOMPARE(button->text(), row.caption);
                QVERIFY(!button->text().isEmpty() || !button->icon().isNull());
                QCOMPARE(button->focusPolicy(), Qt::NoFocus);

                // The document is reset for every row; otherwise each click would build on the
                // previous result.
                selectAll(QStringLiteral("abc"));
                button->click();
                // A wrap row must carry at least two texts, opening and closing, and an insert row
                // at least one. For example, a wrap row with texts "<b>" and "</b>" turns the
                // selected "abc" into "<b>abc</b>".
                const QString expected = row.operation == Operation::wrapSelection
                                             ? row.texts.at(0) + QStringLiteral("abc") + row.texts.at(1)
                                             : QStringLiteral("abc") + row.texts.at(0);
                QCOMPARE(m_editor->text(), expected);
            }
        }
    }

    // Every button with a fixed text, against the texts typed here from the
    // tables (not read from the data under test); the scripts given only as a
    // description are checked by describedScripts.
    void everyButtonAgainstTheTable_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected"); // "abc" selected before the click
        QStringList named;
        // Adds one data row and records the button name, so the cross-check at the end knows every
        // button listed here.
        const auto row = [&named](const char *button, const char *expected) {
            QTest::newRow(button) << QString::fromLatin1(button) << QString::fromUtf8(expected);
            named << QString::fromLatin1(button);
        };
        row("SpeedButton9", "<b>abc</b>");
        row("SpeedButton10", "<i>abc</i>");
        row("SpeedButton11", "<u>abc</u>");
        row("SpeedButton12", "<strike>abc</strike>");
        row("SpeedButton13", "<div align=\"left\">abc</div>");
        row("SpeedButton14", "<div align=\"center\">abc</div>");
        row("SpeedButton15", "<div align=\"right\">abc</div>");
        row("SpeedButton16", "abc<hr width=\"100%\">");
        row("SpeedButton35", "abc<br>");
        row("SpeedButton97", "<blockquote>abc</blockquote>");
        // A wrap with spaces inside the delimiters: the selection ends up between "<!-- " and "
        // -->".
        row("SpeedButton36", "<!-- abc -->");
        row("SpeedButton80", "<var>abc</var>");
        row("SpeedButton81", "<address>abc</address>");
        row("SpeedButton82", "<dfn>abc</dfn>");
        row("SpeedButton99", "<font>abc</font>");
        row("SpeedButton18", "abc<img border=\"0\" src=\"\">");
        row("SpeedButton110", "<sup>abc</sup>");
        row("SpeedButton112", "<p>abc</p>");
        row("SpeedButton111", "<sub>abc</sub>");
        row("SpeedButton117", "<strong>abc</strong>");
        row("SpeedButton118", "<em>abc</em>");
        row("SpeedButton119", "<pre>abc</pre>");
        row("SpeedButton122", "<small>abc</small>");
        row("SpeedButton123", "<big>abc</big>");
        row("SpeedButton124", "<tt>abc</tt>");
        row("SpeedButton26", "abc<script language=\"JavaScript\">\n<!--\ndocument.write(\"Votre navigateur est : \" + navigator.appName + \" \" + navigator.appVersion);\n// -->\n</script>");
        row("SpeedButton27", "abc<script LANGUAGE=\"JavaScript\">\n<!--\nif (top.frames.length!=0) top.location=self.document.location;\n//-->\n</script>");
        row("SpeedButton28", "abc<script language=\"JavaScript\">\n<!--\n\ndocument.write(\"Dernière modification effectué le : \" + document.lastModified)\n// -->\n</script>");
        row("SpeedButton29", "abc<script language=\"JavaScript\">\n<!--\ndocument.write(\"Cette page est située à l'adresse : \" + document.location);\n// -->\n</script>");
        row("SpeedButton33", "abc<noscript></noscript>");
        row("SpeedButton34", "abc<script language=\"JavaScript\">\ndocument.write(\"Votre resolution et de : \" + screen.width + \" x \" + screen.height);\n</script>");
        row("SpeedButton40", "abc<a href=\"javascript:history.back()\">Retour</a>");
        row("SpeedButton42", "abc<a href=\"javascript:location.reload()\">Actualiser</a>");
        row("SpeedButton41", "abc<a href=\"javascript:history.forward()\">Suivant</a>");
        row("SpeedButton120", "abc<script language=\"JavaScript\">\n<!--\n\nself.moveTo(0,0)\nself.resizeTo(screen.availWidth,screen.availHeight)\n\n//-->\n</script>");
        row("SpeedButton121", "abc<SCRIPT LANGUAGE=\"JavaScript\">\n<!--\n\tvar dte=new Date;\n\tdocument.write(dte);\n\n//-->\n</SCRIPT>");
        row("SpeedButton20", "abc<form method=\"POST\" action=\"\">\n\n\n</form>");
        row("SpeedButton21", "abc<input type=\"text\" name=\"nom\" size=\"20\">");
        row("SpeedButton22", "abc<textarea rows=\"2\" name=\"tnom\" cols=\"20\"></textarea>");
        row("SpeedButton23", "abc<input type=\"radio\" value=\"V1\" checked name=\"rnom\">");
        row("SpeedButton24", "abc<input type=\"checkbox\" name=\"C1\" value=\"ON\" checked>");
        row("SpeedButton25", "abc<input type=\"button\" value=\"Bouton\" name=\"bnom\">");
        row("SpeedButton39", "abc<select size=\"1\" name=\"combo\">\n<option></option>\n</select>");
        row("SpeedButton51", "abc<input name=\"img\" type=\"image\" src=\"\" border=\"0\">");
        row("SpeedButton52", "abc<input type=\"file\" value=\"\">");
        row("SpeedButton53", "abc<input name=\"\" type=\"password\" value=\"\">");
        row("SpeedButton54", "abc<input name=\"\" type=\"hidden\" value=\"\">");
        row("SpeedButton55", "abc<input type=\"submit\" value=\"\">");
        row("SpeedButton56", "abc<input type=\"reset\" value=\"\">");
        row("SpeedButton79", "abc<label></label>");
        row("SpeedButton75", "abc<table border=\"1\" bgcolor=\"\" width=\"\">\n   <tr>\n\t<td width=\"\"></td>\n   </tr>\n</table>");
        row("SpeedButton76", "abc<tr>\n\n</tr>");
        row("SpeedButton77", "abc<td width=\"\"></td>");
        row("SpeedButton78", "abc<th></th>");
        row("SpeedButton128", "abc<caption></caption>");
        row("SpeedButton92", "abc<frame name=\"\" src=\"\"></frame>");
        row("SpeedButton93", "abc<frameset></frameset>");
        row("SpeedButton94", "abc<iframe src=\"\"></iframe>");
        row("SpeedButton95", "abc<noframes></noframes>");
        row("SpeedButton96", "abc<base href=\"\" target=\"\">");
        row("SpeedButton66", "<H1>abc</H1>");
        row("SpeedButton67", "<H2>abc</H2>");
        row("SpeedButton68", "<H3>abc</H3>");
        row("SpeedButton69", "<H4>abc</H4>");
        row("SpeedButton70", "<H5>abc</H5>");
        row("SpeedButton71", "<H6>abc</H6>");
        row("SpeedButton57", "abc<ul>\n\t<li></li>\n</ul>");
        row("SpeedButton58", "abc<ol type=\"1\">\n\t<li></li>\n</ol>");
        row("SpeedButton59", "abc<ol type=\"A\">\n\t<li></li>\n</ol>");
        row("SpeedButton63", "<li>abc</li>");
        row("SpeedButton91", "abc<ol type=\"I\">\n\t<li></li>\n</ol>");
        row("SpeedButton43", "abc<a href=\"\"><img border=\"0\" src=\"\"></a>");
        row("SpeedButton38", "<a href=\"mailto:\">abc</a>");
        row("SpeedButton17", "<a href=\"\">abc</a>");
        row("SpeedButton109", "<a name=\"\">abc</a>");
        row("css", "abc<link rel=\"StyleSheet\" type=\"text/css\" href=\"\">");
        row("SpeedButton44", "<marquee>abc</marquee>");
        row("SpeedButton47", "abc<bgsound src=\"fichiers.mid\" loop=\"infinite\">");
        row("SpeedButton64", "<ACRONYM TITLE=\"\">abc</ACRONYM>");
        row("SpeedButton65", "abc<DIV ID=\"calque1\">Calque</DIV>");
        // Not every inserted text is a whole tag; this one adds a bare attribute right after the
        // selection.
        row("SpeedButton127", "abcstyle=\"\"");
        row("SpeedButton48", "<blink>abc</blink>");
        row("SpeedButton49", "abc<embed src=\"fichier.mid\" hidden=\"true\" border=\"0\" width=\"20\" height=\"20\" autostart=\"true\" loop=\"true\">");
        row("SpeedButton100", "<nobr>abc</nobr>");
        row("SpeedButton113", "abc<wbr>");
        row("SpeedButton114", "abc<isindex>");
        row("SpeedButton130", "abc<spacer type=\"block\" width=5 height=5 align=\"bottom\">");
        row("SpeedButton73", "abc<>");
        row("SpeedButton74", "abc</>");
        row("SpeedButton98", "abc<applet code=\"\">\n</applet>");
        row("SpeedButton101", "abc<object id=\"\" classid=\"\" width=\"\" height=\"\" data=\"\"></object>");
        row("SpeedButton104", "abc<param name=\"\" value=\"\"></param>");
        row("SpeedButton129", "abc<MAP NAME=\"\">\n\t<AREA SHAPE=\"\" HREF=\"\" COORDS=\"\" ALT=\"\">\n</MAP>");
        row("SpeedButton72", "abc<style type=\"text/css\">\n\n</style>");

        // Every snippet button of the toolbar is either above or described.
        const QStringList described{"SpeedButton30", "SpeedButton31", "SpeedButton32", "SpeedButton60",
                                    "SpeedButton61", "SpeedButton62", "SpeedButton116", "SpeedButton132",
                                    "SpeedButton149", "SpeedButton153", "SpeedButton154", "SpeedButton45",
                                    "SpeedButton46", "SpeedButton102", "SpeedButton103"};
        // Both lists are sorted before the compare. A library row missing from this file, a listed
        // name missing from the library, or a name counted twice in either list all make them
        // differ.
        QStringList inData;
        for (const SnippetTab &tab : SnippetLibrary::builtIn().tabs())
            for (const Snippet &snippet : tab.rows)
                inData << snippet.control;
        QStringList inTable = named + described;
        inData.sort();
        inTable.sort();
        QCOMPARE(inData, inTable);
    }
    // Same procedure as everyButtonInserts, but the expected text comes from the row data above
    // rather than from the library under test.
    void everyButtonAgainstTheTable()
    {
        QFETCH(QString, button);
        QFETCH(QString, expected);
        auto *b = child<QToolButton>(button);
        QVERIFY2(b, qPrintable(button));
        selectAll(QStringLiteral("abc"));
        b->click();
        QCOMPARE(m_editor->text(), expected);
    }

    // A sample from every tab, against the texts as the tables give them.
    void sampleTexts_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Gras") << "SpeedButton9" << "<b>abc</b>";
        QTest::newRow("Centré") << "SpeedButton14" << "<div align=\"center\">abc</div>";
        QTest::newRow("Saut de ligne") << "SpeedButton35" << "abc<br>";
        QTest::newRow("HR") << "SpeedButton16" << "abc<hr width=\"100%\">";
        QTest::newRow("Commentaire") << "SpeedButton36" << "<!-- abc -->";
        QTest::newRow("Image") << "SpeedButton18" << "abc<img border=\"0\" src=\"\">";
        QTest::newRow("Detection du navigateur")
            << "SpeedButton26"
            << "abc<script language=\"JavaScript\">\n<!--\ndocument.write(\"Votre navigateur est : \" + "
               "navigator.appName + \" \" + navigator.appVersion);\n// -->\n</script>";
        QTest::newRow("Date de dernière modification")
            << "SpeedButton28"
            << "abc<script language=\"JavaScript\">\n<!--\n\ndocument.write(\"Dernière modification effectué le : \" "
               "+ document.lastModified)\n// -->\n</script>";
        QTest::newRow("Résolution d'écran")
            << "SpeedButton34"
            << "abc<script language=\"JavaScript\">\ndocument.write(\"Votre resolution et de : \" + screen.width + \" x "
               "\" + screen.height);\n</script>";
        QTest::newRow("Date et heure")
            << "SpeedButton121"
            << "abc<SCRIPT LANGUAGE=\"JavaScript\">\n<!--\n\tvar dte=new Date;\n\tdocument.write(dte);\n\n//-->\n</SCRIPT>";
        QTest::newRow("Retour") << "SpeedButton40" << "abc<a href=\"javascript:history.back()\">Retour</a>";
        QTest::newRow("Formulaire") << "SpeedButton20" << "abc<form method=\"POST\" action=\"\">\n\n\n</form>";
        QTest::newRow("Case à cocher") << "SpeedButton24" << "abc<input type=\"checkbox\" name=\"C1\" value=\"ON\" checked>";
        QTest::newRow("Menu déroulant") << "SpeedButton39" << "abc<select size=\"1\" name=\"combo\">\n<option></option>\n</select>";
        QTest::newRow("Tableau")
            << "SpeedButton75"
            << "abc<table border=\"1\" bgcolor=\"\" width=\"\">\n   <tr>\n\t<td width=\"\"></td>\n   </tr>\n</table>";
        QTest::newRow("Caption") << "SpeedButton128" << "abc<caption></caption>";
        QTest::newRow("Cadre") << "SpeedButton92" << "abc<frame name=\"\" src=\"\"></frame>";
        QTest::newRow("Cible") << "SpeedButton96" << "abc<base href=\"\" target=\"\">";
        QTest::newRow("H1") << "SpeedButton66" << "<H1>abc</H1>";
        QTest::newRow("H6") << "SpeedButton71" << "<H6>abc</H6>";
        QTest::newRow("Liste à puce") << "SpeedButton57" << "abc<ul>\n\t<li></li>\n</ul>";
        QTest::newRow("Ajouter balise li") << "SpeedButton63" << "<li>abc</li>";
        QTest::newRow("Lien E-mail") << "SpeedButton38" << "<a href=\"mailto:\">abc</a>";
        QTest::newRow("CSS") << "css" << "abc<link rel=\"StyleSheet\" type=\"text/css\" href=\"\">";
        QTest::newRow("Défilement") << "SpeedButton44" << "<marquee>abc</marquee>";
        QTest::newRow("Acronyme") << "SpeedButton64" << "<ACRONYM TITLE=\"\">abc</ACRONYM>";
        QTest::newRow("Style") << "SpeedButton127" << "abcstyle=\"\"";
        QTest::newRow("Clignotement") << "SpeedButton48" << "<blink>abc</blink>";
        QTest::newRow("Espacement") << "SpeedButton130" << "abc<spacer type=\"block\" width=5 height=5 align=\"bottom\">";
        QTest::newRow("Balise de début") << "SpeedButton73" << "abc<>";
        QTest::newRow("Image Map") << "SpeedButton129" << "abc<MAP NAME=\"\">\n\t<AREA SHAPE=\"\" HREF=\"\" COORDS=\"\" ALT=\"\">\n</MAP>";
        QTest::newRow("CSS bloc") << "SpeedButton72" << "abc<style type=\"text/css\">\n\n</style>";
    }

    // After the click, the caret must sit at the very end of the document with nothing selected.
    void sampleTexts()
    {
        QFETCH(QString, button);
        QFETCH(QString, expected);
        selectAll(QStringLiteral("abc"));
        child<QToolButton>(button)->click();
        QCOMPARE(m_editor->text(), expected);
        // Both messages count bytes, so the compare holds even when a snippet contains multibyte
        // UTF-8 characters such as "è" in SpeedButton28.
        const long end = m_editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        QCOMPARE(m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), end);
        QVERIFY(m_editor->selectedText().isEmpty());
    }

    // The scripts described rather than quoted: their first line and the
    // texts the table names.
    void describedScripts_data()
    {
        // firstLine is matched as a prefix of the first inserted line. Each entry of contains must
        // appear anywhere in the text.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QStringList>("contains");
        QTest::newRow("Anti-intrusion") << "SpeedButton30" << "<script language=\"JavaScript\">"
                                        << QStringList{"\"Entrez le mot de passe (Essais \" + ", " sur ",
                                                       "\"Mot de passe incorrect\"",
                                                       "\"url a afficher apres validation du mot de passe\"",
                                                       "essaisMax = 3"};
        QTest::newRow("Pop up") << "SpeedButton31" << "<script LANGUAGE=\"JavaScript\">"
                                << QStringList{"function afficheNote(message, couleurFond, fond, couleurTexte, typePolice, tailleCaracteres)",
                                               "\"Note\"", "width=250,height=100", "function fermerNote()",
                                               "afficheNote('Taper votre texte ici.','blue','','#FFFFFF','VAG Rundschrift D',4)",
                                               "onClick=\"fermerNote()\"", ">Titre du lien</a>"};
        QTest::newRow("Description de lien") << "SpeedButton32" << "<script LANGUAGE=\"JavaScript\">"
                                             << QStringList{"function description(texte)", "function effaceetat()",
                                                            "onMouseOver=\"description('Description du lien'); return true;\"",
                                                            "onMouseOut=\"effaceetat();\"", ">Titre du lien</a>"};
        QTest::newRow("Dernière page") << "SpeedButton60" << "<script language=\"javascript\">"
                                       << QStringList{"document.referrer", "Vous venez de ", ",Bienvenue!"};
        QTest::newRow("Mot de passe") << "SpeedButton61" << "<FORM NAME=\"pswdForm\">"
                                      << QStringList{"name=\"pswd\" size=\"24\" maxlength=\"40\"", "value=\"Ok\"",
                                                     "checkPswd('.html')", "function checkPswd(ext)",
                                                     "alert('Mot de passe invalide.')"};
        QTest::newRow("Informations") << "SpeedButton62" << "<SCRIPT LANGUAGE=\"JavaScript\">"
                                      << QStringList{"<b>Nom de code :</b>", "<b>Nom de l'application :</b>",
                                                     "<b>Num&eacute;ro de version :</b>", "<b>&#171; User Agent &#187; :</b>",
                                                     "<b>Langue :</b>", "<b>Plate-forme :</b>"};
        QTest::newRow("Redirection") << "SpeedButton116" << "<script language=\"JavaScript\">"
                                     << QStringList{"\"Microsoft Internet Explorer\"", "ie.htm", "ns.htm"};
        QTest::newRow("Menu de navigation") << "SpeedButton132" << "<script language=\"javascript\">"
                                            << QStringList{"function navigation()", "\"Vide\"", "name=\"formulaire\" method=\"POST\"",
                                                           "onChange=\"navigation()\"",
                                                           "<option value=\"Vide\" selected>Navigation</option>",
                                                           "<option value=\"Vide\"></option>"};
        QTest::newRow("Bouton droit") << "SpeedButton149" << "<script language=\"javascript\">"
                                      << QStringList{"bouton == 2 || bouton == 3 || bouton == 4",
                                                     "alert('Le bouton droit de la souris à été desactivé')"};
        QTest::newRow("Affichage de la date") << "SpeedButton153" << "<SCRIPT language=\"JavaScript\">"
                                              << QStringList{"\"Dimanche\"", "\"Samedi\"", "\"janvier\"", "\"décembre\"",
                                                             "if (annee < 2000) annee += 1900;"};
        QTest::newRow("Flash") << "SpeedButton102" << "<object classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\""
                               << QStringList{"width=\"32\" height=\"32\">\n\t<param name=\"src\" value=\"fichier_flash.swf\">\n"
                                              "\t<param name=\"quality\" value=\"high\">\n\t<embed src=\"fichier_flash.swf\"",
                                              "type=\"application/x-shockwave-flash\" width=\"32\" height=\"32\"></embed>\n</object>"};
        QTest::newRow("E-mail avec options") << "SpeedButton154" << "<a href=\"mailto:"
                                             << QStringList{"?subject=sujet du message&body=corps du message\">Contact</a>"};
        QTest::newRow("Favoris") << "SpeedButton45" << "<a href=\"javascript:window.external.addfavorite("
                                 << QStringList{"'Nom de votre site')\">Ajouter aux favoris</a>"};
        QTest::newRow("Page d'accueil") << "SpeedButton46" << "<a href=\"#\""
                                        << QStringList{"this.style.behavior='url(#default#homepage)'", "setHomePage(",
                                                       ">Ajouter en page de démarrage</a>"};
    }

    // The editor starts empty, so the inserted text begins at position zero and its first line is
    // the snippet's own first line.
    void describedScripts()
    {
        QFETCH(QString, button);
        QFETCH(QString, firstLine);
        QFETCH(QStringList, contains);
        m_editor->setText(QString());
        child<QToolButton>(button)->click();
        const QString text = m_editor->text();
        // Only as many characters as firstLine holds are compared, so an entry such as "<a
        // href=\"#\"" checks just the start of a longer line.
        QCOMPARE(text.section(u'\n', 0, 0).left(firstLine.size()), firstLine);
        for (const QString &part : contains)
            QVERIFY2(text.contains(part), qPrintable(part));
        // The navigation-menu script also has a fixed ending.
        if (button == u"SpeedButton132")
            QVERIFY(text.endsWith(QStringLiteral("</select>")));
    }

    // SpeedButton103's text must equal SpeedButton102's text with exactly the quality param line,
    // including its tab and newline, removed. QString(flash) makes a mutable copy because flash is
    // const.
    void shockwaveIsFlashWithoutQuality()
    {
        const QString flash = SnippetLibrary::builtIn().find(QStringLiteral("SpeedButton102"))->texts.at(0);
        const QString shockwave = SnippetLibrary::builtIn().find(QStringLiteral("SpeedButton103"))->texts.at(0);
        QCOMPARE(shockwave, QString(flash).remove(QStringLiteral("\t<param name=\"quality\" value=\"high\">\n")));
    }

    // In the library this snippet's line breaks are "\n", as seen in everyButtonAgainstTheTable.
    // Under Windows line ends the editor must receive "\r\n" instead, so the toolbar follows the
    // editor's current EOL mode.
    void lineEndsOfACrLfDocument()
    {
        m_editor->setEolMode(QsciScintilla::EolWindows);
        m_editor->setText(QString());
        child<QToolButton>(QStringLiteral("SpeedButton76"))->click();
        QCOMPARE(m_editor->text(), QStringLiteral("<tr>\r\n\r\n</tr>"));
    }

    // Focus is only meaningful in an active window, so the test waits for activation and then for
    // the editor to take focus. A real mouse click is used rather than click() so that the
    // button's focus handling is exercised; the document is empty, so bold wrapping gives
    // "<b></b>".
    void buttonsLeaveTheFocusInTheEditor()
    {
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_editor->setFocus();
        QTRY_VERIFY(m_editor->hasFocus());
        QTest::mouseClick(child<QToolButton>(QStringLiteral("SpeedButton9")), Qt::LeftButton);
        QCOMPARE(m_editor->text(), QStringLiteral("<b></b>"));
        QVERIFY(m_editor->hasFocus());
    }

    // The hint itself stays the raw "<small>". The text shown by QToolTip must contain the escaped
    // form, so the hint is displayed literally instead of being read as rich text. Sending the
    // help event directly avoids the hover delay, and hiding the tooltip keeps it from lingering
    // into later tests.
    void hintsThatLookLikeMarkupAreShownAsText()
    {
        auto *button = child<QToolButton>(QStringLiteral("SpeedButton122"));
        QCOMPARE(button->toolTip(), QStringLiteral("<small>"));
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &event);
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(QStringLiteral("&lt;small&gt;")));
        QToolTip::hideText();
    }

    // shown is the page expected to be current after showFirstTab, that is, the page now at index
    // 0.
    void tabOrder_data()
    {
        QTest::addColumn<OrderValues>("values");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("shown");

        QMap<int, QString> design;
        for (int n = 1; n <= 14; ++n)
            design.insert(n, kDesignKeywords.at(n - 1));
        QTest::newRow("ordre d'origine") << design << kDesignSheets << "Html";
        QTest::newRow("clé absente") << QMap<int, QString>{} << kDesignSheets << "Html";

        // Entry n takes keyword 15-n. For example, entry 1 gets "Personnalisation", so "perso"
        // comes first and is the page shown.
        QMap<int, QString> reversed;
        QStringList reversedSheets;
        for (int n = 1; n <= 14; ++n) {
            reversed.insert(n, kDesignKeywords.at(14 - n));
            reversedSheets << kDesignSheets.at(14 - n);
        }
        QTest::newRow("permutation inverse") << reversed << reversedSheets << "perso";

        // Every keyword placed once, each mapped to its page through the index alignment. For
        // example, "Titre" at entry 3 becomes "Headers" at index 2.
        QMap<int, QString> mixed{{1, "Netscape"}, {2, "Formulaire"}, {3, "Titre"}, {4, "Html"},
                                 {5, "Personnalisation"}, {6, "Caractère"}, {7, "Tableau"}, {8, "Javascript"},
                                 {9, "Liste"}, {10, "Font"}, {11, "Autres"}, {12, "Cadre"},
                                 {13, "I-Explorer"}, {14, "Lien"}};
        QTest::newRow("permutation") << mixed
                                     << QStringList{"Netscape", "Formulaire", "Headers", "Html", "perso", "Caractere",
                                                    "Cellule", "JavaScript", "Liste", "ft", "Autres", "Cadre",
                                                    "iexplo", "Lien"}
                                     << "Netscape";

        // With only entry 1 set, Autres moves to the front and the other pages keep their default
        // relative order.
        QStringList autresFirst = kDesignSheets;
        autresFirst.move(autresFirst.indexOf("Autres"), 0);
        QTest::newRow("seulement Autres en 1") << QMap<int, QString>{{1, "Autres"}} << autresFirst << "Autres";

        // Only "Lien" is recognised among these entries. "Inconnu", the empty name and lower-case
        // "html" leave the default order alone. Entry 3 puts Lien at index 2, with Html and
        // JavaScript still ahead of it.
        QStringList gaps = kDesignSheets;
        gaps.move(gaps.indexOf("Lien"), 2);
        QTest::newRow("trous et noms inconnus")
            << QMap<int, QString>{{1, "Inconnu"}, {3, "Lien"}, {5, ""}, {7, "html"}} << gaps << "Html";

        // The page's object name "Headers" is accepted as a keyword as well as "Titre".
        QStringList headers = kDesignSheets;
        headers.move(headers.indexOf("Headers"), 0);
        QTest::newRow("Headers reconnu") << QMap<int, QString>{{1, "Headers"}} << headers << "Headers";
    }

    // After reordering, the tab bar's caption at each index must match the page's caption, so
    // captions move together with their pages.
    void tabOrder()
    {
        QFETCH(OrderValues, values);
        QFETCH(QStringList, expected);
        QFETCH(QString, shown);
        writeOrder(values);
        m_toolbar->applyTabOrder();
        m_toolbar->showFirstTab();
        QCOMPARE(sheetOrder(*m_toolbar), expected);
        QCOMPARE(m_toolbar->currentWidget()->objectName(), shown);
        for (int i = 0; i < m_toolbar->count(); ++i)
            QCOMPARE(m_toolbar->tabBar()->tabText(i), m_toolbar->tabText(i));
    }

    // The options dialog applies a new order over the current one.
    void tabOrderAppliedAgain()
    {
        // The second call starts from an order where Autres is first, and the full design order
        // must still restore the default exactly.
        writeOrder({{1, "Autres"}});
        m_toolbar->applyTabOrder();
        QMap<int, QString> design;
        for (int n = 1; n <= 14; ++n)
            design.insert(n, kDesignKeywords.at(n - 1));
        writeOrder(design);
        m_toolbar->applyTabOrder();
        QCOMPARE(sheetOrder(*m_toolbar), kDesignSheets);
    }

    void fontTool_data()
    {
        // Empty cells leave the matching control at its default. The colour is typed key by key,
        // so it passes through the line edit's input rules.
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("typedColour");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tout par défaut") << "" << "" << "" << "" << "<font>abc</font>";
        // The lower-case colour as typed comes out upper-case and unquoted, and only the leading
        // digit of the size entry is kept.
        QTest::newRow("exemple") << "Arial" << "Gras" << "3 (12pts)" << "#ff0000"
                                 << "<font face=\"Arial\" size=\"3\" color=#FF0000><b>abc</b></font>";
        QTest::newRow("couleur seule") << "" << "" << "" << "#336699" << "<font color=#336699>abc</font>";
        // Bold wraps italic, with "<b>" outside "<i>".
        QTest::newRow("italique gras 7") << "" << "Italique Gras" << "7 (36pts)" << ""
                                         << "<font size=\"7\"><b><i>abc</i></b></font>";
        QTest::newRow("italique 1") << "" << "Italique" << "1 (8pts)" << "" << "<font size=\"1\"><i>abc</i></font>";
    }

    // First checks the default state, including the leading space in " Défaut" and the editable
    // face box, then sets the controls and applies them with SpeedButton115.
    void fontTool()
    {
        QFETCH(QString, face);
        QFETCH(QString, style);
        QFETCH(QString, size);
        QFETCH(QString, typedColour);
        QFETCH(QString, expected);

        auto *font = child<QComboBox>(QStringLiteral("font"));
        auto *styleBox = child<QComboBox>(QStringLiteral("style"));
        auto *sizeBox = child<QComboBox>(QStringLiteral("taillep"));
        auto *colour = child<QLineEdit>(QStringLiteral("fcouleur"));
        QCOMPARE(font->currentText(), QStringLiteral(" Défaut"));
        QCOMPARE(styleBox->currentText(), QStringLiteral("Normal"));
        QCOMPARE(sizeBox->currentText(), QStringLiteral("Normal"));
        QVERIFY(colour->text().isEmpty());
        QVERIFY(font->isEditable());

        // The face box is editable, so any face can be typed. Style and size are picked by
        // matching an existing item's text.
        if (!face.isEmpty())
            font->setEditText(face);
        if (!style.isEmpty())
            styleBox->setCurrentText(style);
        if (!size.isEmpty())
            sizeBox->setCurrentText(size);
        QTest::keyClicks(colour, typedColour);
        selectAll(QStringLiteral("abc"));
        child<QToolButton>(QStringLiteral("SpeedButton115"))->click();
        QCOMPARE(m_editor->text(), expected);
    }

    // Calls fontMarkup directly, without widgets. The results shown: the default face, "Normal"
    // size and an empty colour each add no attribute, and attributes appear in the order face,
    // size, colour.
    void fontMarkupRules_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("closing");
        QTest::newRow("défaut") << " Défaut" << "Normal" << "Normal" << "" << "<font>" << "</font>";
        QTest::newRow("exemple") << "Arial" << "Gras" << "3 (12pts)" << "#FF0000"
                                 << "<font face=\"Arial\" size=\"3\" color=#FF0000><b>" << "</b></font>";
        QTest::newRow("taille 5") << " Défaut" << "Normal" << "5 (18pts)" << "" << "<font size=\"5\">" << "</font>";
        // An unknown style ("Souligné") and a size outside the list ("9 (99pts)") are both
        // ignored, while the face is still written.
        QTest::newRow("style inconnu") << "Verdana" << "Souligné" << "9 (99pts)" << ""
                                       << "<font face=\"Verdana\">" << "</font>";
        // An empty face adds no face attribute, the same as " Défaut".
        QTest::newRow("police vide") << "" << "Italique" << "Normal" << "" << "<font><i>" << "</i></font>";
    }

    void fontMarkupRules()
    {
        QFETCH(QString, face);
        QFETCH(QString, style);
        QFETCH(QString, size);
        QFETCH(QString, colour);
        QFETCH(QString, opening);
        QFETCH(QString, closing);
        const FontMarkup markup = fontMarkup(face, style, size, colour);
        QCOMPARE(markup.openingTag, opening);
        QCOMPARE(markup.closingTag, closing);
    }

    void fontBoxes()
    {
        auto *styleBox = child<QComboBox>(QStringLiteral("style"));
        auto *sizeBox = child<QComboBox>(QStringLiteral("taillep"));
        QStringList styles, sizes;
        for (int i = 0; i < styleBox->count(); ++i)
            styles << styleBox->itemText(i);
        for (int i = 0; i < sizeBox->count(); ++i)
            sizes << sizeBox->itemText(i);
        QCOMPARE(styles, (QStringList{"Normal", "Italique", "Gras", "Italique Gras"}));
        QCOMPARE(sizes, (QStringList{"Normal", "1 (8pts)", "2 (10pts)", "3 (12pts)", "4 (14pts)", "5 (18pts)",
                                     "6 (24pts)", "7 (36pts)"}));
        // Seven characters fit "#" plus six hex digits.
        QCOMPARE(child<QLineEdit>(QStringLiteral("fcouleur"))->maxLength(), 7);
        QCOMPARE(child<QToolButton>(QStringLiteral("SpeedButton115"))->text(), QStringLiteral("Ok"));
        QCOMPARE(child<QToolButton>(QStringLiteral("SpeedButton115"))->toolTip(), QStringLiteral("Inserer la police"));
    }

    // After a refill, the face box holds " Défaut" followed by each distinct family once. Counting
    // uses removeDuplicates so that a family listed twice by QFontDatabase is expected only once.
    void fillFonts()
    {
        auto *font = child<QComboBox>(QStringLiteral("font"));
        m_toolbar->fillFonts();
        QStringList families = QFontDatabase::families();
        families.removeDuplicates();
        QCOMPARE(font->count(), families.size() + 1);
        QCOMPARE(font->itemText(0), QStringLiteral(" Défaut"));
        QCOMPARE(font->currentText(), QStringLiteral(" Défaut"));
        // The loop starts at 2 so the first pair checked is items 1 and 2; item 0, the default
        // entry, is left out of the sort check.
        for (int i = 2; i < font->count(); ++i)
            QVERIFY(font->itemText(i - 1).compare(font->itemText(i), Qt::CaseInsensitive) <= 0);
    }

    // The palette button stays disabled until a colour picker is set. The picker's result goes
    // into the colour box, but an empty result keeps the colour already there.
    void paletteButtonWaitsForThePalette()
    {
        auto *palette = child<QToolButton>(QStringLiteral("SpeedButton147"));
        QVERIFY(!palette->isEnabled());
        m_toolbar->setColourPicker([] { return QStringLiteral("#00FF00"); });
        QVERIFY(palette->isEnabled());
        palette->click();
        QCOMPARE(child<QLineEdit>(QStringLiteral("fcouleur"))->text(), QStringLiteral("#00FF00"));
        m_toolbar->setColourPicker([] { return QString(); });
        palette->click();
        QCOMPARE(child<QLineEdit>(QStringLiteral("fcouleur"))->text(), QStringLiteral("#00FF00"));
    }

    // The customise button stays disabled until a dialog callback is set. Custom buttons B1 to B15
    // exist from the start and are hidden, and customButton takes the same 1-based number as their
    // names.
    void customTab()
    {
        auto *customize = child<QToolButton>(QStringLiteral("SpeedButton125"));
        QCOMPARE(customize->toolTip(), QStringLiteral("Personnaliser les boutons de cet onglet"));
        QVERIFY(!customize->isEnabled());
        for (int n = 1; n <= 15; ++n) {
            auto *button = child<QToolButton>(QStringLiteral("B%1").arg(n));
            QVERIFY(button);
            QCOMPARE(m_toolbar->customButton(n), button);
            QVERIFY(button->isHidden());
        }
        QVERIFY(child<QWidget>(QStringLiteral("panelscroll")));
        int opened = 0;
        m_toolbar->setCustomButtonsDialog([&opened] { ++opened; });
        QVERIFY(customize->isEnabled());
        customize->click();
        QCOMPARE(opened, 1);
    }

    // The visible combo and the hidden list hold the same 104 rows and are parallel by index. That
    // is why an index taken from the entity list also selects the matching combo row, for example
    // the row for "&eacute;".
    void specialCharacters()
    {
        auto *list = child<QComboBox>(QStringLiteral("specar"));
        auto *entities = child<QListWidget>(QStringLiteral("speccar"));
        QVERIFY(!list->isEditable());
        QVERIFY(entities->isHidden());
        QCOMPARE(list->count(), 104);
        QCOMPARE(entities->count(), 104);
        QCOMPARE(list->currentIndex(), -1);

        QStringList order;
        for (int i = 0; i < entities->count(); ++i)
            order << entities->item(i)->text();
        QCOMPARE(order.mid(0, 5), (QStringList{"&quot;", "&amp;", "&lt;", "&gt;", "&nbsp;"}));
        QCOMPARE(order.mid(order.indexOf("&ordm;"), 3), (QStringList{"&ordm;", "&laquo;", "&raquo;"}));
        QCOMPARE(order.mid(100), (QStringList{"&lsquo;", "&rsquo;", "&euro;", "&trade;"}));
        QCOMPARE(order.at(order.indexOf("&raquo;") + 1), QStringLiteral("&frac14;"));
        QCOMPARE(order.at(99), QStringLiteral("&yuml;"));
        // The combo text of each row starts with the shown character and ends with its entity; the
        // row for "&nbsp;" shows "_" in front.
        QCOMPARE(list->itemText(4).left(1), QStringLiteral("_"));
        QVERIFY(list->itemText(4).endsWith(QStringLiteral("&nbsp;")));
        QVERIFY(list->itemText(order.indexOf("&eacute;")).startsWith(QStringLiteral("é")));

        // No row chosen: nothing happens.
        selectAll(QStringLiteral("abc"));
        auto *ok = child<QToolButton>(QStringLiteral("SpeedButton37"));
        QCOMPARE(ok->text(), QStringLiteral("Ok"));
        ok->click();
        QCOMPARE(m_editor->text(), QStringLiteral("abc"));

        // The chosen entity is added after the selected text, as the insert buttons do, rather
        // than replacing it.
        list->setCurrentIndex(order.indexOf("&eacute;"));
        ok->click();
        QCOMPARE(m_editor->text(), QStringLiteral("abc&eacute;"));
    }

    // A stack-allocated toolbar without a parent, whose editor getter yields nullptr. Clicking a
    // snippet button and the font Ok button must simply return; the test passes if nothing
    // crashes.
    void noEditorNoCrash()
    {
        TagToolbar orphan([] { return static_cast<QsciScintilla *>(nullptr); });
        orphan.findChild<QToolButton *>(QStringLiteral("SpeedButton9"))->click();
        orphan.findChild<QToolButton *>(QStringLiteral("SpeedButton115"))->click();
    }

    // Pictures kept in the test's private folder (or TAVREL_SHOTS, for a look
    // by eye), checked for what they must show.
    void screenshot()
    {
        // processEvents lets the resize and the tab change be laid out before grab renders the
        // toolbar.
        m_window->resize(760, 300);
        m_toolbar->setCurrentIndex(0);
        QCoreApplication::processEvents();
        const QImage html = m_toolbar->grab().toImage();
        QVERIFY(html.save(test::shotPath("tavrel-tagtoolbar-html.png")));
        // The "Gras" button shows its dark bold B.
        auto *bold = child<QToolButton>(QStringLiteral("SpeedButton9"));
        // The button's rectangle in toolbar coordinates, so only pixels inside the bold button are
        // counted.
        const QRect boldArea(bold->mapTo(m_toolbar, QPoint(0, 0)), bold->size());
        QVERIFY(test::pixelsOfColour(html, QColor(Qt::black), 90, boldArea) >= 3);

        // At 480 pixels wide, the Html page's buttons no longer fit, so its horizontal scroll bar
        // gets a positive maximum and the grab comes out narrower.
        m_window->resize(480, 300);
        QCoreApplication::processEvents();
        auto *scroller = child<QScrollArea>(QStringLiteral("htmlscroll"));
        QVERIFY(scroller->horizontalScrollBar()->maximum() > 0);
        const QImage narrow = m_toolbar->grab().toImage();
        QVERIFY(narrow.save(test::shotPath("tavrel-tagtoolbar-narrow.png")));
        QVERIFY(narrow.width() < html.width());

        m_window->resize(760, 300);
        m_toolbar->setCurrentWidget(child<QWidget>(QStringLiteral("ft")));
        QCoreApplication::processEvents();
        QVERIFY(m_toolbar->grab().save(test::shotPath("tavrel-tagtoolbar-font.png")));
        // Each tab shows its own controls: no two pictures in a row alike.
        QImage previous;
        // On the first pass, previous is a null QImage, which differs from any grabbed picture.
        // After that, each tab is compared with the one just before it.
        for (int i = 0; i < m_toolbar->count(); ++i) {
            m_toolbar->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QImage tab = m_toolbar->grab().toImage();
            QVERIFY(tab.save(test::shotPath(QStringLiteral("tavrel-tab-%1.png").arg(i))));
            QVERIFY2(tab != previous, qPrintable(m_toolbar->widget(i)->objectName()));
            previous = tab;
        }
    }
};

// The Q_OBJECT class is declared in this .cpp file, which is why the generated .moc file is
// included right after it.
TAVREL_TEST_MAIN(TestTagToolbar)
#include "tst_tagtoolbar.moc"
