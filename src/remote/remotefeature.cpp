/*
 * Wires remote editing into the application. install creates the RemoteDocuments handler, adds the
 * open-from-site command to the "Fichier1" menu, forwards the FTP window's edit requests, and puts
 * a status-bar label that shows the handler's status text. The dialog path and the FTP path both
 * end in open, which reuses a document already open before asking the DocumentManager to open the
 * path.
 */
#include "remote/remotefeature.h"

#include "remote/opensitedialog.h"
#include "remote/remotedocuments.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "documents/documentmanager.h"
#include "network/ftpfeature.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QWidget>

namespace tavrel::remote {

void RemoteFeature::install(FeatureContext &context)
{
    // The context is kept because the lambdas and open use its prompter, window and documents long
    // after install returns.
    m_context = context;
    m_remote = new RemoteDocuments(context.documents, context.prompter, this);
    CommandTable *commands = context.commands;
    QAction *open = commands->add(Command{"OuvrirDepuisSite1", "Ouvrir depuis un site...", {},
                                          "Ouvrir un fichier d'un site FTP pour le modifier"});
    connect(open, &QAction::triggered, this, &RemoteFeature::openFromSite);
    if (QMenu *fichier = commands->menu(QStringLiteral("Fichier1"))) {
        // Right after "Ouvrir...".
        const QList<QAction *> items = fichier->actions();
        const qsizetype at = items.indexOf(commands->find(QStringLiteral("Ouvrir1")));
        // insertAction with nullptr appends, so when "Ouvrir1" is missing or is the last item the
        // command goes to the end of the menu.
        fichier->insertAction(at >= 0 && at + 1 < items.size() ? items.at(at + 1) : nullptr, open);
    }
    if (context.services)
        if (auto *ftp = context.services->get<FtpFeature>())
            connect(ftp, &FtpFeature::editRequested, this,
                    [this](const QString &site, const QByteArray &folder, const QByteArray &name) {
                        const std::optional<RemoteRef> ref = RemoteRef::make(site, folder, name);
                        // make gives nothing for an empty site, a name that is not a plain file
                        // name, or bytes that change on a UTF-8 round trip.
                        if (!ref) {
                            m_context.prompter->warning(
                                QStringLiteral("Le nom de ce fichier n'est pas en UTF-8 : il ne peut pas être ouvert "
                                               "comme document."),
                                QStringLiteral("Fichier distant"));
                            return;
                        }
                        this->open(ref->path());
                    });
    if (context.window)
        if (auto *bar = context.window->findChild<QStatusBar *>(QStringLiteral("sb"))) {
            m_status = new QLabel(bar);
            m_status->setObjectName(QStringLiteral("etatDistant"));
            m_status->setAccessibleName(QStringLiteral("Transfert avec le serveur"));
            m_status->setTextFormat(Qt::PlainText);
            bar->addPermanentWidget(m_status);
        }
    connect(m_remote, &RemoteDocuments::status, this, [this](const QString &text) {
        // The label exists only when a window with a status bar named "sb" was found; otherwise
        // the text is dropped.
        if (m_status)
            m_status->setText(text);
    });
    if (context.services)
        context.services->provide(this);
}

void RemoteFeature::openFromSite()
{
    OpenSiteDialog dialog(m_context.window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    open(dialog.documentPath());
}

bool RemoteFeature::open(const QString &path)
{
    if (path.isEmpty())
        return false;
    DocumentManager *documents = m_context.documents;
    // findOpen gives 0 for a path not open, so any other number means the document is already
    // there and is only brought forward.
    if (const int number = documents->findOpen(path)) {
        documents->activate(number);
        return true;
    }
    return documents->open(path);
}

} // namespace tavrel::remote
