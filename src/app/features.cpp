// The features the main window installs, in order. A feature added to the
// program adds its line here and nothing to the window.

#include "app/mainwindow.h"

#include "abbreviations/abbreviationsfeature.h"
#include "completion/completionfeature.h"
#include "documents/editor.h"
#include "documents/highlighters.h"
#include "editing/editingfeature.h"
#include "editing/foldingfeature.h"
#include "editing/splitview.h"
#include "explorer/explorerfeature.h"
#include "explorer/explorerpanel.h"
#include "explorer/projectpanel.h"
#include "findinfiles/findinfilesfeature.h"
#include "generators/generatorsfeature.h"
#include "imagemap/imagemapfeature.h"
#include "language/languagefeature.h"
#include "livepreview/livepreviewfeature.h"
#include "network/ftpfeature.h"
#include "network/webimportfeature.h"
#include "newfile/newfilefeature.h"
#include "objects/objectsfeature.h"
#include "options/optionsfeature.h"
#include "printing/printingfeature.h"
#include "problems/problemsfeature.h"
#include "search/searchfeature.h"
#include "spelling/spellingfeature.h"
#include "vcs/vcsfeature.h"
#include "workspace/previewcontroller.h"
#include "workspace/previewfeature.h"
#include "network/ftpfeature.h"
#include "recovery/recoveryfeature.h"
#include "validation/validationfeature.h"

#include "core/commandtable.h"
#include "core/prompter.h"

#include <QAction>
#include <QTabWidget>

namespace tavrel {

// Fills the shared feature context before the first install, because each feature reads it in
// install(). The highlighters are offered as a service in the same way.
void MainWindow::installFeatures()
{
    m_featureContext.documents = m_documents;
    m_featureContext.commands = m_commands;
    m_featureContext.sidePanel = m_sidePanel;
    m_featureContext.prompter = m_prompter;
    m_featureContext.window = this;
    m_featureContext.tagBand = m_tagBand;
    m_featureContext.services = &m_services;
    m_services.provide(m_highlighters);

    // Each feature becomes a child of the window, so it is deleted with the window, and m_features
    // keeps the features in installation order.
    const auto install = [this](Feature *feature) {
        feature->setParent(this);
        feature->install(m_featureContext);
        m_features.append(feature);
    };
    install(new EditingFeature);
    install(new FoldingFeature);
    install(new MultiCaretFeature);
    install(new SplitViewFeature);
    // The preview is both a feature and a service: once it is installed, other code looks it up
    // through m_services.
    auto *preview = new PreviewFeature;
    install(preview);
    m_services.provide(preview);
    install(new SearchFeature);
    install(new objects::ObjectsFeature);
    install(new GeneratorsFeature);
    install(new ImageMapFeature);
    install(new explorer::ExplorerFeature);
    install(new vcs::VcsFeature);
    install(new findinfiles::FindInFilesFeature);
    install(new NewFileFeature);
    install(new PrintingFeature);
    // The pointer is kept for the FTP send connection, which is made after all the installs.
    auto *ftp = new FtpFeature;
    install(ftp);
    install(new WebImportFeature);
    install(new recovery::RecoveryFeature);
    // Before the completion lists: its editor filter then sees Tab first, and
    // leaves it to the abbreviations unless the user moved into a list.
    install(new AbbreviationsFeature);
    install(new CompletionFeature);
    install(new SpellingFeature);
    install(new LivePreviewFeature);
    install(new ProblemsFeature);
    install(new validation::ValidationFeature);
    install(new language::LanguageFeature);
    install(new OptionsFeature);

    // Between features.
    if (auto *projects = m_services.get<explorer::ProjectPanel>())
        connect(this, &MainWindow::projectDropped, projects, &explorer::ProjectPanel::loadProject);
    // The explorer's "Envoyer le fichier via FTP..." sends its selection.
    if (QAction *send = m_commands->find(QStringLiteral("EnvoyerlefichierviaFTP2"))) {
        // The explorer's send item is shown only when that command exists. The explorer panel is
        // looked up each time the item fires, and nothing is sent if no panel is provided.
        send->setVisible(true);
        connect(send, &QAction::triggered, ftp, [this, ftp] {
            if (auto *panel = m_services.get<explorer::ExplorerPanel>())
                ftp->sendFile(panel->selectedPath());
        });
    }
}

// Counts as opened when the path is now among the open documents or the current document changed;
// a file that is already open, which openFiles only switches to, also returns true.
bool MainWindow::openDocument(const QString &path)
{
    const int before = m_documents->current();
    openFiles({path});
    return m_documents->findOpen(path) != 0 || m_documents->current() != before;
}

// Focus goes to whichever editor is current afterwards; the result reports only whether the
// document was created.
bool MainWindow::newDocument(const QString &untitledName, const QString &text)
{
    const bool ok = newDocumentFromModel(untitledName, text, QString());
    if (Editor *e = currentEditor())
        e->setFocus();
    return ok;
}

// Only the Saved outcome counts as success; every other outcome returns false.
bool MainWindow::saveDocument(int number)
{
    return saveNumber(number) == SaveOutcome::Saved;
}

} // namespace tavrel
