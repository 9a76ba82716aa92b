/*
 * Installs the project panel and the explorer panel into two side-panel pages and wires their
 * commands into the menus. install finds or makes the "Projet" and "Explorateur" pages. It builds
 * the ProjectPanel first, because the ExplorerPanel is given it, and publishes both panels when a
 * service registry is present. It then fills the "Projet1" menu and puts a twin of "Ouvrir3" into
 * "Fichier1". Restoring the explorer's saved folder and filter comes last, once every command and
 * menu exists.
 */
#include "explorer/explorerfeature.h"

#include "explorer/explorerpanel.h"
#include "explorer/projectpanel.h"

#include "core/commandtable.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrel::explorer {

namespace {

// The side panel's page with that caption; made when the panel lacks it.
QWidget *page(QTabWidget *sidePanel, const QString &caption, const QString &name)
{
    // Looks the page up by caption; the first tab with a matching caption is used.
    QWidget *found = nullptr;
    for (int i = 0; i < sidePanel->count() && !found; ++i)
        if (sidePanel->tabText(i) == caption)
            found = sidePanel->widget(i);
    if (!found) {
        found = new QWidget(sidePanel);
        sidePanel->addTab(found, caption);
    }
    // An existing page keeps its own object name; the given name is set only on a page without
    // one.
    if (found->objectName().isEmpty())
        found->setObjectName(name);
    // A zero-margin vertical layout is added only when the page has none, so that install can
    // always call layout()->addWidget.
    if (!found->layout()) {
        auto *layout = new QVBoxLayout(found);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    return found;
}

} // namespace

ExplorerFeature::ExplorerFeature(std::optional<Pickers> pickers)
    : m_pickers(std::move(pickers))
{
}

void ExplorerFeature::install(FeatureContext &context)
{
    // Pickers given at construction take precedence; otherwise the system pickers are bound to the
    // window and the prompter.
    const Pickers pickers = m_pickers ? *m_pickers : Pickers::system(context.window, context.prompter);
    QWidget *projectPage = page(context.sidePanel, QStringLiteral("Projet"), QStringLiteral("pageProjet"));
    // The project panel is built first because the explorer panel takes m_projects.
    m_projects = new ProjectPanel(context.documents, context.commands, context.prompter, context.sidePanel, pickers,
                                  projectPage);
    projectPage->layout()->addWidget(m_projects);
    QWidget *explorerPage = page(context.sidePanel, QStringLiteral("Explorateur"), QStringLiteral("pageExplorateur"));
    m_explorer = new ExplorerPanel(context.documents, context.commands, context.prompter, m_projects, pickers,
                                   explorerPage);
    explorerPage->layout()->addWidget(m_explorer);
    // Without a service registry, the panels stay reachable only through explorer() and
    // projects().
    if (context.services) {
        context.services->provide(m_projects);
        context.services->provide(m_explorer);
    }

    CommandTable &c = *context.commands;
    // Each menu is filled only when the command table has it.
    if (QMenu *projectMenu = c.menu(QStringLiteral("Projet1"))) {
        projectMenu->addAction(c.action(QStringLiteral("Nouveau2")));
        projectMenu->addAction(c.action(QStringLiteral("Ouvrir3")));
        projectMenu->addSeparator();
        projectMenu->addAction(c.action(QStringLiteral("Ajouterunfichier1")));
        projectMenu->addAction(c.action(QStringLiteral("Supprimer4")));
        projectMenu->addSeparator();
        projectMenu->addAction(c.action(QStringLiteral("Fermerleprojet1")));
    }
    // Also the command of the main tool bar's "Ouvrir un projet" button.
    QAction *openTwin = c.twin(QStringLiteral("Ouvrirunprojet1"), QStringLiteral("Ouvrir3"),
                               QStringLiteral("Ouvrir un projet..."));
    if (QMenu *fileMenu = c.menu(QStringLiteral("Fichier1"))) {
        // Just after "Ouvrir..." (and its recent files) when present.
        QAction *before = nullptr;
        // before becomes the action two places after "Ouvrir1". For [Nouveau, Ouvrir1, Récents,
        // Enregistrer] that is Enregistrer, so the twin lands after Récents. QList::value gives
        // nullptr past the end, and insertAction(nullptr) appends, as it does when "Ouvrir1" is
        // absent. With several matches, the last one decides.
        const QList<QAction *> items = fileMenu->actions();
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->objectName() == QLatin1String("Ouvrir1"))
                before = items.value(i + 2);
        fileMenu->insertAction(before, openTwin);
    }
    // restore runs applyFilter, which checks a filter command and refills the list, so it must
    // follow the command setup.
    m_explorer->restore();
}

} // namespace tavrel::explorer
