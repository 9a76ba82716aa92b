/*
 * Divides a document's edit tab between two Editor views on one text by putting a QSplitter in the
 * first editor's place in the tab's layout, and merges them back, registering the second view with
 * DocumentManager through addView and removeView. SplitViewFeature adds the two split commands and
 * the close command to the Affichage menu and enables them from the current document.
 * MultiCaretFeature adds Ctrl+D to select the next occurrence and releases that key in open
 * editors and in those added later.
 */
#include "editing/splitview.h"

#include "core/commandtable.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "documents/multicaret.h"
#include "editing/editcommands.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QSplitter>

namespace tavrel {

namespace {
using Sci = QsciScintillaBase;

// Caret, selection and scroll of one view given to another.
void takePlace(Editor *to, const Editor *from)
{
    // The selection goes first, as setting it can scroll to the caret; the first visible line and
    // horizontal offset copied after it then decide the scroll.
    to->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(from->SendScintilla(Sci::SCI_GETANCHOR)),
                      from->SendScintilla(Sci::SCI_GETCURRENTPOS));
    to->SendScintilla(Sci::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(from->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE)));
    to->SendScintilla(Sci::SCI_SETXOFFSET, static_cast<unsigned long>(from->SendScintilla(Sci::SCI_GETXOFFSET)));
}

QSplitter *splitterOf(Editor *first)
{
    // The first editor's parent is a splitter only while the document is divided.
    return first ? qobject_cast<QSplitter *>(first->parentWidget()) : nullptr;
}
} // namespace

Editor *splitView(DocumentManager *documents, int number, Qt::Orientation orientation)
{
    DocumentSlot *slot = documents->table().find(number);
    if (!slot || !slot->editTab || !slot->editTab->layout() || !slot->editor)
        return nullptr;
    Editor *first = slot->editor;
    // Already divided: only the orientation changes and the existing second view is returned.
    if (Editor *second = documents->secondView(number)) {
        if (QSplitter *splitter = splitterOf(first))
            splitter->setOrientation(orientation);
        return second;
    }
    auto *splitter = new QSplitter(orientation, slot->editTab);
    splitter->setObjectName(QStringLiteral("vueDivisee%1").arg(number));
    splitter->setProperty("document", number);
    // Neither half can be dragged down to nothing, and the equal stretch factors below give both
    // halves the same share.
    splitter->setChildrenCollapsible(false);
    // replaceWidget returns the layout item that held first; deleting it frees the item, not the
    // editor. first leaves the layout before addWidget moves it into the splitter.
    delete slot->editTab->layout()->replaceWidget(first, splitter);
    splitter->addWidget(first);
    auto *second = new Editor(splitter);
    second->setObjectName(first->objectName() + QStringLiteral("bis"));
    second->setAccessibleName(QStringLiteral("Seconde vue du document"));
    second->setContextMenu(first->contextMenu());
    second->shareDocumentOf(first);
    splitter->addWidget(second);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // The new view opens on the first one's selection and scroll.
    takePlace(second, first);
    documents->addView(number, second);
    // The new half takes the focus when the first had it or is not shown.
    if (first->hasFocus() || !first->isVisible())
        second->setFocus();
    return second;
}

bool closeView(DocumentManager *documents, int number, Editor *view)
{
    Editor *first = documents->editor(number);
    Editor *second = documents->secondView(number);
    DocumentSlot *slot = documents->table().find(number);
    // False when the document is not divided or view is neither of its halves.
    if (!first || !second || !slot || (view != first && view != second))
        return false;
    // Read before any view is hidden, since hiding a focused widget moves the focus.
    const bool hadFocus = first->hasFocus() || second->hasFocus();
    // The first editor always survives; when it is the half being closed it first takes the second
    // view's selection and scroll, so the kept editor shows what the second half showed.
    if (view == first)
        takePlace(first, second);
    QSplitter *splitter = splitterOf(first);
    documents->removeView(number);
    // Out of the splitter before it goes; the second view goes with it.
    if (splitter && slot->editTab && slot->editTab->layout()) {
        delete slot->editTab->layout()->replaceWidget(splitter, first);
        splitter->hide();
        // Destroyed once control returns to the event loop, taking the second view, its child,
        // with it.
        splitter->deleteLater();
    } else {
        // Without a splitter in the layout only the second view is removed.
        second->hide();
        second->deleteLater();
    }
    // The highlighter was last handed to the second view.
    if (QsciLexer *lexer = first->lexer())
        first->setLexer(lexer);
    if (hadFocus)
        first->setFocus();
    return true;
}

void SplitViewFeature::install(FeatureContext &context)
{
    m_documents = context.documents;
    DocumentManager *documents = m_documents;
    m_actions = context.commands->add({
        {"Diviserhorizontalement1", "Diviser la vue &horizontalement", {},
         "Diviser la vue : le document en deux vues l'une au-dessus de l'autre"},
        {"Diviserverticalement1", "Diviser la vue &verticalement", {},
         "Diviser la vue : le document en deux vues côte à côte"},
        {"Fermerlavue1", "&Fermer la vue active", {}, "Fermer la moitié de la vue divisée qui a le focus"},
    });
    if (QMenu *view = context.commands->menu(QStringLiteral("Affichage1"))) {
        view->addSeparator();
        view->addActions(m_actions);
        connect(view, &QMenu::aboutToShow, this, &SplitViewFeature::updateActions);
    }
    // A QSplitter with Qt::Vertical stacks its halves one above the other, so the horizontal
    // division uses it and the vertical one Qt::Horizontal. The lambdas capture the manager, not
    // this.
    connect(m_actions[0], &QAction::triggered, this, [documents] { splitView(documents, documents->current(), Qt::Vertical); });
    connect(m_actions[1], &QAction::triggered, this, [documents] { splitView(documents, documents->current(), Qt::Horizontal); });
    connect(m_actions[2], &QAction::triggered, this,
            [documents] { closeView(documents, documents->current(), documents->currentEditor()); });
    // The enabled state follows both the current document and its active half.
    for (auto signal : {&DocumentManager::currentChanged, &DocumentManager::activeViewChanged})
        connect(documents, signal, this, &SplitViewFeature::updateActions);
    connect(documents, &DocumentManager::viewAdded, this, &SplitViewFeature::updateActions);
    updateActions();
}

void SplitViewFeature::updateActions()
{
    const int current = m_documents->current();
    // A current number of 0 counts as no document.
    const bool open = current != 0 && m_documents->contains(current);
    m_actions[0]->setEnabled(open);
    m_actions[1]->setEnabled(open);
    // Closing a half needs a divided document.
    m_actions[2]->setEnabled(open && m_documents->secondView(current));
}

void MultiCaretFeature::install(FeatureContext &context)
{
    DocumentManager *documents = context.documents;
    QAction *next = context.commands->add(Command{"Occurrencesuivante1", "Sélectionner l'occurrence suivante",
                                                  QKeySequence(Qt::CTRL | Qt::Key_D),
                                                  "Sélectionner l'occurrence suivante : un curseur de plus sur elle"});
    if (QMenu *edition = context.commands->menu(QStringLiteral("Edition1"))) {
        edition->addSeparator();
        edition->addAction(next);
    }
    connect(next, &QAction::triggered, this, [documents] {
        if (Editor *e = documents->currentEditor())
            selectNextOccurrence(e);
    });
    // The editor's own binding of the key (duplicate the line) gives way.
    const QList<QKeySequence> keys{next->shortcut()};
    connect(documents, &DocumentManager::documentAdded, this, [documents, keys](int number) {
        releaseKeys(documents->editor(number), keys);
    });
    connect(documents, &DocumentManager::viewAdded, this, [keys](int, Editor *view) { releaseKeys(view, keys); });
    for (int number : documents->numbers())
        releaseKeys(documents->editor(number), keys);
}

} // namespace tavrel
