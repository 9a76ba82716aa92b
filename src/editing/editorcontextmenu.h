#pragma once
// The editor's context menu `PopupMenu1`: the edit commands, the snippet
// submenus "Balises", "Commentaires" and "Instruction", the check items of
// "Marqueur automatique", the bookmarks and "Fermer".
//
// Later features put their entries at the insertion points: a QMenu inserts
// before a separator with insertAction()/insertMenu(pointInsertion(...), ...).

#include <QMenu>

#include <functional>

class QsciScintilla;

namespace tavrel {

class EditingActions;
struct SnippetMenuEntry;

class EditorContextMenu : public QMenu
{
    Q_OBJECT
public:
    using EditorProvider = std::function<QsciScintilla *()>;

    enum class InsertionPoint {
        Top,     // the very top: "Annuler" itself, no separator (entries bring their own)
        Edition,  // end of the edit commands (after "Tout sélectionner")
        Extraits, // end of the snippet submenus (after "Marqueur automatique")
        BookmarkMenus,  // end of the bookmark submenus, before "Fermer"
    };

    // The edit items run editing's commands, so that each twin does exactly
    // what its main-menu item does.
    EditorContextMenu(EditorProvider currentEditor, EditingActions *editing, QWidget *parent = nullptr);

    // The separator (for Haut the first item) before which entries of that group are inserted.
    QAction *pointInsertion(InsertionPoint where) const;

    // Makes this menu the editor's context menu and gives the editor the
    // shortcuts of the snippet items (active while it has the focus).
    void attachTo(QsciScintilla *editor);

signals:
    // "Fermer" (Fermer2): close the current document.
    void closeRequested();
    // Just before the menu shows for `editor`: `position` is the byte position
    // clicked (the caret when opened from the keyboard). Features put their
    // entries for that place at the insertion points now.
    void opening(QsciScintilla *editor, long position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addSnippetEntries(QMenu *menu, const SnippetMenuEntry &entry);
    QAction *addEditItem(const QString &name, const QString &text, const QKeySequence &key,
                         void (EditingActions::*slot)());
    QAction *addInsertionPoint(const char *name);
    void addBookmarkMenus();
    void updateEnabling();

    EditorProvider m_currentEditor;
    EditingActions *m_editing;
    QList<QAction *> m_snippetShortcuts;
    QAction *m_haut = nullptr;
    QAction *m_edition = nullptr;
    QAction *m_extraits = nullptr;
    QAction *m_bookmarksPoint = nullptr;
};

} // namespace tavrel
