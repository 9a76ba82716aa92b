/*
 * Tests SearchFeature installed in a bare window: its commands, its search, replace and go-to-line
 * dialogs, the text transforms of the Sélection menus, and file insertion and conversion. init
 * builds a CommandTable with three registered menus, a DocumentManager, EditingActions, an
 * EditorContextMenu and a ScriptedPrompter, and passes them to install through a FeatureContext.
 * Tests trigger actions looked up by name, fill dialog widgets found by object name, then click
 * buttons or send keys. They check the editor's selection, text and undo steps, the dialog
 * histories and the messages the prompter recorded. File dialogs are answered in advance with
 * test::answerFileDialog.
 */
#include "dialogdriver.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/commandtable.h"
#include "core/feature.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "editing/editingactions.h"
#include "editing/editorcontextmenu.h"
#include "search/searchdialogs.h"
#include "search/searchfeature.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <sys/stat.h>

using namespace tavrel;

namespace {

using Sci = QsciScintillaBase;

// The exact messages the prompter records: one after a failed search from the dialog, another
// after a failed Suivant1, and one for an empty search text. The tests compare them literally, so
// the two not-found wordings must differ as the feature writes them.
const QString kNotFoundDialog = QStringLiteral("La zone de texte a été entièrement parcourue");
const QString kNotFoundAgain = QStringLiteral("La zone de texte a été entierement parcouru");
const QString kEmpty = QStringLiteral("Veuillez entrer le texte a chercher");

} // namespace

class TestSearchFeature : public QObject
{
    Q_OBJECT

    QWidget *m_window = nullptr;
    CommandTable *m_commands = nullptr;
    DocumentManager *m_documents = nullptr;
    EditingActions *m_editing = nullptr;
    test::ScriptedPrompter *m_prompter = nullptr;
    Services m_services;
    SearchFeature *m_feature = nullptr;

    Editor *editor() { return m_documents->currentEditor(); }

    // Creates a new document with this text; the tests then use editor(), which returns the
    // current one, so the new document must become current.
    Editor *document(const QString &text)
    {
        m_documents->create(QStringLiteral("Sans Titre.htm"), text);
        return editor();
    }

    void select(long anchor, long caret)
    {
        editor()->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caret);
    }
    long selectionStart() { return editor()->SendScintilla(Sci::SCI_GETSELECTIONSTART); }
    long caret() { return editor()->SendScintilla(Sci::SCI_GETCURRENTPOS); }

    // A missing child is logged by name and returned as null, so a renamed widget shows up in the
    // output before the test uses the pointer.
    template <class T> T *child(QWidget *parent, const char *name)
    {
        auto *found = parent->findChild<T *>(QLatin1String(name));
        if (!found)
            qWarning("absent : %s", name);
        return found;
    }
    QComboBox *searchBox(SearchDialog *d) { return child<QComboBox>(d, "recherche"); }
    // Looks up a command by its object name in the table.
    QAction *action(const char *name) { return m_commands->find(QLatin1String(name)); }

    // Opens the search dialog through its command and searches for text.
    void searchFor(const QString &text)
    {
        // Opening through the command shows the dialog with its current options kept; SpeedButton1
        // is the Ok button. A failed QVERIFY here only leaves this helper.
        action("Chercher1")->trigger();
        SearchDialog *d = m_feature->searchDialog();
        QVERIFY(d->isVisible());
        searchBox(d)->setEditText(text);
        child<QPushButton>(d, "SpeedButton1")->click();
    }

private slots:
    void init()
    {
        m_window = new QWidget;
        m_commands = new CommandTable(m_window);
        // Menus are registered by object name because commands are placed into them by that name:
        // menuItems looks in Recherche1 and transformMenus in Edition1.
        for (const char *name : {"Recherche1", "Edition1", "Fichier1"}) {
            auto *menu = new QMenu(m_window);
            menu->setObjectName(QLatin1String(name));
            m_commands->registerMenu(menu);
        }
        m_documents = new DocumentManager(m_window);
        // The actions and the context menu get a function rather than an editor, so they follow
        // whichever document is current.
        const auto current = [this]() -> QsciScintilla * { return m_documents->currentEditor(); };
        m_editing = new EditingActions(current, m_window);
        new EditorContextMenu(current, m_editing, m_window);
        m_prompter = new test::ScriptedPrompter;
        FeatureContext context;
        context.documents = m_documents;
        context.commands = m_commands;
        context.prompter = m_prompter;
        context.window = m_window;
        context.services = &m_services;
        m_feature = new SearchFeature(m_window);
        m_feature->install(context);
        // Drops file-dialog answers left over from a previous test.
        test::clearAnswers();
    }
    void cleanup()
    {
        // Deleting the window also deletes the QObject children created with it; the prompter has
        // no parent and is deleted separately.
        delete m_window;
        delete m_prompter;
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("shortcut");
        // Each search command with its caption, its & accelerator and its shortcut.
        QTest::newRow("Chercher1") << "Chercher1" << "&Chercher..." << QKeySequence("Ctrl+F");
        QTest::newRow("Remplacer1") << "Remplacer1" << "&Remplacer..." << QKeySequence("Ctrl+R");
        QTest::newRow("Suivant1") << "Suivant1" << "Chercher &suivant" << QKeySequence("F3");
        QTest::newRow("Ligne1") << "Ligne1" << "&Aller à la ligne..." << QKeySequence("Ctrl+G");
    }
    void menuItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, shortcut);
        QAction *a = m_commands->find(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut(), shortcut);
        // Every command must sit in the Recherche1 menu.
        QVERIFY(m_commands->menu("Recherche1")->actions().contains(a));
    }

    void searchDialogControls()
    {
        SearchDialog *d = m_feature->searchDialog();
        QCOMPARE(d->objectName(), QStringLiteral("Form21"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Recherche"));
        const std::pair<const char *, const char *> boxes[] = {
            {"casse", "Différence MAJ/min"}, {"mote", "Mots entiers"}, {"expre", "Expressions régulières"}};
        // The three check boxes start unchecked.
        for (auto [name, caption] : boxes) {
            QCOMPARE(child<QCheckBox>(d, name)->text(), QString::fromUtf8(caption));
            QVERIFY(!child<QCheckBox>(d, name)->isChecked());
        }
        // Defaults: forward, global, and entire scope.
        const std::tuple<const char *, const char *, bool> radios[] = {
            {"avant", "En avant", true},      {"arriere", "En arrière", false},
            {"globale", "Globale", true},     {"txtsel", "Texte sélectionné", false},
            {"curseur", "Depuis le curseur", false}, {"porte", "Toute la portée", true}};
        for (auto [name, caption, checked] : radios) {
            QCOMPARE(child<QRadioButton>(d, name)->text(), QString::fromUtf8(caption));
            QCOMPARE(child<QRadioButton>(d, name)->isChecked(), checked);
        }
        QCOMPARE(child<QPushButton>(d, "SpeedButton1")->text(), QStringLiteral("&Ok"));
        QCOMPARE(child<QPushButton>(d, "SpeedButton2")->text(), QStringLiteral("&Annuler"));
        SearchDialog *r = m_feature->replaceDialog();
        QCOMPARE(r->objectName(), QStringLiteral("Form23"));
        QCOMPARE(r->windowTitle(), QStringLiteral("Remplacer"));
        QVERIFY(child<QComboBox>(r, "remplacer"));
        QCOMPARE(child<QPushButton>(r, "SpeedButton3")->text(), QStringLiteral("&Tout remplacer"));
        // The replace dialog also starts at entire scope.
        QVERIFY(child<QRadioButton>(r, "porte")->isChecked());
        GoToLineDialog *g = m_feature->goToLineDialog();
        QCOMPARE(g->objectName(), QStringLiteral("Form19"));
        QCOMPARE(g->windowTitle(), QStringLiteral("Aller à la ligne"));
        QCOMPARE(child<QPushButton>(g, "SpeedButton1")->text(), QStringLiteral("Ok"));
        QCOMPARE(child<QPushButton>(g, "SpeedButton2")->text(), QStringLiteral("Annuler"));
        // The line field cannot go below 1.
        QCOMPARE(child<QSpinBox>(g, "ln")->minimum(), 1);
    }

    // "Toute la portée" finds the first match wherever the caret is; F3 then
    // walks to the second and the third.
    void entireScopeThenSearchAgain()
    {
        document("abc abc abc");
        // The caret sits inside the last "abc", yet entire scope selects the first one.
        select(9, 9);
        searchFor("abc");
        QVERIFY(!m_feature->searchDialog()->isVisible());
        QCOMPARE(selectionStart(), 0L);
        QCOMPARE(caret(), 3L);
        // Suivant1 goes on from the current match: 4, then 8.
        action("Suivant1")->trigger();
        QCOMPARE(selectionStart(), 4L);
        action("Suivant1")->trigger();
        QCOMPARE(selectionStart(), 8L);
        QVERIFY(m_prompter->messages.isEmpty());
        action("Suivant1")->trigger();
        // The fourth search finds nothing and uses the F3 wording, not the dialog one.
        QCOMPARE(m_prompter->messages, QStringList{kNotFoundAgain});
    }

    void fromCursorFindsTheNext()
    {
        document("abc abc abc");
        select(2, 2);
        action("Chercher1")->trigger();
        // Switching the origin to the caret skips the "abc" that contains position 2.
        child<QRadioButton>(m_feature->searchDialog(), "curseur")->setChecked(true);
        searchBox(m_feature->searchDialog())->setEditText("abc");
        child<QPushButton>(m_feature->searchDialog(), "SpeedButton1")->click();
        QCOMPARE(selectionStart(), 4L);
        QCOMPARE(caret(), 7L);
    }

    void notFoundMessage()
    {
        document("abc");
        searchFor("xyz");
        // A failed dialog search gives exactly one message and no edit.
        QCOMPARE(m_prompter->messages, QStringList{kNotFoundDialog});
        QCOMPARE(editor()->text(), QStringLiteral("abc"));
    }

    void emptyTextIsRefused()
    {
        document("abc");
        searchFor("");
        QCOMPARE(m_prompter->messages, QStringList{kEmpty});
        // An empty text is refused with a message and the dialog stays open; it is closed by hand.
        QVERIFY(m_feature->searchDialog()->isVisible());
        m_feature->searchDialog()->reject();
    }

    void fieldTakesTheSelection()
    {
        document("xx abc yy");
        select(3, 6);
        action("Chercher1")->trigger();
        SearchDialog *d = m_feature->searchDialog();
        // The selected text fills the search field when the dialog opens.
        QCOMPARE(searchBox(d)->currentText(), QStringLiteral("abc"));
        child<QPushButton>(d, "SpeedButton1")->click();
        QCOMPARE(d->searchHistory(), QStringList{"abc"});
        // Nothing selected: empty field, the history still there.
        select(0, 0);
        action("Chercher1")->trigger();
        // With no selection the field is empty, but the history keeps "abc".
        QCOMPARE(searchBox(d)->currentText(), QString());
        QCOMPARE(d->searchHistory(), QStringList{"abc"});
        d->reject();
        // The replace dialog does the same.
        select(7, 9);
        action("Remplacer1")->trigger();
        // The replace dialog takes the selection "yy" (7 to 9) the same way.
        QCOMPARE(searchBox(m_feature->replaceDialog())->currentText(), QStringLiteral("yy"));
        m_feature->replaceDialog()->reject();
    }

    void historyOrder()
    {
        document("abc xyz");
        searchFor("abc");
        // Searching the same text twice keeps a single history entry.
        searchFor("abc");
        QCOMPARE(m_feature->searchDialog()->searchHistory(), QStringList{"abc"});
        searchFor("xyz");
        QCOMPARE(m_feature->searchDialog()->searchHistory(), (QStringList{"xyz", "abc"}));
        searchFor("abc");
        // A text already in the history is not moved back to the top.
        QCOMPARE(m_feature->searchDialog()->searchHistory(), (QStringList{"xyz", "abc"}));
    }

    void searchAgainIgnoresTheOptions()
    {
        document("ABC x ABC");
        action("Chercher1")->trigger();
        SearchDialog *d = m_feature->searchDialog();
        child<QCheckBox>(d, "casse")->setChecked(true);
        child<QRadioButton>(d, "arriere")->setChecked(true);
        searchBox(d)->setEditText("abc");
        child<QPushButton>(d, "SpeedButton1")->click();
        // With case on and searching backwards, "abc" does not match "ABC", so the dialog reports
        // not found.
        QCOMPARE(m_prompter->messages, QStringList{kNotFoundDialog});
        m_prompter->messages.clear();
        select(0, 0);
        // Suivant1 then finds "ABC" at 0 and at 6: it searches forward and without case, whatever
        // the dialog options.
        action("Suivant1")->trigger();
        QVERIFY(m_prompter->messages.isEmpty());
        QCOMPARE(selectionStart(), 0L);
        QCOMPARE(caret(), 3L);
        action("Suivant1")->trigger();
        QCOMPARE(selectionStart(), 6L);
    }

    void searchAgainWithoutTextShowsTheDialog()
    {
        document("abc");
        // With no previous search text, Suivant1 opens the dialog instead of giving a message.
        action("Suivant1")->trigger();
        QVERIFY(m_feature->searchDialog()->isVisible());
        QVERIFY(m_prompter->messages.isEmpty());
        m_feature->searchDialog()->reject();
    }

    void selectedOnlyWithoutSelection()
    {
        document("abc abc");
        select(5, 5);
        action("Chercher1")->trigger();
        SearchDialog *d = m_feature->searchDialog();
        child<QRadioButton>(d, "txtsel")->setChecked(true);
        searchBox(d)->setEditText("abc");
        child<QPushButton>(d, "SpeedButton1")->click();
        // Selected text only, with no selection, searches everything: the match at 0 is found even
        // though the caret is at 5.
        QVERIFY(m_prompter->messages.isEmpty());
        QCOMPARE(selectionStart(), 0L);
    }

    void enterSearchesAndEscapeCloses()
    {
        document("x abc");
        action("Chercher1")->trigger();
        SearchDialog *d = m_feature->searchDialog();
        searchBox(d)->setEditText("abc");
        // Return in the field's line edit acts as Ok: it searches and closes.
        QTest::keyClick(searchBox(d)->lineEdit(), Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QCOMPARE(selectionStart(), 2L);
        select(0, 0);
        action("Chercher1")->trigger();
        searchBox(d)->setEditText("abc");
        // Escape closes without searching; the caret stays at 0.
        QTest::keyClick(searchBox(d)->lineEdit(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        QCOMPARE(caret(), 0L);
        action("Remplacer1")->trigger();
        // Escape closes the replace dialog too, with no edit.
        QTest::keyClick(searchBox(m_feature->replaceDialog())->lineEdit(), Qt::Key_Escape);
        QVERIFY(!m_feature->replaceDialog()->isVisible());
        QCOMPARE(editor()->text(), QStringLiteral("x abc"));
    }

    void replaceFirst()
    {
        document("abc abc abc");
        select(5, 5);
        action("Remplacer1")->trigger();
        SearchDialog *d = m_feature->replaceDialog();
        searchBox(d)->setEditText("abc");
        child<QComboBox>(d, "remplacer")->setEditText("X");
        // Return in the replacement field makes a single replacement; entire scope is the default,
        // so the first "abc" goes despite the caret at 5.
        QTest::keyClick(child<QComboBox>(d, "remplacer")->lineEdit(), Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QCOMPARE(editor()->text(), QStringLiteral("X abc abc"));
        QCOMPARE(d->searchHistory(), QStringList{"abc"});
        QCOMPARE(d->replaceHistory(), QStringList{"X"});
        QVERIFY(m_prompter->messages.isEmpty());
        // No match, or an empty text: nothing said, nothing changed.
        action("Remplacer1")->trigger();
        searchBox(d)->setEditText("zzz");
        // A failed replacement shows no message, unlike a failed search.
        child<QPushButton>(d, "SpeedButton1")->click();
        action("Remplacer1")->trigger();
        searchBox(d)->setEditText("");
        // An empty text here shows no message either, not even the empty-text one.
        child<QPushButton>(d, "SpeedButton1")->click();
        QVERIFY(m_prompter->messages.isEmpty());
        QCOMPARE(editor()->text(), QStringLiteral("X abc abc"));
        // "zzz" entered the history but the empty text did not.
        QCOMPARE(d->searchHistory(), (QStringList{"zzz", "abc"}));
    }

    // Typed through the keyboard, a text is searched and put in as typed,
    // even when the history holds it in other case.
    void typedTextIsNotSwappedForHistory()
    {
        document("ALPHA alpha");
        // Waits for the dialog to be active and checks focus starts in the search field. It types
        // with real key events, tabs to the replacement, and uses Ctrl+A so the typed text
        // replaces the old one. A null replacement marks a search-only call.
        const auto typeAndEnter = [this](SearchDialog *d, const QString &find, const QString &replacement) {
            QVERIFY(QTest::qWaitForWindowActive(d));
            QCOMPARE(QApplication::focusWidget(), searchBox(d));
            QTest::keyClicks(QApplication::focusWidget(), find);
            if (!replacement.isNull()) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), child<QComboBox>(d, "remplacer"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(QApplication::focusWidget(), replacement);
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(!d->isVisible());
        };

        action("Chercher1")->trigger();
        SearchDialog *search = m_feature->searchDialog();
        child<QCheckBox>(search, "casse")->setChecked(true);
        typeAndEnter(search, "ALPHA", QString());
        QCOMPARE(selectionStart(), 0L);
        select(0, 0);
        action("Chercher1")->trigger();
        // "ALPHA" is already in the history, yet with case on the typed "alpha" finds position 6,
        // so the field was not completed from the history.
        typeAndEnter(search, "alpha", QString());
        QCOMPARE(selectionStart(), 6L);
        // Both spellings are kept, the newest first.
        QCOMPARE(search->searchHistory(), (QStringList{"alpha", "ALPHA"}));

        select(0, 0);
        action("Remplacer1")->trigger();
        SearchDialog *replace = m_feature->replaceDialog();
        child<QCheckBox>(replace, "casse")->setChecked(true);
        typeAndEnter(replace, "ALPHA", "BETA");
        QCOMPARE(editor()->text(), QStringLiteral("BETA alpha"));
        select(0, 0);
        action("Remplacer1")->trigger();
        typeAndEnter(replace, "alpha", "beta");
        QCOMPARE(editor()->text(), QStringLiteral("BETA beta"));
        QCOMPARE(replace->searchHistory(), (QStringList{"alpha", "ALPHA"}));
        // The replace history keeps both spellings too.
        QCOMPARE(replace->replaceHistory(), (QStringList{"beta", "BETA"}));
    }

    void replaceAllFromTheMiddle()
    {
        document("abc abc abc");
        select(5, 5);
        action("Remplacer1")->trigger();
        SearchDialog *d = m_feature->replaceDialog();
        searchBox(d)->setEditText("abc");
        child<QComboBox>(d, "remplacer")->setEditText("de");
        // SpeedButton3 is Tout remplacer: all three matches go despite the caret at 5, as the
        // scope is entire by default.
        child<QPushButton>(d, "SpeedButton3")->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(editor()->text(), QStringLiteral("de de de"));
        QVERIFY(m_prompter->messages.isEmpty());
        // One undo brings back the text replaced everywhere.
        editor()->undo();
        QCOMPARE(editor()->text(), QStringLiteral("abc abc abc"));
    }

    void regularExpressions()
    {
        document("jean@site anne@lieu");
        action("Remplacer1")->trigger();
        SearchDialog *d = m_feature->replaceDialog();
        child<QCheckBox>(d, "expre")->setChecked(true);
        searchBox(d)->setEditText("(\\w+)@(\\w+)");
        // \2/\1 swaps the two captured groups.
        child<QComboBox>(d, "remplacer")->setEditText("\\2/\\1");
        child<QPushButton>(d, "SpeedButton3")->click();
        QCOMPARE(editor()->text(), QStringLiteral("site/jean lieu/anne"));
        // An invalid expression is reported, the text untouched.
        action("Remplacer1")->trigger();
        searchBox(d)->setEditText("(site");
        // The expression box is not set again: it stays checked from the previous use, so "(site"
        // is read as an invalid expression.
        child<QPushButton>(d, "SpeedButton3")->click();
        QCOMPARE(m_prompter->messages, QStringList{"L'expression régulière n'est pas valide."});
        QCOMPARE(editor()->text(), QStringLiteral("site/jean lieu/anne"));
        m_prompter->messages.clear();
        action("Chercher1")->trigger();
        // The search dialog has its own options and needs the box checked as well.
        child<QCheckBox>(m_feature->searchDialog(), "expre")->setChecked(true);
        searchBox(m_feature->searchDialog())->setEditText("[");
        child<QPushButton>(m_feature->searchDialog(), "SpeedButton1")->click();
        QCOMPARE(m_prompter->messages, QStringList{"L'expression régulière n'est pas valide."});
    }

    void goToLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("byEnter");
        // Typing 9 on five lines goes to 5 and 0 goes to 1; byEnter chooses Return or the Ok
        // button.
        QTest::newRow("9") << "9" << 5 << true;
        QTest::newRow("0") << "0" << 1 << true;
        QTest::newRow("3") << "3" << 3 << true;
        QTest::newRow("9, Ok") << "9" << 5 << false;
        QTest::newRow("0, Ok") << "0" << 1 << false;
    }
    void goToLine()
    {
        QFETCH(QString, typed);
        QFETCH(int, line);
        QFETCH(bool, byEnter);
        document("un\ndeux\ntrois\nquatre\ncinq");
        editor()->setCursorPosition(1, 2);
        action("Ligne1")->trigger();
        GoToLineDialog *g = m_feature->goToLineDialog();
        QVERIFY(g->isVisible());
        auto *ln = child<QSpinBox>(g, "ln");
        QCOMPARE(ln->maximum(), 5);
        QCOMPARE(ln->value(), 1);
        // Selecting the field first makes the typed digits replace its value.
        ln->selectAll();
        QTest::keyClicks(ln, typed);
        // The field keeps what was typed, even 9 above the maximum or 0 below the minimum; the
        // value is brought into range only when accepted.
        QCOMPARE(ln->text(), typed);
        if (byEnter)
            QTest::keyClick(ln, Qt::Key_Return);
        else
            child<QPushButton>(g, "SpeedButton1")->click();
        QVERIFY(!g->isVisible());
        int l = -1, c = -1;
        editor()->getCursorPosition(&l, &c);
        QCOMPARE(l + 1, line);
        // The column is kept at 2 on the new line.
        QCOMPARE(c, 2);
    }

    void goToLineCancelled()
    {
        document("un\ndeux\ntrois");
        editor()->setCursorPosition(1, 1);
        for (const char *how : {"Annuler", "Escape"}) {
            action("Ligne1")->trigger();
            GoToLineDialog *g = m_feature->goToLineDialog();
            auto *ln = child<QSpinBox>(g, "ln");
            ln->setValue(3);
            if (QByteArray(how) == "Escape")
                QTest::keyClick(ln, Qt::Key_Escape);
            else
                child<QPushButton>(g, "SpeedButton2")->click();
            QVERIFY(!g->isVisible());
            int l = -1, c = -1;
            editor()->getCursorPosition(&l, &c);
            QCOMPARE(l, 1);
            QCOMPARE(c, 1);
        }
    }

    // --- transforms ---------------------------------------------------------

    void transformMenus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("twin");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("submenu");
        // Each transform has a twin command with the same caption in the context menu. An empty
        // submenu means the command sits directly in the Sélection menu.
        QTest::newRow("Majuscule1") << "Majuscule1" << "Convertirenmajuscule1" << "Convertir en majuscule" << "";
        QTest::newRow("Minuscule1") << "Minuscule1" << "Convertirenminuscule1" << "Convertir en minuscule" << "";
        QTest::newRow("Trie1") << "Trie1" << "Trie3" << "Triée" << "Convertir en liste";
        QTest::newRow("Nontrie1") << "Nontrie1" << "Nontrie3" << "Non triée" << "Convertir en liste";
        QTest::newRow("Trie2") << "Trie2" << "Trie4" << "Triée" << "Convertir en liste numerotée";
        QTest::newRow("Nontrie2") << "Nontrie2" << "Nontrie4" << "Non triée" << "Convertir en liste numerotée";
        QTest::newRow("Trie5") << "Trie5" << "Trie6" << "Trié" << "Convertir en tableau";
        QTest::newRow("Nontrie5") << "Nontrie5" << "Nontrie6" << "Non trié" << "Convertir en tableau";
        QTest::newRow("devant1") << "devant1" << "devant2" << "\\ devant \"" << "Ajouter";
        QTest::newRow("devant3") << "devant3" << "devant4" << "\\ devant '" << "Ajouter";
        QTest::newRow("devant5") << "devant5" << "devant6" << "\\ devant \\" << "Ajouter";
        QTest::newRow("devant7") << "devant7" << "devant8" << "\\ devant $" << "Ajouter";
        QTest::newRow("Ajouterdessautsdeligne1") << "Ajouterdessautsdeligne1" << "Ajouterdessautsdeligne2"
                                                 << "Ajouter des sauts de ligne" << "";
    }
    void transformMenus()
    {
        QFETCH(QString, name);
        QFETCH(QString, twin);
        QFETCH(QString, caption);
        QFETCH(QString, submenu);
        // Object names are used as they stand: Slection1 in the Edition1 menu, Slection2 in the
        // PopupMenu1 context menu.
        auto *main = m_commands->menu("Edition1")->findChild<QMenu *>("Slection1");
        auto *popup = m_window->findChild<EditorContextMenu *>("PopupMenu1")->findChild<QMenu *>("Slection2");
        QVERIFY(main && popup);
        QCOMPARE(main->title(), QStringLiteral("Sélection"));
        QCOMPARE(popup->title(), QStringLiteral("Sélection"));
        // Checks the main command in the main menu and its twin in the context menu.
        for (auto [menu, actionName] : {std::pair{main, name}, std::pair{popup, twin}}) {
            QAction *a = m_commands->find(actionName);
            QVERIFY(a);
            QCOMPARE(a->text(), caption);
            QMenu *holder = menu;
            if (!submenu.isEmpty()) {
                holder = nullptr;
                // findChildren searches all descendants, so nested submenus are found by title.
                for (QMenu *m : menu->findChildren<QMenu *>())
                    if (m->title() == submenu)
                        holder = m;
                QVERIFY(holder);
            }
            QVERIFY2(holder->actions().contains(a), qPrintable(actionName));
        }
    }

    void caseShortcuts()
    {
        QCOMPARE(action("Majuscule1")->shortcut(), QKeySequence("Ctrl+M"));
        QCOMPARE(action("Minuscule1")->shortcut(), QKeySequence("Ctrl+Alt+M"));
    }

    void listTakesTwoUndoSteps()
    {
        document("x\npear\nApple\nbanana\ny");
        // The selection covers the three middle lines, from "pear" through the line break after
        // "banana".
        select(2, 20);
        action("Trie1")->trigger();
        QCOMPARE(editor()->text(),
                 QStringLiteral("x\n<ul>\n\t<li>Apple</li>\n\t<li>banana</li>\n\t<li>pear</li>\n</ul>\ny"));
        // The first undo removes the inserted list and the second restores the lines, so the
        // command takes two undo steps.
        editor()->undo();
        QCOMPARE(editor()->text(), QStringLiteral("x\ny"));
        editor()->undo();
        QCOMPARE(editor()->text(), QStringLiteral("x\npear\nApple\nbanana\ny"));
    }

    void twinRunsTheSameCommand()
    {
        document("say \"hi\"");
        select(0, 8);
        // devant2, the context-menu twin of devant1, puts a backslash before each double quote in
        // the selection.
        action("devant2")->trigger();
        QCOMPARE(editor()->text(), QStringLiteral("say \\\"hi\\\""));
        editor()->undo();
        QCOMPARE(editor()->text(), QStringLiteral("say \"hi\""));
        select(0, 3);
        // The context-menu twin of Majuscule1 upper-cases the selection the same way.
        action("Convertirenmajuscule1")->trigger();
        QCOMPARE(editor()->text(), QStringLiteral("SAY \"hi\""));
    }

    void caseOfAccents()
    {
        document("déjà vu");
        editor()->selectAll();
        // Accented letters change case in both directions.
        action("Majuscule1")->trigger();
        QCOMPARE(editor()->text(), QStringLiteral("DÉJÀ VU"));
        editor()->selectAll();
        action("Minuscule1")->trigger();
        QCOMPARE(editor()->text(), QStringLiteral("déjà vu"));
    }

    void nothingOutsideTheLimits()
    {
        document("ab");
        // With an empty selection none of these commands changes the text or adds an undo step.
        select(1, 1);
        for (const char *name : {"Trie1", "Nontrie5", "devant5", "Ajouterdessautsdeligne1", "Majuscule1"})
            action(name)->trigger();
        QCOMPARE(editor()->text(), QStringLiteral("ab"));
        QVERIFY(!editor()->isUndoAvailable());
        const QString big(300000, u'a');
        document(big);
        editor()->selectAll();
        action("Ajouterdessautsdeligne1")->trigger();
        action("devant7")->trigger();
        QCOMPARE(editor()->text(), big);
        // The case commands have no limit.
        action("Majuscule1")->trigger();
        QCOMPARE(editor()->text(), QString(300000, u'A'));
    }

    void insertFile()
    {
        const QString path = test::sandboxRoot() + "/inserer.txt";
        // The file has a CR LF line break.
        QVERIFY(test::writeFile(path, "un\r\ndeux"));
        document("ab");
        select(0, 1);
        test::answerFileDialog(path);
        action("Insererunfichier1")->trigger();
        // The text goes in at the caret (1), the selected "a" is kept, and CR LF becomes LF.
        QCOMPARE(editor()->text(), QStringLiteral("aun\ndeuxb"));
        QVERIFY(m_prompter->messages.isEmpty());
        // Cancelled: nothing.
        test::answerFileDialog(QString());
        // A cancelled file dialog inserts nothing.
        action("Insererunfichier1")->trigger();
        QCOMPARE(editor()->text(), QStringLiteral("aun\ndeuxb"));
    }

    void unreadableFileIsReported()
    {
        // A named pipe exists but is no file to read.
        const QString fifo = test::sandboxRoot() + "/tube.txt";
        // The pipe may remain from an earlier run in the sandbox, so a failed mkfifo is accepted
        // when the path exists.
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 || QFileInfo::exists(fifo));
        document("ab");
        test::answerFileDialog(fifo);
        action("Insererunfichier1")->trigger();
        QCOMPARE(m_prompter->messages.size(), 1);
        // The message names the file that could not be read.
        QVERIFY(m_prompter->messages.first().contains("tube.txt"));
        QCOMPARE(editor()->text(), QStringLiteral("ab"));
        const int documents = m_documents->numbers().size();
        test::answerFileDialog(fifo);
        action("Convertirunfichiertexte1")->trigger();
        QCOMPARE(m_prompter->messages.size(), 2);
        // A failed conversion reports a second message and opens no document.
        QCOMPARE(m_documents->numbers().size(), documents);
    }

    void convertTextFile()
    {
        const QString path = test::sandboxRoot() + "/texte.txt";
        QVERIFY(test::writeFile(path, "one\r\ntwo\r\n"));
        document("x");
        const int before = m_documents->numbers().size();
        test::answerFileDialog(path);
        action("Convertirunfichiertexte1")->trigger();
        // Conversion opens one new document, which becomes current under the name Sans Titre.htm.
        QCOMPARE(m_documents->numbers().size(), before + 1);
        QCOMPARE(m_documents->currentPath(), QStringLiteral("Sans Titre.htm"));
        // The lines are wrapped in an HTML page, each one followed by <br>.
        QCOMPARE(editor()->text(), QStringLiteral("<html>\n<head>\n      <title></title>\n</head>\n\n<body>\n\n"
                                                  "one<br>\ntwo<br>\n\n</body>\n\n</html>\n"));
        // The conversion's file dialog, found by object name, offers only .txt files.
        auto *dialog = m_window->findChild<QFileDialog *>("ouvrirTexte");
        QVERIFY(dialog);
        QCOMPARE(dialog->nameFilters(), QStringList{"Fichier texte (*.txt)"});
    }
};

TAVREL_TEST_MAIN(TestSearchFeature)
#include "tst_searchfeature.moc"
