/*
 * Builds the editor's context menu from top to bottom in its constructor. The edit items call
 * EditingActions slots, named separators mark the insertion points, and after them come the
 * snippet submenus from the built-in library, the checkable auto-marker items, ten pairs of
 * bookmark items and "Fermer". attachTo() makes the menu an event filter on an editor and its
 * viewport. eventFilter() then works out the byte position, emits opening() so that other features
 * can fill the insertion points, and pops the menu up. Each time the menu is about to show,
 * updateEnabling() refreshes the edit items from the current editor's state.
 */
#include "editing/editorcontextmenu.h"

#include "editing/editcommands.h"
#include "editing/editingactions.h"
#include "editing/snippets.h"

#include <Qsci/qsciscintilla.h>

#include <QContextMenuEvent>

namespace tavrel {

namespace {

// Bookmark items k = 0 to 9: "Ajouter une marque", then "Aller à la marque".
const char *const kSetBookmark[] = {"N01", "N110", "N210", "N34", "N41", "N51", "N61", "N71", "N81", "N91"};
// Both arrays are indexed by k from 0 to 9 in addBookmarkMenus, so each needs ten entries.
const char *const kGoToBookmark[] = {"N02", "N111", "N211", "N35", "N42", "N52", "N62", "N72", "N82", "N92"};

} // namespace

EditorContextMenu::EditorContextMenu(EditorProvider currentEditor, EditingActions *editing, QWidget *parent)
    : QMenu(parent)
    , m_currentEditor(std::move(currentEditor))
    , m_editing(editing)
{
    setObjectName(QStringLiteral("PopupMenu1"));

    QAction *undo = addEditItem(QStringLiteral("Annuler1"), QStringLiteral("Annuler"),
                                QKeySequence(Qt::CTRL | Qt::Key_Z), &EditingActions::undoCommand);
    QAction *redo = addEditItem(QStringLiteral("Refaire2"), QStringLiteral("Refaire"),
                                QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z), &EditingActions::redoCommand);
    m_editing->addUndoRedoTwins(undo, redo);
    // The Top insertion point is the undo item itself, so entries inserted before it land above
    // everything, with no separator.
    m_haut = undo;
    addSeparator();
    addEditItem(QStringLiteral("Couper2"), QStringLiteral("Couper"), QKeySequence(Qt::CTRL | Qt::Key_X),
                &EditingActions::cutCommand);
    addEditItem(QStringLiteral("Copier2"), QStringLiteral("Copier"), QKeySequence(Qt::CTRL | Qt::Key_C),
                &EditingActions::copyCommand);
    addEditItem(QStringLiteral("Coller2"), QStringLiteral("Coller"), QKeySequence(Qt::CTRL | Qt::Key_V),
                &EditingActions::pasteCommand);
    addEditItem(QStringLiteral("Supprimer2"), QStringLiteral("Supprimer"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                &EditingActions::deleteCommand);
    addSeparator();
    addEditItem(QStringLiteral("Tousslectionner1"), QStringLiteral("Tout sélectionner"),
                QKeySequence(Qt::CTRL | Qt::Key_A), &EditingActions::selectAllCommand);
    // Inserting before this separator adds entries at the end of the edit group, after "Tout
    // sélectionner".
    m_edition = addInsertionPoint("insertionEdition");

    // Each top-level entry is built recursively, either as a submenu or as a leaf item.
    for (const SnippetMenuEntry &entry : SnippetLibrary::builtIn().menus())
        addSnippetEntries(this, entry);

    QMenu *automatic = addMenu(QStringLiteral("Marqueur automatique"));
    automatic->setObjectName(QStringLiteral("Marqueurautomatique"));
    const std::pair<const char *, const char *> checkItems[] = {
        {"para", "<p></p>"}, {"lili1", "<li></li>"}, {"tdtd1", "<td></td>"}, {"br1", "<br>"}};
    for (const auto &[name, text] : checkItems) {
        QAction *item = automatic->addAction(QString::fromUtf8(text));
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
    }
    m_extraits = addInsertionPoint("insertionExtraits");

    addBookmarkMenus();
    m_bookmarksPoint = addInsertionPoint("insertionMarques");

    QAction *close = addAction(QStringLiteral("Fermer"));
    close->setObjectName(QStringLiteral("Fermer2"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    // The signal is forwarded; this menu does not close anything itself.
    connect(close, &QAction::triggered, this, &EditorContextMenu::closeRequested);

    // The enabled states are recomputed on each opening, because the current editor and its
    // selection change between openings.
    connect(this, &QMenu::aboutToShow, this, &EditorContextMenu::updateEnabling);
}

QAction *EditorContextMenu::addEditItem(const QString &name, const QString &text, const QKeySequence &key,
                                        void (EditingActions::*slot)())
{
    // The shortcut is shown only: the main menu's twin owns the key.
    QAction *item = addAction(text);
    item->setObjectName(name);
    item->setShortcut(key);
    connect(item, &QAction::triggered, m_editing, slot);
    return item;
}

QAction *EditorContextMenu::addInsertionPoint(const char *name)
{
    // The separator is named and returned so that the constructor can keep it as an insertion
    // point.
    QAction *separator = addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

void EditorContextMenu::addSnippetEntries(QMenu *menu, const SnippetMenuEntry &entry)
{
    if (entry.isSubmenu) {
        QMenu *submenu = menu->addMenu(entry.caption);
        // Submenus take the entry's name and leaf items take the snippet's control name. Children
        // are added in their given order.
        submenu->setObjectName(entry.name);
        for (const SnippetMenuEntry &child : entry.children)
            addSnippetEntries(submenu, child);
        return;
    }
    QAction *item = menu->addAction(entry.caption);
    item->setObjectName(entry.snippet.control);
    if (!entry.snippet.shortcut.isEmpty()) {
        item->setShortcut(QKeySequence(entry.snippet.shortcut, QKeySequence::PortableText));
        // A widget shortcut fires only while the widget holding the action has focus. Since
        // attachTo adds these actions to each editor, the key works in the focused editor.
        item->setShortcutContext(Qt::WidgetShortcut);
        m_snippetShortcuts << item;
    }
    // The snippet is looked up by control when the item fires and applied to the editor current at
    // that moment. An unknown control does nothing.
    connect(item, &QAction::triggered, this, [this, control = entry.snippet.control] {
        if (const Snippet *snippet = SnippetLibrary::builtIn().find(control))
            applySnippet(m_currentEditor(), *snippet);
    });
}

void EditorContextMenu::addBookmarkMenus()
{
    QMenu *set = addMenu(QStringLiteral("Ajouter une marque"));
    set->setObjectName(QStringLiteral("Ajouterunemarque"));
    QMenu *goTo = addMenu(QStringLiteral("Aller à la marque"));
    goTo->setObjectName(QStringLiteral("Alleralamarque"));
    // For example, k = 3 makes two items captioned "Marque 3", named kSetBookmark[3] and
    // kGoToBookmark[3].
    for (int k = 0; k < 10; ++k) {
        const QString caption = QStringLiteral("Marque %1").arg(k);
        QAction *setItem = set->addAction(caption);
        setItem->setObjectName(QLatin1String(kSetBookmark[k]));
        // With m_editing as the context object, the connection ends if the actions object is
        // destroyed.
        connect(setItem, &QAction::triggered, m_editing, [this, k] { m_editing->setBookmark(k); });
        QAction *goToItem = goTo->addAction(caption);
        goToItem->setObjectName(QLatin1String(kGoToBookmark[k]));
        connect(goToItem, &QAction::triggered, m_editing, [this, k] { m_editing->goToBookmark(k); });
    }
}

QAction *EditorContextMenu::pointInsertion(InsertionPoint where) const
{
    switch (where) {
    case InsertionPoint::Top:
        return m_haut;
    case InsertionPoint::Edition:
        return m_edition;
    case InsertionPoint::Extraits:
        return m_extraits;
    case InsertionPoint::BookmarkMenus:
        return m_bookmarksPoint;
    }
    // This is reached only for a value outside the four enumerators.
    return nullptr;
}

void EditorContextMenu::attachTo(QsciScintilla *editor)
{
    // A null editor is ignored.
    if (!editor)
        return;
    // The editor's own menu is replaced; the event reaches the viewport for
    // the mouse and the editor for the keyboard.
    editor->installEventFilter(this);
    editor->viewport()->installEventFilter(this);
    QList<QKeySequence> keys;
    // The snippet keys are passed to releaseKeys for this editor before the snippet actions are
    // added to it.
    for (QAction *item : std::as_const(m_snippetShortcuts))
        keys << item->shortcut();
    releaseKeys(editor, keys);
    editor->addActions(m_snippetShortcuts);
}

bool EditorContextMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu) {
        const auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        // The keyboard sends the event to the editor and the mouse sends it to the viewport, whose
        // parent is the editor.
        auto *editor = qobject_cast<QsciScintilla *>(watched);
        if (!editor && watched)
            editor = qobject_cast<QsciScintilla *>(watched->parent());
        if (editor) {
            // The caret is the default position. A mouse click on the viewport replaces it with
            // the position near the click, unless the lookup returns -1 because no text is close
            // to the point.
            long position = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
            if (menuEvent->reason() == QContextMenuEvent::Mouse && watched == editor->viewport()) {
                const long clicked = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                           static_cast<unsigned long>(menuEvent->pos().x()),
                                                           long(menuEvent->pos().y()));
                if (clicked >= 0)
                    position = clicked;
            }
            // Emitted before popup so that handlers can insert their entries first.
            emit opening(editor, position);
        }
        // The menu pops up even when no editor is found. Returning true consumes the event, so the
        // editor's own menu never shows.
        popup(menuEvent->globalPos());
        return true;
    }
    return QMenu::eventFilter(watched, event);
}

void EditorContextMenu::updateEnabling()
{
    // Cut, copy and delete all follow the single cutCommand flag, and paste has its own.
    const EditState state = editCommandState(m_currentEditor());
    for (const char *name : {"Couper2", "Copier2", "Supprimer2"}) {
        if (QAction *item = findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
            item->setEnabled(state.cutCommand);
    }
    if (QAction *paste = findChild<QAction *>(QStringLiteral("Coller2"), Qt::FindDirectChildrenOnly))
        paste->setEnabled(state.pasteCommand);
    m_editing->updateUndoRedo();
}

} // namespace tavrel
