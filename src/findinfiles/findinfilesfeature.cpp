/*
 * Registers one command, bound to Ctrl+Shift+F and placed in the "Recherche1" menu or, failing
 * that, on the command table's owner. Triggering it shows a single dialog, created on first use
 * and reused afterwards.
 */
#include "findinfiles/findinfilesfeature.h"

#include "core/commandtable.h"
#include "explorer/pickers.h"

#include <QAction>
#include <QMenu>

namespace tavrel::findinfiles {

FindInFilesFeature::FindInFilesFeature(FindInFilesDialog::FolderPicker pickFolder, QObject *parent)
    : Feature(parent), m_pickFolder(std::move(pickFolder))
{
}

void FindInFilesFeature::install(FeatureContext &context)
{
    // Kept for creating the dialog later in findInFiles.
    m_context = context;
    // Without a picker given, the system folder picker is used.
    if (!m_pickFolder)
        m_pickFolder = explorer::Pickers::system(context.window, context.prompter).folder;
    QAction *action = context.commands->add(Command{"RechercherDansFichiers", "Rechercher dans les fichiers...",
                                                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F),
                                                    "Rechercher dans les fichiers"});
    if (QMenu *menu = context.commands->menu(QStringLiteral("Recherche1"))) {
        menu->addSeparator();
        menu->addAction(action);
    } else if (context.commands->owner()) {
        context.commands->owner()->addAction(action);
    }
    connect(action, &QAction::triggered, this, &FindInFilesFeature::findInFiles);
}

void FindInFilesFeature::findInFiles()
{
    // Created only once; later calls show the same dialog.
    if (!m_dialog)
        m_dialog = new FindInFilesDialog(m_context.documents, m_context.prompter, m_context.services, m_pickFolder,
                                         m_context.window);
    // A dialog that is visible or still searching keeps its fields; only a hidden, idle one is
    // refilled.
    if (!m_dialog->isVisible() && !m_dialog->isSearching())
        m_dialog->prepare();
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

} // namespace tavrel::findinfiles
