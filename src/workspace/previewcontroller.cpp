/*
 * Wires the preview commands to the document the editor currently holds: the preview panel, the
 * external browsers, the default browser, the resolution test window and the help. Each command
 * fetches the document through m_document, removes the previous preview file, reads the settings,
 * asks m_files for a target and writes the editor's bytes there. It then shows the result in a web
 * view or starts a browser through m_start. PHP pages go through PhpServer when server mode is
 * off. While the panel shows, the listed controls are disabled until QuitterApercu() enables them
 * again, and every error goes to m_report or, without it, a message box.
 */
#include "workspace/previewcontroller.h"

#include "core/dialogparent.h"
#include "core/settings.h"
#include "core/settingsstore.h"
#include "documents/filekinds.h"
#include "platform/launch.h"
#include "workspace/browserwindow.h"
#include "workspace/phpserver.h"
#include "workspace/previewpanel.h"
#include "workspace/previewrules.h"
#include "workspace/webview.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace tavrel {

namespace {

const QString kEditionTab = QStringLiteral("Edition");
const QString kPreviewTab = QStringLiteral("Aperçu");

QString plainTabText(const QTabWidget *tabs, int index)
{
    // Mnemonic ampersands are removed before comparing: "&Edition" reads as "Edition".
    return tabs->tabText(index).remove(QLatin1Char('&'));
}

} // namespace

PreviewController::PreviewController(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_panel(new PreviewPanel(window))
    , m_browserWindow(new BrowserWindow(window))
    , m_php(new PhpServer(this))
    , m_start(&platform::startDetachedProgram)
{
    // Hidden until showPreview().
    m_panel->hide();
    connect(m_panel, &PreviewPanel::resolutionChosen, this, [this](int width, int height) {
        // Nothing happens when no document is current.
        withCurrentDocument([=, this](const PreviewDocument &d) { testResolution(width, height, d); });
    });
}

PreviewController::~PreviewController() = default;

QStringList PreviewController::controlNamesDisabledDuringPreview()
{
    return {QStringLiteral("control"),     QStringLiteral("pc"),          QStringLiteral("menu"),
            QStringLiteral("Fichier1"),    QStringLiteral("Edition1"),    QStringLiteral("Recherche1"),
            QStringLiteral("Outils"),      QStringLiteral("Html1"),       QStringLiteral("Formulaire1"),
            QStringLiteral("N6"),          QStringLiteral("Affichage1"),  QStringLiteral("Projet1"),
            QStringLiteral("fermerencours")};
}

void PreviewController::setControlsDisabledDuringPreview(const QList<QObject *> &controls)
{
    m_controls.clear();
    for (QObject *control : controls) {
        // A menu is kept as its menu action, so disabling it greys its entry in the menu bar.
        if (auto *menu = qobject_cast<QMenu *>(control))
            control = menu->menuAction();
        if (control)
            m_controls << control;
    }
}

void PreviewController::useControlsNamedIn(QObject *root)
{
    QList<QObject *> controls;
    // Names that match no child are skipped.
    for (const QString &name : controlNamesDisabledDuringPreview()) {
        if (QObject *found = root->findChild<QObject *>(name))
            controls << found;
    }
    setControlsDisabledDuringPreview(controls);
}

void PreviewController::setControlsEnabled(bool enabled)
{
    // Entries deleted since are null; qobject_cast then yields null and they are skipped.
    for (const QPointer<QObject> &control : std::as_const(m_controls)) {
        if (auto *action = qobject_cast<QAction *>(control.data()))
            action->setEnabled(enabled);
        else if (auto *widget = qobject_cast<QWidget *>(control.data()))
            widget->setEnabled(enabled);
    }
    emit controlsEnabledChanged(enabled);
}

QToolButton *PreviewController::createDefaultBrowserButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("SpeedButton19"));
    button->setToolTip(QStringLiteral("Voir le fichier en cours dans le navigateur par défaut (F4)"));
    button->setIcon(parent->style()->standardIcon(QStyle::SP_ComputerIcon));
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [this] {
        withCurrentDocument([this](const PreviewDocument &d) { openInSystemBrowser(d); });
    });
    return button;
}

QToolButton *PreviewController::createBrowserMenuButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("SpeedButton50"));
    button->setToolTip(QStringLiteral("Voir le fichier en cours dans le navigateur de votre choix"));
    button->setIcon(parent->style()->standardIcon(QStyle::SP_DirLinkIcon));
    button->setAutoRaise(true);
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("nav"));
    // Each item gets an empty caption and the name nav1, nav2, …; loadBrowsers() finds them by
    // that name to fill them in.
    for (int n = 1; n <= kExternalBrowserCount; ++n) {
        QAction *item = menu->addAction(QString());
        item->setObjectName(QStringLiteral("nav%1").arg(n));
        connect(item, &QAction::triggered, this, [this, n] {
            withCurrentDocument([this, n](const PreviewDocument &d) { openInBrowser(n, d); });
        });
    }
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    // Kept so loadBrowsers() can refresh the items and the button later.
    m_navMenu = menu;
    m_navButton = button;
    loadBrowsers();
    return button;
}

QList<QAction *> PreviewController::createShortcutActions(QWidget *window)
{
    QList<QAction *> actions;
    auto make = [&](const char *name, const QString &caption, const QKeySequence &keys) {
        auto *action = new QAction(caption, window);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
        actions << action;
        return action;
    };
    // Both tables have three entries and are read at n - 1, so kExternalBrowserCount must stay at
    // most 3: browser 2 gets Ctrl+F2.
    const char *names[] = {"Navigateur11", "Navigateur21", "Navigateur31"};
    const Qt::Key keys[] = {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3};
    for (int n = 1; n <= kExternalBrowserCount; ++n) {
        QAction *action = make(names[n - 1], QStringLiteral("Navigateur %1").arg(n),
                               QKeySequence(Qt::CTRL | keys[n - 1]));
        connect(action, &QAction::triggered, this, [this, n] {
            withCurrentDocument([this, n](const PreviewDocument &d) { openInBrowser(n, d); });
        });
    }
    connect(make("Lancer1", QStringLiteral("Lancer "), QKeySequence(Qt::Key_F4)), &QAction::triggered,
            this, [this] {
                withCurrentDocument([this](const PreviewDocument &d) { openInSystemBrowser(d); });
            });
    connect(make("editionapercu1", QStringLiteral("edition/apercu"), QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, [this] {
                // Does nothing until the inner tabs provider is set.
                if (m_innerTabs)
                    showPreviewTab(m_innerTabs());
            });
    return actions;
}

QAction *PreviewController::createHelpAction(QObject *parent)
{
    auto *action = new QAction(QStringLiteral("Aide..."), parent);
    action->setObjectName(QStringLiteral("Aide1"));
    connect(action, &QAction::triggered, this, &PreviewController::showHelp);
    return action;
}

void PreviewController::showPreview(const PreviewDocument &document)
{
    // Only one preview file is left at a time: the previous one goes first.
    m_files.deleteLast();
    m_panel->show();
    m_panel->raise();
    setControlsEnabled(false);
    const PreviewSettings settings = PreviewSettings::fromStore();
    if (runsThroughPhp(document, settings)) {
        showThroughPhp(m_panel->ensureWeb(), settings, document, UntitledRule::ByName);
        return;
    }
    const PreviewTarget target = m_files.choose(settings, document.path, UntitledRule::ByName);
    showTarget(m_panel->ensureWeb(), target, document);
}

bool PreviewController::runsThroughPhp(const PreviewDocument &document, const PreviewSettings &settings)
{
    // In server mode a PHP document goes through the ordinary target instead of the built-in
    // server.
    return !settings.serverMode && !document.kind.isEmpty()
           && highlighterForKind(document.kind) == Highlighter::Php;
}

void PreviewController::showThroughPhp(WebView *web, const PreviewSettings &settings,
                                       const PreviewDocument &document, UntitledRule rule)
{
    // Checked before anything is written, so a missing php leaves no preview file behind.
    if (PhpServer::program().isEmpty()) {
        web->showMessage(PhpServer::missingMessage());
        return;
    }
    // The text as the editor holds it goes to a preview file of its own beside
    // the document (the document itself is never written), which PHP's
    // server publishes together with the document's folder.
    const PreviewTarget target = m_files.choose(settings, document.path, rule, QStringLiteral(".php"));
    if (!target.ok()) {
        report(target.error);
        return;
    }
    if (const QString error = m_files.write(target.file, document.fileBytes, document.path); !error.isEmpty()) {
        report(error);
        return;
    }
    // The answer may come after the view is deleted; the QPointer turns that into a no-op.
    QPointer<WebView> view(web);
    // The served root is the preview file's folder, and the view is the context, so a deleted view
    // also drops the answer.
    m_php->open(QFileInfo(target.file).absolutePath(), target.file, web,
                [view](const QUrl &address, const QString &error) {
                    if (!view)
                        return;
                    if (error.isEmpty())
                        view->showAddress(address);
                    else
                        view->showMessage(error);
                });
}

void PreviewController::QuitterApercu()
{
    // Reverses showPreview(): controls back, panel hidden, focus requested for the editor.
    setControlsEnabled(true);
    m_panel->hide();
    emit editorFocusRequested();
}

void PreviewController::showTarget(WebView *web, const PreviewTarget &target,
                                   const PreviewDocument &document)
{
    if (!target.ok()) {
        report(target.error);
        return;
    }
    // The file is written in both cases; only the server branch stops on a write error, since the
    // server reads that file.
    const QString error = m_files.write(target.file, document.fileBytes, document.path);
    if (target.server) {
        if (!error.isEmpty()) {
            report(error);
            return;
        }
        web->showAddress(target.address);
        return;
    }
    // A page that declares its charset is shown as a browser reading the file
    // shows it, encoding mistakes included.
    const QString charset = previewCharset(document.fileBytes, document.charset);
    if (!error.isEmpty()) {
        report(error);
        // The page can still be shown from memory; only a page too large for
        // that needs the file.
        if (!fitsInContentAddress(document.fileBytes, htmlMimeType(charset)))
            return;
    }
    web->showDocument(document.fileBytes, charset, target.file);
}

void PreviewController::openInBrowser(int n, const PreviewDocument &document)
{
    m_files.deleteLast();
    const PreviewSettings settings = PreviewSettings::fromStore();
    const bool php = runsThroughPhp(document, settings);
    // The suffix decides whether PHP's server runs the copy (".php") or it is read as HTML
    // (".htm").
    const PreviewTarget target = m_files.choose(settings, document.path, UntitledRule::ByName,
                                                php ? QStringLiteral(".php") : QStringLiteral(".htm"));
    const ExternalBrowser browser = externalBrowser(n);
    // A browser with no program configured ends the command silently.
    if (browser.program.isEmpty())
        return;
    if (php) {
        if (PhpServer::program().isEmpty()) {
            report(PhpServer::missingMessage());
            return;
        }
        if (!target.ok()) {
            report(target.error);
            return;
        }
        if (const QString error = m_files.write(target.file, document.fileBytes, document.path); !error.isEmpty()) {
            report(error);
            return;
        }
        // The browser is given the page's address once the server answers.
        m_php->open(QFileInfo(target.file).absolutePath(), target.file, this,
                    [this, program = browser.program](const QUrl &address, const QString &error) {
                        if (!error.isEmpty())
                            report(error);
                        else
                            m_start(program, {address.toString(QUrl::FullyEncoded)});
                    });
        return;
    }
    if (!target.ok()) {
        report(target.error);
        return;
    }
    if (const QString error = m_files.write(target.file, document.fileBytes, document.path); !error.isEmpty()) {
        report(error);
        return;
    }
    // A server target is opened by its address, any other by its file path.
    const QString argument = target.server ? target.address.toString(QUrl::FullyEncoded) : target.file;
    m_start(browser.program, {argument});
}

void PreviewController::openInSystemBrowser(const PreviewDocument &document)
{
    m_files.deleteLast();
    PreviewSettings settings = PreviewSettings::fromStore();
    // Server mode is turned off only in this local copy of the settings.
    settings.serverMode = false;
    const PreviewTarget target = m_files.choose(settings, document.path, UntitledRule::ByName);
    if (!target.ok()) {
        report(target.error);
        return;
    }
    if (const QString error = m_files.write(target.file, document.fileBytes, document.path); !error.isEmpty()) {
        report(error);
        return;
    }
    // The reason may arrive after the controller is deleted, hence the guarded pointer.
    platform::openInDefaultBrowser(target.address, [self = QPointer<PreviewController>(this)](const QString &why) {
        if (self)
            self->report(why);
    });
}

void PreviewController::testResolution(int width, int height, const PreviewDocument &document)
{
    // Stored first; present() applies it once the window is shown.
    m_browserWindow->setOuterSize(QSize(width, height));
    m_files.deleteLast();
    const PreviewSettings settings = PreviewSettings::fromStore();
    if (runsThroughPhp(document, settings)) {
        // NoFileOnDisk is passed here where every other command passes ByName.
        showThroughPhp(m_browserWindow->ensureWeb(), settings, document, UntitledRule::NoFileOnDisk);
    } else {
        const PreviewTarget target = m_files.choose(settings, document.path, UntitledRule::NoFileOnDisk);
        showTarget(m_browserWindow->ensureWeb(), target, document);
    }
    // Modal, so the rest of the application waits until the test window is closed.
    m_browserWindow->present(resolutionCaption(document.path), true);
}

void PreviewController::loadBrowsers()
{
    if (!m_navMenu)
        return;
    bool any = false;
    for (int n = 1; n <= kExternalBrowserCount; ++n) {
        auto *item = m_navMenu->findChild<QAction *>(QStringLiteral("nav%1").arg(n));
        if (!item)
            continue;
        const ExternalBrowser browser = externalBrowser(n);
        item->setText(browser.name);
        // Items not offered are hidden, and the button is disabled when none is.
        item->setVisible(browser.offered());
        any = any || browser.offered();
    }
    if (m_navButton)
        m_navButton->setEnabled(any);
}

void PreviewController::stopLocalWebServer()
{
    // The stop command is split with quoting rules: "\"/opt/srv/stop\" now" gives the program
    // /opt/srv/stop and the argument now.
    QStringList words = QProcess::splitCommand(SettingsStore::get(QLatin1String(kServerStopSetting)));
    if (!words.isEmpty()) {
        const QString program = words.takeFirst();
        m_start(program, words);
    }
    // The running flag is cleared even when no stop command is set.
    Settings::writeFlag(setting::serverRunning, false);
}

void PreviewController::removeLastPreview()
{
    m_files.deleteLast();
}

void PreviewController::removePreviewFiles()
{
    m_files.deleteAll();
}

void PreviewController::showHelp()
{
    m_browserWindow->showAddress(helpAddress(), QSize(800, 600), QStringLiteral("Aide de Tavrel"));
}

bool PreviewController::showPreviewTab(QTabWidget *innerTabs)
{
    // Acts only from the Edition tab, and reports whether it switched.
    if (!innerTabs || plainTabText(innerTabs, innerTabs->currentIndex()) != kEditionTab)
        return false;
    for (int i = 0; i < innerTabs->count(); ++i) {
        if (plainTabText(innerTabs, i) == kPreviewTab) {
            innerTabs->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void PreviewController::withCurrentDocument(const std::function<void(const PreviewDocument &)> &command)
{
    // Without a provider, or when it returns no document, the command is skipped.
    if (!m_document)
        return;
    if (const std::optional<PreviewDocument> document = m_document())
        command(*document);
}

void PreviewController::report(const QString &message)
{
    // A reporter set by the owner replaces the message box entirely.
    if (m_report) {
        m_report(message);
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("Aperçu"), message, QMessageBox::Ok, dialogParent(m_window));
    // Plain text, so a message holding "<" or "&" is shown as written.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace tavrel
