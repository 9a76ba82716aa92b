/*
 * Wires three commands into the menus at install, builds the code import and update dialogs
 * lazily, rebuilds the extension submenu from the list file each time the Extensions menu opens,
 * and sends extension and update addresses to the browser window found through the service
 * registry. An extension install goes from a chooser (a test hook or a reused file dialog) through
 * package reading and installing, and any failure is shown by the prompter.
 */
#include "network/webimportfeature.h"

#include "network/codeimportdialog.h"
#include "network/updatedialog.h"
#include "network/webimportrules.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "documents/documentmanager.h"
#include "workspace/browserwindow.h"
#include "workspace/previewcontroller.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QSize>
#include <QUrl>

namespace tavrel {

void WebImportFeature::install(FeatureContext &context)
{
    // Kept because the dialogs and the extension actions are built later, from this copy.
    m_context = context;
    CommandTable *commands = context.commands;
    QAction *import = commands->add(Command{"N14", "&Importation de code..."});
    QAction *update = commands->add(Command{"Miseajour1", "Mise à jour..."});
    QAction *add = commands->add(Command{"Ajouteruneextension1", "Ajouter une extension..."});
    connect(import, &QAction::triggered, this, &WebImportFeature::importerCode);
    connect(update, &QAction::triggered, this, &WebImportFeature::checkVersion);
    connect(add, &QAction::triggered, this, &WebImportFeature::addExtension);

    if (QMenu *outils = commands->menu(QStringLiteral("Outils")))
        outils->addAction(import);
    if (QMenu *help = commands->menu(QStringLiteral("N6"))) {
        // Above "&A Propos...", which ends the menu.
        QAction *about = commands->find(QStringLiteral("APropos1"));
        // When the about action is missing or not in this menu, the null before-action makes
        // insertAction append.
        help->insertAction(about && help->actions().contains(about) ? about : nullptr, update);
    }
    if (QMenu *extensions = commands->menu(QStringLiteral("Extensions1"))) {
        // Parented to the Extensions menu, which therefore owns it.
        m_list = new QMenu(QStringLiteral("Liste des extensions"), extensions);
        m_list->setObjectName(QStringLiteral("Listedesextensions1"));
        m_list->menuAction()->setObjectName(QStringLiteral("Listedesextensions1"));
        commands->registerMenu(m_list);
        extensions->addMenu(m_list);
        extensions->addAction(add);
        // Reloading at each opening shows packages installed since the menu was last opened.
        connect(extensions, &QMenu::aboutToShow, this, &WebImportFeature::loadExtensions);
    }
    if (context.services)
        context.services->provide(this);
}

CodeImportDialog *WebImportFeature::importDialog()
{
    if (!m_import) {
        DocumentManager *documents = m_context.documents;
        m_import = new CodeImportDialog(
            m_context.prompter,
            [documents](const QString &name, const QString &text) { return documents && documents->create(name, text); },
            m_context.window);
    }
    return m_import;
}

UpdateDialog *WebImportFeature::updateDialog()
{
    if (!m_update)
        m_update = new UpdateDialog(
            m_context.prompter, [this](const QUrl &url) { showInBrowser(url, QStringLiteral("Mise à jour de Tavrel")); },
            m_context.window);
    return m_update;
}

void WebImportFeature::importerCode()
{
    importDialog()->exec();
}

void WebImportFeature::checkVersion()
{
    updateDialog()->exec();
}

void WebImportFeature::loadExtensions()
{
    if (!m_list)
        return;
    // The previous items were made by addAction, so the menu owns them and deletes them here.
    m_list->clear();
    const QStringList names = extensions::installedNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names.at(i);
        QString caption = name;
        // Doubled so that a name such as "A&B" shows the ampersand instead of making B a shortcut.
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *item = m_list->addAction(caption);
        item->setObjectName(QStringLiteral("extension%1").arg(i));
        item->setData(name);
        // The name is captured by value; openExtension looks it up again in the list file at click
        // time.
        connect(item, &QAction::triggered, this, [this, name] { openExtension(name); });
    }
    // An empty or unreadable list leaves the submenu disabled.
    m_list->setEnabled(!names.isEmpty());
}

void WebImportFeature::openExtension(const QString &name)
{
    const std::optional<QString> stored = extensions::storedAddress(name);
    if (!stored) {
        m_context.prompter->information(QStringLiteral("L'extension « %1 » n'est plus installée.").arg(name));
        return;
    }
    const extensions::Destination to = extensions::destination(*stored);
    if (!to.ok) {
        m_context.prompter->information(to.error);
        return;
    }
    // An empty stored address arrives here as an empty QUrl, which is shown too.
    showInBrowser(to.url, QStringLiteral("Extension de Tavrel"));
}

void WebImportFeature::showInBrowser(const QUrl &url, const QString &caption)
{
    auto *preview = m_context.services ? m_context.services->get<PreviewController>() : nullptr;
    // Without a preview controller or its browser window, nothing is shown and no message is
    // given.
    if (!preview || !preview->browserWindow())
        return;
    preview->browserWindow()->showAddress(url, QSize(640, 480), caption);
}

QString WebImportFeature::choosePackageWithDialog()
{
    // Built once and reused, so it keeps its state between uses.
    if (!m_extdialog) {
        m_extdialog = new QFileDialog(m_context.window);
        m_extdialog->setObjectName(QStringLiteral("extdialog"));
        m_extdialog->setNameFilter(QStringLiteral("Extensions Tavrel (*.pltv)"));
        m_extdialog->setDefaultSuffix(QStringLiteral("pltv"));
        m_extdialog->setFileMode(QFileDialog::ExistingFile);
        m_extdialog->setAcceptMode(QFileDialog::AcceptOpen);
    }
    // Cancelling or selecting nothing gives an empty path, which addExtension treats as no choice.
    if (m_extdialog->exec() != QDialog::Accepted || m_extdialog->selectedFiles().isEmpty())
        return {};
    return m_extdialog->selectedFiles().constFirst();
}

void WebImportFeature::addExtension()
{
    const QString path = m_choosePackage ? m_choosePackage() : choosePackageWithDialog();
    if (!path.isEmpty())
        installExtension(path);
}

bool WebImportFeature::installExtension(const QString &packagePath)
{
    QString error;
    const std::optional<extensions::Package> package = extensions::readPackage(packagePath, &error);
    // Whichever step fails fills error, and that message is what the user sees.
    if (!package || !extensions::install(*package, &error)) {
        m_context.prompter->information(error);
        return false;
    }
    return true;
}

} // namespace tavrel
