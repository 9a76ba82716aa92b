// The features the main window installs, in order. A feature added to the
// program adds its line here and nothing to the window.

#include "app/mainwindow.h"

#include "documents/editor.h"
#include "documents/highlighters.h"
#include "search/searchfeature.h"
#include "workspace/previewcontroller.h"

#include "core/commandtable.h"
#include "core/prompter.h"

#include <QTabWidget>

namespace tavrel {

void MainWindow::installFeatures()
{
    m_featureContext.documents = m_documents;
    m_featureContext.commands = m_commands;
    m_featureContext.sidePanel = m_menu;
    m_featureContext.prompter = m_prompter;
    m_featureContext.window = this;
    m_featureContext.services = &m_services;
    m_services.provide(m_highlighters);
    m_services.provide(m_preview);

    const auto install = [this](Feature *feature) {
        feature->setParent(this);
        feature->install(m_featureContext);
        m_features.append(feature);
    };
    install(new SearchFeature);
}

bool MainWindow::openDocument(const QString &path)
{
    const int before = m_documents->current();
    openFiles({path});
    return m_documents->findOpen(path) != 0 || m_documents->current() != before;
}

bool MainWindow::newDocument(const QString &untitledName, const QString &text)
{
    const bool ok = NouveauDocument(untitledName, text, QString());
    if (Editor *e = editeurCourant())
        e->setFocus();
    return ok;
}

bool MainWindow::saveDocument(int number)
{
    return saveNumber(number) == SaveOutcome::Saved;
}

} // namespace tavrel
