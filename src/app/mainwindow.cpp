/*
 * Builds the main window. The constructor creates the document manager, command table and
 * prompter, lays out the bands, tabs and side panel, and registers the menus. It then installs the
 * features before building the tool bar, because several buttons point at commands that features
 * add. Menus, pop-ups and buttons share actions found by name in the command table, and twins give
 * one command several placements. Menu items only write view options to Settings, and a single
 * handler reapplies whatever changed. The window size, bands and side panel width are read from
 * the store at start and written back by saveInterfaceState.
 */
#include "app/mainwindow.h"

#include "app/aboutdialog.h"
#include "core/commandtable.h"
#include "core/dialogparent.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "app/drawingtoy.h"
#include "app/programicon.h"
#include "core/settingsstore.h"
#include "app/startup.h"
#include "app/statuspanels.h"
#include "documents/editor.h"
#include "documents/colourschemes.h"
#include "documents/filekinds.h"
#include "documents/highlighters.h"
#include "editing/editingactions.h"
#include "explorer/projectpanel.h"
#include "editing/editorcontextmenu.h"
#include "editing/tagtoolbar.h"
#include "workspace/previewcontroller.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {
// The window's design size and the side panel's starting width; restoreLayout falls back to the
// first two when the store holds no usable size.
const int kDesignWidth = 792;
const int kDesignHeight = 546;
const int kDesignMenuWidth = 225;

// Accepts only text that converts to an int and starts with a digit: "800" gives 800, while "-1",
// "+5", " 5" and "" give no value, so a negative or blank stored size is ignored.
std::optional<int> decimal(const QString &text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || text.isEmpty() || !text.at(0).isDigit())
        return std::nullopt;
    return v;
}
} // namespace

// Every widget the features need exists before installFeatures runs. The document-manager signals
// are connected before the first document opens, so opening it already updates the path panel.
MainWindow::MainWindow(const QString &firstArgument, QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tavrel"));
    setWindowIcon(programIcon());
    setAcceptDrops(true);
    resize(kDesignWidth, kDesignHeight);

    // These three exist before buildLayout and installFeatures, which hand them to the features
    // through the feature context.
    m_documents = new DocumentManager(this);
    m_documents->setHost(this);
    m_commands = new CommandTable(this);
    m_prompter = new DialogPrompter(this);
    keepDialogsOverActiveWindow(this);
    m_highlighters = new Highlighters(this);
    buildLayout();
    buildMenus();
    buildNewFileMenu();
    // Features are installed after the menus are registered, so they can add items to them, and
    // before buildToolbars. That way the project, find and replace buttons find their commands
    // instead of becoming disabled placeholders.
    installFeatures();
    buildToolbars();
    wirePreview();
    // Status panel 1 mirrors the current document's path.
    const auto showPath = [this] { m_statusPanels->setText(1, m_documents->currentPath()); };
    connect(m_documents, &DocumentManager::currentChanged, this, showPath);
    // Only a path change in the current document touches the panel; renames of other documents are
    // ignored here.
    connect(m_documents, &DocumentManager::pathChanged, this, [this, showPath](int n) {
        if (n == m_documents->current())
            showPath();
    });
    // A change of file kind reruns DeterminerType only when it happens in the current document.
    connect(m_documents, &DocumentManager::kindChanged, this, [this](int n) {
        if (n == m_documents->current())
            DeterminerType();
    });
    // A second view of a document: the same settings and status panels as the first.
    connect(m_documents, &DocumentManager::viewAdded, this, [this](int n, Editor *view) {
        // The new view gets the same connections as the first view, and the settings are reapplied
        // if it belongs to the current document.
        connectEditor(view);
        if (n == m_documents->current())
            applySettings();
    });
    // Switching between views of the current document refreshes the caret panels and which
    // commands are enabled, for the view that is now active.
    connect(m_documents, &DocumentManager::activeViewChanged, this, [this](int n) {
        if (n == m_documents->current()) {
            refreshCaretPanels();
            updateCommands();
        }
    });

    // First document: the command-line file, or the untitled HTML page.
    const StartFile start = classifyStartArgument(firstArgument);
    // A document argument also goes into the recent list. A project argument loads the project and
    // opens its first entry, but only when some feature has provided the project panel service.
    if (start.kind == StartFile::Document) {
        addRecentFile(start.path);
        openDocumentFile(start.path);
    } else if (start.kind == StartFile::Project && !start.path.isEmpty()) {
        if (auto *projects = m_services.get<explorer::ProjectPanel>()) {
            projects->loadProject(start.path);
            projects->openFirstEntry();
        }
    }
    // When no document is open at this point, whether the argument was missing, failed to open or
    // named an empty project, an untitled HTML page is created.
    if (m_documents->table().all().empty())
        newHtmlDocument();

    // The layout is restored once the documents exist, and the initialisers run after that, once
    // the tag band, menus and settings are in place.
    restoreLayout();
    runInitialisers();
    if (Editor *e = currentEditor())
        e->setFocus();
}

MainWindow::~MainWindow() = default;

// Menus are found by the object name they were registered under, for example Fichier1.
QMenu *MainWindow::menuNamed(const QString &name) const { return m_commands->menu(name); }

// The byte arrays live until add returns, because Command takes raw character pointers; the name
// is Latin-1 and the caption UTF-8, so accented captions survive.
QAction *MainWindow::makeAction(const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    const QByteArray n = name.toLatin1(), c = caption.toUtf8();
    return m_commands->add(Command{n.constData(), c.constData(), shortcut});
}

void MainWindow::buildLayout()
{
    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // A three-pixel sunken line between the menu bar and the bands.
    m_bevel = new QFrame(central);
    m_bevel->setObjectName(QStringLiteral("b"));
    m_bevel->setFrameShape(QFrame::HLine);
    m_bevel->setFrameShadow(QFrame::Sunken);
    m_bevel->setFixedHeight(3);
    column->addWidget(m_bevel);

    // Control bar: the standard and edit bands on the left, the tag band filling the rest.
    m_controlBar = new QWidget(central);
    m_controlBar->setObjectName(QStringLiteral("control"));
    m_controlBar->setFixedHeight(62);
    m_controlBar->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *bar = new QHBoxLayout(m_controlBar);
    bar->setContentsMargins(11, 2, 1, 2);
    bar->setSpacing(7);
    m_leftBands = new QWidget(m_controlBar);
    auto *left = new QVBoxLayout(m_leftBands);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    // Builds the two left bands, 214 by 26 each and stacked 4 pixels apart, and stores each one
    // into its member through the pointer, so later code reaches them as m_standardBand and
    // m_editBand.
    for (auto [member, name] : {std::pair{&m_standardBand, "haut"}, std::pair{&m_editBand, "bas"}}) {
        auto *band = new QWidget(m_leftBands);
        band->setObjectName(QString::fromLatin1(name));
        band->setFixedSize(214, 26);
        band->setContextMenuPolicy(Qt::CustomContextMenu);
        auto *row = new QHBoxLayout(band);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        left->addWidget(band);
        *member = band;
    }
    left->addStretch(1);
    bar->addWidget(m_leftBands);
    m_tagBand = new QWidget(m_controlBar);
    m_tagBand->setObjectName(QStringLiteral("gene"));
    m_tagBand->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *geneLayout = new QVBoxLayout(m_tagBand);
    geneLayout->setContentsMargins(0, 0, 0, 0);
    // Stretch factor 1 lets the tag band take all the width the left bands leave.
    bar->addWidget(m_tagBand, 1);
    column->addWidget(m_controlBar);

    // A thin 12-pixel row whose only control is the X button on the right, which closes the
    // current document.
    m_closeRow = new QWidget(central);
    m_closeRow->setObjectName(QStringLiteral("Bquit"));
    m_closeRow->setFixedHeight(12);
    m_closeRow->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *quitRow = new QHBoxLayout(m_closeRow);
    quitRow->setContentsMargins(0, 0, 4, 0);
    quitRow->addStretch(1);
    m_closeButton = new QToolButton(m_closeRow);
    m_closeButton->setObjectName(QStringLiteral("fermerencours"));
    m_closeButton->setText(QStringLiteral("X"));
    m_closeButton->setToolTip(QStringLiteral("Fermer"));
    m_closeButton->setAutoRaise(true);
    m_closeButton->setFixedSize(16, 12);
    QFont small = m_closeButton->font();
    small.setPointSize(7);
    small.setBold(true);
    m_closeButton->setFont(small);
    quitRow->addWidget(m_closeButton);
    column->addWidget(m_closeRow);
    connect(m_closeButton, &QToolButton::clicked, this, &MainWindow::closeCurrentDocument);

    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setHandleWidth(6);
    // Non-collapsible panes together with the 100-pixel minimum keep the side panel from being
    // dragged to zero width.
    m_splitter->setChildrenCollapsible(false);
    m_sidePanel = new QTabWidget(m_splitter);
    m_sidePanel->installEventFilter(this);
    m_sidePanel->setObjectName(QStringLiteral("menu"));
    m_sidePanel->setMinimumWidth(100);
    // Three placeholder pages give the side panel its tab captions.
    for (const char *caption : {"Explorateur", "Objets", "Projet"}) {
        auto *page = new QWidget(m_sidePanel);
        m_sidePanel->addTab(page, QString::fromUtf8(caption));
    }
    m_documentTabs = new QTabWidget(m_splitter);
    m_documentTabs->setObjectName(QStringLiteral("p"));
    m_documentTabs->setMovable(false);
    m_documentTabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_documentTabs->tabBar()->setAttribute(Qt::WA_Hover, true);
    m_splitter->addWidget(m_sidePanel);
    m_splitter->addWidget(m_documentTabs);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // The starting split is 225 and 567 pixels, which add up to the 792-pixel design width;
    // restoreLayout may replace it.
    m_splitter->setSizes({kDesignMenuWidth, kDesignWidth - kDesignMenuWidth});
    column->addWidget(m_splitter, 1);
    setCentralWidget(central);

    m_statusPanels = new StatusPanels(this);
    setStatusBar(m_statusPanels);

    // The handler passes on the tab's widget, not its index; an index with no widget, such as -1
    // after the last tab closes, is ignored.
    connect(m_documentTabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (QWidget *tab = m_documentTabs->widget(index))
            activateDocumentTab(tab);
    });
}

void MainWindow::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Every top-level menu is registered with the command table under its object name, which is
    // how menuNamed and the features find it.
    auto addMenu = [&](const QString &name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(name);
        m_commands->registerMenu(m);
        return m;
    };

    // &Fichier
    QMenu *fileMenu = addMenu(QStringLiteral("Fichier1"), QStringLiteral("&Fichier"));
    // This pop-up is filled by buildNewFileMenu and opened under the Nouveau fichier tool button.
    m_newFilePopup = new QMenu(this);
    m_newFilePopup->setObjectName(QStringLiteral("nouveaufichier"));
    fileMenu->addAction(makeAction(QStringLiteral("Ouvrir1"), QStringLiteral("Ouvrir..."), QKeySequence(Qt::CTRL | Qt::Key_O)));
    QMenu *recents = fileMenu->addMenu(QStringLiteral("Fichiers récents"));
    recents->setObjectName(QStringLiteral("Fichiersrcent1"));
    m_commands->registerMenu(recents);
    m_recentPopup = new QMenu(this);
    m_recentPopup->setObjectName(QStringLiteral("rec"));
    // Each recent slot n gets two actions: fn in the File submenu and f(10n+1) in the tool-bar
    // pop-up. Slot 3 gives f3 and f31, slot 10 gives f10 and f101, and both actions open the same
    // recent entry.
    for (int n = 1; n <= 10; ++n) {
        QAction *a = makeAction(QStringLiteral("f%1").arg(n), QString());
        QAction *twin = makeAction(QStringLiteral("f%1").arg(n * 10 + 1), QString());
        recents->addAction(a);
        m_recentPopup->addAction(twin);
        connect(a, &QAction::triggered, this, [this, n] { openRecentFile(n); });
        connect(twin, &QAction::triggered, this, [this, n] { openRecentFile(n); });
    }
    recents->addSeparator();
    m_recentPopup->addSeparator();
    recents->addAction(makeAction(QStringLiteral("Effacer1"), QStringLiteral("Vider la liste")));
    // The pop-up's Vider la liste item is a twin of Effacer1, so it runs the same command under
    // its own name.
    m_recentPopup->addAction(m_commands->twin(QStringLiteral("Viderlaliste1"), QStringLiteral("Effacer1")));
    fileMenu->addSeparator();
    fileMenu->addAction(makeAction(QStringLiteral("Enregistrer1"), QStringLiteral("&Enregistrer"), QKeySequence(Qt::CTRL | Qt::Key_S)));
    fileMenu->addAction(makeAction(QStringLiteral("Enregistrersous1"), QStringLiteral("En&registrer sous...")));
    fileMenu->addAction(makeAction(QStringLiteral("Toutenregistrer1"), QStringLiteral("Tout enregistrer")));
    fileMenu->addSeparator();
    fileMenu->addAction(makeAction(QStringLiteral("Fermerlefichierencours1"), QStringLiteral("Fermer"), QKeySequence(Qt::CTRL | Qt::Key_F4)));
    fileMenu->addAction(makeAction(QStringLiteral("Toutfermer2"), QStringLiteral("Tout fermer"), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F4)));
    fileMenu->addSeparator();
    fileMenu->addAction(makeAction(QStringLiteral("Quitter1"), QStringLiteral("Quitter"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q)));

    addMenu(QStringLiteral("Edition1"), QStringLiteral("&Edition"));
    addMenu(QStringLiteral("Recherche1"), QStringLiteral("&Recherche"));
    addMenu(QStringLiteral("Outils"), QStringLiteral("&Outils"));
    addMenu(QStringLiteral("Projet1"), QStringLiteral("&Projet"));
    addMenu(QStringLiteral("Html1"), QStringLiteral("&Html"));
    addMenu(QStringLiteral("Formulaire1"), QStringLiteral("For&mulaire"));
    addMenu(QStringLiteral("Extensions1"), QStringLiteral("Extensions"));

    // &Affichage
    QMenu *affichage = addMenu(QStringLiteral("Affichage1"), QStringLiteral("&Affichage"));
    QAction *cc = makeAction(QStringLiteral("Codecouleur1"), QStringLiteral("Code couleur"));
    affichage->addAction(cc);
    cc->setCheckable(true);
    cc->setChecked(true);
    QAction *explorer = makeAction(QStringLiteral("Explorateurdefichier1"), QStringLiteral("Explorateur de fichiers"));
    affichage->addAction(explorer);
    explorer->setCheckable(true);
    QAction *rowCount = makeAction(QStringLiteral("Lignenumrotes1"), QStringLiteral("Ligne numérotées"));
    affichage->addAction(rowCount);
    rowCount->setCheckable(true);
    QAction *fullScreenAction = makeAction(QStringLiteral("Pleincran1"), QStringLiteral("Plein écran"));
    affichage->addAction(fullScreenAction);
    fullScreenAction->setCheckable(true);
    QMenu *tabTypeMenu = affichage->addMenu(QStringLiteral("Type d'onglet"));
    tabTypeMenu->setObjectName(QStringLiteral("Typedonglet1"));
    // An exclusive group, so checking one tab style unchecks the others. Triggering an item only
    // writes the value; the Settings::changed handler then applies it.
    auto *tabGroup = new QActionGroup(this);
    for (auto [name, caption, value] : {std::tuple{"Classique2", "Classique", "1"}, std::tuple{"Bouton1", "Bouton", "2"},
                                        std::tuple{"BoutonPlat1", "Bouton Plat", "3"}}) {
        QAction *a = makeAction(QString::fromLatin1(name), QString::fromUtf8(caption));
        tabTypeMenu->addAction(a);
        a->setCheckable(true);
        tabGroup->addAction(a);
        const QString v = QString::fromLatin1(value);
        connect(a, &QAction::triggered, this, [this, v, a] {
            a->setChecked(true);
            Settings::write(setting::tabStyle, v);
        });
    }
    // These are only starting ticks; tickViewMenu later moves them to match any recognised stored
    // value.
    action(QStringLiteral("Classique2"))->setChecked(true);
    QMenu *typeMenu = affichage->addMenu(QStringLiteral("Type de menu"));
    typeMenu->setObjectName(QStringLiteral("Typedemenu1"));
    auto *menuGroup = new QActionGroup(this);
    for (auto [name, caption, value] : {std::tuple{"mStandard1", "Standard", "std"}, std::tuple{"XP1", "XP", "xp"}}) {
        QAction *a = makeAction(QString::fromLatin1(name), QString::fromUtf8(caption));
        typeMenu->addAction(a);
        a->setCheckable(true);
        menuGroup->addAction(a);
        const QString v = QString::fromLatin1(value);
        connect(a, &QAction::triggered, this, [this, v, a] {
            a->setChecked(true);
            Settings::write(setting::menuStyle, v);
        });
    }
    action(QStringLiteral("XP1"))->setChecked(true);
    QMenu *bars = affichage->addMenu(QStringLiteral("Barre d'outils"));
    bars->setObjectName(QStringLiteral("Barredoutils1"));
    m_bandsPopup = new QMenu(this);
    m_bandsPopup->setObjectName(QStringLiteral("maffiche"));
    // Each band gets a checkable item in the Barre d'outils submenu and a twin in the right-click
    // pop-up. The lambda captures the member's address and reads the band through it when the item
    // fires.
    for (auto [menuName, popupName, caption, band] :
         {std::tuple{"Standra1", "standarmenu", "Standard", &m_standardBand}, std::tuple{"Edition3", "Edition2", "Edition", &m_editBand},
          std::tuple{"Code2", "Code1", "Code", &m_tagBand}}) {
        QAction *a = makeAction(QString::fromLatin1(menuName), QString::fromUtf8(caption));
        bars->addAction(a);
        a->setCheckable(true);
        m_bandsPopup->addAction(m_commands->twin(QString::fromLatin1(popupName), QString::fromLatin1(menuName)));
        QWidget **target = band;
        connect(a, &QAction::triggered, this, [this, target] { toggleBand(*target); });
    }
    // The ticks are recomputed from real visibility each time either menu opens, because bands can
    // also be hidden by restoreLayout or through the other menu.
    auto tickBands = [this] {
        for (auto [a, band] : {std::pair{"Standra1", m_standardBand}, std::pair{"Edition3", m_editBand}, std::pair{"Code2", m_tagBand}})
            action(QString::fromLatin1(a))->setChecked(!band->isHidden());
    };
    connect(bars, &QMenu::aboutToShow, this, tickBands);
    connect(m_bandsPopup, &QMenu::aboutToShow, this, tickBands);
    connect(affichage, &QMenu::aboutToShow, this, [this, explorer] {
        explorer->setChecked(!m_sidePanel->isHidden());
        tickViewMenu();
    });
    // Right-clicking the control bar, any band or the close row opens the same band pop-up at the
    // pointer.
    for (QWidget *w : {m_controlBar, m_standardBand, m_editBand, m_tagBand, m_closeRow})
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint &pos) { m_bandsPopup->popup(w->mapToGlobal(pos)); });

    // These three items only write their flag; the change handler below does the visible work.
    connect(cc, &QAction::triggered, this, [](bool on) { Settings::writeFlag(setting::syntaxColouring, on); });
    connect(rowCount, &QAction::triggered, this, [](bool on) { Settings::writeFlag(setting::lineNumbers, on); });
    connect(fullScreenAction, &QAction::triggered, this, [](bool on) { Settings::writeFlag(setting::fullScreen, on); });
    // The window shows what the settings say, whoever writes them (these
    // items, the options dialog).
    connect(&Settings::instance(), &Settings::changed, this, [this](const QString &key) {
        // Routing by key: colouring reapplies the settings and recolours the current editor; line
        // numbers also refresh the view; font size and tab width only reapply the settings; full
        // screen and the two style keys refresh the view. Other keys are ignored here.
        const auto is = [&key](const Setting &s) { return key == QLatin1String(s.key); };
        if (is(setting::syntaxColouring)) {
            applySettings();
            if (Editor *e = currentEditor())
                e->recolor();
        } else if (is(setting::lineNumbers)) {
            applySettings();
            applyViewSettings();
        } else if (is(setting::fontSize) || is(setting::tabWidth)) {
            applySettings();
        } else if (is(setting::fullScreen) || is(setting::menuStyle) || is(setting::tabStyle)) {
            applyViewSettings();
        }
    });
    // Flips the side panel; the Affichage menu reads the tick again each time it opens.
    connect(explorer, &QAction::triggered, this, [this] {
        m_sidePanel->setVisible(m_sidePanel->isHidden());
    });

    // &?
    QMenu *helpMenu = addMenu(QStringLiteral("N6"), QStringLiteral("&?"));
    helpMenu->addAction(makeAction(QStringLiteral("APropos1"), QStringLiteral("&A Propos...")));
    connect(action(QStringLiteral("APropos1")), &QAction::triggered, this, &MainWindow::showAbout);

    // Hidden menu: items that exist for their shortcuts only.
    auto *invisible = new QMenu(QStringLiteral("invisible"), this);
    invisible->setObjectName(QStringLiteral("invisible"));
    m_commands->registerMenu(invisible);
    invisible->addAction(makeAction(QStringLiteral("Fermer3"), QStringLiteral("Fermer"), QKeySequence(Qt::CTRL | Qt::Key_W)));
    invisible->addAction(makeAction(QStringLiteral("Fun1"), QStringLiteral("Fun"), QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Backspace)));
    // This menu is never put in the menu bar, so adding its actions to the window is what keeps
    // Ctrl+W and Shift+Alt+Backspace working.
    addActions(invisible->actions());
    connect(action(QStringLiteral("Fun1")), &QAction::triggered, this, &MainWindow::showDrawingToy);

    // Document tabs' pop-up menu.
    m_tabMenu = new QMenu(this);
    m_tabMenu->setObjectName(QStringLiteral("mdipop"));
    // Twins of the "&Fichier" items: same command, own names and captions.
    m_tabMenu->addAction(m_commands->twin(QStringLiteral("Enregistrer2"), QStringLiteral("Enregistrer1"), QStringLiteral("Enregistrer")));
    m_tabMenu->addAction(m_commands->twin(QStringLiteral("Enregistrersous2"), QStringLiteral("Enregistrersous1"), QStringLiteral("Enregistrer sous...")));
    m_tabMenu->addSeparator();
    m_tabMenu->addAction(m_commands->twin(QStringLiteral("Fermer1"), QStringLiteral("Fermerlefichierencours1"), QStringLiteral("Fermer")));
    // A right-click first selects the tab under the pointer, so Enregistrer and Fermer act on that
    // document. Off any tab, the menu still opens and acts on the current document.
    connect(m_documentTabs->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int index = m_documentTabs->tabBar()->tabAt(pos);
        if (index >= 0)
            m_documentTabs->setCurrentIndex(index);
        m_tabMenu->popup(m_documentTabs->tabBar()->mapToGlobal(pos));
    });

    // Commands.
    auto on = [this](const char *name, auto slot) { connect(action(QString::fromLatin1(name)), &QAction::triggered, this, slot); };
    // action() searches the command table first and then the window's child actions, so these
    // names can come from either place.
    on("Ouvrir1", [this] { openWithDialog(); });
    on("Enregistrer1", [this] { saveCurrentDocument(); });
    on("Enregistrersous1", [this] { saveCurrentAs(); });
    on("Toutenregistrer1", [this] { saveAllDocuments(); });
    on("Fermerlefichierencours1", [this] { closeCurrentDocument(); });
    on("Fermer3", [this] { closeCurrentDocument(); });
    on("Toutfermer2", [this] { closeAllDocuments(); });
    on("Quitter1", [this] { close(); });
    on("Effacer1", [this] { deleteCurrentFile(); });
}

// Runs after installFeatures, so every feature command registered by then gets a real button.
void MainWindow::buildToolbars()
{
    // The window's own button-only commands.
    m_commands->add({
        {"newHtmlPage", "Nouveau fichier html", {}, "Nouveau fichier html", "new-html"},
        {"newFileMenu", "Nouveau fichier", {}, "Nouveau fichier", "new"},
        {"recentFilesMenu", "Fichiers récents", {}, "Fichiers récents", "recent"},
        {"toggleExplorer", "Cacher l'explorateur", {}, "Cacher l'explorateur", "explorer"},
    });
    connect(m_commands->action(QStringLiteral("newHtmlPage")), &QAction::triggered, this, [this] { newHtmlDocument(); });
    // This button and the Affichage item flip the same visibility.
    connect(m_commands->action(QStringLiteral("toggleExplorer")), &QAction::triggered, this,
            [this] { m_sidePanel->setVisible(m_sidePanel->isHidden()); });
    // Buttons whose hint differs from the menu item they share a command with.
    for (auto [command, hint, icon] : {std::tuple{"Ouvrir1", "Ouvrir", "open"}, std::tuple{"Enregistrer1", "Enregistrer", "save"},
                                       std::tuple{"Toutenregistrer1", "Tout enregistrer", "save-all"}}) {
        // Gives three shared File commands a shorter tool-tip and an icon from the resources, for
        // example open.svg for Ouvrir1; the menu items share these same actions.
        QAction *a = m_commands->action(QString::fromLatin1(command));
        a->setToolTip(QString::fromUtf8(hint));
        a->setIcon(QIcon(QStringLiteral(":/data/icons/%1.svg").arg(QLatin1String(icon))));
    }

    // Each button is a placement of a command. A command that a feature
    // brings (projects, find, replace) leaves its button disabled until then.
    struct Button { QWidget **band; const char *name; const char *command; const char *hint; const char *icon; };
    // Buttons appear on each band in the order of this table. Entries with a null command are
    // buttons owned by features: the editing actions are asked first, then the preview for
    // SpeedButton19 and SpeedButton50.
    const Button buttons[] = {
        {&m_standardBand, "SpeedButton1", "newHtmlPage", "", ""},
        {&m_standardBand, "SpeedButton142", "newFileMenu", "", ""},
        {&m_standardBand, "SpeedButton2", "Ouvrir1", "", ""},
        {&m_standardBand, "SpeedButton131", "recentFilesMenu", "", ""},
        {&m_standardBand, "SpeedButton86", "Ouvrirunprojet1", "Ouvrir un projet", "project"},
        {&m_standardBand, "SpeedButton3", "Enregistrer1", "", ""},
        {&m_standardBand, "SpeedButton83", "Toutenregistrer1", "", ""},
        {&m_standardBand, "SpeedButton4", nullptr, "", ""},
        {&m_standardBand, "SpeedButton5", nullptr, "", ""},
        {&m_editBand, "SpeedButton6", nullptr, "", ""},
        {&m_editBand, "SpeedButton7", nullptr, "", ""},
        {&m_editBand, "SpeedButton8", nullptr, "", ""},
        {&m_editBand, "SpeedButton133", nullptr, "", ""},
        {&m_editBand, "SpeedButton19", nullptr, "", ""},
        {&m_editBand, "SpeedButton50", nullptr, "", ""},
        {&m_editBand, "SpeedButton126", "toggleExplorer", "", ""},
        {&m_editBand, "SpeedButton84", "Chercher1", "Chercher", "find"},
        {&m_editBand, "SpeedButton85", "Remplacer1", "Remplacer", "replace"},
    };
    for (const Button &b : buttons) {
        const QString name = QString::fromLatin1(b.name);
        QToolButton *made = nullptr;
        // Three cases: a registered command gets its button from the command table; a named
        // command that is not registered yet gets a disabled placeholder with its own hint and
        // icon; a null command falls through to the feature-owned buttons.
        if (b.command && m_commands->find(QString::fromLatin1(b.command))) {
            made = m_commands->button(QString::fromLatin1(b.command), *b.band, name);
        } else if (b.command) {
            made = new QToolButton(*b.band);
            made->setObjectName(name);
            made->setToolTip(QString::fromUtf8(b.hint));
            made->setAccessibleName(QString::fromUtf8(b.hint));
            made->setIcon(QIcon(QStringLiteral(":/data/icons/%1.svg").arg(QLatin1String(b.icon))));
            made->setEnabled(false);
        } else {
            // Buttons that follow their feature's own state.
            made = editingActions()->createToolButton(name, *b.band);
            if (!made && name == QLatin1String("SpeedButton19"))
                made = preview()->createDefaultBrowserButton(*b.band);
            if (!made && name == QLatin1String("SpeedButton50"))
                made = preview()->createBrowserMenuButton(*b.band);
            // A feature button without an accessible name reuses its tool-tip, so screen readers
            // get the same text as the hint.
            if (made && made->accessibleName().isEmpty())
                made->setAccessibleName(made->toolTip());
        }
        // Every button shares the same 24-pixel square with 18-pixel icons.
        made->setIconSize(QSize(18, 18));
        made->setFixedSize(24, 24);
        made->setAutoRaise(true);
        (*b.band)->layout()->addWidget(made);
    }
    // The trailing stretch keeps the buttons packed at the left of each band.
    for (QWidget *band : {m_standardBand, m_editBand})
        static_cast<QHBoxLayout *>(band->layout())->addStretch(1);

    // The two menu buttons are found by object name once they exist, so each pop-up can open under
    // its own button.
    auto *recent = findChild<QToolButton *>(QStringLiteral("SpeedButton131"));
    connect(m_commands->action(QStringLiteral("recentFilesMenu")), &QAction::triggered, this,
            [this, recent] { popupBelow(recent, m_recentPopup); });
    auto *newFile = findChild<QToolButton *>(QStringLiteral("SpeedButton142"));
    connect(m_commands->action(QStringLiteral("newFileMenu")), &QAction::triggered, this, [this, newFile] {
        popupBelow(newFile, m_newFilePopup);
        applyViewSettings();
    });
    // The filter lets eventFilter set this button's tool-tip to Afficher or Cacher each time the
    // pointer enters it.
    findChild<QToolButton *>(QStringLiteral("SpeedButton126"))->installEventFilter(this);
}

// Pop-up menus of the tool bar open just under their button, which stays
// pressed while the menu is open.
void MainWindow::popupBelow(QToolButton *button, QMenu *menu)
{
    // exec blocks until the menu closes, so the button stays down exactly while the menu is open;
    // the menu's top-left corner sits 10 pixels left of the button and 2 pixels below it.
    button->setDown(true);
    menu->exec(button->mapToGlobal(QPoint(-10, button->height() + 2)));
    button->setDown(false);
}

// Watches the side panel and the explorer toggle button. The width is recorded only while the
// panel is visible, so saveInterfaceState can still store the last shown width after the panel is
// hidden.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The side panel's width is kept while it is shown: a hidden panel has none.
    if (watched == m_sidePanel && event->type() == QEvent::Resize && m_sidePanel->isVisible())
        m_sidePanelShownWidth = m_sidePanel->width();
    // The tool-tip is rewritten both on entry and on the tool-tip request, so it matches the
    // panel's state at that moment.
    if (event->type() == QEvent::Enter || event->type() == QEvent::ToolTip) {
        if (watched->objectName() == QLatin1String("SpeedButton126"))
            static_cast<QWidget *>(watched)->setToolTip(m_sidePanel->isHidden() ? QStringLiteral("Afficher l'explorateur")
                                                                             : QStringLiteral("Cacher l'explorateur"));
    }
    return QMainWindow::eventFilter(watched, event);
}

// Flips one band, then recomputes the control bar and the status panel width, because the bar may
// have appeared or vanished.
void MainWindow::toggleBand(QWidget *band)
{
    band->setVisible(band->isHidden());
    updateControlBar();
    applyResizeRules();
}

// `control` is shown exactly when one of its bands is; the tag band slides to
// the left edge when it is alone.
void MainWindow::updateControlBar()
{
    placeBands();
    m_controlBar->setVisible(!m_leftBands->isHidden() || !m_tagBand->isHidden());
}

// The left column is hidden only when both of its bands are hidden.
void MainWindow::placeBands()
{
    const bool leftShown = !m_standardBand->isHidden() || !m_editBand->isHidden();
    m_leftBands->setVisible(leftShown);
    m_controlBar->layout()->setContentsMargins(leftShown ? 11 : 1, 2, 1, 2);
}

void MainWindow::applyResizeRules()
{
    // Status panel 1, the path panel, gets the window width minus 300: a 792-pixel window gives it
    // 492 pixels.
    m_statusPanels->setPanelWidth(1, width() - 300);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Every resize, maximising included, resizes the path panel again.
    applyResizeRules();
}

// Applies the layout keys that saveInterfaceState writes.
void MainWindow::restoreLayout()
{
    const QString key = SettingsStore::kKey;
    // One reading of the store for the whole layout.
    const QStringList v = SettingsStore::readStrings(
        key, {QStringLiteral("max"), QStringLiteral("largeur"), QStringLiteral("hauteur"), QStringLiteral("menu"),
              QStringLiteral("BarreOutils"), QStringLiteral("BarreOutilsE"), QStringLiteral("BarreOutilsC"),
              QStringLiteral("BarreOutilsS")});
    // v follows the order of the requested keys: max, largeur, hauteur, menu, then the four bar
    // flags.
    const QString &max = v[0];
    const auto widthText = decimal(v[1]);
    const auto heightText = decimal(v[2]);
    QSize size(kDesignWidth, kDesignHeight);
    // The stored width is used only when max reads 0, but the height whenever it parses. For
    // example, max 1, largeur 900 and hauteur 600 give 792 by 600 before the window is maximised.
    if (max == QLatin1String("0") && widthText)
        size.setWidth(*widthText);
    if (heightText)
        size.setHeight(*heightText);
    resize(size);
    // Centred on the primary screen's available area, using the size just set.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (max == QLatin1String("1"))
        setWindowState(windowState() | Qt::WindowMaximized);
    // The stored explorer width and the remaining width are both held to at least 100 pixels: 60
    // in a 792-pixel window gives 100 and 692.
    if (const auto w = SettingsStore::readInteger(key, QStringLiteral("FExplorateur"))) {
        m_splitter->setSizes({qMax(100, *w), qMax(100, width() - qMax(100, *w))});
        m_sidePanelShownWidth = qMax(100, *w);
    }

    // Anything but an explicit 0, a missing value included, shows the panel or band, so a first
    // start shows everything.
    m_sidePanel->setVisible(v[3] != QLatin1String("0"));
    m_controlBar->setVisible(v[4] != QLatin1String("0"));
    m_editBand->setVisible(v[5] != QLatin1String("0"));
    m_tagBand->setVisible(v[6] != QLatin1String("0"));
    m_standardBand->setVisible(v[7] != QLatin1String("0"));
    // placeBands runs after the flags, so the left column and its margin match the restored bands.
    placeBands();
}

// Called once from the constructor, after restoreLayout; each problem that loadColours reports is
// shown as a warning of its own.
void MainWindow::runInitialisers()
{
    tagToolbar()->applyTabOrder();
    tagToolbar()->showFirstTab();
    applyViewSettings();
    tagToolbar()->fillFonts();
    DeterminerType();
    applyColouring();
    loadRecentFiles();
    tickViewMenu();
    for (const QString &problem : loadColours(*m_highlighters))
        m_prompter->warning(problem, QStringLiteral("Tavrel"));
}

// A command-table name wins; a child QAction with that object name is the fallback. Null comes
// back when neither exists.
QAction *MainWindow::action(const QString &name) const
{
    if (QAction *a = m_commands->find(name))
        return a;
    return findChild<QAction *>(name);
}

// One item for each new-document kind, in the order newDocumentKinds gives them; each item creates
// an untitled document from that kind's name, text and model.
void MainWindow::buildNewFileMenu()
{
    for (const NewDocumentKind &kind : newDocumentKinds()) {
        QAction *item = m_newFilePopup->addAction(kind.caption);
        connect(item, &QAction::triggered, this, [this, &kind] {
            newDocumentFromModel(kind.untitledName, kind.initialText, kind.modelName);
        });
    }
    m_newFilePopup->addSeparator();
    // The page wizard arrives with the generators.
    QAction *wizard = makeAction(QStringLiteral("Assistant11"), QStringLiteral("   Assistant"));
    wizard->setEnabled(false);
    m_newFilePopup->addAction(wizard);
}

void MainWindow::applyViewSettings()
{
    applySettings();

    preview()->loadBrowsers();

    // Full screen: 1 removes the frame and maximises. An empty value or 0 restores the frame and
    // unmaximises, but only when the frame was off, so a window the user maximised stays
    // maximised. Any other value changes nothing.
    const QString pe = Settings::raw(setting::fullScreen);
    if (pe == QLatin1String("1")) {
        if (!(windowFlags() & Qt::FramelessWindowHint)) {
            // Changing a window flag hides the window: show it again if it was shown.
            const bool shown = isVisible();
            setWindowFlag(Qt::FramelessWindowHint, true);
            if (shown)
                show();
        }
        setWindowState(windowState() | Qt::WindowMaximized);
    } else if (pe.isEmpty() || pe == QLatin1String("0")) {
        if (windowFlags() & Qt::FramelessWindowHint) {
            // isVisible is read before the flag changes, because changing a flag hides the window.
            const bool shown = isVisible();
            setWindowFlag(Qt::FramelessWindowHint, false);
            setWindowState(windowState() & ~Qt::WindowMaximized);
            if (shown)
                show();
        }
    }

    // Two menu looks a user can tell apart: Fusion for "xp", the Windows-like
    // style Qt ships for "std".
    const QString tmenu = Settings::raw(setting::menuStyle);
    const QString look = tmenu == QLatin1String("std") ? QStringLiteral("windows") : QStringLiteral("fusion");
    // Only an empty value, xp and std are acted on, and an empty value gets Fusion like xp. Each
    // look is created once and kept in the static table for the rest of the run. If the factory
    // cannot make a look, the application style is used.
    if (tmenu.isEmpty() || tmenu == QLatin1String("xp") || tmenu == QLatin1String("std")) {
        static QHash<QString, QStyle *> styles;
        QStyle *style = look.isEmpty() ? nullptr : styles.value(look);
        if (!look.isEmpty() && !style) {
            style = QStyleFactory::create(look);
            styles.insert(look, style);
        }
        menuBar()->setStyle(style ? style : QApplication::style());
        // Every menu under the window, the pop-ups included, takes the same look as the menu bar.
        for (QMenu *m : findChildren<QMenu *>())
            m->setStyle(style ? style : QApplication::style());
        menuBar()->setProperty("menuLook", tmenu == QLatin1String("std") ? QStringLiteral("std") : QStringLiteral("xp"));
    }

    // Tab looks: 2 draws raised buttons that sink when selected; 3 draws flat tabs in document
    // mode that light up on hover; any other value gives the default tabs with no style sheet. The
    // tabLook property records the number in effect.
    const QString tabStyleText = Settings::raw(setting::tabStyle);
    if (tabStyleText == QLatin1String("2")) {
        m_documentTabs->setDocumentMode(false);
        m_documentTabs->setStyleSheet(QStringLiteral("QTabBar::tab { border: 2px outset palette(mid); border-radius: 3px;"
                                          " padding: 3px 10px; margin: 2px; background: palette(button); }"
                                          "QTabBar::tab:selected { border-style: inset; background: palette(midlight); }"));
        m_documentTabs->setProperty("tabLook", 2);
    } else if (tabStyleText == QLatin1String("3")) {
        m_documentTabs->setDocumentMode(true);
        m_documentTabs->setStyleSheet(QStringLiteral("QTabBar::tab { border: none; padding: 3px 10px; margin: 2px; background: transparent; }"
                                          "QTabBar::tab:selected { background: palette(midlight); border-radius: 3px; }"
                                          "QTabBar::tab:hover { background: palette(light); }"));
        m_documentTabs->setProperty("tabLook", 3);
    } else {
        m_documentTabs->setDocumentMode(false);
        m_documentTabs->setStyleSheet(QString());
        m_documentTabs->setProperty("tabLook", 1);
    }
    // The path panel width follows any change in window state made above.
    applyResizeRules();
}

// Ticks follow only recognised stored values; an empty or unknown value leaves the current tick,
// so the starting ticks set in buildMenus remain.
void MainWindow::tickViewMenu()
{
    const QString tabStyleText = Settings::raw(setting::tabStyle);
    if (tabStyleText == QLatin1String("1"))
        action(QStringLiteral("Classique2"))->setChecked(true);
    else if (tabStyleText == QLatin1String("2"))
        action(QStringLiteral("Bouton1"))->setChecked(true);
    else if (tabStyleText == QLatin1String("3"))
        action(QStringLiteral("BoutonPlat1"))->setChecked(true);
    const QString tmenu = Settings::raw(setting::menuStyle);
    if (tmenu == QLatin1String("std"))
        action(QStringLiteral("mStandard1"))->setChecked(true);
    else if (tmenu == QLatin1String("xp"))
        action(QStringLiteral("XP1"))->setChecked(true);
    // The three flags map 1 to checked and 0 to unchecked; any other value leaves the item alone.
    for (auto [value, item] : {std::pair{&setting::fullScreen, "Pleincran1"}, std::pair{&setting::syntaxColouring, "Codecouleur1"},
                               std::pair{&setting::lineNumbers, "Lignenumrotes1"}}) {
        const QString v = Settings::raw(*value);
        if (v == QLatin1String("1"))
            action(QString::fromLatin1(item))->setChecked(true);
        else if (v == QLatin1String("0"))
            action(QString::fromLatin1(item))->setChecked(false);
    }
}

// A maximised window stores its normal geometry, so the next start gets the size from before
// maximising together with max 1.
void MainWindow::saveInterfaceState()
{
    const bool maximised = isMaximized();
    const QRect normal = maximised ? normalGeometry() : geometry();
    SettingsStore::writeStrings(SettingsStore::kKey, {
        {QStringLiteral("hauteur"), QString::number(maximised ? normal.height() : height())},
        {QStringLiteral("largeur"), QString::number(maximised ? normal.width() : width())},
        {QStringLiteral("max"), maximised ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("menu"), m_sidePanel->isHidden() ? QStringLiteral("0") : QStringLiteral("1")},
        {QStringLiteral("BarreOutils"), m_controlBar->isHidden() ? QStringLiteral("0") : QStringLiteral("1")},
        {QStringLiteral("BarreOutilsE"), m_editBand->isHidden() ? QStringLiteral("0") : QStringLiteral("1")},
        {QStringLiteral("BarreOutilsC"), m_tagBand->isHidden() ? QStringLiteral("0") : QStringLiteral("1")},
        {QStringLiteral("BarreOutilsS"), m_standardBand->isHidden() ? QStringLiteral("0") : QStringLiteral("1")},
    });
    // A hidden side panel has no width of its own, so the width eventFilter recorded while it was
    // shown is stored instead.
    SettingsStore::writeInteger(SettingsStore::kKey, QStringLiteral("FExplorateur"),
                                m_sidePanel->isVisible() ? m_sidePanel->width() : m_sidePanelShownWidth);
    // Also removes the preview's temporary files and stops its local web server.
    preview()->removePreviewFiles();
    preview()->stopLocalWebServer();
}

// Modal: exec returns once the box accepts, and the dialog lives on the stack only until then.
void MainWindow::showAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}

// The toy takes its snapshot when it is constructed, so the user draws on the screen as it looks
// when the shortcut is pressed, with this window included.
void MainWindow::showDrawingToy()
{
    DrawingToy toy(this);
    toy.exec();
}

} // namespace tavrel
