/*
 * Builds the editing tools on one shared provider that returns the document manager's current
 * editor, so every command acts on whichever editor is in front when it runs. The actions come
 * first because the context menu is built on them. The actions join the "Edition1" menu and the
 * command table, the context menu's "Fermer" runs the window's close command, and an optional tag
 * toolbar goes into the tag band. Every new document or view is then prepared by the actions and
 * given the context menu, and the objects are published as services.
 */
#include "editing/editingfeature.h"

#include "core/commandtable.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "editing/editingactions.h"
#include "editing/editorcontextmenu.h"
#include "editing/tagtoolbar.h"

#include <QAction>
#include <QLayout>
#include <QMenu>

namespace tavrel {

void EditingFeature::install(FeatureContext &context)
{
    DocumentManager *documents = context.documents;
    // The lambda asks the manager on each call, so it never holds on to the editor that was
    // current at install time.
    const auto currentEditor = [documents]() -> QsciScintilla * { return documents->currentEditor(); };

    m_actions = new EditingActions(currentEditor, context.window);
    // Without that menu the actions are still adopted by the command table below; they just appear
    // in no menu.
    if (QMenu *edition = context.commands->menu(QStringLiteral("Edition1"))) {
        edition->addActions(m_actions->menuActions());
        m_actions->attachMenu(edition);
    }
    // Only named, non-separator actions are adopted, and a name the table already holds keeps its
    // existing action.
    for (QAction *a : m_actions->menuActions())
        if (!a->isSeparator() && !a->objectName().isEmpty() && !context.commands->find(a->objectName()))
            context.commands->adopt(a);

    m_contextMenu = new EditorContextMenu(currentEditor, m_actions, context.window);
    // "Fermer" of the pop-up is the window's close command.
    connect(m_contextMenu, &EditorContextMenu::closeRequested, this, [commands = context.commands] {
        // The action is looked up only when "Fermer" is chosen, so the close command only has to
        // be registered by then.
        commands->action(QStringLiteral("Fermerlefichierencours1"))->trigger();
    });

    // With no tag band, m_tags stays null and is neither built nor published.
    if (context.tagBand) {
        m_tags = new TagToolbar(currentEditor, context.tagBand);
        // Rows wider than the window are clipped (or scrolled on the tabs that
        // scroll): the tag toolbar never widens the window.
        m_tags->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Together with the Ignored horizontal policy, this lets the layout shrink the toolbar to
        // any width.
        m_tags->setMinimumWidth(0);
        context.tagBand->layout()->addWidget(m_tags);
    }

    connect(documents, &DocumentManager::documentAdded, this, [this, documents](int number) {
        // A number with no editor is skipped.
        if (Editor *e = documents->editor(number)) {
            m_actions->prepareEditor(e);
            m_contextMenu->attachTo(e);
        }
    });
    connect(documents, &DocumentManager::viewAdded, this, [this](int, Editor *view) {
        m_actions->prepareEditor(view);
        m_contextMenu->attachTo(view);
    });
    // Undo and redo follow the document in front.
    connect(documents, &DocumentManager::currentChanged, m_actions, &EditingActions::updateUndoRedo);
    // Both a switch of document and a switch of view within a document change which undo history
    // is in front.
    connect(documents, &DocumentManager::activeViewChanged, m_actions, &EditingActions::updateUndoRedo);

    context.services->provide(m_actions);
    context.services->provide(m_contextMenu);
    if (m_tags)
        context.services->provide(m_tags);
}

} // namespace tavrel
