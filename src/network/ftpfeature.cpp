/*
 * Registers the FTP commands and wires them to a client window and a send dialog, each made on
 * first use and then reused. install copies the context, adds the two commands, places them in the
 * "Outils" and "Fichier1" menus and in the tabs' pop-up menu, and offers the feature as a service.
 * The send dialog gets a callback into clientWindow, so the window is only built when the dialog
 * asks for it. Sending the current document needs it saved: an untitled or modified document only
 * prompts to save, and the user must then send again.
 */
#include "network/ftpfeature.h"

#include "network/ftpclientwindow.h"
#include "network/ftpsenddialog.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "documents/documentmanager.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tavrel {

void FtpFeature::install(FeatureContext &context)
{
    // Kept because clientWindow and sendDialog later read the prompter, window and command table
    // from it.
    m_context = context;
    CommandTable *commands = context.commands;
    QAction *client = commands->add(Command{"ClientFTP1", "Client FTP..."});
    QAction *send = commands->add(Command{"EnvoyerlefichierviaFTP3", "Envoyer le fichier via FTP..."});
    connect(client, &QAction::triggered, this, &FtpFeature::showClient);
    connect(send, &QAction::triggered, this, &FtpFeature::sendCurrentDocument);
    if (QMenu *outils = commands->menu(QStringLiteral("Outils")))
        outils->addAction(client);
    if (QMenu *fileMenu = commands->menu(QStringLiteral("Fichier1")))
        fileMenu->addAction(send);
    // The document tabs' pop-up menu belongs to the window; it is found by name.
    if (context.window)
        if (auto *tabs = context.window->findChild<QMenu *>(QStringLiteral("mdipop")))
            tabs->addAction(commands->twin(QStringLiteral("EnvoyerlefichierviaFTP1"), QStringLiteral("EnvoyerlefichierviaFTP3")));
    if (context.services)
        context.services->provide(this);
}

FtpClientWindow *FtpFeature::clientWindow()
{
    if (!m_window) {
        m_window = new FtpClientWindow(m_context.prompter, m_context.window);
        CommandTable *commands = m_context.commands;
        // The lambda captures the command table, not the feature, and looks up "Options1" on each
        // run; with no such command, nothing happens.
        m_window->setOptionsRunner([commands] {
            if (QAction *options = commands->find(QStringLiteral("Options1")))
                options->trigger();
        });
    }
    return m_window;
}

FtpSendDialog *FtpFeature::sendDialog()
{
    if (!m_send)
        m_send = new FtpSendDialog(m_context.prompter, [this] { return clientWindow(); }, m_context.window);
    return m_send;
}

void FtpFeature::showClient()
{
    FtpClientWindow *w = clientWindow();
    w->reloadSites();
    w->refreshLocal();
    w->show();
    w->raise();
    w->activateWindow();
}

void FtpFeature::sendCurrentDocument()
{
    DocumentManager *documents = m_context.documents;
    const int number = documents->current();
    // Zero means there is no current document, so there is nothing to send.
    if (number == 0)
        return;
    if (documents->isUntitled(number) || documents->isModified(number)) {
        if (m_context.prompter->question(QStringLiteral("Le fichier doit être enregistré pour pouvoir être envoyé via FTP\n"
                                                        " Souhaitez vous enregistrer le fichier ? "),
                                         Prompter::YesNo, QStringLiteral("FTP"))
            == Prompter::Yes)
            documents->save(number);
        // Returns even after a save, so sending always takes a second use of the command.
        return;
    }
    sendFile(documents->path(number));
}

void FtpFeature::sendFile(const QString &path)
{
    // An empty path returns before the dialog is created.
    if (path.isEmpty())
        return;
    FtpSendDialog *dialog = sendDialog();
    // The one reused dialog gets the new file before each modal run.
    dialog->setFile(path);
    dialog->exec();
}

} // namespace tavrel
