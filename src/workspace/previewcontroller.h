#pragma once
// The preview commands: the document's "Aperçu" tab, the external and default
// browsers, the resolution test in the browser window, the help page, and the
// clean-up of preview files and the stop of the local web server at exit.
//
// The main window hands over the current document as a PreviewDocument; the
// editor and the document's modified state are never touched here.

#include "workspace/previewfiles.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QTabWidget;
class QToolButton;
class QWidget;

namespace tavrel {

class BrowserWindow;
class PhpServer;
class PreviewPanel;
class WebView;

class PreviewController : public QObject
{
    Q_OBJECT
public:
    // `window` is the main window: parent of the panel, of Form35 and of messages.
    explicit PreviewController(QWidget *window);
    ~PreviewController() override;

    PreviewPanel *panel() const { return m_panel; }
    BrowserWindow *browserWindow() const { return m_browserWindow; }
    PreviewFiles &files() { return m_files; }
    // Runs PHP pages when no local web server is configured.
    PhpServer *phpServer() const { return m_php; }

    // True when the document is a PHP page that PHP's own server should run:
    // no local web server is configured.
    static bool runsThroughPhp(const PreviewDocument &document, const PreviewSettings &settings);

    // --- Wiring -------------------------------------------------------------

    // The current document, for the commands started by buttons and shortcuts.
    using DocumentProvider = std::function<std::optional<PreviewDocument>()>;
    void setDocumentProvider(DocumentProvider provider) { m_document = std::move(provider); }
    // The inner "Edition"/"Aperçu" tab control of the current document (for F5).
    void setInnerTabsProvider(std::function<QTabWidget *()> provider) { m_innerTabs = std::move(provider); }

    // Names of the controls disabled during a preview, in the order they are disabled.
    static QStringList controlNamesDisabledDuringPreview();
    // Widgets and actions to disable during a preview (a QMenu stands for its menu action).
    void setControlsDisabledDuringPreview(const QList<QObject *> &controls);
    // The same, found by name under `root`; names not found are skipped.
    void useControlsNamedIn(QObject *root);

    // Where the French messages go; by default an information box over the window.
    void setMessageReporter(std::function<void(const QString &)> reporter) { m_report = std::move(reporter); }
    // How external programs are started; by default detached, without a shell.
    using ProgramStarter = std::function<bool(const QString &, const QStringList &)>;
    void setProgramStarter(ProgramStarter starter) { m_start = std::move(starter); }

    // SpeedButton19: the current document in the default browser (F4).
    QToolButton *createDefaultBrowserButton(QWidget *parent);
    // SpeedButton50 with its drop-down menu `nav` (items nav1..nav3).
    QToolButton *createBrowserMenuButton(QWidget *parent);
    // The shortcut-only actions Navigateur11, Navigateur21, Navigateur31 (Ctrl+F1..F3),
    // Lancer1 (F4) and editionapercu1 (F5), added to `window` so that their
    // shortcuts work while no menu shows them.
    QList<QAction *> createShortcutActions(QWidget *window);
    // Aide1 "Aide..." for the "?" menu.
    QAction *createHelpAction(QObject *parent);

    // --- Operations -----------------------------------------------------------

    // The "Aperçu" tab was shown: write the preview file and show it in the panel.
    void showPreview(const PreviewDocument &document);
    // The "Edition" tab was shown.
    void QuitterApercu();
    // External browser n (1 to 3); does nothing when it is not configured.
    void openInBrowser(int n, const PreviewDocument &document);
    void openInSystemBrowser(const PreviewDocument &document);
    // The document in Form35 at that outer window size, shown modally.
    void testResolution(int width, int height, const PreviewDocument &document);
    // Menu items nav1..nav3 and SpeedButton50 from the settings.
    void loadBrowsers();
    // At exit: the stop command `arret_serveur`, then LServeur = "0".
    void stopLocalWebServer();
    // After the options dialog: the last preview file goes.
    void removeLastPreview();
    // At exit: every preview file of this run goes.
    void removePreviewFiles();
    // Aide1: the online documentation in Form35.
    void showHelp();
    // F5: shows "Aperçu" when the tabs show "Edition"; never the other way.
    static bool showPreviewTab(QTabWidget *innerTabs);

signals:
    // False when a preview starts, true when it ends.
    void controlsEnabledChanged(bool enabled);
    // The preview ended: the current editor should take the keyboard focus.
    void editorFocusRequested();

private:
    void setControlsEnabled(bool enabled);
    void showTarget(WebView *web, const PreviewTarget &target, const PreviewDocument &document);
    void showThroughPhp(WebView *web, const PreviewSettings &settings, const PreviewDocument &document,
                        UntitledRule rule);
    void withCurrentDocument(const std::function<void(const PreviewDocument &)> &command);
    void report(const QString &message);

    QWidget *m_window = nullptr;
    PreviewFiles m_files;
    PreviewPanel *m_panel = nullptr;
    BrowserWindow *m_browserWindow = nullptr;
    PhpServer *m_php = nullptr;
    QPointer<QMenu> m_navMenu;
    QPointer<QToolButton> m_navButton;
    QList<QPointer<QObject>> m_controls;
    DocumentProvider m_document;
    std::function<QTabWidget *()> m_innerTabs;
    std::function<void(const QString &)> m_report;
    ProgramStarter m_start;
};

} // namespace tavrel
