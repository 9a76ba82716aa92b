#pragma once
// The file explorer, the favourite folders and the projects, installed into
// the side panel's "Explorateur" and "Projet" pages and the "Projet1" menu.
// The project panel (ProjectPanel: loadProject for the start-up and dropped
// project files) and the explorer panel (ExplorerPanel: the selected file for
// the FTP client's "Envoyer le fichier via FTP...") are published in the
// services.

#include "core/feature.h"

#include "explorer/pickers.h"

#include <optional>

namespace tavrel::explorer {

class ExplorerPanel;
class ProjectPanel;

class ExplorerFeature : public Feature
{
    Q_OBJECT
public:
    // Tests give their own pickers; the program shows the system's dialogs.
    explicit ExplorerFeature(std::optional<Pickers> pickers = std::nullopt);
    void install(FeatureContext &context) override;

    ExplorerPanel *explorer() const { return m_explorer; }
    ProjectPanel *projects() const { return m_projects; }

private:
    std::optional<Pickers> m_pickers;
    ExplorerPanel *m_explorer = nullptr;
    ProjectPanel *m_projects = nullptr;
};

} // namespace tavrel::explorer
