#pragma once
// "Rechercher dans les fichiers..." in the search menu: opens the non-modal
// window `RechercheFichiers`, made once and kept for the run.

#include "core/feature.h"
#include "findinfiles/findinfilesdialog.h"

#include <QPointer>

namespace tavrel::findinfiles {

class FindInFilesFeature : public Feature
{
    Q_OBJECT
public:
    // `pickFolder` answers the browse button (tests); by default the system's folder picker.
    explicit FindInFilesFeature(FindInFilesDialog::FolderPicker pickFolder = {}, QObject *parent = nullptr);
    void install(FeatureContext &context) override;

    // Shows the window (made at first use), filled from the editor and the explorer.
    void findInFiles();
    FindInFilesDialog *dialog() const { return m_dialog; }

private:
    FeatureContext m_context;
    FindInFilesDialog::FolderPicker m_pickFolder;
    QPointer<FindInFilesDialog> m_dialog;
};

} // namespace tavrel::findinfiles
