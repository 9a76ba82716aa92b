/*
 * Presents a file explorer in the side panel: a volume combo, a folder tree, a file list and a
 * hidden list of full paths that matches the names row for row. setFolder moves to a folder: it
 * cleans the path, stores it in the settings, aligns the combo and the tree under m_syncing, and
 * relists the files through the kind filter chosen in an exclusive action group. The file commands
 * act on the single selected row, refuse rows carrying a native byte path where a name is needed,
 * and let open documents follow files that are renamed or moved. The popup's commands and
 * favourites submenu are refreshed just before each showing.
 */
#include "explorer/explorerpanel.h"

#include "explorer/explorerrules.h"
#include "explorer/favouritesdialog.h"
#include "explorer/filestate.h"
#include "explorer/foldertreemodel.h"
#include "explorer/pairedlistdelegate.h"
#include "explorer/projectpanel.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "editing/insertion.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSplitter>
#include <QStorageInfo>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

namespace tavrel::explorer {

namespace {

// Changes on disk reach the tree at most this often.
constexpr int kWatchIntervalMs = 500;

// Makes the path absolute, then normalises it: "/home/u/x/../y/" becomes "/home/u/y", with no
// trailing separator.
QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

ExplorerPanel::ExplorerPanel(DocumentManager *documents, CommandTable *commands, Prompter *prompter,
                             ProjectPanel *projects, Pickers pickers, QWidget *parent)
    : QWidget(parent)
    , m_documents(documents)
    , m_commands(commands)
    , m_prompter(prompter)
    , m_projects(projects)
    , m_pickers(std::move(pickers))
{
    setObjectName(QStringLiteral("explorateur"));
    buildCommands();
    buildWidgets();
}

void ExplorerPanel::buildCommands()
{
    CommandTable &c = *m_commands;
    // Registers each command by object name and caption; the handlers are looked up and connected
    // by those names below.
    c.add({
        {"Editer1", "Editer"},
        {"Faireunlien1", "Faire un lien"},
        {"Ouvrir2", "Ouvrir"},
        {"Ajouterauprojet1", "Ajouter au projet"},
        {"Supprimer3", "Supprimer"},
        {"Renommer1", "Renommer"},
        {"Copiervers1", "Copier vers..."},
        {"Deplacervers1", "Deplacer vers..."},
        {"Rafraichir1", "Actualiser"},
        {"Ajouterledossieractifauxfavoris1", "Ajouter le dossier actif aux favoris"},
        {"Organiserlesfavoris1", "Organiser les favoris..."},
        {"EnvoyerlefichierviaFTP2", "Envoyer le fichier via FTP..."},
    });
    // Shown by the FTP client when it is installed: it connects the command
    // and sends selectedPath().
    c.action(QStringLiteral("EnvoyerlefichierviaFTP2"))->setVisible(false);
    // c is captured by reference, which holds only while buildCommands runs.
    const auto on = [this, &c](const char *name, void (ExplorerPanel::*slot)()) {
        connect(c.action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    on("Editer1", &ExplorerPanel::editSelected);
    on("Faireunlien1", &ExplorerPanel::linkSelected);
    on("Ouvrir2", &ExplorerPanel::openSelected);
    on("Ajouterauprojet1", &ExplorerPanel::addSelectedToProject);
    on("Supprimer3", &ExplorerPanel::deleteSelected);
    on("Renommer1", &ExplorerPanel::renameSelected);
    on("Copiervers1", &ExplorerPanel::copySelected);
    on("Deplacervers1", &ExplorerPanel::moveSelected);
    on("Rafraichir1", &ExplorerPanel::refill);
    on("Ajouterledossieractifauxfavoris1", &ExplorerPanel::addCurrentFolderToFavourites);
    on("Organiserlesfavoris1", &ExplorerPanel::organiseFavourites);

    // Exclusive, so checking one filter command unchecks the one before it.
    m_filters = new QActionGroup(this);
    m_filters->setExclusive(true);
    const QList<KindFilter> &filters = kindFilters();
    for (int i = 0; i < filters.size(); ++i) {
        // These byte arrays keep the Latin-1 name and the UTF-8 caption alive for the constData
        // pointers given to Command during this iteration.
        const QByteArray name = filters[i].item.toLatin1();
        const QByteArray caption = filters[i].caption.toUtf8();
        QAction *a = c.add(Command{name.constData(), caption.constData(), {}, "", "", true});
        m_filters->addAction(a);
        // i is captured by value, so each command passes its own position in kindFilters.
        connect(a, &QAction::triggered, this, [this, i] { applyFilter(i); });
    }

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu2"));
    for (const char *name : {"Editer1", "Faireunlien1", "Ouvrir2", "Ajouterauprojet1"})
        m_popup->addAction(c.action(QString::fromLatin1(name)));
    QMenu *file = m_popup->addMenu(QStringLiteral("Fichier"));
    file->setObjectName(QStringLiteral("Fichier2"));
    for (const char *name : {"Supprimer3", "Renommer1", "Copiervers1", "Deplacervers1"})
        file->addAction(c.action(QString::fromLatin1(name)));
    m_popup->addAction(c.action(QStringLiteral("Rafraichir1")));
    QMenu *filterMenu = m_popup->addMenu(QStringLiteral("Filtre"));
    filterMenu->setObjectName(QStringLiteral("Filtre1"));
    filterMenu->addActions(m_filters->actions());
    QMenu *favourites = m_popup->addMenu(QStringLiteral("Dossiers favoris"));
    favourites->setObjectName(QStringLiteral("Dossierfavoris1"));
    m_favouritesList = favourites->addMenu(QStringLiteral("Liste des dossiers"));
    m_favouritesList->setObjectName(QStringLiteral("Dossiersfavoris1"));
    favourites->addAction(c.action(QStringLiteral("Ajouterledossieractifauxfavoris1")));
    favourites->addAction(c.action(QStringLiteral("Organiserlesfavoris1")));
    m_popup->addAction(c.action(QStringLiteral("EnvoyerlefichierviaFTP2")));
    // Every menu is registered with the command table; preparePopup later looks up "Fichier2"
    // through it.
    for (QMenu *m : {m_popup, file, filterMenu, favourites, m_favouritesList})
        c.registerMenu(m);
}

void ExplorerPanel::buildWidgets()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);

    m_volumeBox = new QComboBox(this);
    m_volumeBox->setObjectName(QStringLiteral("lecteur"));
    m_volumeBox->setAccessibleName(QStringLiteral("Volume"));
    fillVolumes();
    // Fires only on a user choice; an item without a root, or the folder already shown, is
    // ignored.
    connect(m_volumeBox, &QComboBox::activated, this, [this](int index) {
        const QString root = m_volumeBox->itemData(index).toString();
        if (!root.isEmpty() && root != m_folder)
            setFolder(root);
    });
    column->addWidget(m_volumeBox);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->setChildrenCollapsible(false);
    m_model = new FolderTreeModel(kWatchIntervalMs, this);
    m_rep = new QTreeView(split);
    m_rep->setObjectName(QStringLiteral("rep"));
    m_rep->setAccessibleName(QStringLiteral("Dossiers"));
    m_rep->setModel(m_model);
    // The columns after the first are hidden, so the tree shows folder names only.
    for (int col = 1; col < m_model->columnCount(); ++col)
        m_rep->hideColumn(col);
    m_rep->setHeaderHidden(true);
    m_rep->setUniformRowHeights(true);
    // Ignored while m_syncing, because showFolderInControls sets the current index itself, and
    // reacting would call setFolder again from inside it.
    connect(m_rep->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (m_syncing || !current.isValid())
            return;
        const QString path = m_model->filePath(current);
        if (!path.isEmpty() && path != m_folder)
            setFolder(path);
    });

    // Hidden companion of m_fileNames: row i holds the full path of name i, and optionally a
    // native byte path in Qt::UserRole.
    m_fullPaths = new QListWidget(this);
    m_fullPaths->setObjectName(QStringLiteral("complet"));
    m_fullPaths->hide();
    // Hidden label whose text names the active filter; fillFiles reads the filter back from this
    // text.
    m_extension = new QLabel(QStringLiteral("support"), this);
    m_extension->setObjectName(QStringLiteral("extension"));
    m_extension->hide();

    m_fileNames = new QListWidget(split);
    m_fileNames->setObjectName(QStringLiteral("fichier"));
    m_fileNames->setAccessibleName(QStringLiteral("Fichiers"));
    m_fileNames->setUniformItemSizes(true);
    m_fileNames->setSelectionMode(QAbstractItemView::SingleSelection);
    m_delegate = new PairedListDelegate(m_fullPaths, m_fileNames);
    m_fileNames->setItemDelegate(m_delegate);
    m_fileNames->setContextMenuPolicy(Qt::CustomContextMenu);
    m_fileNames->setMouseTracking(true);
    // The list itself is watched for the Delete key, and its viewport for mouse moves and
    // tooltips.
    m_fileNames->installEventFilter(this);
    m_fileNames->viewport()->installEventFilter(this);
    connect(m_fileNames, &QListWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Enables the commands and rebuilds the favourites just before the menu opens.
        preparePopup();
        m_popup->exec(m_fileNames->viewport()->mapToGlobal(pos));
    });
    connect(m_fileNames, &QListWidget::itemDoubleClicked, this, [this] { editSelected(); });
    connect(m_fileNames, &QListWidget::itemSelectionChanged, this, [this] { m_fileNames->setToolTip(selectedHint()); });
    split->addWidget(m_rep);
    split->addWidget(m_fileNames);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    column->addWidget(split, 1);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("etatExplorateur"));
    m_problem->setWordWrap(true);
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->hide();
    column->addWidget(m_problem);
}

void ExplorerPanel::fillVolumes()
{
    // Keeps valid, ready volumes, drops duplicate roots and sorts them, then appends the home
    // folder unless it is itself a root. With "/" and "/mnt/usb" and home "/home/u", the combo
    // holds three items, the last captioned "Dossier personnel (/home/u)"; each item's data is its
    // root.
    m_volumeBox->clear();
    QStringList roots;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    roots.sort();
    const QString home = QDir::homePath();
    if (!roots.contains(home))
        roots << home;
    for (const QString &root : roots)
        m_volumeBox->addItem(root == home ? QStringLiteral("Dossier personnel (%1)").arg(home) : root, root);
}

void ExplorerPanel::restore()
{
    // The saved folder is used only while it is still a directory; otherwise the home folder is
    // used.
    const QString saved = Settings::raw(setting::explorerFolder);
    const QString start = !saved.isEmpty() && QFileInfo(saved).isDir() ? saved : QDir::homePath();
    // The folder is not written back here; applyFilter then stores the filter and lists the files.
    m_folder = cleanFolder(start);
    showFolderInControls();
    // The setting holds a 1-based number. An unreadable value, turned into an out-of-range index,
    // is replaced inside applyFilter.
    applyFilter(filterNumberFromSetting(Settings::raw(setting::explorerFilter)) - 1);
}

void ExplorerPanel::setFolder(const QString &folder)
{
    m_folder = cleanFolder(folder);
    // The folder is stored before the controls and the list are updated.
    Settings::write(setting::explorerFolder, m_folder);
    showFolderInControls();
    refill();
}

void ExplorerPanel::showFolderInControls()
{
    // Set for the whole update, so that the tree's currentChanged handler does not call setFolder
    // again.
    m_syncing = true;
    // The volume holding the folder: the longest root that starts it.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < m_volumeBox->count(); ++i) {
        const QString root = m_volumeBox->itemData(i).toString();
        const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
        if ((m_folder == root || m_folder.startsWith(prefix)) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    m_volumeBox->setCurrentIndex(best);
    // The tree moves only when the model yields a valid index for the folder.
    const QModelIndex index = m_model->index(m_folder);
    if (index.isValid()) {
        m_rep->setCurrentIndex(index);
        m_rep->expand(index);
        m_rep->scrollTo(index);
    }
    m_syncing = false;
}

void ExplorerPanel::applyFilter(int index)
{
    const QList<KindFilter> &filters = kindFilters();
    // Any index outside the list, -1 included, falls back to entry 18.
    if (index < 0 || index >= filters.size())
        index = 18;
    m_filter = index;
    m_extension->setText(filters[index].name);
    // Checking the command keeps the exclusive group in step when the filter is chosen from code.
    m_commands->action(filters[index].item)->setChecked(true);
    // Stored 1-based, as restore reads it back.
    Settings::write(setting::explorerFilter, QString::number(index + 1));
    refill();
}

void ExplorerPanel::setFileStateProvider(FileStateProvider *provider)
{
    // Cuts the old provider's connections to this panel before the new one is wired.
    if (m_states)
        disconnect(m_states, nullptr, this, nullptr);
    m_states = provider;
    m_delegate->setStateProvider(provider);
    if (provider) {
        connect(provider, &FileStateProvider::statesChanged, this, [this] { m_fileNames->viewport()->update(); });
        // A provider set after a folder is known is refreshed at once; otherwise fillFiles
        // refreshes it later.
        if (!m_folder.isEmpty())
            provider->refresh(m_folder);
    }
    m_fileNames->viewport()->update();
}

void ExplorerPanel::refill()
{
    // Does nothing until restore or setFolder has set m_folder.
    if (!m_folder.isEmpty())
        fillFiles(folderWithSeparator(m_folder));
}

void ExplorerPanel::fillFiles(const QString &folder)
{
    m_fileNames->clear();
    m_fullPaths->clear();
    m_problem->clear();
    m_problem->hide();
    // An unknown filter name leaves both lists empty and shows no problem text.
    const int index = filterIndex(m_extension->text());
    if (index < 0)
        return;
    QString problem;
    // listFolder can return rows and a problem text together; both are shown.
    const QList<ListedFile> rows = listFolder(folder, kindFilters()[index], &problem);
    QStringList names;
    QStringList paths;
    names.reserve(rows.size());
    paths.reserve(rows.size());
    for (const ListedFile &row : rows) {
        names << row.name;
        paths << row.path;
    }
    // Both lists are filled in one order, which keeps row i of each in step.
    m_fullPaths->addItems(paths);
    m_fileNames->addItems(names);
    // A native byte path is stored only on rows that have one; selectedNativePath returns an empty
    // array for the others.
    for (int i = 0; i < rows.size(); ++i)
        if (!rows[i].nativePath.isEmpty())
            m_fullPaths->item(i)->setData(Qt::UserRole, rows[i].nativePath);
    // File states are refreshed after the lists are filled.
    if (m_states)
        m_states->refresh(folder);
    if (!problem.isEmpty()) {
        m_problem->setText(problem);
        m_problem->setAccessibleName(problem);
        m_problem->show();
    }
}

QString ExplorerPanel::folderProblem() const
{
    return m_problem->text();
}

int ExplorerPanel::selectedRow() const
{
    const QList<QListWidgetItem *> selected = m_fileNames->selectedItems();
    if (selected.isEmpty())
        return -1;
    const int row = m_fileNames->row(selected.first());
    // Guards against m_fullPaths holding fewer rows than m_fileNames; -1 then means no selection.
    return row < m_fullPaths->count() ? row : -1;
}

QString ExplorerPanel::selectedPath() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : m_fullPaths->item(row)->text();
}

QString ExplorerPanel::selectedName() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : m_fileNames->item(row)->text();
}

QByteArray ExplorerPanel::selectedNativePath() const
{
    const int row = selectedRow();
    return row < 0 ? QByteArray() : m_fullPaths->item(row)->data(Qt::UserRole).toByteArray();
}

// Returns true for a row without a native byte path. Otherwise it tells the user to rename the
// file first and returns false.
bool ExplorerPanel::selectedHasAName()
{
    if (selectedNativePath().isEmpty())
        return true;
    m_prompter->information(QStringLiteral("Le nom du fichier « %1 » n'est pas un texte UTF-8 valable : Tavrel ne "
                                           "peut ni l'ouvrir, ni le copier, ni le déplacer sous ce nom. Renommez-le "
                                           "d'abord (Fichier, Renommer).")
                                .arg(selectedName()),
                            QStringLiteral("Explorateur"));
    return false;
}

bool ExplorerPanel::selectedCanBeOpened()
{
    const QString title = QStringLiteral("Explorateur");
    if (!selectedHasAName())
        return false;
    const QFileInfo info(selectedPath());
    // QFileInfo::exists follows the link, so a symbolic link whose target is gone is refused with
    // a message.
    if (info.isSymLink() && !info.exists()) {
        m_prompter->information(QStringLiteral("Le lien %1 mène à %2, qui n'existe pas : il n'y a rien à ouvrir.")
                                    .arg(QDir::toNativeSeparators(info.filePath()),
                                         QDir::toNativeSeparators(info.symLinkTarget())),
                                title);
        return false;
    }
    return true;
}

void ExplorerPanel::documentsFollow(const QString &from, const QString &to)
{
    // Untitled documents have no path and are skipped. An empty result from followedPath leaves
    // the document's path unchanged.
    for (int number : m_documents->numbers()) {
        if (m_documents->isUntitled(number))
            continue;
        const QString moved = followedPath(m_documents->path(number), from, to);
        if (!moved.isEmpty())
            m_documents->setPath(number, moved);
    }
}

QString ExplorerPanel::selectedHint() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : fileHint(selectedPath(), selectedName());
}

void ExplorerPanel::preparePopup()
{
    // The file commands are enabled only while a row is selected. The FTP command is only enabled
    // here; it stays hidden until the FTP client shows it.
    const bool selected = selectedRow() >= 0;
    for (const char *name : {"Editer1", "Faireunlien1", "Ouvrir2", "Supprimer3", "Renommer1", "Copiervers1",
                             "Deplacervers1", "EnvoyerlefichierviaFTP2"})
        m_commands->action(QString::fromLatin1(name))->setEnabled(selected);
    if (QMenu *file = m_commands->menu(QStringLiteral("Fichier2")))
        file->menuAction()->setEnabled(selected);
    // "Ajouter au projet" is shown only for a selection while a project is open.
    m_commands->action(QStringLiteral("Ajouterauprojet1"))->setVisible(selected && m_projects && m_projects->isOpen());
    rebuildFavouritesMenu();
}

void ExplorerPanel::rebuildFavouritesMenu()
{
    QAction *add = m_commands->action(QStringLiteral("Ajouterledossieractifauxfavoris1"));
    add->setEnabled(true);
    // The old entries are removed, then deleted through deleteLater, which defers deletion to the
    // event loop.
    for (QAction *a : m_favouritesList->actions()) {
        m_favouritesList->removeAction(a);
        a->deleteLater();
    }
    const QStringList folders = m_favourites.read();
    for (int i = 0; i < folders.size(); ++i) {
        const QString folder = folders[i];
        QAction *item = m_favouritesList->addAction(folder);
        item->setObjectName(QStringLiteral("favori%1").arg(i));
        item->setData(i);
        // folder is captured by value, so each entry keeps its own target.
        connect(item, &QAction::triggered, this, [this, folder] { goToFavourite(folder); });
        // The shown folder's entry is disabled, and so is adding it again; this compares the
        // stored text with the cleaned m_folder exactly.
        if (folder == m_folder) {
            item->setEnabled(false);
            add->setEnabled(false);
        }
    }
}

void ExplorerPanel::editSelected()
{
    const QString path = selectedPath();
    if (path.isEmpty() || !selectedCanBeOpened())
        return;
    // A folder entry (a folder named site.htm) is entered, not opened as text.
    if (QFileInfo(path).isDir()) {
        setFolder(path);
        return;
    }
    // An open document comes to the front; a new one enters the recent files.
    m_documents->open(path);
    if (Editor *e = m_documents->currentEditor())
        e->setFocus();
}

void ExplorerPanel::linkSelected()
{
    const QString path = selectedPath();
    Editor *editor = m_documents->currentEditor();
    if (path.isEmpty() || !editor || !selectedHasAName())
        return;
    insertText(editor, linkTo(path));
}

void ExplorerPanel::openSelected()
{
    const QString path = selectedPath();
    if (!path.isEmpty() && m_pickers.openUrl && selectedCanBeOpened())
        m_pickers.openUrl(QUrl::fromLocalFile(path));
}

void ExplorerPanel::addSelectedToProject()
{
    const QString path = selectedPath();
    if (!path.isEmpty() && m_projects && m_projects->isOpen() && selectedHasAName())
        m_projects->addFile(path);
}

void ExplorerPanel::deleteSelected()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    if (m_prompter->question(QStringLiteral("Etes-vous sûr de vouloir supprimer ce fichier ?"), Prompter::YesNo,
                             QStringLiteral("Suppression de fichier"))
        != Prompter::Yes)
        return;
    const QByteArray native = selectedNativePath();
    // A row with a native byte path is deleted through those bytes, any other through its path.
    // The list is relisted whether or not the deletion worked.
    if (!(native.isEmpty() ? deleteFile(path) : deleteNative(native)))
        m_prompter->warning(QStringLiteral("Le fichier %1 n'a pas pu être supprimé.").arg(path));
    refill();
}

void ExplorerPanel::renameSelected()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    const std::optional<QString> answer = m_prompter->askText(
        QStringLiteral("Renommer"), QStringLiteral("Entrer le nouveau nom du fichier"), QFileInfo(path).fileName());
    // A cancelled dialog or an empty name changes nothing.
    if (!answer || answer->isEmpty())
        return;
    if (!isPlainFileName(*answer)) {
        m_prompter->information(QStringLiteral("Le nom « %1 » n'est pas valable : un nom de fichier ne contient ni "
                                               "« / » ni « \\ » et n'est pas « . » ou « .. ».")
                                    .arg(*answer),
                                QStringLiteral("Renommer"));
        return;
    }
    const QByteArray native = selectedNativePath();
    const bool renamed = native.isEmpty() ? renameTo(path, *answer) : renameNative(native, *answer);
    // Open documents follow only renames done through the path, not through native bytes.
    if (renamed && native.isEmpty())
        documentsFollow(path, QFileInfo(path).absolutePath() + QLatin1Char('/') + *answer);
    if (!renamed)
        m_prompter->warning(QFileInfo::exists(QFileInfo(path).absolutePath() + QLatin1Char('/') + *answer)
                                ? QStringLiteral("Un fichier nommé « %1 » existe déjà : rien n'a été renommé.").arg(*answer)
                                : QStringLiteral("Le fichier %1 n'a pas pu être renommé.").arg(path));
    refill();
}

void ExplorerPanel::copySelected()
{
    const QString path = selectedPath();
    const QString name = selectedName();
    if (path.isEmpty() || !m_pickers.folder || !selectedHasAName())
        return;
    const QString target = m_pickers.folder(QStringLiteral("Repertoire de destination"));
    if (target.isEmpty())
        return;
    // Open documents keep their paths after a copy, and the list is not relisted.
    if (!copyInto(path, target, name))
        m_prompter->warning(QFileInfo::exists(folderWithSeparator(target) + name)
                                ? QStringLiteral("Un fichier nommé « %1 » existe déjà dans %2 : rien n'a été copié.").arg(name, target)
                                : QStringLiteral("Le fichier %1 n'a pas pu être copié dans %2.").arg(path, target));
}

void ExplorerPanel::moveSelected()
{
    const QString path = selectedPath();
    const QString name = selectedName();
    if (path.isEmpty() || !m_pickers.folder || !selectedHasAName())
        return;
    const QString target = m_pickers.folder(QStringLiteral("Repertoire de destination"));
    if (target.isEmpty())
        return;
    // After a successful move, open documents follow the file to target plus its name.
    if (moveInto(path, target, name))
        documentsFollow(path, folderWithSeparator(target) + name);
    else
        m_prompter->warning(QFileInfo::exists(folderWithSeparator(target) + name)
                                ? QStringLiteral("Un fichier nommé « %1 » existe déjà dans %2 : rien n'a été déplacé.").arg(name, target)
                                : QStringLiteral("Le fichier %1 n'a pas pu être déplacé dans %2.").arg(path, target));
    refill();
}

void ExplorerPanel::addCurrentFolderToFavourites()
{
    // AlreadyThere gets an information message. Any other result, with the folder still missing
    // from the list, means the favourites could not be saved.
    if (m_favourites.add(m_folder) == Favourites::AddResult::AlreadyThere)
        m_prompter->information(QStringLiteral("Le dossier actif existe déjà dans les favoris"));
    else if (!m_favourites.contains(m_folder))
        m_prompter->warning(QStringLiteral("Impossible d'enregistrer les favoris dans ") + m_favourites.path());
}

void ExplorerPanel::goToFavourite(const QString &folder)
{
    // A favourite can point to a folder that has since been removed or renamed.
    if (!QFileInfo(folder).isDir()) {
        m_prompter->information(QStringLiteral("Le dossier spécifié n'existe plus"));
        return;
    }
    setFolder(folder);
}

FavouritesDialog *ExplorerPanel::favouritesDialog()
{
    // Made once, parented to the window, and reused afterwards.
    if (!m_form20)
        m_form20 = new FavouritesDialog(m_favourites, m_prompter, m_pickers, window());
    return m_form20;
}

void ExplorerPanel::organiseFavourites()
{
    FavouritesDialog *dialog = favouritesDialog();
    // Reloaded before every showing, so it reflects favourites added since it was last shown.
    dialog->reload();
    runModal(m_prompter, [dialog] { return dialog->exec(); });
}

bool ExplorerPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_fileNames && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && selectedRow() >= 0) {
        deleteSelected();
    } else if (watched == m_fileNames->viewport()) {
        // The hint describes the selected row, whatever row is under the mouse.
        if (event->type() == QEvent::MouseMove)
            m_fileNames->setToolTip(selectedHint());
        else if (event->type() == QEvent::ToolTip) {
            const QString hint = selectedHint();
            if (hint.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), hint, m_fileNames);
            // The ToolTip event is consumed so that the list's own tooltip handling does not run
            // as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrel::explorer
