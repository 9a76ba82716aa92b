#pragma once
// The edit commands of the main window: the items of the main menu "&Edition"
// (Dfaire1, Refaire1, Couper1, Copier1, Coller1, Supprimer1,
// Toutslectionner1), the toolbar buttons (SpeedButton4 and SpeedButton5 for
// the band `haut`; SpeedButton6, 7, 8 and 133 for the band `bas`), the
// clipboard history with its list `prp`, and the bookmarks. Every command
// acts on the editor that currentEditor returns and does nothing when it
// returns nullptr.

#include "editing/clipboardhistory.h"

#include <QObject>

#include <functional>

class QAction;
class QMenu;
class QToolButton;
class QsciScintilla;

namespace tavrel {

class ClipboardHistoryList;

class EditingActions : public QObject
{
    Q_OBJECT
public:
    using EditorProvider = std::function<QsciScintilla *()>;

    // window: the main window; it holds the list `prp` and the actions' shortcuts.
    EditingActions(EditorProvider currentEditor, QWidget *window);

    EditorProvider currentEditor() const { return m_currentEditor; }

    // The "&Edition" items in menu order, separators included.
    QList<QAction *> menuActions() const { return m_menuActions; }
    // One of the named items, or nullptr.
    QAction *action(const QString &name) const;
    // Cut, Copy, Delete and Paste of menu are enabled by the rules each time
    // it opens, and enabled again when it closes so that their shortcuts
    // always work (the commands themselves do nothing without a selection).
    void attachMenu(QMenu *menu);
    // Makes SpeedButton4, 5, 6, 7, 8 or 133; nullptr for another name.
    QToolButton *createToolButton(const QString &name, QWidget *parent);
    // Other undo and redo controls that follow the editor's state (the
    // context menu's twins).
    void addUndoRedoTwins(QAction *undo, QAction *redo);

    ClipboardHistory &history() { return m_history; }
    ClipboardHistoryList *historyList() const { return m_historyList; }

    // Once for each new editor: takes the keys of these commands away from
    // the editor's own bindings (so that cut and copy fill the history and
    // undo brings the selection back), shows the bookmark margin, and keeps
    // undo and redo up to date with its changes.
    void prepareEditor(QsciScintilla *editor);

public slots:
    void undoCommand();
    void redoCommand();
    void cutCommand();
    void copyCommand();
    void pasteCommand();
    void deleteCommand();
    void selectAllCommand();
    // The history button: records the clipboard's text, shows `prp` under
    // the button and gives it the focus.
    void showClipboardHistory();
    // Undo and redo controls enabled as the current editor can undo and redo;
    // also to call when another document becomes current.
    void updateUndoRedo();
    void setBookmark(int k);
    void goToBookmark(int k);

private:
    QAction *makeAction(const QString &name, const QString &text, const QKeySequence &key,
                        void (EditingActions::*slot)());

    EditorProvider m_currentEditor;
    QWidget *m_window;
    ClipboardHistory m_history;
    ClipboardHistoryList *m_historyList;
    QList<QAction *> m_menuActions;
    QList<QAction *> m_undoControls;
    QList<QAction *> m_redoControls;
    QToolButton *m_undoButton = nullptr;
    QToolButton *m_redoButton = nullptr;
    QToolButton *m_historyButton = nullptr;
};

} // namespace tavrel
