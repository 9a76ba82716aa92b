/*
 * Drives EditingActions against a real QsciScintilla in a window that also holds the tool buttons
 * it creates, checking clipboard history, cut, copy, paste, delete, undo and redo enabling, the
 * history list popup and numbered bookmarks. QtTest runs init() before and cleanup() after each
 * slot, so every slot starts with a new window, editor, actions and list. The system clipboard is
 * the one thing shared between slots, and init() clears it. The helpers set text with an empty
 * undo buffer, select by byte offsets and read the list's shown rows, so assertions can compare
 * editor text, clipboard, history slots and list rows together. ClipboardHistory's record and
 * display rules are also checked on their own, apart from the window.
 */
#include "testenv.h"

#include "editing/bookmarks.h"
#include "editing/clipboardhistory.h"
#include "editing/clipboardhistorylist.h"
#include "editing/editcommands.h"
#include "editing/editingactions.h"
#include "editing/insertion.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tavrel;

// Test class; each private slot is a test function, and a slot ending in _data feeds rows to the
// slot of the same name without that suffix.
class TestEditCommands : public QObject
{
    Q_OBJECT

private:
    // Top-level window created in init() and deleted in cleanup(); the editor is its child, and
    // the history list and tool buttons are looked up among its children.
    QWidget *m_window = nullptr;
    // Editor the actions work on; it is set to UTF-8 with Unix line ends, so byte offsets and "\n"
    // in the expected texts hold.
    QsciScintilla *m_editor = nullptr;
    // Holds the actions under test and the clipboard history read through history().
    EditingActions *m_editing = nullptr;

    // Looks an action up by its object name, such as "Copier1", through EditingActions rather than
    // through the window.
    QAction *action(const char *name) { return m_editing->action(QLatin1String(name)); }
    QToolButton *button(const char *name) { return m_window->findChild<QToolButton *>(QLatin1String(name)); }
    // Finds the history list by its object name "prp" on each call, so it sees the list as it is
    // after any show or hide; findChild returns null if no such child exists.
    ClipboardHistoryList *list() { return m_window->findChild<ClipboardHistoryList *>(QStringLiteral("prp")); }

    // Clearing Scintilla's undo buffer right after setting text makes that text the baseline: undo
    // is unavailable, and no undo can bring back text from an earlier step of the slot.
    void setText(const QString &text)
    {
        m_editor->setText(text);
        m_editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    }

    // Scintilla positions count bytes, not QChars, so with UTF-8 they differ from QString indices
    // once text holds non-ASCII letters. SCI_SETSEL takes the anchor in wParam and the caret in
    // lParam; for "x abc y", (2, 5) selects "abc" with the caret after "c".
    void selectBytes(long from, long to)
    {
        m_editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(from), to);
    }

    // Collects the rows as displayed, which are the shortened forms produced by
    // ClipboardHistory::display, not the full stored texts.
    QStringList listLines()
    {
        QStringList lines;
        for (int i = 0; i < list()->count(); ++i)
            lines << list()->item(i)->text();
        return lines;
    }

    // Keyboard tests need the window active and the editor focused, or key clicks and window
    // shortcuts would not reach it; focus can arrive after an event round trip, hence QTRY_VERIFY.
    void activate()
    {
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        m_editor->setFocus();
        QTRY_VERIFY(m_editor->hasFocus());
    }

    // Replaces the whole text, selects it all and triggers Copier1, so the copied text is exactly
    // the argument; copyRecords shows the editor text stays as set.
    void copy(const QString &text)
    {
        setText(text);
        m_editor->selectAll();
        action("Copier1")->trigger();
    }

private slots:
    // Clearing the clipboard first keeps a text copied in an earlier slot out of the history list,
    // which historyButton shows is filled from the current clipboard when shown.
    void init()
    {
        QGuiApplication::clipboard()->clear();
        m_window = new QWidget;
        auto *layout = new QVBoxLayout(m_window);
        m_editor = new QsciScintilla(m_window);
        m_editor->setUtf8(true);
        m_editor->setEolMode(QsciScintilla::EolUnix);
        // The getter is called whenever the actions need an editor, so they follow m_editor
        // instead of holding one; noEditor checks the same class with a getter that returns null.
        m_editing = new EditingActions([this] { return m_editor; }, m_window);
        auto *bar = new QHBoxLayout;
        // Each name yields a tool button; menuItems checks their tooltips and that an unknown name
        // such as SpeedButton9 yields null.
        for (const char *name : {"SpeedButton4", "SpeedButton5", "SpeedButton6", "SpeedButton7", "SpeedButton8",
                                 "SpeedButton133"})
            bar->addWidget(m_editing->createToolButton(QLatin1String(name), m_window));
        bar->addStretch();
        layout->addLayout(bar);
        layout->addWidget(m_editor);
        // Adding the menu actions to the window makes their shortcuts usable while the window is
        // active.
        m_window->addActions(m_editing->menuActions());
        m_editing->prepareEditor(m_editor);
        m_window->resize(640, 400);
        m_window->show();
    }

    // Deleting the window deletes the editor, buttons and list with it, so no widget outlives its
    // slot.
    void cleanup() { delete m_window; }

    // The three lists line up by position, with empty entries at the two separators. NoFocus on
    // each button means clicking it leaves keyboard focus where it was, in the editor.
    void menuItems()
    {
        QStringList names, texts, keys;
        for (QAction *item : m_editing->menuActions()) {
            names << item->objectName();
            texts << item->text();
            keys << item->shortcut().toString(QKeySequence::PortableText);
        }
        QCOMPARE(names, (QStringList{"Dfaire1", "Refaire1", "", "Couper1", "Copier1", "Coller1", "Supprimer1", "",
                                     "Toutslectionner1"}));
        QCOMPARE(texts, (QStringList{"Annuler", "Refaire", "", "Couper", "Copier", "Coller", "Supprimer", "",
                                     "Tout sélectionner"}));
        QCOMPARE(keys, (QStringList{"Ctrl+Z", "Ctrl+Alt+Z", "", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+Del", "",
                                    "Ctrl+A"}));
        const QList<QPair<QString, QString>> hints{{"SpeedButton4", "Annuler"},
                                                  {"SpeedButton5", "Refaire"},
                                                  {"SpeedButton6", "Couper"},
                                                  {"SpeedButton7", "Copier"},
                                                  {"SpeedButton8", "Coller"},
                                                  {"SpeedButton133", "Historique du presse papier"}};
        for (const auto &[name, hint] : hints) {
            QToolButton *b = m_window->findChild<QToolButton *>(name);
            QVERIFY2(b, qPrintable(name));
            QCOMPARE(b->toolTip(), hint);
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        }
        QVERIFY(!m_editing->createToolButton(QStringLiteral("SpeedButton9"), m_window));
        // The list starts hidden at a fixed 417 by 137 size and already has ten rows although
        // nothing has been copied yet.
        QVERIFY(list()->isHidden());
        QCOMPARE(list()->size(), QSize(417, 137));
        QCOMPARE(list()->count(), 10);
    }

    // Each row gives the texts recorded in order and the slots expected afterwards. A text already
    // held anywhere is not added again and the order stays: "abc", "xyz", "abc" gives "xyz", then
    // "abc". Eleven copies keep the ten newest, newest first, so t1 is dropped. Empty texts are
    // never stored.
    void historyRecords_data()
    {
        QTest::addColumn<QStringList>("copies");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("doublon") << QStringList{"abc", "abc"} << QStringList{"abc"};
        QTest::newRow("texte déjà présent") << QStringList{"abc", "xyz", "abc"} << QStringList{"xyz", "abc"};
        QStringList eleven, lastTen;
        for (int i = 1; i <= 11; ++i)
            eleven << QStringLiteral("t%1").arg(i);
        for (int i = 11; i >= 2; --i)
            lastTen << QStringLiteral("t%1").arg(i);
        QTest::newRow("onze copies") << eleven << lastTen;
        QTest::newRow("texte vide") << QStringList{"", "abc", ""} << QStringList{"abc"};
    }

    // Pads the expected list with empty strings up to kSlots, so the comparison also proves that
    // unused slots stay empty; for "doublon" the slots must read "abc" followed by kSlots - 1
    // empty strings.
    void historyRecords()
    {
        QFETCH(QStringList, copies);
        QFETCH(QStringList, expected);
        ClipboardHistory history;
        for (const QString &text : copies)
            history.record(text);
        QStringList held;
        for (int i = 0; i < ClipboardHistory::kSlots; ++i)
            held << history.text(i);
        while (expected.size() < ClipboardHistory::kSlots)
            expected << QString();
        QCOMPARE(held, expected);
    }

    // Each line break character and each tab becomes one space, so "\r\n" gives two spaces. Up to
    // 78 characters pass unchanged; longer text keeps its first 78 and gains "...". In the last
    // row the break counts toward the 78: "a\n" plus 100 digits becomes "a " plus 76 digits, then
    // "...".
    void display_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString digits = QStringLiteral("0123456789").repeated(10);
        QTest::newRow("court") << "abc" << "abc";
        QTest::newRow("trois lignes") << "l1\nl2\r\nl3" << "l1 l2  l3";
        QTest::newRow("tabulation") << "a\tb" << "a b";
        QTest::newRow("75 caractères") << digits.left(75) << digits.left(75);
        QTest::newRow("78 caractères") << digits.left(78) << digits.left(78);
        QTest::newRow("79 caractères") << digits.left(79) << digits.left(78) + "...";
        QTest::newRow("100 caractères") << digits << digits.left(78) + "...";
        QTest::newRow("saut dans la partie gardée") << "a\n" + digits << "a " + digits.left(76) + "...";
    }

    // display is static, so no history object or window is involved.
    void display()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(ClipboardHistory::display(text), shown);
    }

    // A single Copier1 trigger reaches the system clipboard, history slot 0 and list row 0, and
    // leaves the editor text in place.
    void copyRecords()
    {
        copy(QStringLiteral("abc"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QCOMPARE(m_editing->history().text(0), QStringLiteral("abc"));
        QCOMPARE(listLines().first(), QStringLiteral("abc"));
        QCOMPARE(m_editor->text(), QStringLiteral("abc"));
    }

    // Ctrl+C from the keyboard must record just as the action does; Ctrl+End drops the selection
    // and puts the caret at the end, so Ctrl+V appends rather than replacing the selected text.
    void copyWithTheKeyboard()
    {
        activate();
        setText(QStringLiteral("clavier"));
        m_editor->selectAll();
        QTest::keyClick(m_editor, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(m_editing->history().text(0), QStringLiteral("clavier"));
        QTest::keyClick(m_editor, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(m_editor, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(m_editor->text(), QStringLiteral("clavierclavier"));
    }

    // Bytes 2 to 5 of "x abc y" are "abc"; cutting leaves both surrounding spaces, hence "x  y",
    // and records the cut text as a copy would.
    void cutRecordsAndRemoves()
    {
        setText(QStringLiteral("x abc y"));
        selectBytes(2, 5);
        action("Couper1")->trigger();
        QCOMPARE(m_editor->text(), QStringLiteral("x  y"));
        QCOMPARE(m_editing->history().text(0), QStringLiteral("abc"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
        QCOMPARE(listLines().first(), QStringLiteral("abc"));
    }

    // Through the whole path, eleven copies leave the ten newest in the list, "copie 11" first and
    // "copie 1" dropped.
    void elevenCopiesInTheList()
    {
        for (int i = 1; i <= 11; ++i)
            copy(QStringLiteral("copie %1").arg(i));
        QStringList expected;
        for (int i = 11; i >= 2; --i)
            expected << QStringLiteral("copie %1").arg(i);
        QCOMPARE(listLines(), expected);
    }

    // Row 0 shows the breaks as spaces, but inserting it puts the stored text with its "\n" at the
    // caret, here the end of "fin:".
    void threeLinesGoBackWithTheirBreaks()
    {
        copy(QStringLiteral("l1\nl2\nl3"));
        QCOMPARE(listLines().first(), QStringLiteral("l1 l2 l3"));
        setText(QStringLiteral("fin:"));
        m_editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        list()->setCurrentRow(0);
        list()->insertRow(0);
        QCOMPARE(m_editor->text(), QStringLiteral("fin:l1\nl2\nl3"));
    }

    // The row shows 78 digits and "...", yet a double click inserts all 100. processEvents lets
    // the shown list lay out so visualItemRect gives real coordinates; the single click first
    // makes the item current. Choosing a row also hides the list.
    void hundredCharacters()
    {
        const QString digits = QStringLiteral("0123456789").repeated(10);
        copy(digits);
        QCOMPARE(listLines().first(), digits.left(78) + QStringLiteral("..."));
        setText(QString());
        list()->show();
        QCoreApplication::processEvents();
        QListWidgetItem *first = list()->item(0);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(first).center());
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(first).center());
        QCOMPARE(m_editor->text(), digits);
        QVERIFY(list()->isHidden());
    }

    // The four combinations of a selection in the editor and text on the clipboard.
    void enabling_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("ni sélection ni presse-papier") << false << "";
        QTest::newRow("sélection") << true << "";
        QTest::newRow("presse-papier") << false << "xyz";
        QTest::newRow("les deux") << true << "xyz";
    }

    // After attachMenu, the menu's aboutToShow sets cut, copy and delete from whether text is
    // selected and paste from whether the clipboard holds text, with select all left on;
    // aboutToHide turns all four back on, so they are not left disabled once the menu closes.
    void enabling()
    {
        QFETCH(bool, selected);
        QFETCH(QString, clipboard);
        setText(QStringLiteral("abc"));
        if (selected)
            m_editor->selectAll();
        if (clipboard.isEmpty())
            QGuiApplication::clipboard()->clear();
        else
            QGuiApplication::clipboard()->setText(clipboard);

        QMenu menu;
        menu.addActions(m_editing->menuActions());
        m_editing->attachMenu(&menu);
        emit menu.aboutToShow();
        QCOMPARE(action("Couper1")->isEnabled(), selected);
        QCOMPARE(action("Copier1")->isEnabled(), selected);
        QCOMPARE(action("Supprimer1")->isEnabled(), selected);
        QCOMPARE(action("Coller1")->isEnabled(), !clipboard.isEmpty());
        QVERIFY(action("Toutslectionner1")->isEnabled());
        emit menu.aboutToHide();
        for (const char *name : {"Couper1", "Copier1", "Supprimer1", "Coller1"})
            QVERIFY(action(name)->isEnabled());
    }

    // Right after setText nothing can be undone or redone, so Dfaire1, Refaire1 and SpeedButton4
    // are off. The later checks show that insertText, a click on SpeedButton4 and a Refaire1
    // trigger each update the states without another updateUndoRedo call, with Dfaire1 and
    // SpeedButton4 changing together.
    void undoRedoState()
    {
        setText(QStringLiteral("abc"));
        m_editing->updateUndoRedo();
        QVERIFY(!action("Dfaire1")->isEnabled());
        QVERIFY(!button("SpeedButton4")->isEnabled());
        QVERIFY(!action("Refaire1")->isEnabled());

        m_editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        insertText(m_editor, QStringLiteral("<br>"));
        QVERIFY(action("Dfaire1")->isEnabled());
        QVERIFY(button("SpeedButton4")->isEnabled());
        QVERIFY(!button("SpeedButton5")->isEnabled());

        QTest::mouseClick(button("SpeedButton4"), Qt::LeftButton);
        QCOMPARE(m_editor->text(), QStringLiteral("abc"));
        QVERIFY(!action("Dfaire1")->isEnabled());
        QVERIFY(action("Refaire1")->isEnabled());
        QVERIFY(button("SpeedButton5")->isEnabled());

        action("Refaire1")->trigger();
        QCOMPARE(m_editor->text(), QStringLiteral("abc<br>"));
        QVERIFY(!action("Refaire1")->isEnabled());
    }

    // A single Ctrl+Z takes both tags away and reselects "abc", so the wrap is one undo step;
    // Ctrl+Alt+Z, the redo key listed in menuItems, puts the tags back.
    void undoWithTheKeyboardBringsTheSelectionBack()
    {
        activate();
        setText(QStringLiteral("x abc y"));
        selectBytes(2, 5);
        wrapSelection(m_editor, QStringLiteral("<b>"), QStringLiteral("</b>"));
        QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_editor->text(), QStringLiteral("x abc y"));
        QCOMPARE(m_editor->selectedText(), QStringLiteral("abc"));
        QTest::keyClick(m_editor, Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
        QCOMPARE(m_editor->text(), QStringLiteral("x <b>abc</b> y"));
    }

    // With nothing selected Supprimer1 changes nothing and records no undo step. Deleting bytes 2
    // to 5 and undoing once returns to the setText baseline with nothing left to undo, so the
    // delete was a single step.
    void deleteSelection()
    {
        setText(QStringLiteral("x abc y"));
        action("Supprimer1")->trigger();
        QCOMPARE(m_editor->text(), QStringLiteral("x abc y"));
        QVERIFY(!m_editor->isUndoAvailable());

        selectBytes(2, 5);
        action("Supprimer1")->trigger();
        QCOMPARE(m_editor->text(), QStringLiteral("x  y"));
        action("Dfaire1")->trigger();
        QCOMPARE(m_editor->text(), QStringLiteral("x abc y"));
        QVERIFY(!m_editor->isUndoAvailable());
    }

    // SpeedButton8 pastes over the selected "abc"; pasting does not add the pasted text to the
    // history, whose slot 0 stays empty.
    void pasteLeavesTheHistoryAlone()
    {
        QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
        setText(QStringLiteral("x abc y"));
        selectBytes(2, 5);
        QTest::mouseClick(button("SpeedButton8"), Qt::LeftButton);
        QCOMPARE(m_editor->text(), QStringLiteral("x xyz y"));
        QVERIFY(m_editing->history().text(0).isEmpty());
    }

    // Select all must act on the editor and give it focus even while another widget, here a line
    // edit, holds focus; with Unix line ends the selected text keeps its "\n".
    void selectAllFocusesTheEditor()
    {
        activate();
        auto *other = new QLineEdit(m_window);
        other->show();
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        setText(QStringLiteral("l1\nl2"));
        action("Toutslectionner1")->trigger();
        QCOMPARE(m_editor->selectedText(), QStringLiteral("l1\nl2"));
        QVERIFY(m_editor->hasFocus());
    }

    // The history button shows the list, focuses it and stays checked while it is open; text put
    // on the clipboard from outside the editor appears as row 0. The list's left edge sits 15
    // pixels left of the button's bottom-left corner in window coordinates, but never below 0, and
    // its top is at or below the button's bottom.
    void historyButton()
    {
        activate();
        QGuiApplication::clipboard()->setText(QStringLiteral("du dehors"));
        QToolButton *historyButton = button("SpeedButton133");
        QTest::mouseClick(historyButton, Qt::LeftButton);
        QVERIFY(list()->isVisible());
        QTRY_VERIFY(list()->hasFocus());
        QVERIFY(historyButton->isChecked());
        QCOMPARE(listLines().first(), QStringLiteral("du dehors"));
        const QPoint under = historyButton->mapTo(m_window, QPoint(0, historyButton->height()));
        QCOMPARE(list()->x(), qMax(0, under.x() - 15));
        QVERIFY(list()->y() >= under.y());

        // Escape hides the list, unchecks the button and gives focus back to the editor.
        QTest::keyClick(list(), Qt::Key_Escape);
        QVERIFY(list()->isHidden());
        QVERIFY(!historyButton->isChecked());
        QTRY_VERIFY(m_editor->hasFocus());

        // Shown again with the same clipboard: still one entry.
        QTest::mouseClick(historyButton, Qt::LeftButton);
        QCOMPARE(listLines().at(1), QString());
        QTRY_VERIFY(list()->hasFocus());
        // Moving focus to the editor closes the list just as Escape does, and unchecks the button.
        m_editor->setFocus();
        QTRY_VERIFY(list()->isHidden());
        QVERIFY(!historyButton->isChecked());
    }

    // After copying "un" then "deux", row 0 holds "deux" and row 1 "un". Return and Space insert
    // the current row's text at the caret; an empty row such as 5 inserts nothing; Escape and
    // another key such as A close the list without inserting. Every row expects the list hidden
    // and the editor focused afterwards.
    void historyListKeys_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Entrée") << 1 << int(Qt::Key_Return) << "fin:un";
        QTest::newRow("Espace") << 0 << int(Qt::Key_Space) << "fin:deux";
        QTest::newRow("ligne vide") << 5 << int(Qt::Key_Return) << "fin:";
        QTest::newRow("Echap") << 0 << int(Qt::Key_Escape) << "fin:";
        QTest::newRow("autre touche") << 0 << int(Qt::Key_A) << "fin:";
    }

    // Clearing the clipboard before showing leaves only the two copies in the list, since an empty
    // text is not recorded, so the row numbers in the data stay valid.
    void historyListKeys()
    {
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(QString, expected);
        activate();
        copy(QStringLiteral("un"));
        copy(QStringLiteral("deux"));
        setText(QStringLiteral("fin:"));
        m_editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        QGuiApplication::clipboard()->clear();
        m_editing->showClipboardHistory();
        QTRY_VERIFY(list()->hasFocus());
        list()->setCurrentRow(row);
        QTest::keyClick(list(), Qt::Key(key));
        QCOMPARE(m_editor->text(), expected);
        QVERIFY(list()->isHidden());
        QTRY_VERIFY(m_editor->hasFocus());
    }

    // Here the clipboard still holds "deux", already in row 0, so showing adds no row. Down moves
    // from row 0 to row 1 and keeps the list open; Return then inserts row 1, so the text ends
    // with "un".
    void historyListArrowsStayInTheList()
    {
        activate();
        copy(QStringLiteral("un"));
        copy(QStringLiteral("deux"));
        m_editing->showClipboardHistory();
        QTRY_VERIFY(list()->hasFocus());
        list()->setCurrentRow(0);
        QTest::keyClick(list(), Qt::Key_Down);
        QCOMPARE(list()->currentRow(), 1);
        QVERIFY(list()->isVisible());
        QTest::keyClick(list(), Qt::Key_Return);
        QVERIFY(m_editor->text().endsWith(QStringLiteral("un")));
    }

    void bookmarkRoundTrip()
    {
        QStringList lines;
        for (int i = 1; i <= 20; ++i)
            lines << QStringLiteral("ligne numéro %1").arg(i);
        setText(lines.join(u'\n'));
        m_editor->setCursorPosition(9, 4);
        m_editing->setBookmark(3);
        QVERIFY(m_editor->markersAtLine(9) != 0);
        QCOMPARE(m_editor->marginWidth(1), 16);
        // markersAtLine returns a bit set of marker numbers; a non-zero AND with margin 1's mask
        // means that margin displays one of them.
        QVERIFY(m_editor->marginMarkerMask(1) & unsigned(m_editor->markersAtLine(9)));

        m_editor->setCursorPosition(0, 0);
        // goToBookmark restores both the line and the column, not just the line.
        m_editing->goToBookmark(3);
        int line = -1, column = -1;
        m_editor->getCursorPosition(&line, &column);
        QCOMPARE(line, 9);
        QCOMPARE(column, 4);

        // Lines inserted above: the bookmark follows its line.
        m_editor->setCursorPosition(0, 0);
        insertText(m_editor, QStringLiteral("nouvelle\n"));
        m_editing->goToBookmark(3);
        m_editor->getCursorPosition(&line, &column);
        QCOMPARE(line, 10);
        QCOMPARE(column, 4);

        // Set again elsewhere: moved, not doubled.
        m_editor->setCursorPosition(2, 1);
        m_editing->setBookmark(3);
        QCOMPARE(m_editor->markersAtLine(10), 0);
        // bookmarkPosition, from bookmarks.h, reports where a bookmark is without moving the
        // caret.
        QCOMPARE(bookmarkPosition(m_editor, 3)->line, 2);

        // A bookmark never set: nothing happens.
        m_editor->setCursorPosition(5, 2);
        m_editing->goToBookmark(7);
        m_editor->getCursorPosition(&line, &column);
        QCOMPARE(line, 5);
        QCOMPARE(column, 2);
    }

    // Several bookmarks live side by side in one editor: setting or moving one
    // never erases another, even on the same line.
    void severalBookmarksInOneEditor_data()
    {
        // Each step: bookmark, line, column of the caret when it is set.
        QTest::addColumn<QList<QList<int>>>("steps");
        QTest::addColumn<QList<QList<int>>>("expected"); // bookmark, line, column
        QTest::newRow("deux marques") << QList<QList<int>>{{3, 2, 1}, {5, 7, 3}}
                                      << QList<QList<int>>{{3, 2, 1}, {5, 7, 3}};
        QTest::newRow("deux marques sur une ligne") << QList<QList<int>>{{1, 4, 0}, {2, 4, 6}}
                                                    << QList<QList<int>>{{1, 4, 0}, {2, 4, 6}};
        QTest::newRow("une marque deplacee, l'autre reste")
            << QList<QList<int>>{{1, 2, 2}, {2, 5, 1}, {1, 5, 4}}
            << QList<QList<int>>{{1, 5, 4}, {2, 5, 1}};
        QList<QList<int>> all;
        for (int k = 0; k < 10; ++k)
            all << QList<int>{k, 19 - 2 * k, k};
        QTest::newRow("les dix marques") << all << all;
    }
    void severalBookmarksInOneEditor()
    {
        QFETCH(QList<QList<int>>, steps);
        QFETCH(QList<QList<int>>, expected);
        QStringList lines;
        for (int i = 1; i <= 20; ++i)
            lines << QStringLiteral("ligne numéro %1").arg(i);
        setText(lines.join(u'\n'));
        for (const QList<int> &step : steps) {
            m_editor->setCursorPosition(step[1], step[2]);
            m_editing->setBookmark(step[0]);
        }
        // Counts bookmarks per line so the final loop knows which of the 20 lines must show a
        // marker and which must show none.
        QList<int> lineHasMarks(20, 0);
        for (const QList<int> &want : expected) {
            const auto position = bookmarkPosition(m_editor, want[0]);
            QVERIFY2(position.has_value(), qPrintable(QString("marque %1 perdue").arg(want[0])));
            QCOMPARE(position->line, want[1]);
            QCOMPARE(position->column, want[2]);
            m_editor->setCursorPosition(0, 0);
            QVERIFY(jumpToBookmark(m_editor, want[0]));
            int line = -1, column = -1;
            m_editor->getCursorPosition(&line, &column);
            QCOMPARE(line, want[1]);
            QCOMPARE(column, want[2]);
            ++lineHasMarks[want[1]];
        }
        // Only the lines that hold a bookmark show one.
        for (int line = 0; line < 20; ++line)
            QCOMPARE(m_editor->markersAtLine(line) != 0, lineHasMarks[line] > 0);
    }

    // The bookmark is placed at column 12 of "deuxième ligne"; removing columns 2 to 14 takes away
    // the place it was set at, and jumpToBookmark lands at column 2, where the removed range
    // began.
    void bookmarkOnAShortenedLine()
    {
        setText(QStringLiteral("première\ndeuxième ligne\ntroisième"));
        m_editor->setCursorPosition(1, 12);
        placeBookmark(m_editor, 1);
        m_editor->setSelection(1, 2, 1, 14);
        m_editor->removeSelectedText();
        m_editor->setCursorPosition(0, 0);
        QVERIFY(jumpToBookmark(m_editor, 1));
        int line = -1, column = -1;
        m_editor->getCursorPosition(&line, &column);
        QCOMPARE(line, 1);
        QCOMPARE(column, 2);
    }

    // A bookmark is found only in the editor it was placed in; a null editor and a number never
    // set, such as 10, give no position.
    void bookmarksBelongToTheirEditor()
    {
        QsciScintilla other;
        other.setText(QStringLiteral("a\nb\nc"));
        setText(QStringLiteral("x\ny\nz"));
        m_editor->setCursorPosition(2, 0);
        placeBookmark(m_editor, 3);
        QVERIFY(!jumpToBookmark(&other, 3));
        QVERIFY(!bookmarkPosition(nullptr, 3));
        QVERIFY(!bookmarkPosition(m_editor, 10));
    }

    // With a getter that returns null, every menu action, both bookmark calls and updateUndoRedo
    // must run without an editor, and undo ends disabled.
    void noEditor()
    {
        EditingActions orphan([] { return static_cast<QsciScintilla *>(nullptr); }, m_window);
        for (QAction *item : orphan.menuActions())
            item->trigger();
        orphan.setBookmark(0);
        orphan.goToBookmark(0);
        orphan.updateUndoRedo();
        QVERIFY(!orphan.action(QStringLiteral("Dfaire1"))->isEnabled());
    }
};

TAVREL_TEST_MAIN(TestEditCommands)
#include "tst_editcommands.moc"
