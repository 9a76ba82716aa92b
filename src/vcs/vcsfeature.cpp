/*
 * Wires the Git features into the editor. It adds four commands (next and previous changed block,
 * show old text, revert block), a branch label in the status bar, a StatusCache shared by the
 * explorer and project panels, and a ChangeMargin child for each editor. Document events drive the
 * reloads. A save reloads the margin's HEAD copy and refreshes the file's folder. Switching
 * documents reloads the margin and updates the branch label. Coming back to the program reloads
 * the current margin and every cached folder.
 */
#include "vcs/vcsfeature.h"

#include "vcs/changemargin.h"
#include "vcs/changepopup.h"
#include "vcs/statuscache.h"

#include "core/commandtable.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "explorer/explorerpanel.h"
#include "explorer/projectpanel.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>

namespace tavrel::vcs {

VcsFeature::VcsFeature()
{
    // With one thread each, margin diffs queue behind one another, and so do folder reads, while
    // the two kinds run in parallel.
    m_marginPool.setMaxThreadCount(1);
    m_statusPool.setMaxThreadCount(1);
}

VcsFeature::~VcsFeature()
{
    // Tasks not yet started are dropped first, then running ones are waited for, so no worker task
    // is still running when the pools are destroyed.
    m_marginPool.clear();
    m_statusPool.clear();
    m_marginPool.waitForDone();
    m_statusPool.waitForDone();
}

ChangeMargin *VcsFeature::marginOf(Editor *editor)
{
    // The margin is looked up as a direct child of the editor, so no separate map is kept; a null
    // editor gives null.
    return editor ? editor->findChild<ChangeMargin *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void VcsFeature::install(FeatureContext &context)
{
    m_documents = context.documents;
    m_window = context.window;
    CommandTable &c = *context.commands;
    // The actions come back in the order listed, and the connections below rely on indexes 0 to 3
    // matching it.
    const QList<QAction *> actions = c.add({
        {"Modificationsuivante1", "Modification suivante", QKeySequence(Qt::ALT | Qt::Key_F5),
         "Aller au bloc suivant modifié depuis la dernière validation"},
        {"Modificationprecedente1", "Modification précédente", QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F5),
         "Aller au bloc précédent modifié depuis la dernière validation"},
        {"Ancientexte1", "Ancien texte de la modification", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F5),
         "Montrer le texte du bloc dans la dernière version validée"},
        {"Retablircebloc1", "Rétablir ce bloc", {}, "Remettre le bloc tel qu'il est dans la dernière version validée"},
    });
    for (QAction *a : actions)
        a->setShortcutContext(Qt::WindowShortcut);
    if (QMenu *edition = c.menu(QStringLiteral("Edition1"))) {
        edition->addSeparator();
        edition->addActions(actions);
    }
    connect(actions[0], &QAction::triggered, this, [this] { goToChange(true); });
    connect(actions[1], &QAction::triggered, this, [this] { goToChange(false); });
    connect(actions[2], &QAction::triggered, this, [this] {
        if (Editor *e = m_documents->currentEditor()) {
            int line = 0, column = 0;
            e->getCursorPosition(&line, &column);
            showBlockAt(line);
        }
    });
    connect(actions[3], &QAction::triggered, this, [this] {
        if (Editor *e = m_documents->currentEditor()) {
            int line = 0, column = 0;
            e->getCursorPosition(&line, &column);
            if (ChangeMargin *m = marginOf(e))
                m->revertAt(line);
        }
    });

    m_statuses = new StatusCache(&m_statusPool, this);
    if (context.services) {
        if (auto *explorer = context.services->get<explorer::ExplorerPanel>())
            explorer->setFileStateProvider(m_statuses);
        if (auto *projects = context.services->get<explorer::ProjectPanel>())
            projects->setFileStateProvider(m_statuses);
    }

    if (auto *window = qobject_cast<QMainWindow *>(context.window)) {
        m_branch = new QLabel(window->statusBar());
        m_branch->setObjectName(QStringLiteral("sbBranche"));
        m_branch->setTextFormat(Qt::PlainText);
        m_branch->setFrameShape(QFrame::Panel);
        m_branch->setFrameShadow(QFrame::Sunken);
        // Stays hidden until showBranch finds a branch to show.
        m_branch->hide();
        window->statusBar()->addPermanentWidget(m_branch);
    }

    DocumentManager *documents = m_documents;
    // Documents already open get a margin now; later ones get theirs through documentAdded.
    for (int number : documents->numbers())
        attach(number);
    connect(documents, &DocumentManager::documentAdded, this, &VcsFeature::attach);
    connect(documents, &DocumentManager::pathChanged, this, [this](int number, const QString &path) {
        if (ChangeMargin *m = marginOf(m_documents->editor(number)))
            m->setPath(m_documents->isUntitled(number) ? QString() : path);
    });
    connect(documents, &DocumentManager::fileSynced, this, [this](int number, const QString &path) {
        if (ChangeMargin *m = marginOf(m_documents->editor(number)))
            m->reloadHead();
        // The file's folder is read again so the panels show the state after the save.
        m_statuses->refresh(QFileInfo(path).absolutePath());
    });
    connect(documents, &DocumentManager::currentChanged, this, [this](int number) {
        if (ChangeMargin *m = marginOf(m_documents->editor(number)))
            m->reloadHead();
        showBranch();
    });
    // Back from a terminal or another program: HEAD and the files may have moved.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            return;
        if (ChangeMargin *m = marginOf(m_documents->currentEditor()))
            m->reloadHead();
        m_statuses->refreshAll();
    });
}

void VcsFeature::attach(int number)
{
    Editor *e = m_documents->editor(number);
    // Skips a missing editor and an editor that already has a margin, so attaching the same
    // document twice does nothing.
    if (!e || marginOf(e))
        return;
    auto *margin = new ChangeMargin(e, &m_marginPool);
    connect(e, &QsciScintilla::textChanged, margin, &ChangeMargin::textChanged);
    connect(margin, &ChangeMargin::updated, this, [this, e] {
        // Only the current editor's margin updates the branch label.
        if (m_documents->currentEditor() == e)
            showBranch();
    });
    connect(e, &QsciScintilla::marginClicked, this, [this, e](int marginNumber, int line, Qt::KeyboardModifiers) {
        // Only clicks in the change margin of the current editor open the pop-up.
        if (marginNumber == ChangeMargin::kMargin && m_documents->currentEditor() == e)
            showBlockAt(line);
    });
    margin->setPath(m_documents->isUntitled(number) ? QString() : m_documents->path(number));
}

void VcsFeature::showBranch()
{
    if (!m_branch)
        return;
    const ChangeMargin *m = marginOf(m_documents->currentEditor());
    const QString branch = m ? m->head().branch : QString();
    m_branch->setText(branch.isEmpty() ? QString() : QStringLiteral("Branche : %1").arg(branch));
    // An empty branch hides the label and gives it an accessible name saying it is outside a Git
    // repository.
    m_branch->setAccessibleName(branch.isEmpty() ? QStringLiteral("Hors d'un dépôt Git")
                                                 : QStringLiteral("Branche Git : %1").arg(branch));
    m_branch->setVisible(!branch.isEmpty());
}

void VcsFeature::goToChange(bool forward)
{
    Editor *e = m_documents->currentEditor();
    ChangeMargin *m = marginOf(e);
    if (!m)
        return;
    int line = 0, column = 0;
    e->getCursorPosition(&line, &column);
    // Both helpers wrap round, so -1 comes back only when the document has no blocks.
    const int target = forward ? nextChangeLine(m->changes(), line) : previousChangeLine(m->changes(), line);
    if (target < 0)
        return;
    e->setCursorPosition(target, 0);
    e->ensureLineVisible(target);
}

bool VcsFeature::showBlockAt(int line)
{
    Editor *e = m_documents->currentEditor();
    ChangeMargin *m = marginOf(e);
    if (!m)
        return false;
    const std::optional<LineChange> change = m->changeAt(line);
    if (!change)
        return false;
    if (!m_popup) {
        // The pop-up is created once and reused, so its revert connection is made only once.
        m_popup = new ChangePopup(m_window ? m_window : e->window());
        connect(m_popup, &ChangePopup::revertRequested, this, [this] {
            // Revert acts on the document and line the pop-up was opened for, and does nothing
            // once another document is current.
            if (m_documents->current() != m_popupDocument)
                return;
            if (ChangeMargin *margin = marginOf(m_documents->currentEditor()))
                margin->revertAt(m_popupLine);
        });
    }
    m_popupDocument = m_documents->current();
    m_popupLine = line;
    const QString title = change->kind == LineChange::Added     ? QStringLiteral("Lignes ajoutées depuis la dernière validation")
                          : change->kind == LineChange::Deleted ? QStringLiteral("Lignes supprimées depuis la dernière validation :")
                                                                : QStringLiteral("Lignes modifiées ; avant :");
    const int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                       e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE,
                                                        static_cast<unsigned long>(markedLine(*change)))))
                  + int(e->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
    m_popup->showBlock(title, m->oldText(*change), e->viewport()->mapToGlobal(QPoint(0, y)));
    return true;
}

} // namespace tavrel::vcs
