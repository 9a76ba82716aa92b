#pragma once
// The main window `Form1`: control bar, side panel, document tabs, status bar
// and the document table. The commands live in several files:
// mainwindow.cpp (layout, menus, view commands, interface state),
// mainwindow_documents.cpp (document table), mainwindow_files.cpp (open,
// save, close, recent files, drops).

#include "core/feature.h"
#include "documents/documentmanager.h"
#include "editing/editingactions.h"
#include "editing/tagtoolbar.h"
#include "workspace/previewcontroller.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <optional>

class QAction;
class QFileDialog;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolButton;
class QFrame;

namespace tavrel {

class Editor;
class EditingActions;
class EditorContextMenu;
class Highlighters;
class PreviewController;
class StatusPanels;
class TagToolbar;
struct PreviewDocument;

class MainWindow : public QMainWindow, private DocumentHost
{
    Q_OBJECT
public:
    // firstArgument: the file given on the command line (may be empty).
    explicit MainWindow(const QString &firstArgument = QString(), QWidget *parent = nullptr);
    ~MainWindow() override;

    // --- document table -------------------------------------------------
    DocumentTable &documents() { return m_documents->table(); }
    DocumentManager *documentManager() const { return m_documents; }
    CommandTable *commands() const { return m_commands; }
    Prompter *prompter() const { return m_prompter; }
    int documentCount() const { return m_documents->table().documentCount(); }
    int currentDocument() const { return m_documents->current(); }
    Editor *currentEditor();
    Editor *editorAt(int number);
    QString currentDocumentPath() const; // status panel 1
    StatusPanels *statusPanels() const { return m_statusPanels; }
    QTabWidget *documentTabs() const { return m_documentTabs; }
    int visibleDocumentCount() const;

    bool newDocumentFromModel(const QString &untitledName, const QString &initialText, const QString &modelName);
    // A file that exists but cannot be read gives no document: the reason goes
    // to *error, or to a message box when error is null.
    bool openDocumentFile(const QString &path, QString *error = nullptr);
    void activateDocumentTab(QWidget *outerTab);
    void applySettings();
    void updateTitle();
    void updateCommands();
    void DeterminerType();
    void applyColouring();
    void bringToFront(int number);
    void hideDocument(int number);
    // The untitled HTML page (start-up, last tab closed).
    void newHtmlDocument();

    // --- files -----------------------------------------------------------
    void openWithDialog();
    void openFiles(const QStringList &paths);
    bool saveCurrentDocument();
    bool saveCurrentAs();
    bool saveAllDocuments();
    void closeCurrentDocument();
    void closeAllDocuments();
    void addRecentFile(const QString &path);
    void loadRecentFiles();
    int findOpenDocument(const QString &path) const { return m_documents->findOpen(path); }
    void openRecentFile(int n);
    void deleteCurrentFile();
    void dropFiles(const QStringList &paths);
    // A file handed over by a second instance (empty: only raise the window).
    void takeHandedOverFile(const QString &path);

    QFileDialog *openDialog();
    QFileDialog *saveDialog();

    // --- interface state and view commands ------------------------------
    void applyViewSettings();
    void tickViewMenu();
    void saveInterfaceState();
    void applyResizeRules();
    QAction *action(const QString &name) const;
    QMenu *menuNamed(const QString &name) const;
    Highlighters *highlighters() const { return m_highlighters; }
    TagToolbar *tagToolbar() const { return m_services.get<TagToolbar>(); }
    EditingActions *editingActions() const { return m_services.get<EditingActions>(); }
    PreviewController *preview() const { return m_services.get<PreviewController>(); }

signals:
    // Quitting goes ahead: preview files and the local server are cleaned up.
    void quitting();
    // A project file was dropped on the window.
    void projectDropped(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // layout and menus (mainwindow.cpp)
    void buildLayout();
    void buildMenus();
    void buildToolbars();
    QAction *makeAction(const QString &name, const QString &caption, const QKeySequence &shortcut = {});
    void restoreLayout();
    void runInitialisers();
    void toggleBand(QWidget *band);
    void updateControlBar();
    void placeBands();
    void showAbout();
    void showDrawingToy();
    void popupBelow(QToolButton *button, QMenu *menu);
    void buildNewFileMenu();
    void wirePreview();

    // documents (mainwindow_documents.cpp)
    bool takeDocumentNumber();
    void uncolour(Editor *editor);
    void makeDocumentTab(const QString &pathOrName);
    void connectEditor(Editor *editor);
    void refreshCaretPanels();
    void refreshCurrentCaption();
    QString captionFor(int number) const;

    // DocumentHost: the model's operations carried out with tabs and dialogs.
    bool openDocument(const QString &path) override;
    bool newDocument(const QString &untitledName, const QString &text) override;
    bool saveDocument(int number) override;
    void activateDocument(int number) override { bringToFront(number); }
    void installFeatures();

    // files (mainwindow_files.cpp)
    enum class SaveOutcome { Saved, Cancelled, Failed };
    SaveOutcome writeDocument(int number, const QString &path);
    SaveOutcome saveAsDialog(int number);
    SaveOutcome saveCurrent();
    SaveOutcome saveNumber(int number);
    int askSaveQuestion(const QString &name);
    void takeBackKeyboard();
    void afterClose();
    void deliverPendingHandOvers();

    DocumentManager *m_documents = nullptr;
    CommandTable *m_commands = nullptr;
    Prompter *m_prompter = nullptr;
    Services m_services;
    FeatureContext m_featureContext;
    QList<Feature *> m_features;
    bool m_closingQuery = false;

    Highlighters *m_highlighters = nullptr;

    QFrame *m_bevel = nullptr;
    QWidget *m_controlBar = nullptr;
    QWidget *m_standardBand = nullptr;
    QWidget *m_editBand = nullptr;
    QWidget *m_tagBand = nullptr;
    QWidget *m_leftBands = nullptr;
    QWidget *m_closeRow = nullptr;
    QToolButton *m_closeButton = nullptr;
    QTabWidget *m_sidePanel = nullptr;
    QSplitter *m_splitter = nullptr;
    QTabWidget *m_documentTabs = nullptr;
    StatusPanels *m_statusPanels = nullptr;
    QMenu *m_tabMenu = nullptr;
    QMenu *m_bandsPopup = nullptr;
    QMenu *m_recentPopup = nullptr;
    QMenu *m_newFilePopup = nullptr;
    int m_fontSize = 0;
    int m_sidePanelShownWidth = 225;
    QStringList m_pendingHandOvers;
    QFileDialog *m_openDialog = nullptr;
    QFileDialog *m_saveDialog = nullptr;
    bool m_openDialogUsed = false;
};

} // namespace tavrel
