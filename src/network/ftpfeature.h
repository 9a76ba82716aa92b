#pragma once
// The FTP client window ("Client FTP...") and the sending of one file
// ("Envoyer le fichier via FTP..." for the current document).

#include "core/feature.h"

namespace tavrel {

class FtpClientWindow;
class FtpSendDialog;

class FtpFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;

    // Created at first use, then reused.
    FtpClientWindow *clientWindow();
    FtpSendDialog *sendDialog();

    void showClient();
    // The current document, saved first when needed.
    void sendCurrentDocument();
    // Any file (the explorer's selection).
    void sendFile(const QString &path);

signals:
    // A remote file chosen for editing in the client window.
    void editRequested(const QString &site, const QByteArray &folder, const QByteArray &name);

private:
    FeatureContext m_context;
    FtpClientWindow *m_window = nullptr;
    FtpSendDialog *m_send = nullptr;
};

} // namespace tavrel
