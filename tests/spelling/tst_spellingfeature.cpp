// Spell checking in real editors: the words underlined in pages and text
// files, the suggestions of the pop-up menu, the personal dictionary and
// "Ignorer", the switch in "&Affichage", the "Orthographe" dialog, large
// pages checked by slices, and a machine without dictionaries.
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/commandtable.h"
#include "core/feature.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "editing/editingfeature.h"
#include "editing/editorcontextmenu.h"
#include "spelling/spellchecker.h"
#include "spelling/spellingfeature.h"
#include "spelling/spellrunner.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>

using namespace tavrel;
using spelling::SpellRunner;

// Builds a fresh window, command table, three menus, document manager, prompter, services, editing
// feature and spelling feature for each test function, then drives real editors and checks their
// spelling underlines, pop-up entries, dialog and settings.
class TestSpellingFeature : public QObject
{
    Q_OBJECT
    QWidget *m_window = nullptr;
    CommandTable *m_commands = nullptr;
    // The document manager, prompter and services have no parent, so cleanup() deletes each of
    // them; the other objects go with m_window.
    DocumentManager *m_documents = nullptr;
    test::ScriptedPrompter *m_prompter = nullptr;
    Services *m_services = nullptr;
    // Given to SpellingFeature: a checker with no dictionaries for missingDictionary, null for
    // every other test.
    spelling::SpellChecker *m_empty = nullptr;
    EditorContextMenu *m_popup = nullptr;

    Editor *editor() const { return m_documents->currentEditor(); }
    // May be null until the editor is set up, which is why open() and largePage() retry until it
    // exists.
    SpellRunner *runner() const { return SpellRunner::of(editor()); }

    // The editor is sized and shown so it has a visible range. Waiting until the runner exists and
    // has nothing pending makes the underlines final before a test reads them.
    void open(const QString &name, const QString &text)
    {
        QVERIFY(m_documents->create(name, text));
        editor()->resize(700, 400);
        editor()->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor()));
        QTRY_VERIFY(runner() && !runner()->pending());
    }

    // Scintilla positions are bytes, so the text is fetched as bytes, a trailing NUL is chopped,
    // and the rest is decoded as UTF-8.
    QString textOf(long from, long to) const
    {
        QByteArray bytes = editor()->bytes(int(from), int(to));
        if (bytes.endsWith('\0'))
            bytes.chop(1);
        return QString::fromUtf8(bytes);
    }

    // The text under each run of the spelling indicator, in order.
    QStringList underlined() const
    {
        // SCI_INDICATOREND gives the end of the run that has the same value as position, and a
        // nonzero value means underlined. For "<p>Bonjor le monde</p>" the runs are 0–3 clear, 3–9
        // set and 9 to the end clear, giving {"Bonjor"}.
        QStringList out;
        const long length = editor()->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        long position = 0;
        while (position < length) {
            const long value = editor()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, SpellRunner::indicator,
                                                       position);
            const long end = editor()->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, SpellRunner::indicator,
                                                     position);
            // Stops when a run does not advance, so the loop cannot spin at the end of the
            // document.
            if (end <= position)
                break;
            if (value)
                out << textOf(position, end);
            position = end;
        }
        return out;
    }

    // Right click on the byte position.
    void rightClick(long position)
    {
        // The +1 and +3 offsets put the point inside the character's cell, not on its left or top
        // edge.
        const int x = int(editor()->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position)) + 1;
        const int y = int(editor()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, position)) + 3;
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, y), editor()->viewport()->mapToGlobal(QPoint(x, y)));
        // Sent to the viewport, where the editor receives its mouse events.
        QApplication::sendEvent(editor()->viewport(), &event);
        QTRY_VERIFY(m_popup->isVisible());
    }

    // The spelling entries come before the editing entries, which start at "Annuler1". Only the
    // spelling part and its trailing separator are listed, with separators shown as "-".
    QStringList popupNames() const
    {
        QStringList names;
        for (QAction *a : m_popup->actions()) {
            if (a->objectName() == QLatin1String("Annuler1"))
                break;
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        }
        return names;
    }

    QAction *popupItem(const QString &name) const
    {
        for (QAction *a : m_popup->actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }

    QString personalFile() const
    {
        // The same path that personalDictionaryPath() must return in the checker tests.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Tavrel/dictionnaire.txt";
    }

private slots:
    void init()
    {
        // Spell checking on, no chosen language and comments left out: the state every test starts
        // from unless it writes its own.
        Settings::writeFlag(setting::spelling, true);
        Settings::write(setting::spellingLanguage, QString());
        Settings::writeFlag(setting::spellingComments, false);
        m_window = new QWidget;
        m_commands = new CommandTable(m_window);
        // Features place their actions by menu object name, so these three are registered before
        // either feature is installed.
        for (const char *name : {"Affichage1", "Outils", "Edition1"}) {
            auto *menu = new QMenu(m_window);
            menu->setObjectName(QLatin1String(name));
            m_commands->registerMenu(menu);
        }
        m_documents = new DocumentManager;
        m_prompter = new test::ScriptedPrompter;
        m_services = new Services;
        FeatureContext context{m_documents, m_commands, new QTabWidget(m_window), m_prompter, m_window, m_services};
        auto *editing = new EditingFeature(m_window);
        editing->install(context);
        // The editing feature owns the pop-up that the spelling feature fills and that the tests
        // inspect.
        m_popup = editing->contextMenu();
        // Only missingDictionary gets a checker with no dictionaries, chosen by the name of the
        // running test function.
        const bool none = QByteArray(QTest::currentTestFunction()) == "missingDictionary";
        m_empty = none ? new spelling::SpellChecker({}, QString()) : nullptr;
        auto *feature = new SpellingFeature(m_empty, m_window);
        feature->install(context);
    }

    void cleanup()
    {
        // Hidden first, so no shown menu outlives its test.
        m_popup->hide();
        delete m_window;
        delete m_documents;
        delete m_prompter;
        delete m_services;
        // Deleted after m_window, which takes down the feature that was given this checker.
        delete m_empty;
    }

    void commands()
    {
        QAction *toggle = m_commands->action(QStringLiteral("VerifierOrthographe"));
        QCOMPARE(toggle->text(), QStringLiteral("Vérifier l'orthographe"));
        // Checked because the spelling setting was written on in init().
        QVERIFY(toggle->isCheckable() && toggle->isChecked());
        QVERIFY(m_commands->menu(QStringLiteral("Affichage1"))->actions().contains(toggle));
        QAction *dialog = m_commands->action(QStringLiteral("Orthographe1"));
        QCOMPARE(dialog->text(), QStringLiteral("Orthographe..."));
        QCOMPARE(dialog->shortcut(), QKeySequence(Qt::Key_F7));
        QVERIFY(m_commands->menu(QStringLiteral("Outils"))->actions().contains(dialog));
    }

    void underlines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("language"); // the setting
        QTest::addColumn<bool>("comments");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // The class value "fautte" and the src "imgg.png" are not read, so only text and alt words
        // are underlined.
        QTest::newRow("text and read attributes")
            << "page.html" << "" << false
            << "<html lang=\"fr\"><body class=\"fautte\"><p>Bonjour tuot le monde</p>\n"
               "<img alt=\"Une fotographie\" src=\"imgg.png\" title=\"Le jardin\"></body></html>"
            << QStringList{"tuot", "fotographie"};
        // The underline covers the word's source form, entities included, so "&eacute;tee" is what
        // the indicator spans.
        QTest::newRow("entities decoded")
            << "page.html" << "" << false << "<p>Un &eacute;t&eacute; chaud, un &eacute;tee froid, d&#233;j&#xE0;</p>"
            << QStringList{"&eacute;tee"};
        // "en-US" is resolved to an English dictionary, and "fenêtre" in the next paragraph is
        // French again.
        QTest::newRow("lang switching")
            << "page.html" << "" << false
            << "<html lang=\"fr\"><p>Bonjour <span lang=\"en\">hello wrold</span> maison</p>\n"
               "<p lang=\"en-US\">house wordd</p><p>fenêtre</p></html>"
            << QStringList{"wrold", "wordd"};
        // Nothing is expected to be underlined, not even "house" in the paragraph marked fr.
        QTest::newRow("English page word in French") << "page.html" << "" << false
                                                     << "<html lang=\"en\"><p>the house</p><p lang=\"fr\">la maison et house</p></html>"
                                                     << QStringList{};
        QTest::newRow("apostrophes and hyphens")
            << "page.html" << "" << false
            << "<p>l'été, l’hiver, peut-être, aujourd'hui, c'est-à-dire, qu'il, l'ettte, peut-etre</p>"
            << QStringList{"l'ettte", "peut-etre"};
        // Script, style, PHP, a URL, an address and a token with digits are all skipped; only
        // "corect" remains.
        QTest::newRow("code, addresses and numbers left alone")
            << "page.php" << "" << false
            << "<script>var erreurr = 1;</script><style>.clas{colr:red}</style><?php $mott = 1; ?>\n"
               "<p>Voir http://exemple.fr/pagge et ecrire@domainne.fr, 12kmm, Texte corect</p>"
            << QStringList{"corect"};
        QTest::newRow("comments left alone") << "page.html" << "" << false << "<!-- erreurr --><p>bien</p>"
                                             << QStringList{};
        QTest::newRow("comments when asked") << "page.html" << "" << true << "<!-- erreurr --><p>bien</p>"
                                             << QStringList{"erreurr"};
        // The en_US setting makes English the page default when no lang is given, so "maison" is
        // wrong.
        QTest::newRow("default language from the setting")
            << "page.html" << "en_US" << false << "<p>hello wrold maison</p>" << QStringList{"wrold", "maison"};
        // In a text file "strongg" inside angle brackets is checked, but the URL is still skipped.
        QTest::newRow("text file: the whole text") << "notes.txt" << "" << false
                                                   << "Bonjour tuot le monde <strongg>\nhttp://x.fr/erreurr"
                                                   << QStringList{"tuot", "strongg"};
        QTest::newRow("style sheet: nothing") << "style.css" << "" << false << "body { colr: red } /* erreurr */"
                                              << QStringList{};
    }

    void underlines()
    {
        QFETCH(QString, name);
        QFETCH(QString, language);
        QFETCH(bool, comments);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // Written before open() so the first check already sees them.
        Settings::write(setting::spellingLanguage, language);
        Settings::writeFlag(setting::spellingComments, comments);
        open(name, text);
        QCOMPARE(underlined(), expected);
    }

    void typedWordChecked()
    {
        open(QStringLiteral("page.html"), QStringLiteral("<p>Bonjour</p>"));
        QCOMPARE(underlined(), QStringList());
        editor()->setFocus();
        // Byte 10 is just after "Bonjour" (3 + 7), so the typed text goes before "</p>".
        editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 10UL);
        QTest::keyClicks(editor(), QStringLiteral(" erreurr"));
        QCOMPARE(editor()->text(), QStringLiteral("<p>Bonjour erreurr</p>"));
        // Rechecking after an edit is asynchronous, hence the retrying comparison.
        QTRY_COMPARE(underlined(), QStringList{"erreurr"});
        // Mended, the mark goes.
        QTest::keyClick(editor(), Qt::Key_Backspace);
        // Backspace leaves "erreur", a correct word.
        QTRY_COMPARE(underlined(), QStringList());
    }

    void suggestionsInThePopup()
    {
        open(QStringLiteral("page.html"), QStringLiteral("<p>Bonjor le monde</p>"));
        QCOMPARE(underlined(), QStringList{"Bonjor"});
        // Byte 5 lies inside "Bonjor", which spans bytes 3–9.
        rightClick(5);
        const QStringList names = popupNames();
        QVERIFY2(names.size() >= 4, qPrintable(names.join(u' ')));
        QCOMPARE(names.first(), QStringLiteral("suggestion1"));
        // Suggestions come first, then the add and ignore entries and a separator before the
        // editing entries.
        QCOMPARE(names.mid(names.size() - 3), (QStringList{"AjouterAuDictionnaire", "IgnorerMot", "-"}));
        QCOMPARE(popupItem(QStringLiteral("suggestion1"))->text(), QStringLiteral("Bonjour"));
        QCOMPARE(popupItem(QStringLiteral("AjouterAuDictionnaire"))->text(), QStringLiteral("Ajouter au dictionnaire"));
        QCOMPARE(popupItem(QStringLiteral("IgnorerMot"))->text(), QStringLiteral("Ignorer"));
        // Triggering the first suggestion replaces the misspelled word with it.
        popupItem(QStringLiteral("suggestion1"))->trigger();
        m_popup->hide();
        QCOMPARE(editor()->text(), QStringLiteral("<p>Bonjour le monde</p>"));
        QTRY_COMPARE(underlined(), QStringList());
        // One step to undo.
        editor()->undo();
        QCOMPARE(editor()->text(), QStringLiteral("<p>Bonjor le monde</p>"));
        // The entries were for that showing only; a right word brings none.
        QTRY_VERIFY(!popupItem(QStringLiteral("suggestion1")));
        // Clicks just past "le", away from "Bonjor"; no spelling entries may appear.
        rightClick(12);
        QCOMPARE(popupNames(), QStringList());
    }

    void addedToThePersonalDictionary()
    {
        // "Zorgluber" spans bytes 3–12, so a click at 5 lands on it.
        open(QStringLiteral("page.html"), QStringLiteral("<p>Zorgluber est là</p>"));
        QCOMPARE(underlined(), QStringList{"Zorgluber"});
        rightClick(5);
        popupItem(QStringLiteral("AjouterAuDictionnaire"))->trigger();
        m_popup->hide();
        QTRY_COMPARE(underlined(), QStringList());
        // The word must reach the personal file on disk, and no message may be shown.
        QVERIFY(test::readFile(personalFile()).split('\n').contains("Zorgluber"));
        QVERIFY(m_prompter->messages.isEmpty());
    }

    void ignoredEverywhere()
    {
        open(QStringLiteral("un.html"), QStringLiteral("<p>Blurpix ici</p>"));
        Editor *first = editor();
        // The second page's "Blurpix" spans bytes 10–17, so a click at 12 lands on it.
        open(QStringLiteral("deux.html"), QStringLiteral("<p>encore Blurpix</p>"));
        QCOMPARE(underlined(), QStringList{"Blurpix"});
        rightClick(12);
        popupItem(QStringLiteral("IgnorerMot"))->trigger();
        m_popup->hide();
        QTRY_COMPARE(underlined(), QStringList());
        // The other editor rechecks on its own; once it has finished, its "Blurpix" at byte 4 must
        // be clear too.
        QTRY_VERIFY(!SpellRunner::of(first)->pending());
        QCOMPARE(first->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, SpellRunner::indicator, 4L), 0L);
        // Ignoring is not saved to the personal file.
        QVERIFY(!test::readFile(personalFile()).contains("Blurpix"));
    }

    void switchedOff()
    {
        open(QStringLiteral("page.html"), QStringLiteral("<p>erreurr</p>"));
        QCOMPARE(underlined(), QStringList{"erreurr"});
        QAction *toggle = m_commands->action(QStringLiteral("VerifierOrthographe"));
        toggle->trigger();
        QVERIFY(!toggle->isChecked());
        QCOMPARE(Settings::raw(setting::spelling), QStringLiteral("0"));
        // Underlines go at once when checking is switched off; the comparison does not retry.
        QCOMPARE(underlined(), QStringList());
        QVERIFY(!runner()->enabled());
        toggle->trigger();
        QCOMPARE(Settings::raw(setting::spelling), QStringLiteral("1"));
        // Switching back on brings them back asynchronously.
        QTRY_COMPARE(underlined(), QStringList{"erreurr"});
    }

    // The screen first, the rest by slices; a "<!--" typed at the top turns
    // the whole page into a comment, down to its last line.
    void largePage()
    {
        QString page = QStringLiteral("<html lang=\"fr\"><body>\n<p>Premierr</p>\n");
        // 20000 correct lines keep "Dernierr" far outside the visible range.
        for (int i = 0; i < 20000; ++i)
            page += QStringLiteral("<p title=\"Une ligne\">Une ligne de texte correcte, l'été.</p>\n");
        page += QStringLiteral("<p>Dernierr</p>\n</body></html>\n");
        QVERIFY(m_documents->create(QStringLiteral("grande.html"), page));
        editor()->resize(700, 400);
        editor()->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor()));
        QTRY_VERIFY(runner());
        // Lets the runner finish its setup before checkVisible() is called by hand.
        QCoreApplication::processEvents(); // the check is set up
        runner()->checkVisible();
        // Only the visible lines are checked at first, so the rest is still pending.
        QCOMPARE(underlined(), QStringList{"Premierr"});
        QVERIFY(runner()->pending());
        QTRY_VERIFY_WITH_TIMEOUT(!runner()->pending(), 60000);
        QCOMPARE(underlined(), (QStringList{"Premierr", "Dernierr"}));

        const long body = editor()->positionFromLineIndex(1, 0);
        editor()->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(body), "<!--");
        QTRY_VERIFY_WITH_TIMEOUT(!runner()->pending(), 60000);
        QCOMPARE(underlined(), QStringList());
        // Removing the four bytes must bring both marks back, so the recheck again runs to the
        // last line.
        editor()->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(body), 4L);
        QTRY_VERIFY_WITH_TIMEOUT(!runner()->pending(), 60000);
        QCOMPARE(underlined(), (QStringList{"Premierr", "Dernierr"}));
    }

    void dialogWalk()
    {
        open(QStringLiteral("page.html"),
             QStringLiteral("<p>Premierr mot et deuxiemme mot</p>\n<p>Troisiemme</p>"));
        // "deuxiemme" spans bytes 19–27, so byte 22 is inside it. The dialog starts from the word
        // at the caret, not from "Premierr".
        editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 22UL); // inside "deuxiemme"
        m_commands->action(QStringLiteral("Orthographe1"))->trigger();
        auto *dialog = m_window->findChild<QDialog *>(QStringLiteral("Orthographe"));
        QVERIFY(dialog && dialog->isVisible());
        // Every input and button of the dialog must have an accessible name, and a failure names
        // the widget.
        for (QWidget *w : dialog->findChildren<QWidget *>()) {
            if (qobject_cast<QLineEdit *>(w) || qobject_cast<QListWidget *>(w) || qobject_cast<QComboBox *>(w)
                || qobject_cast<QAbstractButton *>(w))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
        auto *word = dialog->findChild<QLineEdit *>(QStringLiteral("motInconnu"));
        auto *replacement = dialog->findChild<QLineEdit *>(QStringLiteral("remplacerPar"));
        auto *suggestions = dialog->findChild<QListWidget *>(QStringLiteral("suggestions"));
        auto *state = dialog->findChild<QLabel *>(QStringLiteral("etatOrthographe"));
        auto *language = dialog->findChild<QComboBox *>(QStringLiteral("langueOrthographe"));
        // The language list starts on the default dictionary.
        QCOMPARE(language->currentData().toString(), QStringLiteral("fr_FR"));

        QCOMPARE(word->text(), QStringLiteral("deuxiemme"));
        QCOMPARE(editor()->selectedText(), QStringLiteral("deuxiemme"));
        QVERIFY(suggestions->count() > 0);
        // The first suggestion is pre-filled as the replacement, and the test then types its own.
        QCOMPARE(replacement->text(), suggestions->item(0)->text());
        replacement->setText(QStringLiteral("deuxième"));
        dialog->findChild<QPushButton *>(QStringLiteral("remplacer"))->click();
        QCOMPARE(editor()->text(), QStringLiteral("<p>Premierr mot et deuxième mot</p>\n<p>Troisiemme</p>"));

        QCOMPARE(word->text(), QStringLiteral("Troisiemme"));
        // The dialog's ignore skips this occurrence only: "Troisiemme" is still underlined at the
        // end, unlike after the pop-up's "IgnorerMot".
        dialog->findChild<QPushButton *>(QStringLiteral("ignorer"))->click();
        // Past the end, from the top.
        QCOMPARE(word->text(), QStringLiteral("Premierr"));
        dialog->findChild<QPushButton *>(QStringLiteral("ajouterDictionnaire"))->click();
        QVERIFY(test::readFile(personalFile()).split('\n').contains("Premierr"));
        // Every word has been handled, so the field empties, the state says so and replacing is
        // disabled.
        QCOMPARE(word->text(), QString());
        QCOMPARE(state->text(), QStringLiteral("La vérification de l'orthographe est terminée."));
        QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("remplacer"))->isEnabled());
        QTRY_COMPARE(underlined(), QStringList{"Troisiemme"});
        dialog->close();
    }

    void missingDictionary()
    {
        open(QStringLiteral("page.html"), QStringLiteral("<p>erreurr</p>"));
        // With no dictionary the runner stays disabled: no underlines and no pop-up entries.
        QVERIFY(!runner()->enabled());
        QCOMPARE(underlined(), QStringList());
        rightClick(4);
        QCOMPARE(popupNames(), QStringList());
        m_popup->hide();
        m_commands->action(QStringLiteral("Orthographe1"))->trigger();
        // Opening the dialog shows the missing-dictionary message instead.
        QCOMPARE(m_prompter->messages, QStringList{spelling::missingDictionaryMessage()});
        QAction *toggle = m_commands->action(QStringLiteral("VerifierOrthographe"));
        toggle->trigger();
        toggle->trigger();
        // Switching off and on again adds exactly one more copy of the same message.
        QCOMPARE(m_prompter->messages.size(), 2);
        QCOMPARE(m_prompter->messages.last(), spelling::missingDictionaryMessage());
    }
};

TAVREL_TEST_MAIN(TestSpellingFeature)
#include "tst_spellingfeature.moc"
