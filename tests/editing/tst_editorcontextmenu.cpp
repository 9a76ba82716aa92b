/*
 * Drives EditorContextMenu, built on an EditingActions and attached to a QsciScintilla, checking
 * its item order, object names, shortcuts, nested submenus, snippet insertions, checkable markers,
 * insertion points, the opening signal, bookmark items, enabling when it opens, and how it is
 * drawn. init() builds a fresh window for every slot and cleanup() deletes it. Items are found by
 * object name anywhere below the menu, and path() rebuilds the submenu titles above an item, so
 * one check covers where an item sits and another what triggering it does to the editor text. Most
 * text checks start from "abc" and compare the whole resulting text.
 */
#include "shots.h"
#include "testenv.h"

#include "editing/bookmarks.h"
#include "editing/editingactions.h"
#include "editing/editorcontextmenu.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace tavrel;

// Test class; each private slot is a test, fed by the _data slot of the same name where one
// exists.
class TestEditorContextMenu : public QObject
{
    Q_OBJECT

private:
    // Window that holds the editor, created in init() and deleted in cleanup().
    QWidget *m_window = nullptr;
    QsciScintilla *m_editor = nullptr;
    EditingActions *m_editing = nullptr;
    // Menu under test, whose object name topLevel checks is PopupMenu1; init() attaches it to
    // m_editor.
    EditorContextMenu *m_menu = nullptr;

    // findChild searches all descendants by default, so items inside submenus are found too; a
    // missing name is logged before null is returned, so the name shows in the output.
    QAction *item(const QString &name)
    {
        auto *found = m_menu->findChild<QAction *>(name);
        if (!found)
            qWarning("absent : %s", qPrintable(name));
        return found;
    }

    // Captions of the menus from PopupMenu1 down to the item.
    QStringList path(QAction *action)
    {
        // Walks from the item's parent up to, but not including, the top menu, prepending each
        // title; for Asp13 this gives "Instruction", "For". Each parent on the way is treated as a
        // QMenu.
        QStringList captions;
        for (QObject *menu = action->parent(); menu && menu != m_menu; menu = menu->parent())
            captions.prepend(static_cast<QMenu *>(menu)->title());
        return captions;
    }

    // Makes the window active and the editor focused, so key clicks reach the editor and its
    // shortcuts.
    void activate()
    {
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_editor->setFocus();
        QTRY_VERIFY(m_editor->hasFocus());
    }

private slots:
    // The same getter goes to the actions and to the menu, so both work on whatever m_editor is
    // when used. The menu also takes m_editing, and attachTo makes the editor's context-menu
    // events open it, which opensOnTheEditor checks. Only the EditingActions menu actions are
    // added to the window.
    void init()
    {
        m_window = new QWidget;
        auto *layout = new QVBoxLayout(m_window);
        m_editor = new QsciScintilla(m_window);
        m_editor->setUtf8(true);
        m_editor->setEolMode(QsciScintilla::EolUnix);
        layout->addWidget(m_editor);
        auto current = [this] { return m_editor; };
        m_editing = new EditingActions(current, m_window);
        m_window->addActions(m_editing->menuActions());
        m_editing->prepareEditor(m_editor);
        m_menu = new EditorContextMenu(current, m_editing, m_window);
        m_menu->attachTo(m_editor);
        m_window->resize(600, 400);
        m_window->show();
    }

    void cleanup() { delete m_window; }

    // Separators read as "-", so the order of items and separators is checked in one list. The
    // top-level edit items carry their own names, such as Annuler1 and Couper2, while
    // EditingActions uses Dfaire1 and Couper1, so they are separate QAction objects.
    void topLevel()
    {
        QCOMPARE(m_menu->objectName(), QStringLiteral("PopupMenu1"));
        QStringList texts, names;
        for (QAction *action : m_menu->actions()) {
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            names << action->objectName();
        }
        QCOMPARE(texts, (QStringList{"Annuler", "Refaire", "-", "Couper", "Copier", "Coller", "Supprimer", "-",
                                     "Tout sélectionner", "-", "Balises", "Commentaires", "Instruction",
                                     "Marqueur automatique", "-", "Ajouter une marque", "Aller à la marque", "-",
                                     "Fermer"}));
        for (const char *name : {"Annuler1", "Refaire2", "Couper2", "Copier2", "Coller2", "Supprimer2",
                                 "Tousslectionner1", "Fermer2"})
            QVERIFY2(names.contains(QLatin1String(name)), name);
    }

    // php5 has no shortcut, so its expected key is empty; the top-level edit items show the same
    // keys as the main menu's actions.
    void shortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("Html") << "Html4" << "Ctrl+H";
        QTest::newRow("JavaScript") << "JavaScript2" << "Ctrl+J";
        QTest::newRow("JScript") << "JScript2" << "Ctrl+Alt+J";
        QTest::newRow("Jsp") << "Jsp2" << "Ctrl+Alt+S";
        QTest::newRow("LiveScript") << "LiveScript2" << "Ctrl+L";
        QTest::newRow("Php") << "N12" << "Ctrl+P";
        QTest::newRow("TCL") << "TCL2" << "Ctrl+T";
        QTest::newRow("VbScript") << "VbScript1" << "Ctrl+B";
        QTest::newRow("Asp") << "N24" << "Ctrl+Alt+A";
        QTest::newRow("php5") << "php5" << "";
        QTest::newRow("Annuler") << "Annuler1" << "Ctrl+Z";
        QTest::newRow("Refaire") << "Refaire2" << "Ctrl+Alt+Z";
        QTest::newRow("Supprimer") << "Supprimer2" << "Ctrl+Del";
        QTest::newRow("Tout sélectionner") << "Tousslectionner1" << "Ctrl+A";
        QTest::newRow("Fermer") << "Fermer2" << "Ctrl+F4";
    }

    // Compares the portable text form, which does not depend on the platform's key names.
    void shortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(item(name)->shortcut().toString(QKeySequence::PortableText), key);
    }

    // Every snippet item with "abc" selected, against the tables' texts.
    void snippetItems_data()
    {
        // Each row holds the object name, the submenu titles above the item, its caption, and the
        // text expected after triggering it with "abc" fully selected.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("expected");
        const QStringList asp{"Balises", "Asp"}, tagsMenu{"Balises"}, php{"Balises", "Php"};
        // One template serves the script snippets, %1 taking the language name; the expected texts
        // keep "abc" in front of the inserted snippet.
        const QString script = QStringLiteral("abc<script language=\"%1\">\n<!--\n\n\n//-->\n</script>");
        QTest::newRow("LanguageVbscript2") << "LanguageVbscript2" << asp << "<%@ Language=\"Vbscript\" %>"
                                           << "abc<%@ Language=\"Vbscript\" %>";
        QTest::newRow("LanguageJavascript2") << "LanguageJavascript2" << asp << "<%@ Language=\"Javascript\" %>"
                                             << "abc<%@ Language=\"Javascript\" %>";
        QTest::newRow("LanguageJScript2") << "LanguageJScript2" << asp << "<%@ Language=\"JScript\" %>"
                                          << "abc<%@ Language=\"JScript\" %>";
        // Caption and inserted text can differ: "<%  %>" inserts "<%", three line breaks and "%>".
        QTest::newRow("N24") << "N24" << asp << "<%  %>" << "abc<%\n\n\n%>";
        QTest::newRow("Html4") << "Html4" << tagsMenu << "Html"
                               << "abc<html>\n<head>\n\t<title></title>\n</head>\n\n<body>\n\n\n</body>\n\n</html>";
        QTest::newRow("JavaScript2") << "JavaScript2" << tagsMenu << "JavaScript" << script.arg("javascript");
        QTest::newRow("JScript2") << "JScript2" << tagsMenu << "JScript" << script.arg("JScript");
        QTest::newRow("Jsp2") << "Jsp2" << tagsMenu << "Jsp" << "abc<jsp:useBean  />";
        QTest::newRow("LiveScript2") << "LiveScript2" << tagsMenu << "LiveScript" << script.arg("LiveScript");
        QTest::newRow("N12") << "N12" << php << "<?   ?>" << "abc<?\n\n\n?>";
        QTest::newRow("php5") << "php5" << php << "<?php   ?>" << "abc<?php\n\n\n?>";
        QTest::newRow("TCL2") << "TCL2" << tagsMenu << "TCL" << script.arg("tcl");
        QTest::newRow("VbScript1") << "VbScript1" << tagsMenu << "VbScript" << script.arg("vbscript");

        const QStringList comments{"Commentaires"};
        QTest::newRow("N13") << "N13" << comments << "/*  */" << "/*\nabc\n*/";
        QTest::newRow("N15") << "N15" << comments << "//" << "//abc";
        QTest::newRow("N16") << "N16" << comments << "<!--  -->" << "<!-- abc -->";
        QTest::newRow("N19") << "N19" << comments << "<%--  -->" << "<%-- abc -->";
        QTest::newRow("N17") << "N17" << comments << "#" << "#abc";
        QTest::newRow("N18") << "N18" << comments << "'" << "'abc";

        // Statement snippets sit in a submenu per statement and are captioned by language; "If"
        // and "If...Else" share an "If...Else" submenu.
        const QString pj = QStringLiteral("Php/Javascript"), av = QStringLiteral("Asp/Vbscript"), cf = QStringLiteral("Cfml");
        const QStringList forMenu{"Instruction", "For"}, ifMenu{"Instruction", "If...Else", "If"},
            ifElse{"Instruction", "If...Else", "If...Else"}, whileMenu{"Instruction", "While"},
            doWhile{"Instruction", "Do...While"}, switchMenu{"Instruction", "Switch"},
            function{"Instruction", "Fonction"};
        QTest::newRow("PhpJavascript6") << "PhpJavascript6" << forMenu << pj << "abcfor( ; ; ){\n\n}";
        QTest::newRow("Asp13") << "Asp13" << forMenu << av << "abcFor  To \n\nNext";
        QTest::newRow("PhpJavascript7") << "PhpJavascript7" << ifMenu << pj << "abcif(  ){\n\n}";
        QTest::newRow("Asp9") << "Asp9" << ifMenu << av << "abcIf  then  \n\nEnd If";
        QTest::newRow("Cfml1") << "Cfml1" << ifMenu << cf << "abc<cfif>\n\n</cfif>";
        QTest::newRow("PhpJavascript8") << "PhpJavascript8" << ifElse << pj << "abcif(   ){\n\n}\nelse{\n\n}";
        QTest::newRow("Asp10") << "Asp10" << ifElse << av << "abcIf  Then\n\nElse\n\nEnd If";
        QTest::newRow("Cfml2") << "Cfml2" << ifElse << cf << "abc<cfif>\n<cfelse>\n</cfif>";
        QTest::newRow("PhpJavascript9") << "PhpJavascript9" << whileMenu << pj << "abcwhile( ){\n\n}";
        QTest::newRow("Asp11") << "Asp11" << whileMenu << av << "abcWhile  \n\n\nWend";
        QTest::newRow("PhpJavascript10") << "PhpJavascript10" << doWhile << pj << "abcdo\n{\n\n}\nwhile(   );";
        QTest::newRow("Asp12") << "Asp12" << doWhile << av << "abcDo While\n\n\nLoop";
        QTest::newRow("PhpJavascript1") << "PhpJavascript1" << switchMenu << pj
                                        << "abcswitch () \n{\n\n\tcase :\n\n\tbreak;\n\n\tdefault :\n\n\tbreak;\n}";
        QTest::newRow("AspVbscript1") << "AspVbscript1" << switchMenu << av
                                      << "abcSELECT CASE\n\nCASE\n\nCASE ELSE\n\nEND SELECT";
        QTest::newRow("Cfml3") << "Cfml3" << switchMenu << cf << "abc<cfswitch expression=\"\"></cfswitch>";
        QTest::newRow("PhpJavascript2") << "PhpJavascript2" << function << pj << "abcfunction () {\n\n\n}";
        QTest::newRow("AspVbscript2") << "AspVbscript2" << function << av << "abcFUNCTION ()\n\nEND FUNCTION";
    }

    // Checks caption and place in the menu first, then triggers the item on "abc" fully selected
    // and compares the whole text.
    void snippetItems()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, menus);
        QFETCH(QString, caption);
        QFETCH(QString, expected);
        QAction *action = item(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(path(action), menus);
        m_editor->setText(QStringLiteral("abc"));
        m_editor->selectAll();
        action->trigger();
        QCOMPARE(m_editor->text(), expected);
    }

    // Four checkable items: triggering toggles the check on, then off, and the text is still "abc"
    // after all eight triggers, so these items insert nothing.
    void automaticMarkers()
    {
        const QList<QPair<QString, QString>> items{{"para", "<p></p>"}, {"lili1", "<li></li>"},
                                                  {"tdtd1", "<td></td>"}, {"br1", "<br>"}};
        m_editor->setText(QStringLiteral("abc"));
        for (const auto &[name, caption] : items) {
            QAction *action = item(name);
            QCOMPARE(action->text(), caption);
            QCOMPARE(path(action), QStringList{"Marqueur automatique"});
            QVERIFY(action->isCheckable());
            QVERIFY(!action->isChecked());
            action->trigger();
            QVERIFY(action->isChecked());
            action->trigger();
            QVERIFY(!action->isChecked());
        }
        QCOMPARE(m_editor->text(), QStringLiteral("abc"));
    }

    // Fermer2 emits closeRequested once per trigger and is the menu's last item.
    void closeItem()
    {
        QSignalSpy spy(m_menu, &EditorContextMenu::closeRequested);
        item(QStringLiteral("Fermer2"))->trigger();
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_menu->actions().last()->objectName(), QStringLiteral("Fermer2"));
    }

    // Each insertion point is a separator; an action inserted before it ends up right after the
    // named item, for Edition after "Tout sélectionner". Removing it again restores the layout for
    // the next point.
    void insertionPoints()
    {
        const QList<QPair<EditorContextMenu::InsertionPoint, QString>> points{
            {EditorContextMenu::InsertionPoint::Edition, "Tout sélectionner"},
            {EditorContextMenu::InsertionPoint::Extraits, "Marqueur automatique"},
            {EditorContextMenu::InsertionPoint::BookmarkMenus, "Aller à la marque"}};
        for (const auto &[where, before] : points) {
            QAction *point = m_menu->pointInsertion(where);
            QVERIFY(point && point->isSeparator());
            auto *added = new QAction(QStringLiteral("Ajouté"), m_menu);
            m_menu->insertAction(point, added);
            const QList<QAction *> actions = m_menu->actions();
            const qsizetype at = actions.indexOf(added);
            QCOMPARE(actions.at(at - 1)->text(), before);
            QCOMPARE(actions.at(at + 1), point);
            m_menu->removeAction(added);
        }
    }

    // The top point is the first action, Annuler1, so anything inserted before it goes to the very
    // top.
    void topInsertionPoint()
    {
        QAction *top = m_menu->pointInsertion(EditorContextMenu::InsertionPoint::Top);
        QCOMPARE(top, m_menu->actions().first());
        QCOMPARE(top->objectName(), QStringLiteral("Annuler1"));
    }

    // Features learn which text the menu was opened on: the clicked place,
    // or the caret when the menu key opened it.
    void openingPosition_data()
    {
        // Each row says whether a mouse click opens the menu and the byte position expected in the
        // opening signal. "deux" spans bytes 6 to 9 and the space byte 10, so the caret at 11 is
        // the start of "trois".
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<int>("expected");
        QTest::newRow("mouse in the second word") << true << 7;
        QTest::newRow("keyboard: the caret") << false << 11;
    }

    // The signal carries the editor and the position, and only one emission per opening is
    // accepted. Mouse events go to the viewport, where a real right click lands; the keyboard
    // event goes to the editor and yields the caret, whatever point it carries.
    void openingPosition()
    {
        QFETCH(bool, mouse);
        QFETCH(int, expected);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_editor->setText(QStringLiteral("été deux trois"));
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 11UL);
        QList<std::pair<QsciScintilla *, long>> openings;
        connect(m_menu, &EditorContextMenu::opening, m_editor,
                [&openings](QsciScintilla *editor, long position) { openings.append({editor, position}); });
        if (mouse) {
            // Just after the "e" of "deux" starts ("été " is 6 bytes).
            const int x = int(m_editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, 7L)) + 1;
            const int y = int(m_editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, 7L)) + 3;
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, y), m_editor->viewport()->mapToGlobal(QPoint(x, y)));
            QApplication::sendEvent(m_editor->viewport(), &event);
        } else {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), m_editor->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(m_editor, &event);
        }
        // Exactly one opening, from m_editor, at the expected position; QTRY_VERIFY then waits for
        // the menu to appear.
        QCOMPARE(openings.size(), 1);
        QCOMPARE(openings.at(0).first, m_editor);
        QCOMPARE(openings.at(0).second, long(expected));
        QTRY_VERIFY(m_menu->isVisible());
        m_menu->hide();
    }

    // Both lists pair up by index: entry k of each is captioned "Marque k" and sits under "Ajouter
    // une marque" or "Aller à la marque", so N34 and N35 are bookmark 3.
    void bookmarkItems()
    {
        const QStringList set{"N01", "N110", "N210", "N34", "N41", "N51", "N61", "N71", "N81", "N91"};
        const QStringList goTo{"N02", "N111", "N211", "N35", "N42", "N52", "N62", "N72", "N82", "N92"};
        for (int k = 0; k < 10; ++k) {
            QCOMPARE(item(set.at(k))->text(), QStringLiteral("Marque %1").arg(k));
            QCOMPARE(path(item(set.at(k))), QStringList{"Ajouter une marque"});
            QCOMPARE(item(goTo.at(k))->text(), QStringLiteral("Marque %1").arg(k));
            QCOMPARE(path(item(goTo.at(k))), QStringList{"Aller à la marque"});
        }

        QStringList lines;
        for (int i = 1; i <= 20; ++i)
            lines << QStringLiteral("ligne %1").arg(i);
        m_editor->setText(lines.join(u'\n'));
        // N34 places bookmark 3 at (9, 4), and N35 jumps back there from (0, 0).
        m_editor->setCursorPosition(9, 4);
        item(QStringLiteral("N34"))->trigger();
        m_editor->setCursorPosition(0, 0);
        item(QStringLiteral("N35"))->trigger();
        int line = -1, column = -1;
        m_editor->getCursorPosition(&line, &column);
        QCOMPARE(line, 9);
        QCOMPARE(column, 4);
    }

    // With no selection, an empty clipboard and an empty undo buffer, showing the menu disables
    // all six items. After N16 wraps "abc", reselecting and putting "xyz" on the clipboard, every
    // item but redo is enabled. Undo through Annuler1 restores "abc" selected and turns redo on
    // without another aboutToShow; Copier2 records into m_editing's history.
    void enablingWhenItOpens()
    {
        m_editor->setText(QStringLiteral("abc"));
        m_editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        QGuiApplication::clipboard()->clear();
        emit m_menu->aboutToShow();
        for (const char *name : {"Couper2", "Copier2", "Supprimer2", "Coller2", "Annuler1", "Refaire2"})
            QVERIFY2(!item(QLatin1String(name))->isEnabled(), name);

        m_editor->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
        item(QStringLiteral("N16"))->trigger();
        m_editor->selectAll();
        emit m_menu->aboutToShow();
        for (const char *name : {"Couper2", "Copier2", "Supprimer2", "Coller2", "Annuler1"})
            QVERIFY2(item(QLatin1String(name))->isEnabled(), name);
        QVERIFY(!item(QStringLiteral("Refaire2"))->isEnabled());

        item(QStringLiteral("Annuler1"))->trigger();
        QCOMPARE(m_editor->text(), QStringLiteral("abc"));
        QCOMPARE(m_editor->selectedText(), QStringLiteral("abc"));
        QVERIFY(item(QStringLiteral("Refaire2"))->isEnabled());
        item(QStringLiteral("Copier2"))->trigger();
        QCOMPARE(m_editing->history().text(0), QStringLiteral("abc"));
    }

    // Snippet shortcuts must work from the editor while the menu is closed; the rows cover plain
    // Ctrl and Ctrl+Alt keys.
    void snippetShortcutsInTheEditor_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Ctrl+L") << int(Qt::Key_L) << int(Qt::ControlModifier)
                                << "abc<script language=\"LiveScript\">\n<!--\n\n\n//-->\n</script>";
        QTest::newRow("Ctrl+T") << int(Qt::Key_T) << int(Qt::ControlModifier)
                                << "abc<script language=\"tcl\">\n<!--\n\n\n//-->\n</script>";
        QTest::newRow("Ctrl+Alt+A") << int(Qt::Key_A) << int(Qt::ControlModifier | Qt::AltModifier) << "abc<%\n\n\n%>";
        QTest::newRow("Ctrl+P") << int(Qt::Key_P) << int(Qt::ControlModifier) << "abc<?\n\n\n?>";
    }

    // The caret is at the end with no selection, so the snippet is appended after "abc".
    void snippetShortcutsInTheEditor()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        activate();
        m_editor->setText(QStringLiteral("abc"));
        m_editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QTest::keyClick(m_editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_editor->text(), expected);
    }

    // The context menu shows the edit keys but leaves them to the main menu.
    void editKeysStayWithTheMainMenu()
    {
        // The Ctrl+C copy lands in m_editing's history, and a single Ctrl+Z undoes the N16 wrap
        // and reselects "abc", so each key acts once.
        activate();
        m_editor->setText(QStringLiteral("x abc y"));
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 2UL, 5L);
        QTest::keyClick(m_editor, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(m_editing->history().text(0), QStringLiteral("abc"));
        item(QStringLiteral("N16"))->trigger();
        QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_editor->text(), QStringLiteral("x abc y"));
        QCOMPARE(m_editor->selectedText(), QStringLiteral("abc"));
    }

    // A mouse context-menu event sent to the viewport is enough to show the menu; QTRY_VERIFY
    // waits for it.
    void opensOnTheEditor()
    {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), m_editor->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(m_editor->viewport(), &event);
        QTRY_VERIFY(m_menu->isVisible());
        m_menu->hide();
    }

    // Pictures kept in the test's private folder (or TAVREL_SHOTS, for a look
    // by eye), checked for what they must show: every item drawn.
    void screenshot()
    {
        // Saves each grab under test::shotPath, then checks every visible item that is not a
        // separator: its background is read near the right edge of its top row, and
        // test::pixelsUnlike, at tolerance 60 over the item's rectangle, must find at least 3
        // pixels unlike it. items > 0 makes sure at least one item was checked.
        const auto check = [](QMenu *menu, const QString &fileName) {
            const QImage shot = menu->grab().toImage();
            QVERIFY(shot.save(test::shotPath(fileName)));
            int items = 0;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator() || !action->isVisible())
                    continue;
                const QRect area = menu->actionGeometry(action);
                const QColor background = shot.pixelColor(area.right() - 1, area.top());
                QVERIFY2(test::pixelsUnlike(shot, background, 60, area) >= 3, qPrintable(action->text()));
                ++items;
            }
            QVERIFY(items > 0);
        };
        // Each submenu is found by its object name and popped up on its own at the screen origin,
        // then the three menus are hidden in reverse order.
        m_menu->popup(QPoint(0, 0));
        QTRY_VERIFY(m_menu->isVisible());
        check(m_menu, QStringLiteral("tavrel-popupmenu1.png"));
        auto *instruction = m_menu->findChild<QMenu *>(QStringLiteral("Instruction"));
        instruction->popup(QPoint(0, 0));
        QTRY_VERIFY(instruction->isVisible());
        check(instruction, QStringLiteral("tavrel-popupmenu1-instruction.png"));
        auto *tagsMenu = m_menu->findChild<QMenu *>(QStringLiteral("Balises"));
        tagsMenu->popup(QPoint(0, 0));
        QTRY_VERIFY(tagsMenu->isVisible());
        check(tagsMenu, QStringLiteral("tavrel-popupmenu1-balises.png"));
        tagsMenu->hide();
        instruction->hide();
        m_menu->hide();
    }
};

TAVREL_TEST_MAIN(TestEditorContextMenu)
#include "tst_editorcontextmenu.moc"
