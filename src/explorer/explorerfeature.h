#pragma once
// The file explorer, the favourite folders and the projects, installed into
// the side panel's "Explorateur" and "Projet" pages and the "Projet1" menu.
// The project panel is published in the services (ProjectPanel).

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
