/*
 * Builds the send form (site list, folder field, a hidden label holding the file path, two
 * buttons) and runs one upload per press of "Envoyer". The site list is refilled from the saved
 * sites each time the dialog is shown, and the previous choice is kept when that name still
 * exists. A send normalises the folder, checks the site, the file and its name, and closes any
 * connection the dialog's own client still holds. It then connects and uploads, reporting each
 * failure except an abort through the prompter. The other button copies the site and folder from
 * the client window that the callback returns, and closing the dialog aborts the client first.
 */
#include "network/ftpsenddialog.h"

#include "network/ftpclient.h"
#include "network/ftpclientwindow.h"
#include "network/ftprules.h"
#include "network/ftpsites.h"

#include "core/prompter.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {
// Title of every prompter message this dialog shows.
const QString kFtp = QStringLiteral("FTP");
}

// Qt::Tool makes this a tool window; the callback is only stored here and is called later, by
// useClientConnection.
FtpSendDialog::FtpSendDialog(Prompter *prompter, std::function<FtpClientWindow *()> clientWindow, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_prompter(prompter)
    , m_clientWindow(std::move(clientWindow))
    , m_client(new FtpClient(this))
{
    setObjectName(QStringLiteral("Form45"));
    setWindowTitle(QStringLiteral("Envoyer un fichier via FTP"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_nameField = new QComboBox(this);
    m_nameField->setObjectName(QStringLiteral("Nom"));
    m_nameField->setAccessibleName(QStringLiteral("Se connecter à : "));
    m_nameField->setMinimumWidth(220);
    form->addRow(QStringLiteral("Se connecter à : "), m_nameField);
    m_repWeb = new QLineEdit(this);
    m_repWeb->setObjectName(QStringLiteral("RepWeb"));
    m_repWeb->setAccessibleName(QStringLiteral("Répertoire : "));
    form->addRow(QStringLiteral("Répertoire : "), m_repWeb);
    layout->addLayout(form);
    m_fileNames = new QLabel(this);
    m_fileNames->setObjectName(QStringLiteral("fichier"));
    m_fileNames->hide();
    layout->addWidget(m_fileNames);

    auto *buttons = new QHBoxLayout;
    // This button fills the form from the client window rather than connecting; with autoDefault
    // off, Enter stays with "Envoyer", the default button.
    auto *button2 = new QPushButton(QStringLiteral("Connexion en cours"), this);
    button2->setObjectName(QStringLiteral("Button2"));
    button2->setAutoDefault(false);
    auto *button1 = new QPushButton(QStringLiteral("Envoyer"), this);
    button1->setObjectName(QStringLiteral("Button1"));
    button1->setDefault(true);
    buttons->addWidget(button2);
    buttons->addStretch();
    buttons->addWidget(button1);
    layout->addLayout(buttons);
    connect(button1, &QPushButton::clicked, this, &FtpSendDialog::send);
    connect(button2, &QPushButton::clicked, this, &FtpSendDialog::useClientConnection);
}

// The path is kept only as the hidden label's text, and file() reads it back, so send uploads
// whatever path was set last.
void FtpSendDialog::setFile(const QString &path)
{
    m_fileNames->setText(path);
}

QString FtpSendDialog::file() const
{
    return m_fileNames->text();
}

void FtpSendDialog::reloadSites()
{
    // The current text is read before clear() empties the list; it is selected again only if a
    // site of that name remains.
    const QString chosen = m_nameField->currentText();
    m_nameField->clear();
    m_nameField->addItems(ftpSiteNames());
    const int index = m_nameField->findText(chosen);
    if (index >= 0)
        m_nameField->setCurrentIndex(index);
}

void FtpSendDialog::showEvent(QShowEvent *event)
{
    // Reloads before the base handler, so sites saved since the last opening are listed.
    reloadSites();
    QDialog::showEvent(event);
}

void FtpSendDialog::reject()
{
    // Closing stops a send still running.
    m_client->abort();
    QDialog::reject();
}

void FtpSendDialog::useClientConnection()
{
    // Does nothing when no callback was given or it returns null.
    FtpClientWindow *window = m_clientWindow ? m_clientWindow() : nullptr;
    if (!window)
        return;
    // The folder is copied as it is, but the site is chosen only if the list holds that exact
    // name.
    m_repWeb->setText(window->remoteFolder());
    const int index = m_nameField->findText(window->siteName());
    if (index >= 0)
        m_nameField->setCurrentIndex(index);
}

void FtpSendDialog::send()
{
    // A press while the client is busy is ignored, so a second send never starts on top of a
    // running one.
    if (m_client->isBusy())
        return;
    // The slash is added before the empty check, so an empty folder field becomes "/" and passes;
    // only an empty site name stops at this check.
    m_repWeb->setText(ftp::withTrailingSlash(m_repWeb->text()));
    if (m_nameField->currentText().isEmpty() || m_repWeb->text().isEmpty()) {
        m_prompter->information(QStringLiteral("Veuillez saisir les informations de connexion"), kFtp);
        return;
    }
    const std::optional<FtpSite> site = readSite(m_nameField->currentText());
    // An unreadable site ends the send with no message from this method.
    if (!site)
        return;
    const QString path = file();
    const QString name = QFileInfo(path).fileName();
    // The name must also be usable remotely: a path ending in "/" gives an empty file name and is
    // refused here.
    if (!ftp::isSafeRemoteName(name) || !QFileInfo(path).isFile()) {
        m_prompter->warning(QStringLiteral("Le fichier à envoyer est introuvable : ") + path, kFtp);
        return;
    }
    // The connection left open by the previous send is dropped, so each send logs in again with
    // the chosen site.
    if (m_client->isConnected())
        m_client->disconnect();
    const FtpResult connected = connectTrusting(*m_client, *m_prompter, *site);
    if (!connected.ok()) {
        // A connection that was aborted shows nothing; otherwise the peer refusal is shown when an
        // identity came back, else libcurl's error text.
        if (connected.failure == FtpResult::InvalidHost)
            m_prompter->warning(QStringLiteral("Connexion impossible, l'hôte : ") + site->host
                                    + QStringLiteral(" semble invalide"),
                                kFtp);
        else if (connected.failure != FtpResult::Aborted)
            m_prompter->warning(QStringLiteral("Connexion impossible à l'hôte : ") + site->host + QLatin1Char('\n')
                                    + (connected.peer.isSet() ? ftp::peerRefusal(connected.peer)
                                                              : ftp::failureText(connected.curlCode, connected.error,
                                                                                 connected.responseCode)),
                                kFtp);
        return;
    }
    // The folder and name are sent as UTF-8 bytes; after success the connection stays open until
    // the next send replaces it.
    const FtpResult sent = m_client->upload(path, m_repWeb->text().toUtf8(), name.toUtf8());
    if (!sent.ok()) {
        if (sent.failure != FtpResult::Aborted)
            m_prompter->warning(
                QStringLiteral("L'envoi du fichier a échoué : ") + ftp::failureText(sent.curlCode, sent.error, sent.responseCode), kFtp);
        return;
    }
    m_prompter->information(QStringLiteral("Fichier envoyé avec succès"), kFtp);
}

} // namespace tavrel
