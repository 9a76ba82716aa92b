// Abbreviations in real editors: Tab after an abbreviation and its stops,
// ordinary lines left alone, the setting, the commands, wrapping, one undo
// step, the document's line ends and indentation, and the menu placement.
#include "scriptedprompter.h"
#include "testenv.h"
#include "windowdriver.h"

#include "abbreviations/abbreviationsfeature.h"
#include "completion/completionfeature.h"
#include "core/commandtable.h"
#include "core/feature.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>

using namespace tavrel;

// Drives real editors with key events and commands. Qt Test calls init before each test and
// cleanup after it, so every test starts with both settings on, new menus, new features and an
// empty document set.
class TestAbbreviationsFeature : public QObject
{
    Q_OBJECT
    QMainWindow *m_window = nullptr;
    CommandTable *m_commands = nullptr;
    DocumentManager *m_documents = nullptr;
    // Holds scripted answers: a test enqueues a text, or nullopt for a cancel, before triggering a
    // command that asks. Its messages stay empty unless a dialog would have been shown.
    test::ScriptedPrompter *m_prompter = nullptr;
    Services *m_services = nullptr;

    Editor *editor() const { return m_documents->currentEditor(); }
    // Scintilla positions count UTF-8 bytes, not QChars, which matters once the text holds
    // accented letters.
    long caret() const { return editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS); }

    // Moves the caret to the end so typing appends, and shows and focuses the editor so the key
    // events reach it. A failed QVERIFY only returns from this helper.
    void open(const QString &name, const QString &text = QString(), const QByteArray &lineEnd = "\n")
    {
        TextFormat format;
        format.lineEnd = lineEnd;
        QVERIFY(m_documents->create(name, text, format));
        editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        editor()->show();
        editor()->setFocus();
    }

    // Lets whatever the keystrokes queued run before the test goes on to check.
    void type(const QString &text)
    {
        QTest::keyClicks(editor(), text);
        QCoreApplication::processEvents();
    }

    // One Tab key press, which the feature may take to expand the abbreviation or to move to the
    // next stop.
    void tab() { QTest::keyClick(editor(), Qt::Key_Tab); }
    void trigger(const char *name) { m_commands->action(QString::fromLatin1(name))->trigger(); }

private slots:
    void init()
    {
        // Both settings are turned on before the features are installed, and
        // settingOffKeepsTabButNotTheCommand turns off one of them.
        Settings::writeFlag(setting::abbreviationsOnTab, true);
        Settings::writeFlag(setting::completion, true);
        m_window = new QMainWindow;
        m_commands = new CommandTable(m_window);
        // The feature commands are registered into menus with these names.
        for (const char *name : {"Edition1", "Html1"}) {
            auto *menu = new QMenu(m_window);
            menu->setObjectName(QString::fromLatin1(name));
            m_commands->registerMenu(menu);
        }
        m_documents = new DocumentManager;
        m_prompter = new test::ScriptedPrompter;
        m_services = new Services;
        FeatureContext context{m_documents, m_commands, new QTabWidget(m_window), m_prompter, m_window, m_services};
        // In the program's order: the completion lists after.
        (new AbbreviationsFeature(m_window))->install(context);
        (new CompletionFeature(m_window))->install(context);
    }

    void cleanup()
    {
        // The command table and the tab widget are created with m_window as their parent. The
        // other three objects are deleted one by one.
        delete m_window;
        delete m_documents;
        delete m_prompter;
        delete m_services;
    }

    void tabExpandsAndVisitsTheStops()
    {
        open(QStringLiteral("Sans Titre.htm"));
        type(QStringLiteral("ul>li*2>a"));
        tab();
        // The stops are the two hrefs and the two link texts, in document order.
        QString expected = QStringLiteral("<ul>\n\t<li><a href=\"\"></a></li>\n\t<li><a href=\"\"></a></li>\n</ul>");
        QCOMPARE(editor()->text(), expected);
        // 19 is 4 for "<ul>", 2 for "\n\t", 4 for "<li>" and 9 for "<a href=\"".
        QCOMPARE(caret(), 19); // in the first href
        tab();
        QCOMPARE(caret(), 21); // in the first link's text
        type(QStringLiteral("Un"));
        // The stops still pending move with the typed text: the second href goes from 45 to 47.
        expected.insert(21, QStringLiteral("Un"));
        QCOMPARE(editor()->text(), expected);
        tab();
        QCOMPARE(caret(), 47); // the second href, after the two letters typed
        tab();
        QCOMPARE(caret(), 49);
        tab();
        QCOMPARE(caret(), long(expected.size())); // past the last stop: the end
        tab();
        // Once the last stop has been passed, Tab inserts a tab again.
        QCOMPARE(editor()->text(), expected + u'\t'); // then Tab is a Tab again
    }

    void escapeLeavesTheStops()
    {
        open(QStringLiteral("Sans Titre.htm"));
        type(QStringLiteral("a"));
        tab();
        QCOMPARE(editor()->text(), QStringLiteral("<a href=\"\"></a>"));
        QCOMPARE(caret(), 9);
        // Escape drops the pending stops, so the next Tab inserts a tab at the caret, inside the
        // href.
        QTest::keyClick(editor(), Qt::Key_Escape);
        tab();
        QCOMPARE(editor()->text(), QStringLiteral("<a href=\"\t\"></a>"));
    }

    // Stops after accented letters land where the letters end.
    void stopsAfterAccents()
    {
        // The text is given when the document is created, so the command expands it instead of
        // Tab.
        open(QStringLiteral("Sans Titre.htm"), QStringLiteral("a[title=été]+a"));
        trigger("DevelopperAbreviation");
        QCOMPARE(editor()->text(), QStringLiteral("<a href=\"\" title=\"été\"></a><a href=\"\"></a>"));
        QCOMPARE(caret(), 9);
        tab();
        // The stops are byte positions, and each é counts as two.
        QCOMPARE(caret(), 25); // each "é" takes two bytes
        tab();
        QCOMPARE(caret(), 38);
    }

    void expansionIsOneUndoStep()
    {
        open(QStringLiteral("Sans Titre.htm"), QStringLiteral("<body>\n"));
        type(QStringLiteral("p.intro"));
        tab();
        QCOMPARE(editor()->text(), QStringLiteral("<body>\n<p class=\"intro\"></p>"));
        // The typed abbreviation comes back with a single undo.
        editor()->undo();
        QCOMPARE(editor()->text(), QStringLiteral("<body>\np.intro"));
    }

    // Lines that are not abbreviations get their usual Tab and Return.
    void ordinaryTyping_data()
    {
        // The file name's extension decides the document kind.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown word") << "Sans Titre.htm" << "" << "Bonjour" << "Bonjour\t";
        QTest::newRow("prose") << "Sans Titre.htm" << "" << "Voir la table" << "Voir la table\t";
        QTest::newRow("inside a tag") << "Sans Titre.htm" << "<a href=\"x\"\n" << "title" << "<a href=\"x\"\ntitle\t";
        QTest::newRow("php block") << "Sans Titre.php" << "<?php\n" << "if" << "<?php\nif\t";
        QTest::newRow("text document") << "Sans Titre.txt" << "" << "ul>li" << "ul>li\t";
        QTest::newRow("css selector") << "Sans Titre.css" << "" << "p" << "p\t";
        // On Tab a broken abbreviation is simply left as it is: a tab is inserted and the status
        // bar stays empty, unlike with the command.
        QTest::newRow("broken abbreviation") << "Sans Titre.htm" << "" << "div>" << "div>\t";
    }

    void ordinaryTyping()
    {
        QFETCH(QString, name);
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        open(name, start);
        type(typed);
        tab();
        QCOMPARE(editor()->text(), expected);
        QCOMPARE(m_window->statusBar()->currentMessage(), QString());
    }

    void returnIsLeftAlone()
    {
        open(QStringLiteral("Sans Titre.htm"));
        type(QStringLiteral("ul>li"));
        QTest::keyClick(editor(), Qt::Key_Return);
        // Return only breaks the line and never expands.
        QCOMPARE(editor()->text(), QStringLiteral("ul>li\n"));
    }

    void settingOffKeepsTabButNotTheCommand()
    {
        Settings::writeFlag(setting::abbreviationsOnTab, false);
        open(QStringLiteral("Sans Titre.htm"));
        type(QStringLiteral("ul>li"));
        tab();
        QCOMPARE(editor()->text(), QStringLiteral("ul>li\t"));
        // The Backspace removes the tab that Tab inserted, so the command sees the abbreviation.
        QTest::keyClick(editor(), Qt::Key_Backspace);
        trigger("DevelopperAbreviation");
        QCOMPARE(editor()->text(), QStringLiteral("<ul>\n\t<li></li>\n</ul>"));
        // 10 is "<ul>" plus "\n\t" plus "<li>", which is the li's content stop.
        QCOMPARE(caret(), 10);
    }

    void commandAfterAWord()
    {
        open(QStringLiteral("Sans Titre.htm"), QStringLiteral("Voir "));
        type(QStringLiteral("a{ici}"));
        trigger("DevelopperAbreviation");
        // The command takes only what follows "Voir ". The caret at 14 is 5 + 9, inside the href,
        // because the text was given.
        QCOMPARE(editor()->text(), QStringLiteral("Voir <a href=\"\">ici</a>"));
        QCOMPARE(caret(), 14);
    }

    // A broken abbreviation stays as typed; the status bar says why.
    void invalidLeavesTheText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        // The text kind is also refused by the command, which reports why.
        QTest::newRow("markup") << "Sans Titre.htm" << "ul>li*0";
        QTest::newRow("group") << "Sans Titre.htm" << "(div";
        QTest::newRow("css") << "Sans Titre.css" << "xyz10";
        QTest::newRow("text kind") << "Sans Titre.txt" << "ul>li";
    }

    void invalidLeavesTheText()
    {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        open(name);
        type(typed);
        trigger("DevelopperAbreviation");
        QCOMPARE(editor()->text(), typed);
        QVERIFY(!m_window->statusBar()->currentMessage().isEmpty());
        // The reason goes to the status bar, and no dialog is shown.
        QVERIFY(m_prompter->messages.isEmpty());
    }

    void cssInARule()
    {
        open(QStringLiteral("Sans Titre.css"), QStringLiteral("p {\n\t"));
        type(QStringLiteral("m10-20"));
        tab();
        QCOMPARE(editor()->text(), QStringLiteral("p {\n\tmargin: 10px 20px;"));
        QTest::keyClick(editor(), Qt::Key_Return);
        // Return keeps the line's tab indentation for the next declaration.
        QCOMPARE(editor()->text(), QStringLiteral("p {\n\tmargin: 10px 20px;\n\t"));
        type(QStringLiteral("c"));
        tab();
        QCOMPARE(editor()->text(), QStringLiteral("p {\n\tmargin: 10px 20px;\n\tcolor: ;"));
        // 32 is 5 for "p {\n\t", 18 for the margin, 2 for "\n\t" and 7 for "color: ", so the caret
        // sits before the semicolon.
        QCOMPARE(caret(), 32);
    }

    void documentLineEndsAndIndentation()
    {
        open(QStringLiteral("Sans Titre.htm"), QStringLiteral("<body>\r\n  "), "\r\n");
        editor()->setIndentationsUseTabs(false);
        editor()->setIndentationWidth(2);
        type(QStringLiteral("ul>li"));
        tab();
        // The expansion uses the document's CRLF, 2-space indentation and the line's "  " as base
        // indentation.
        QCOMPARE(editor()->text(), QStringLiteral("<body>\r\n  <ul>\r\n    <li></li>\r\n  </ul>"));
        // 24 is "<body>\r\n" (8) plus "  <ul>\r\n" (8) plus "    <li>" (8).
        QCOMPARE(caret(), 24);
    }

    void xhtmlClosesVoidElements()
    {
        // The .xhtml extension makes the document XHTML.
        open(QStringLiteral("Sans Titre.xhtml"));
        type(QStringLiteral("br+hr"));
        tab();
        QCOMPARE(editor()->text(), QStringLiteral("<br />\n<hr />"));
    }

    void wrapsTheSelection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lines as items") << "Un\nDeux\n" << "ul>li*" << "<ul>\n\t<li>Un</li>\n\t<li>Deux</li>\n</ul>\n";
        // The lines' own tab becomes the base indentation of the wrapping ol.
        QTest::newRow("indented lines") << "<div>\n\tUn\n\tDeux\n</div>" << "ol>li*"
                                        << "<div>\n\t<ol>\n\t\t<li>Un</li>\n\t\t<li>Deux</li>\n\t</ol>\n</div>";
        QTest::newRow("one block") << "Texte" << "p.note" << "<p class=\"note\">Texte</p>";
    }

    void wrapsTheSelection()
    {
        QFETCH(QString, text);
        QFETCH(QString, abbreviation);
        QFETCH(QString, expected);
        open(QStringLiteral("Sans Titre.htm"), text);
        if (text.startsWith(QLatin1String("<div>")))
            editor()->setSelection(1, 0, 3, 0);
        else
            editor()->selectAll();
        // The prompter answers with the abbreviation when the command asks for one.
        m_prompter->texts.enqueue(abbreviation);
        trigger("EnvelopperAbreviation");
        QCOMPARE(editor()->text(), expected);
        // The wrap undoes in one step, bringing back the text as it was.
        editor()->undo();
        QCOMPARE(editor()->text(), text);
    }

    void wrapRefusedLeavesTheSelection()
    {
        open(QStringLiteral("Sans Titre.htm"), QStringLiteral("Un"));
        editor()->selectAll();
        // A void element cannot hold the selection, so the text is kept and the status bar says
        // why.
        m_prompter->texts.enqueue(QStringLiteral("br"));
        trigger("EnvelopperAbreviation");
        QCOMPARE(editor()->text(), QStringLiteral("Un"));
        QVERIFY(!m_window->statusBar()->currentMessage().isEmpty());
        m_prompter->texts.enqueue(std::nullopt); // cancelled
        trigger("EnvelopperAbreviation");
        QCOMPARE(editor()->text(), QStringLiteral("Un"));
    }

    // In the program: both commands in the "&Edition" menu, Ctrl+E taken by no other command.
    void placedInTheMenu()
    {
        auto window = test::openMainWindow();
        auto *menu = window->findChild<QMenu *>(QStringLiteral("Edition1"));
        QVERIFY(menu);
        QStringList names;
        for (QAction *a : menu->actions())
            names << a->objectName();
        QVERIFY(names.contains(QStringLiteral("DevelopperAbreviation")));
        QVERIFY(names.contains(QStringLiteral("EnvelopperAbreviation")));
        // Counts Ctrl+E among the shortcuts of every action in the window, and only the expand
        // command may have it.
        int withCtrlE = 0;
        for (QAction *a : window->findChildren<QAction *>())
            for (const QKeySequence &key : a->shortcuts())
                withCtrlE += key == QKeySequence(Qt::CTRL | Qt::Key_E) ? 1 : 0;
        QCOMPARE(withCtrlE, 1);
        auto *expand = window->findChild<QAction *>(QStringLiteral("DevelopperAbreviation"));
        QCOMPARE(expand->text(), QStringLiteral("Développer l'abréviation"));
        QCOMPARE(expand->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
        QCOMPARE(window->findChild<QAction *>(QStringLiteral("EnvelopperAbreviation"))->text(),
                 QStringLiteral("Envelopper avec une abréviation..."));
    }
};

TAVREL_TEST_MAIN(TestAbbreviationsFeature)
#include "tst_abbreviationsfeature.moc"
