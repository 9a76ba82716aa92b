#pragma once
// Files on the FTP sites edited as documents: "Ouvrir depuis un site...",
// "Éditer" in the FTP client window, saving back to the server, and a
// status-bar panel for the transfers.

#include "core/feature.h"

class QLabel;

namespace tavrel::remote {

class RemoteDocuments;

class RemoteFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;

    RemoteDocuments *documents() const { return m_remote; }
    // Shows the dialog and opens the file chosen.
    void openFromSite();
    // Opens `path` ("site:/chemin/fichier") as any document is opened.
    bool open(const QString &path);

private:
    FeatureContext m_context;
    RemoteDocuments *m_remote = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace tavrel::remote
