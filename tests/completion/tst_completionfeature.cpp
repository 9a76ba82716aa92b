// The typing aids on real editors: lists shown and accepted, closing tags
// added after ">" and undone alone, the settings that switch them off, and
// the partner tag marked and reached by its command.
#include "scriptedprompter.h"
#include "testenv.h"

#include "completion/completionfeature.h"
#include "core/commandtable.h"
#include "core/feature.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"

#include <Qsci/qscilexerhtml.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTabWidget>

using namespace tavrel;

// Drives a CompletionFeature installed on a bare fixture rather than the main window. init()
// builds fresh objects before each test function and cleanup() deletes them, so each test starts
// with both typing aids on and no open document.
class TestCompletionFeature : public QObject
{
    Q_OBJECT
    QWidget *m_window = nullptr;
    // Parented to m_window, so deleting the window in cleanup() frees it; the document manager,
    // prompter and services have no parent and are deleted one by one.
    CommandTable *m_commands = nullptr;
    DocumentManager *m_documents = nullptr;
    test::ScriptedPrompter *m_prompter = nullptr;
    Services *m_services = nullptr;

    // Every helper goes through this, so it relies on create() in open() having made the new
    // document the current one.
    Editor *editor() const { return m_documents->currentEditor(); }
    // Scintilla gives a byte position; the texts here are ASCII, so it equals the character index
    // used in the expected values.
    long caret() const { return editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }

    // Puts the caret at the end of the given text so typing appends to it, and shows and focuses
    // the editor so the simulated keys reach it as real typing would.
    void open(const QString &name, const QString &text = QString())
    {
        QVERIFY(m_documents->create(name, text));
        editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        editor()->show();
        editor()->setFocus();
    }

    // Runs the event loop once after the keys so work the feature leaves queued (such as a list
    // opening) is done before the checks; closingTagsAtTypingSpeed sends its keys without it.
    void type(const QString &text)
    {
        QTest::keyClicks(editor(), text);
        QCoreApplication::processEvents();
    }

    // Moves into the open list (its first arrow key keeps the entry shown) and takes it.
    void accept()
    {
        // Return alone would not take the entry: a list that opened by itself leaves Return to the
        // text (see unaskedListLeavesReturnAndTab), so Down first enters the list.
        QVERIFY(editor()->isListActive());
        QTest::keyClick(editor(), Qt::Key_Down);
        QTest::keyClick(editor(), Qt::Key_Return);
    }

private slots:
    // Both flags are set back on before each test, since closingTagSwitchedOff,
    // closingTagListAccepted and completionSwitchedOff turn one off.
    void init()
    {
        Settings::writeFlag(setting::completion, true);
        Settings::writeFlag(setting::closeTags, true);
        m_window = new QWidget;
        m_commands = new CommandTable(m_window);
        // The menu named Html1 is where the feature places its jump-to-partner command;
        // partnerMarkedAndReached checks that the action is in it.
        auto *menu = new QMenu(m_window);
        menu->setObjectName(QStringLiteral("Html1"));
        m_commands->registerMenu(menu);
        m_documents = new DocumentManager;
        m_prompter = new test::ScriptedPrompter;
        m_services = new Services;
        // The tab widget is parented to the window, so it is freed with it.
        FeatureContext context{m_documents, m_commands, new QTabWidget(m_window), m_prompter, m_window, m_services};
        auto *feature = new CompletionFeature(m_window);
        // install() gets every service it needs through the context; the feature itself is owned
        // by the window.
        feature->install(context);
    }

    void cleanup()
    {
        // The window goes first, taking the feature, command table, menu and tab widget with it,
        // before the objects the context pointed at are deleted.
        delete m_window;
        delete m_documents;
        delete m_prompter;
        delete m_services;
    }

    // After "<div>" the text is "<body><div></div>" and the caret at 11 (6 + 5) sits between the
    // tags. The first undo removes only the added "</div>", the second the typed ">", so the added
    // tag is an undo step of its own.
    void closingTagAddedAndUndoneAlone()
    {
        open(QStringLiteral("Sans Titre.htm"), QStringLiteral("<body>"));
        type(QStringLiteral("<div>"));
        QCOMPARE(editor()->text(), QStringLiteral("<body><div></div>"));
        QCOMPARE(caret(), 11);
        editor()->undo();
        QCOMPARE(editor()->text(), QStringLiteral("<body><div>"));
        editor()->undo();
        QCOMPARE(editor()->text(), QStringLiteral("<body><div"));
    }

    // The closing tag is in place before the next key, however fast it
    // comes, and a closing tag typed by hand steps over the one added.
    void closingTagsAtTypingSpeed_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caretAt"); // -1: the end
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");
        // Caret 4 sits after "x", before the "</p>" added when ">" was typed.
        QTest::newRow("next key at once") << "" << -1 << "<p>x" << "<p>x</p>" << 4;
        QTest::newRow("nested, at once") << "" << -1 << "<div><b>gras" << "<div><b>gras</b></div>" << 12;
        // The typed "</p>" steps over the added one instead of doubling it, leaving the caret at
        // the end (11).
        QTest::newRow("closing typed") << "" << -1 << "<p>fin.</p>" << "<p>fin.</p>" << 11;
        QTest::newRow("nested closings typed") << "" << -1 << "<p><b><i>fin.</i></b></p>" << "<p><b><i>fin.</i></b></p>"
                                               << 25;
        QTest::newRow("some typed") << "" << -1 << "<p><b>x</b>y" << "<p><b>x</b>y</p>" << 12;
        QTest::newRow("upper case") << "" << -1 << "<P>x</P>" << "<P>x</P>" << 8;
        // The second "<div>" adds nothing because "</div>" already follows the caret; the typed
        // "</div>" then steps over that one, so one closing tag remains and the caret ends at 17.
        QTest::newRow("same element inside") << "" << -1 << "<div><div>x</div>" << "<div><div>x</div>" << 17;
        // The "</p>" already in the text was not added by the feature, so the typed one is
        // inserted rather than stepped over: caret 4 + 4 = 8.
        QTest::newRow("the user's own closing tag stays") << "<p>x</p>" << 4 << "</p>" << "<p>x</p></p>" << 8;
    }

    void closingTagsAtTypingSpeed()
    {
        QFETCH(QString, start);
        QFETCH(int, caretAt);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        open(QStringLiteral("Sans Titre.htm"), start);
        // open() left the caret at the end, which is what -1 means.
        if (caretAt >= 0)
            editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caretAt);
        // Key after key, no event loop between them.
        QTest::keyClicks(editor(), typed);
        // Checked straight after the keys, with no event loop run, and again after it: the result
        // is in place at once and nothing queued changes it later.
        QCOMPARE(editor()->text(), expected);
        QCOMPARE(caret(), expectedCaret);
        QCoreApplication::processEvents();
        QCOMPARE(editor()->text(), expected);
    }

    void closingTagNotForVoidOrRegions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::newRow("br") << "Sans Titre.htm" << "" << "<br>";
        QTest::newRow("img") << "Sans Titre.htm" << "" << "<img src=\"a.png\">";
        // The caret sits inside a PHP string and a script string, where a typed tag belongs to the
        // code, not to the markup.
        QTest::newRow("php") << "Sans Titre.php" << "<?php echo \"" << "<b>";
        QTest::newRow("script") << "Sans Titre.htm" << "<script>s = '" << "<b>";
        QTest::newRow("css kind") << "Sans Titre.css" << "" << "<b>";
    }

    void closingTagNotForVoidOrRegions()
    {
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        open(name, start);
        // Every row gets the same HTML lexer, so the .css row's result depends on the document
        // kind alone.
        editor()->setLexer(new QsciLexerHTML(editor()));
        type(typed);
        // Nothing is added: the text is exactly the start plus the keys typed.
        QCOMPARE(editor()->text(), start + typed);
    }

    void closingTagSwitchedOff()
    {
        // Switched off after init() turned it on, and before the document is opened.
        Settings::writeFlag(setting::closeTags, false);
        open(QStringLiteral("Sans Titre.htm"));
        type(QStringLiteral("<p>"));
        QCOMPARE(editor()->text(), QStringLiteral("<p>"));
    }

    // With two carets, the closing tag reaches both, in one undo step.
    void closingTagAtEveryCaret()
    {
        open(QStringLiteral("Sans Titre.htm"), QStringLiteral("<body>\n<body>"));
        // SCI_SETSELECTION takes caret then anchor; equal values make empty selections, one caret
        // at the end of each "<body>" (6 and 13).
        editor()->SendScintilla(QsciScintillaBase::SCI_SETSELECTION, 6UL, 6L);
        editor()->SendScintilla(QsciScintillaBase::SCI_ADDSELECTION, 13UL, 13L);
        type(QStringLiteral("<div>"));
        QCOMPARE(editor()->text(), QStringLiteral("<body><div></div>\n<body><div></div>"));
        // Both carets remain after typing, and the single undo below removes the closing tags at
        // both, so they were added as one step.
        QCOMPARE(editor()->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS), 2L);
        editor()->undo();
        QCOMPARE(editor()->text(), QStringLiteral("<body><div>\n<body><div>"));
    }

    void elementListAccepted()
    {
        open(QStringLiteral("Sans Titre.htm"), QStringLiteral("<body>"));
        // "<tab" opens the element list; accepting "table" replaces the prefix "tab" and inserts
        // only the name, with no ">".
        type(QStringLiteral("<tab"));
        QVERIFY(editor()->isListActive());
        accept();
        QCoreApplication::processEvents();
        QCOMPARE(editor()->text(), QStringLiteral("<body><table"));
        QVERIFY(!editor()->isListActive());
    }

    // A list that opened by itself is an offer: Return and Tab do their usual
    // work in the text, and what is typed next stays as typed.
    void unaskedListLeavesReturnAndTab_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("expected");
        // Each row types text that opens a list by itself, presses the key, then types more; the
        // expected text shows the key did its usual work and nothing typed was replaced by an
        // entry.
        QTest::newRow("php opening") << "Sans Titre.php" << "" << "<?php" << int(Qt::Key_Return) << ""
                                     << "<?php\n";
        QTest::newRow("php word") << "Sans Titre.php" << "<?php\n$total = 0;\n" << "echo $total" << int(Qt::Key_Return)
                                  << "else" << "<?php\n$total = 0;\necho $total\nelse";
        QTest::newRow("html element") << "Sans Titre.htm" << "" << "<tab" << int(Qt::Key_Return) << "x"
                                      << "<tab\nx";
        QTest::newRow("html element, tab") << "Sans Titre.htm" << "" << "<tab" << int(Qt::Key_Tab) << "x"
                                           << "<tab\tx";
        QTest::newRow("html attribute") << "Sans Titre.htm" << "<img" << " al" << int(Qt::Key_Return) << ""
                                        << "<img al\n";
        QTest::newRow("css property") << "Sans Titre.css" << "p { " << "text-al" << int(Qt::Key_Return) << "}"
                                      << "p { text-al\n}";
        QTest::newRow("css value, tab") << "Sans Titre.css" << "p { display" << ": fl" << int(Qt::Key_Tab) << ";"
                                        << "p { display: fl\t;";
        QTest::newRow("javascript word") << "Sans Titre.js" << "var compteurTotal = 0;\n" << "com"
                                         << int(Qt::Key_Return) << "" << "var compteurTotal = 0;\ncom\n";
        QTest::newRow("sql word") << "Sans Titre.sql" << "" << "SEL" << int(Qt::Key_Return) << "x" << "SEL\nx";
    }

    void unaskedListLeavesReturnAndTab()
    {
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, then);
        QFETCH(QString, expected);
        open(name, start);
        // Unix line ends make Return insert "\n", matching the expected texts whatever the
        // platform's default line end.
        editor()->setEolMode(QsciScintilla::EolUnix);
        type(typed);
        QVERIFY(editor()->isListActive());
        QTest::keyClick(editor(), Qt::Key(key));
        // The key closes the list as well as going into the text.
        QVERIFY(!editor()->isListActive());
        type(then);
        QCOMPARE(editor()->text(), expected);
    }

    // Moving into the list makes Return and Tab take the entry reached.
    void listEnteredByKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("expected");
        // Up and Down both land on the first entry, "table", when entering the list; a second Down
        // reaches "tbody".
        QTest::newRow("down") << QList<int>{Qt::Key_Down, Qt::Key_Return} << "<table";
        QTest::newRow("up") << QList<int>{Qt::Key_Up, Qt::Key_Return} << "<table";
        QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "<tbody";
        // Once inside the list, Tab takes the entry just as Return does.
        QTest::newRow("down, tab") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Tab} << "<tbody";
    }

    void listEnteredByKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, expected);
        open(QStringLiteral("Sans Titre.htm"));
        type(QStringLiteral("<t"));
        QVERIFY(editor()->isListActive());
        for (int key : keys)
            QTest::keyClick(editor(), Qt::Key(key));
        // Taking the entry replaces the typed "t" and closes the list.
        QVERIFY(!editor()->isListActive());
        QCOMPARE(editor()->text(), expected);
    }

    void listEnteredByClick()
    {
        open(QStringLiteral("Sans Titre.htm"));
        type(QStringLiteral("<t"));
        QVERIFY(editor()->isListActive());
        QListWidget *list = nullptr;
        // The shown list is a QListWidget child of the editor; only a visible one is kept, the
        // last found if there are several.
        for (QListWidget *candidate : editor()->findChildren<QListWidget *>())
            if (candidate->isVisible())
                list = candidate;
        QVERIFY(list);
        const QList<QListWidgetItem *> td = list->findItems(QStringLiteral("td"), Qt::MatchExactly);
        QCOMPARE(td.size(), 1);
        // Scrolled into view first so the item's rectangle lies inside the viewport where the
        // click lands.
        list->scrollToItem(td.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(td.first()).center());
        // The click selects "td"; Return then takes it, replacing "t" to give "<td".
        QTest::keyClick(editor(), Qt::Key_Return);
        QCOMPARE(editor()->text(), QStringLiteral("<td"));
    }

    void closingTagListAccepted()
    {
        Settings::writeFlag(setting::closeTags, false);
        open(QStringLiteral("Sans Titre.htm"), QStringLiteral("<ul><li>un"));
        type(QStringLiteral("</"));
        QVERIFY(editor()->isListActive());
        // li is the innermost open element, so the "</" list offers it, and the accepted entry
        // brings its ">" with it.
        accept();
        QCOMPARE(editor()->text(), QStringLiteral("<ul><li>un</li>"));
    }

    void attributeListPutsCaretInValue()
    {
        open(QStringLiteral("Sans Titre.htm"), QStringLiteral("<img"));
        type(QStringLiteral(" "));
        QVERIFY(editor()->isListActive());
        type(QStringLiteral("al"));
        accept();
        // The attribute entry inserts alt="" and steps back one: "<img " is 5 characters plus 6
        // gives 11, so the caret at 10 sits between the quotes.
        QCOMPARE(editor()->text(), QStringLiteral("<img alt=\"\""));
        QCOMPARE(caret(), 10);
        // One undo restores the typed "al", so the insertion is a single step.
        editor()->undo();
        QCOMPARE(editor()->text(), QStringLiteral("<img al"));
    }

    void cssValueList()
    {
        open(QStringLiteral("Sans Titre.css"), QStringLiteral("p { display"));
        // The colon after a known property opens its value list; " fl" then narrows it to flex.
        type(QStringLiteral(":"));
        QVERIFY(editor()->isListActive());
        type(QStringLiteral(" fl"));
        accept();
        QCOMPARE(editor()->text(), QStringLiteral("p { display: flex"));
    }

    void cssPropertyThenValues()
    {
        open(QStringLiteral("Sans Titre.css"), QStringLiteral("p { "));
        type(QStringLiteral("text-al"));
        QVERIFY(editor()->isListActive());
        accept();
        // Taking a property inserts ": " after it, and after the event loop the value list for
        // that property opens by itself.
        QCoreApplication::processEvents();
        QCOMPARE(editor()->text(), QStringLiteral("p { text-align: "));
        QVERIFY(editor()->isListActive());
        type(QStringLiteral("ce"));
        accept();
        QCOMPARE(editor()->text(), QStringLiteral("p { text-align: center"));
    }

    void wordListWithDocumentWords()
    {
        open(QStringLiteral("Sans Titre.js"), QStringLiteral("var compteurTotal = 0;\n"));
        type(QStringLiteral("com"));
        QVERIFY(editor()->isListActive());
        accept();
        // The proposal is the word already written in the document, which replaces the prefix
        // "com".
        QCOMPARE(editor()->text(), QStringLiteral("var compteurTotal = 0;\ncompteurTotal"));
    }

    void completionSwitchedOff()
    {
        Settings::writeFlag(setting::completion, false);
        open(QStringLiteral("Sans Titre.htm"));
        type(QStringLiteral("<t"));
        // With completion off, "<t" opens no list.
        QVERIFY(!editor()->isListActive());
    }

    void partnerMarkedAndReached()
    {
        // Offsets: the "</div>" runs from 26 to 31, and the caret at 2 is inside the opening tag's
        // name.
        const QString text = QStringLiteral("<div><p>un</p>\n<p>deux</p></div>");
        open(QStringLiteral("Sans Titre.htm"), text);
        editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 2);
        // Runs the event loop so the marking that follows a caret move has happened before it is
        // read.
        QCoreApplication::processEvents();
        const auto marked = [this](long pos) {
            // Nonzero means the partner indicator is set at that position.
            return editor()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT,
                                           CompletionFeature::partnerIndicator, pos) != 0;
        };
        const long partner = text.lastIndexOf(QStringLiteral("</div>"));
        // Only the partner's whole tag (26 through 31) is marked, not the character before it nor
        // the tag that holds the caret.
        QVERIFY(marked(partner));
        QVERIFY(marked(partner + 5));
        QVERIFY(!marked(partner - 1));
        QVERIFY(!marked(0));

        // Found by name in the command table; it must also sit in the Html1 menu registered in
        // init().
        QAction *jump = m_commands->find(QStringLiteral("AllerBaliseAssociee"));
        QVERIFY(jump);
        QCOMPARE(jump->text(), QStringLiteral("Aller à la balise associée"));
        QVERIFY(m_commands->menu(QStringLiteral("Html1"))->actions().contains(jump));
        jump->trigger();
        QCoreApplication::processEvents();
        // The jump lands at the start of the partner's name, after "</": 26 + 2 = 28; the opening
        // tag, now the partner, gets marked.
        QCOMPARE(caret(), partner + 2);
        QVERIFY(marked(0));
        jump->trigger();
        QCoreApplication::processEvents();
        // Jumping back lands after the "<" of the opening tag, not at the caret's first offset 2.
        QCOMPARE(caret(), 1);

        // Out of a tag name, nothing is marked.
        editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 9);
        QCoreApplication::processEvents();
        // Position 9 falls in the text "un", so both marks are cleared.
        QVERIFY(!marked(0) && !marked(partner));
    }
};

TAVREL_TEST_MAIN(TestCompletionFeature)
#include "tst_completionfeature.moc"
