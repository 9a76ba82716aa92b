/*
 * Builds the Edition menu's actions, the toolbar buttons and the history list, all bound to slots
 * here that ask the provider for the current editor at the moment they run. Undo and redo each
 * have several controls: a menu item, context-menu twins and a button. updateUndoRedo sets them
 * all from the editor's state, after undo and redo, at each text change of a prepared editor, when
 * a menu opens and when a button is made. Cut and copy record into the shared history and refresh
 * the list. The history button toggles the list and stays checked until the list's closed signal.
 */
#include "editing/editingactions.h"

#include "editing/bookmarks.h"
#include "editing/clipboardhistorylist.h"
#include "editing/editcommands.h"
#include "editing/toolicons.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace tavrel {

EditingActions::EditingActions(EditorProvider currentEditor, QWidget *window)
    : QObject(window)
    , m_currentEditor(std::move(currentEditor))
    , m_window(window)
    , m_historyList(new ClipboardHistoryList(m_history, m_currentEditor, window))
{
    // Separators go into m_menuActions too, so menuActions() keeps the menu order.
    auto separator = [this] {
        auto *action = new QAction(this);
        action->setSeparator(true);
        m_menuActions << action;
    };
    // Only undo and redo go into the control lists; the other items are found later by name.
    m_undoControls << makeAction(QStringLiteral("Dfaire1"), QStringLiteral("Annuler"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Z), &EditingActions::undoCommand);
    m_redoControls << makeAction(QStringLiteral("Refaire1"), QStringLiteral("Refaire"),
                                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), &EditingActions::redoCommand);
    separator();
    makeAction(QStringLiteral("Couper1"), QStringLiteral("Couper"), QKeySequence(Qt::CTRL | Qt::Key_X),
               &EditingActions::cutCommand);
    makeAction(QStringLiteral("Copier1"), QStringLiteral("Copier"), QKeySequence(Qt::CTRL | Qt::Key_C),
               &EditingActions::copyCommand);
    makeAction(QStringLiteral("Coller1"), QStringLiteral("Coller"), QKeySequence(Qt::CTRL | Qt::Key_V),
               &EditingActions::pasteCommand);
    makeAction(QStringLiteral("Supprimer1"), QStringLiteral("Supprimer"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
               &EditingActions::deleteCommand);
    separator();
    makeAction(QStringLiteral("Toutslectionner1"), QStringLiteral("Tout sélectionner"),
               QKeySequence(Qt::CTRL | Qt::Key_A), &EditingActions::selectAllCommand);

    // The button is unchecked whenever the list hides, whether by a choice, Escape or a loss of
    // focus, so it does not stay pressed over a hidden list.
    connect(m_historyList, &ClipboardHistoryList::closed, this, [this] {
        if (m_historyButton)
            m_historyButton->setChecked(false);
    });
    // The new items start in the state of whatever editor is current, disabled when there is none.
    updateUndoRedo();
}

QAction *EditingActions::makeAction(const QString &name, const QString &text, const QKeySequence &key,
                                    void (EditingActions::*slot)())
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, slot);
    m_menuActions << action;
    return action;
}

QAction *EditingActions::action(const QString &name) const
{
    for (QAction *action : m_menuActions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

void EditingActions::attachMenu(QMenu *menu)
{
    // The four actions are looked up once and captured by value; the constructor has already made
    // each of them.
    const QList<QAction *> selectionActions{action(QStringLiteral("Couper1")), action(QStringLiteral("Copier1")),
                                            action(QStringLiteral("Supprimer1"))};
    QAction *paste = action(QStringLiteral("Coller1"));
    connect(menu, &QMenu::aboutToShow, this, [this, selectionActions, paste] {
        const EditState state = editCommandState(m_currentEditor());
        for (QAction *action : selectionActions)
            action->setEnabled(state.cutCommand);
        paste->setEnabled(state.pasteCommand);
        updateUndoRedo();
    });
    connect(menu, &QMenu::aboutToHide, this, [selectionActions, paste] {
        for (QAction *action : selectionActions)
            action->setEnabled(true);
        paste->setEnabled(true);
    });
}

QToolButton *EditingActions::createToolButton(const QString &name, QWidget *parent)
{
    struct ButtonRow
    {
        const char *name;
        const char *hint;
        const char *face;
        const char *icon;
        void (EditingActions::*slot)();
    };
    // Undo, redo and cut get a text face and the others an icon name; dressButton receives both.
    static const ButtonRow rows[] = {
        {"SpeedButton4", "Annuler", "↶", "", &EditingActions::undoCommand},
        {"SpeedButton5", "Refaire", "↷", "", &EditingActions::redoCommand},
        {"SpeedButton6", "Couper", "✂", "", &EditingActions::cutCommand},
        {"SpeedButton7", "Copier", "", "copy", &EditingActions::copyCommand},
        {"SpeedButton8", "Coller", "", "paste", &EditingActions::pasteCommand},
        {"SpeedButton133", "Historique du presse papier", "", "history", &EditingActions::showClipboardHistory},
    };
    for (const ButtonRow &row : rows) {
        // Searches the six rows; a name matching none falls through to nullptr.
        if (name != QLatin1String(row.name))
            continue;
        auto *button = new QToolButton(parent);
        button->setObjectName(name);
        button->setToolTip(QString::fromUtf8(row.hint));
        button->setAutoRaise(true);
        // NoFocus keeps the keyboard focus in the editor when a button is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(23, 22);
        dressButton(button, QString::fromUtf8(row.face), QString::fromLatin1(row.icon));
        connect(button, &QToolButton::clicked, this, row.slot);
        // Only three buttons are kept: undo and redo for updateUndoRedo, and history for its
        // checked state and for placing the list.
        if (name == u"SpeedButton4")
            m_undoButton = button;
        else if (name == u"SpeedButton5")
            m_redoButton = button;
        else if (name == u"SpeedButton133") {
            button->setCheckable(true);
            m_historyButton = button;
        }
        // Run for each button, so a new undo or redo button starts in the editor's state.
        updateUndoRedo();
        return button;
    }
    return nullptr;
}

void EditingActions::addUndoRedoTwins(QAction *undo, QAction *redo)
{
    if (undo)
        m_undoControls << undo;
    if (redo)
        m_redoControls << redo;
    updateUndoRedo();
}

void EditingActions::prepareEditor(QsciScintilla *editor)
{
    if (!editor)
        return;
    // Separators have empty shortcuts, which releaseKeys skips.
    QList<QKeySequence> keys;
    for (QAction *action : m_menuActions)
        keys << action->shortcut();
    releaseKeys(editor, keys);
    prepareBookmarks(editor);
    // UniqueConnection stops a second prepareEditor on the same editor from connecting twice.
    connect(editor, &QsciScintilla::textChanged, this, &EditingActions::updateUndoRedo,
            Qt::UniqueConnection);
}

void EditingActions::undoCommand()
{
    undoEdit(m_currentEditor());
    updateUndoRedo();
}

void EditingActions::redoCommand()
{
    redoEdit(m_currentEditor());
    updateUndoRedo();
}

void EditingActions::cutCommand()
{
    cutToClipboard(m_currentEditor(), m_history);
    // The list holds copied display lines, so it is rebuilt after each cut or copy.
    m_historyList->refresh();
}

void EditingActions::copyCommand()
{
    copyToClipboard(m_currentEditor(), m_history);
    m_historyList->refresh();
}

void EditingActions::pasteCommand()
{
    pasteFromClipboard(m_currentEditor());
}

void EditingActions::deleteCommand()
{
    deleteSelectedText(m_currentEditor());
}

void EditingActions::selectAllCommand()
{
    selectWholeText(m_currentEditor());
}

void EditingActions::showClipboardHistory()
{
    // A second click on the button closes an open list; the hide emits closed, which unchecks the
    // button.
    if (m_historyList->isVisible()) {
        m_historyList->hide();
        return;
    }
    // The clipboard may hold text copied in another program. Recording it first puts it at the
    // top, and the list is rebuilt only when the text was new.
    if (m_history.record(clipboardText()))
        m_historyList->refresh();
    // Without a history button the list opens at the window's top-left corner.
    QPoint position(0, 0);
    if (m_historyButton) {
        m_historyButton->setChecked(true);
        // Just under the button, reaching a little to its left.
        position = m_historyButton->mapTo(m_window, QPoint(-15, m_historyButton->height() + 2));
        position.setX(qMax(0, position.x()));
    }
    m_historyList->popup(position);
}

void EditingActions::updateUndoRedo()
{
    // Runs at every change of the text: the clipboard is not read here.
    QsciScintilla *editor = m_currentEditor();
    // With no current editor both are false, which disables every undo and redo control.
    const bool undo = editor && editor->isUndoAvailable();
    const bool redo = editor && editor->isRedoAvailable();
    for (QAction *action : std::as_const(m_undoControls))
        action->setEnabled(undo);
    for (QAction *action : std::as_const(m_redoControls))
        action->setEnabled(redo);
    if (m_undoButton)
        m_undoButton->setEnabled(undo);
    if (m_redoButton)
        m_redoButton->setEnabled(redo);
}

void EditingActions::setBookmark(int k)
{
    // placeBookmark ignores a null editor and any k outside 0 to 9.
    placeBookmark(m_currentEditor(), k);
}

void EditingActions::goToBookmark(int k)
{
    // The result is dropped, so an unset bookmark simply does nothing.
    jumpToBookmark(m_currentEditor(), k);
}

} // namespace tavrel
