/*
 * Runs a two-pane FTP client window: local folders and files on the left, the remote listing on
 * the right, a journal below and transfer progress in the status bar. Each command slot calls
 * `FtpClient`, which returns only when its operation has finished, then logs the result and
 * refreshes one or both panes. Every remote slot first checks `isConnected()` and `isBusy()`,
 * because clicks still arrive through the client's local event loop while an operation runs. The
 * remote folder is kept as raw server bytes beside its shown text. `m_settingFolder` and
 * `m_foldersRemoving` stop the folder tree and `setLocalFolder` from feeding each other.
 */
#include "network/ftpclientwindow.h"

#include "network/ftpclient.h"
#include "network/ftplists.h"
#include "network/ftprules.h"
#include "network/ftpsites.h"

#include "core/prompter.h"
#include "platform/launch.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QSplitter>
#include <QStatusBar>
#include <QStorageInfo>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace tavrel {

namespace {

const QString kSuppression = QStringLiteral("Suppresion");

// Control characters of a refused name would garble the log.
QString printable(const QString &name)
{
    // Works on a copy: every character below 0x20 and DEL (0x7f) becomes '?', so "a\nb" logs as
    // "a?b"; an empty name stays empty.
    QString out = name;
    for (QChar &c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    return out;
}

// Text-only tool button whose accessible name is its text; the object name lets the button be
// found by name.
QToolButton *textButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setAccessibleName(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Icon-only tool button; the icon comes from `parent`'s style, so `parent` must not be null, and
// the tooltip doubles as the accessible name because the button shows no text.
QToolButton *iconButton(const QString &name, QStyle::StandardPixmap icon, const QString &hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    return b;
}

// Menu action with an object name; the default empty key sequence leaves it without a shortcut.
QAction *item(QObject *parent, const QString &name, const QString &text, const QKeySequence &key = {})
{
    auto *a = new QAction(text, parent);
    a->setObjectName(name);
    a->setShortcut(key);
    return a;
}

} // namespace

// Widgets are built before the menus because `buildMenus` attaches actions to `m_listWeb`,
// `m_fileNames` and `m_journal`. The client signals are connected next, and the sites and home
// folder are loaded last, once the combo boxes exist. A `DialogPrompter` that is passed in is
// replaced by one owned by this window; any other kind of prompter is used as given.
FtpClientWindow::FtpClientWindow(Prompter *prompter, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    // This window stays on top: its boxes must be its own, or they open behind it.
    , m_prompter(qobject_cast<DialogPrompter *>(prompter) ? new DialogPrompter(this) : prompter)
    , m_client(new FtpClient(this))
{
    setObjectName(QStringLiteral("Form44"));
    setWindowTitle(QStringLiteral("Client FTP"));
    resize(800, 600);
    // Centres the window on the primary screen's available area; with no screen it keeps its
    // default position.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Kept as a member so that copy and move share one folder picker, which opens at the current
    // local folder; a cancelled dialog yields an empty string, and both callers stop on it.
    m_pickFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Repertoire de destination"), m_localFolder);
    };
    buildUi();
    buildMenus();
    connect(m_client, &FtpClient::progress, this, &FtpClientWindow::onProgress);
    connect(m_client, &FtpClient::listingProgress, this,
            [this](qint64 bytes) { m_statusLabel->setText(QString::number(bytes / 1024) + QStringLiteral(" Ko de liste reçus")); });
    connect(m_client, &FtpClient::disconnected, this, &FtpClientWindow::onDisconnected);
    reloadSites();
    setLocalFolder(QDir::homePath());
    // No connection exists yet, so this disables the remote list's actions.
    updateEnabled();
}

FtpClientWindow::~FtpClientWindow() = default;

// Lays out the connect row, then a vertical splitter holding the two panes with the move buttons
// between them, then the journal, and finally the status bar with its label and progress bar.
void FtpClientWindow::buildUi()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    auto *top = new QHBoxLayout;
    auto *connectLabel = new QLabel(QStringLiteral("Se connecter à :"), central);
    m_nameField = new QComboBox(central);
    m_nameField->setObjectName(QStringLiteral("Nom"));
    m_nameField->setAccessibleName(QStringLiteral("Se connecter à :"));
    m_nameField->setMinimumWidth(200);
    // Lets `eventFilter` turn Return or Enter in the site box into a connect.
    m_nameField->installEventFilter(this);
    connectLabel->setBuddy(m_nameField);
    auto *connectButton = textButton(QStringLiteral("SpeedButton5"), QStringLiteral("Connexion"), central);
    auto *disconnectButton = textButton(QStringLiteral("SpeedButton7"), QStringLiteral("Deconnexion"), central);
    auto *abortButton = textButton(QStringLiteral("SpeedButton8"), QStringLiteral("Annuler"), central);
    connect(connectButton, &QToolButton::clicked, this, &FtpClientWindow::connectSite);
    connect(disconnectButton, &QToolButton::clicked, this, &FtpClientWindow::disconnectSite);
    connect(abortButton, &QToolButton::clicked, this, &FtpClientWindow::abortTransfer);
    top->addWidget(connectLabel);
    top->addWidget(m_nameField);
    top->addWidget(connectButton);
    top->addWidget(disconnectButton);
    top->addWidget(abortButton);
    top->addStretch();
    layout->addLayout(top);

    auto *vertical = new QSplitter(Qt::Vertical, central);
    auto *panes = new QWidget(vertical);
    auto *panesLayout = new QHBoxLayout(panes);
    panesLayout->setContentsMargins(0, 0, 0, 0);

    // Local side.
    auto *local = new QWidget(panes);
    auto *localLayout = new QVBoxLayout(local);
    localLayout->setContentsMargins(0, 0, 0, 0);
    m_volumeBox = new QComboBox(local);
    m_volumeBox->setObjectName(QStringLiteral("lecteur"));
    m_volumeBox->setAccessibleName(QStringLiteral("Lecteur"));
    // The home folder comes first, then the root of each valid, ready mounted volume; a root
    // already in the list is not added twice. `setLocalFolder` later picks the longest root that
    // holds the current folder.
    QStringList roots{QDir::homePath()};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    m_volumeBox->addItems(roots);
    // `activated` fires only for picks made by the user, so `setLocalFolder` can set the current
    // index without re-entering itself.
    connect(m_volumeBox, &QComboBox::activated, this, [this](int index) { setLocalFolder(m_volumeBox->itemText(index)); });
    m_folders = new QFileSystemModel(this);
    // The tree shows folders only, without "." and ".."; the files of the chosen folder go to
    // `m_fileNames`.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QDir::rootPath());
    // Connected before the view's own handlers, so that the flag is up when
    // the view reacts to the removal.
    connect(m_folders, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { ++m_foldersRemoving; });
    // Paired with the counter raised above, so nested removals count up and down. When the last
    // one ends, a zero-delay timer lets the view finish its own handling first. The tree then
    // reselects `m_localFolder` if the removal moved its current row elsewhere. The counter is
    // tested again inside the timer because another removal may have started meanwhile.
    connect(m_folders, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (--m_foldersRemoving == 0)
            QTimer::singleShot(0, this, [this] {
                if (m_foldersRemoving == 0 && m_folders->filePath(m_rep->currentIndex()) != m_localFolder)
                    showLocalFolderInTree();
            });
    });
    m_rep = new QTreeView(local);
    m_rep->setObjectName(QStringLiteral("rep"));
    m_rep->setAccessibleName(QStringLiteral("Dossier local"));
    m_rep->setModel(m_folders);
    // Keeps only the name column.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_rep->hideColumn(column);
    m_rep->header()->hide();
    // The folders load in the background: show the local folder once its parents are there.
    connect(m_folders, &QFileSystemModel::directoryLoaded, this, [this](const QString &loaded) {
        // Matches when the loaded folder is the local folder or one of its parents. The '/' is
        // appended so that a loaded "/home/ab" does not match a local "/home/abc/x"; a root such
        // as "/" already ends with '/' and is used unchanged.
        if (m_localFolder == loaded || m_localFolder.startsWith(loaded.endsWith(QLatin1Char('/')) ? loaded : loaded + QLatin1Char('/')))
            showLocalFolderInTree();
    });
    // Only a move the user makes changes the local folder. Moves made by `showLocalFolderInTree`
    // (flag up) or by the view while rows vanish (counter above zero) are ignored.
    connect(m_rep->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &index) {
        if (!m_settingFolder && m_foldersRemoving == 0 && index.isValid())
            setLocalFolder(m_folders->filePath(index));
    });
    m_fileNames = new FtpDropList(local);
    m_fileNames->setObjectName(QStringLiteral("fichier"));
    m_fileNames->setAccessibleName(QStringLiteral("Fichiers locaux"));
    m_fileNames->setContextMenuPolicy(Qt::CustomContextMenu);
    m_fileNames->setIconSize(QSize(16, 16));
    // The double-clicked item is not passed on; the upload acts on the whole local selection.
    connect(m_fileNames, &QListWidget::itemDoubleClicked, this, [this] { uploadSelected(); });
    // A drop on the local list runs `downloadSelected`, which takes its files from the remote
    // selection.
    connect(m_fileNames, &FtpDropList::dropped, this, &FtpClientWindow::downloadSelected);
    auto *localSplit = new QSplitter(Qt::Vertical, local);
    localSplit->addWidget(m_rep);
    localSplit->addWidget(m_fileNames);
    localLayout->addWidget(m_volumeBox);
    localLayout->addWidget(localSplit);

    // Between the panes.
    auto *middle = new QVBoxLayout;
    auto *up = iconButton(QStringLiteral("SpeedButton1"), QStyle::SP_ArrowRight, QStringLiteral("Envoyer"), panes);
    auto *down = iconButton(QStringLiteral("SpeedButton2"), QStyle::SP_ArrowLeft, QStringLiteral("Télécharger"), panes);
    auto *remove = iconButton(QStringLiteral("SpeedButton4"), QStyle::SP_TrashIcon, QStringLiteral("Supprimer"), panes);
    connect(up, &QToolButton::clicked, this, &FtpClientWindow::uploadSelected);
    connect(down, &QToolButton::clicked, this, &FtpClientWindow::downloadSelected);
    connect(remove, &QToolButton::clicked, this, &FtpClientWindow::deleteRemote);
    middle->addStretch();
    middle->addWidget(up);
    middle->addWidget(down);
    middle->addWidget(remove);
    middle->addStretch();

    // Remote side.
    auto *remote = new QWidget(panes);
    auto *remoteLayout = new QVBoxLayout(remote);
    remoteLayout->setContentsMargins(0, 0, 0, 0);
    auto *folderRow = new QHBoxLayout;
    m_repWeb = new QLineEdit(remote);
    m_repWeb->setObjectName(QStringLiteral("RepWeb"));
    m_repWeb->setAccessibleName(QStringLiteral("Répertoire distant"));
    connect(m_repWeb, &QLineEdit::returnPressed, this, &FtpClientWindow::listRemote);
    // Leaving the field normalises a typed folder to end with '/'. If the text is still the one
    // last shown, the raw server bytes are kept. An empty field is left empty.
    connect(m_repWeb, &QLineEdit::editingFinished, this, [this] {
        if (!m_repWeb->text().isEmpty())
            setRemoteFolder(ftp::rawWithTrailingSlash(remoteFolderRaw()));
    });
    auto *parentButton = iconButton(QStringLiteral("SpeedButton6"), QStyle::SP_FileDialogToParent,
                                    QStringLiteral("Répertoire parent"), remote);
    connect(parentButton, &QToolButton::clicked, this, &FtpClientWindow::upOneFolder);
    folderRow->addWidget(m_repWeb);
    folderRow->addWidget(parentButton);
    m_listWeb = new FtpRemoteList(remote);
    m_remoteModel = new FtpRemoteModel(m_listWeb);
    m_listWeb->setModel(m_remoteModel);
    m_listWeb->setObjectName(QStringLiteral("ListWeb"));
    m_listWeb->setAccessibleName(QStringLiteral("Fichiers distants"));
    m_listWeb->setContextMenuPolicy(Qt::CustomContextMenu);
    m_listWeb->setIconSize(QSize(16, 16));
    connect(m_listWeb, &QAbstractItemView::doubleClicked, this, &FtpClientWindow::remoteDoubleClicked);
    // A drop on the remote list runs `uploadSelected`, which takes its files from the local
    // selection.
    connect(m_listWeb, &FtpRemoteList::dropped, this, &FtpClientWindow::uploadSelected);
    remoteLayout->addLayout(folderRow);
    remoteLayout->addWidget(m_listWeb);

    panesLayout->addWidget(local, 1);
    panesLayout->addLayout(middle);
    panesLayout->addWidget(remote, 1);

    m_journal = new QPlainTextEdit(vertical);
    m_journal->setObjectName(QStringLiteral("journal"));
    m_journal->setAccessibleName(QStringLiteral("Journal"));
    m_journal->setReadOnly(true);
    m_journal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_journal->setContextMenuPolicy(Qt::CustomContextMenu);
    vertical->addWidget(panes);
    vertical->addWidget(m_journal);
    // The panes get three parts of the height and the journal one part.
    vertical->setStretchFactor(0, 3);
    vertical->setStretchFactor(1, 1);
    layout->addWidget(vertical);
    setCentralWidget(central);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("Etat"));
    m_progresse = new QProgressBar(this);
    m_progresse->setObjectName(QStringLiteral("progresse"));
    m_progresse->setAccessibleName(QStringLiteral("Progression"));
    // 0–100 is the idle range; `onProgress` changes the maximum and `endTransfer` restores this
    // range.
    m_progresse->setRange(0, 100);
    m_progresse->setValue(0);
    statusBar()->addWidget(m_statusLabel, 1);
    statusBar()->addPermanentWidget(m_progresse);
}

// Builds the menu bar and three pop-ups. The remote list's actions belong to `m_listWeb` and use
// `Qt::WidgetShortcut`, so F5, Delete, F2 and Insert act only while that list has the focus. The
// local Delete does the same on `m_fileNames`, so one key deletes on whichever side has the focus.
void FtpClientWindow::buildMenus()
{
    QMenu *ftpFileMenu = menuBar()->addMenu(QStringLiteral("Fichier"));
    ftpFileMenu->setObjectName(QStringLiteral("ftpFileMenu"));
    QAction *connectAction = item(this, QStringLiteral("connectItem"), QStringLiteral("Connexion"));
    ftpFileMenu->addAction(connectAction);
    QAction *disconnectAction = item(this, QStringLiteral("disconnectItem"), QStringLiteral("Déconnexion"));
    ftpFileMenu->addAction(disconnectAction);
    QAction *optionsAction = item(this, QStringLiteral("optionsItem"), QStringLiteral("Options..."));
    ftpFileMenu->addAction(optionsAction);
    ftpFileMenu->addSeparator();
    QAction *quitAction = item(this, QStringLiteral("quitItem"), QStringLiteral("Quitter"));
    ftpFileMenu->addAction(quitAction);
    connect(connectAction, &QAction::triggered, this, &FtpClientWindow::connectSite);
    connect(disconnectAction, &QAction::triggered, this, &FtpClientWindow::disconnectSite);
    // The options callback is optional; the sites are reloaded either way, keeping the chosen one
    // when it still exists.
    connect(optionsAction, &QAction::triggered, this, [this] {
        if (m_runOptions)
            m_runOptions();
        reloadSites();
    });
    connect(quitAction, &QAction::triggered, this, &QWidget::close);

    QMenu *editionMenu = menuBar()->addMenu(QStringLiteral("Edition"));
    editionMenu->setObjectName(QStringLiteral("ftpEditMenu"));
    QAction *upload = item(this, QStringLiteral("uploadItem"), QStringLiteral("Envoyer"));
    QAction *download = item(this, QStringLiteral("downloadItem"), QStringLiteral("Télécharger"));
    QAction *remove = item(this, QStringLiteral("deleteItem"), QStringLiteral("Supprimer"));
    editionMenu->addActions({upload, download, remove});
    connect(upload, &QAction::triggered, this, &FtpClientWindow::uploadSelected);
    connect(download, &QAction::triggered, this, &FtpClientWindow::downloadSelected);
    connect(remove, &QAction::triggered, this, &FtpClientWindow::deleteRemote);

    // Pop-up of the remote list; its keys work while the list has the focus.
    auto *remoteMenu = new QMenu(this);
    remoteMenu->setObjectName(QStringLiteral("remotePopup"));
    QAction *refresh = item(m_listWeb, QStringLiteral("refreshRemoteItem"), QStringLiteral("Actualiser"), QKeySequence(Qt::Key_F5));
    QAction *remoteDownload = item(m_listWeb, QStringLiteral("downloadRemoteItem"), QStringLiteral("Télécharger"));
    QAction *remoteDelete = item(m_listWeb, QStringLiteral("deleteRemoteItem"), QStringLiteral("Supprimer"), QKeySequence(Qt::Key_Delete));
    QAction *remoteRename = item(m_listWeb, QStringLiteral("renameRemoteItem"), QStringLiteral("Renommer"), QKeySequence(Qt::Key_F2));
    QAction *remoteMkdir = item(m_listWeb, QStringLiteral("createFolderItem"), QStringLiteral("Créer un repertoire"), QKeySequence(Qt::Key_Insert));
    // `updateEnabled` toggles exactly these five actions.
    m_remoteActions = {refresh, remoteDownload, remoteDelete, remoteRename, remoteMkdir};
    for (QAction *a : m_remoteActions) {
        a->setShortcutContext(Qt::WidgetShortcut);
        m_listWeb->addAction(a);
        remoteMenu->addAction(a);
    }
    connect(refresh, &QAction::triggered, this, &FtpClientWindow::listRemote);
    connect(remoteDownload, &QAction::triggered, this, &FtpClientWindow::downloadSelected);
    connect(remoteDelete, &QAction::triggered, this, &FtpClientWindow::deleteRemote);
    connect(remoteRename, &QAction::triggered, this, &FtpClientWindow::renameRemote);
    connect(remoteMkdir, &QAction::triggered, this, &FtpClientWindow::createRemoteFolder);
    connect(m_listWeb, &QWidget::customContextMenuRequested, this,
            [this, remoteMenu](const QPoint &pos) { remoteMenu->popup(m_listWeb->viewport()->mapToGlobal(pos)); });

    // Pop-up of the local list.
    auto *localMenu = new QMenu(this);
    localMenu->setObjectName(QStringLiteral("localPopup"));
    QAction *localUpload = item(this, QStringLiteral("uploadLocalItem"), QStringLiteral("Envoyer"));
    QAction *localOpen = item(this, QStringLiteral("openLocalItem"), QStringLiteral("Ouvrir"));
    localMenu->addAction(localUpload);
    localMenu->addAction(localOpen);
    QMenu *fileMenu = localMenu->addMenu(QStringLiteral("Fichier"));
    fileMenu->setObjectName(QStringLiteral("localFileMenu"));
    // Owned by the local list with a widget shortcut, so Delete removes a local file only while
    // that list has the focus.
    QAction *localDelete = item(m_fileNames, QStringLiteral("deleteLocalItem"), QStringLiteral("Supprimer"), QKeySequence(Qt::Key_Delete));
    localDelete->setShortcutContext(Qt::WidgetShortcut);
    m_fileNames->addAction(localDelete);
    QAction *localRename = item(this, QStringLiteral("renameLocalItem"), QStringLiteral("Renommer"));
    QAction *localCopy = item(this, QStringLiteral("copyLocalItem"), QStringLiteral("Copier vers..."));
    QAction *localMove = item(this, QStringLiteral("moveLocalItem"), QStringLiteral("Deplacer vers..."));
    fileMenu->addActions({localDelete, localRename, localCopy, localMove});
    QAction *localRefresh = item(this, QStringLiteral("refreshLocalItem"), QStringLiteral("Actualiser"));
    localMenu->addAction(localRefresh);
    connect(localUpload, &QAction::triggered, this, &FtpClientWindow::uploadSelected);
    connect(localOpen, &QAction::triggered, this, &FtpClientWindow::openLocal);
    connect(localDelete, &QAction::triggered, this, &FtpClientWindow::deleteLocal);
    connect(localRename, &QAction::triggered, this, &FtpClientWindow::renameLocal);
    connect(localCopy, &QAction::triggered, this, &FtpClientWindow::copyLocal);
    connect(localMove, &QAction::triggered, this, &FtpClientWindow::moveLocal);
    connect(localRefresh, &QAction::triggered, this, &FtpClientWindow::refreshLocal);
    connect(m_fileNames, &QWidget::customContextMenuRequested, this,
            [this, localMenu](const QPoint &pos) { localMenu->popup(m_fileNames->viewport()->mapToGlobal(pos)); });

    auto *logMenu = new QMenu(this);
    logMenu->setObjectName(QStringLiteral("journalPopup"));
    QAction *clear = item(this, QStringLiteral("clearLogItem"), QStringLiteral("Effacer le journal"));
    logMenu->addAction(clear);
    connect(clear, &QAction::triggered, m_journal, &QPlainTextEdit::clear);
    connect(m_journal, &QWidget::customContextMenuRequested, this,
            [this, logMenu](const QPoint &pos) { logMenu->popup(m_journal->viewport()->mapToGlobal(pos)); });
}

QString FtpClientWindow::remoteFolder() const
{
    return m_repWeb->text();
}

// `m_rawFolder` holds the folder as the server sent it, which need not be valid UTF-8. While the
// field still shows that folder's shown form, those bytes are returned unchanged; once the user
// edits the text, it is encoded as UTF-8. For example, after "/pub/" is set, typing "/pub/x"
// returns "/pub/x" in UTF-8.
QByteArray FtpClientWindow::remoteFolderRaw() const
{
    return m_repWeb->text() == m_rawFolderShown ? m_rawFolder : m_repWeb->text().toUtf8();
}

// Sets the raw bytes and their shown text together, which keeps the comparison in
// `remoteFolderRaw` valid.
void FtpClientWindow::setRemoteFolder(const QByteArray &raw)
{
    m_rawFolder = raw;
    m_rawFolderShown = ftp::shownName(raw);
    m_repWeb->setText(m_rawFolderShown);
}

// Sorted in ascending order, so files are handled in the order of the list.
QList<int> FtpClientWindow::selectedRemoteRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_listWeb->selectionModel()->selectedIndexes())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString FtpClientWindow::siteName() const
{
    return m_nameField->currentText();
}

// Refills the site box from the stored site names and keeps the current name when it is still
// among them.
void FtpClientWindow::reloadSites()
{
    const QString chosen = m_nameField->currentText();
    m_nameField->clear();
    m_nameField->addItems(ftpSiteNames());
    const int index = m_nameField->findText(chosen);
    if (index >= 0)
        m_nameField->setCurrentIndex(index);
}

// A path that is not a folder is ignored. Otherwise the path is made absolute and cleaned, so
// "/home/u/../u/docs/" becomes "/home/u/docs". The flag stays up while the tree and drive box are
// updated, so their change handlers do not re-enter. For "/home/u/docs" with roots "/" and
// "/home/u", both hold the folder, and the longer "/home/u" is chosen.
void FtpClientWindow::setLocalFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return;
    m_localFolder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    m_settingFolder = true;
    showLocalFolderInTree();
    // The drive box shows the volume (or the home folder) holding the folder.
    int best = -1;
    for (int i = 0; i < m_volumeBox->count(); ++i) {
        const QString root = m_volumeBox->itemText(i);
        const bool holds = m_localFolder == root || m_localFolder.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
        if (holds && (best < 0 || root.size() > m_volumeBox->itemText(best).size()))
            best = i;
    }
    if (best >= 0)
        m_volumeBox->setCurrentIndex(best);
    m_settingFolder = false;
    refreshLocal();
}

void FtpClientWindow::showLocalFolderInTree()
{
    // Saves and restores the flag rather than clearing it, so a call from `setLocalFolder` leaves
    // that caller's flag raised.
    const bool setting = m_settingFolder;
    m_settingFolder = true;
    const QModelIndex index = m_folders->index(m_localFolder);
    // Expands every ancestor so the folder's row is visible; as the parents load, the
    // `directoryLoaded` handler calls this again.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        m_rep->expand(up);
    m_rep->setCurrentIndex(index);
    m_rep->scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_settingFolder = setting;
}

// Rows are matched by full path (`Qt::UserRole`), not by shown text, so a renamed or removed file
// loses its selection. `NoUpdate` restores the current row without changing the restored
// selection, and the scroll position is put back after the list is rebuilt.
void FtpClientWindow::refreshLocal()
{
    // A refresh comes by itself when the folder changes: what the user had
    // picked stays picked, or the next command would act on nothing.
    const QListWidgetItem *was = m_fileNames->currentItem();
    const QString current = was ? was->data(Qt::UserRole).toString() : QString();
    QSet<QString> picked;
    for (const QListWidgetItem *item : m_fileNames->selectedItems())
        picked.insert(item->data(Qt::UserRole).toString());
    const int scrolled = m_fileNames->verticalScrollBar()->value();
    m_fileNames->clear();
    QFileIconProvider icons;
    for (const ftp::LocalEntry &entry : ftp::localEntries(m_localFolder)) {
        auto *row = new QListWidgetItem(icons.icon(QFileInfo(entry.path)), entry.shown, m_fileNames);
        row->setData(Qt::UserRole, entry.path);
        if (!current.isEmpty() && entry.path == current)
            m_fileNames->setCurrentItem(row, QItemSelectionModel::NoUpdate);
        if (picked.contains(entry.path))
            row->setSelected(true);
    }
    m_fileNames->verticalScrollBar()->setValue(scrolled);
}

void FtpClientWindow::log(const QString &line)
{
    m_journal->appendPlainText(line);
    // Scrolls to the bottom so the newest line stays in view.
    m_journal->verticalScrollBar()->setValue(m_journal->verticalScrollBar()->maximum());
}

void FtpClientWindow::logFailure(const FtpResult &result)
{
    // An abort was already logged by `abortTransfer`, so nothing is added here.
    if (result.failure == FtpResult::Aborted)
        return;
    if (result.failure == FtpResult::TooLarge) {
        log(QStringLiteral("Liste interrompue : le serveur envoie plus de 1 000 000 noms ou plus de 256 Mo ; "
                           "le dossier n'est pas affiché."));
        return;
    }
    log(QStringLiteral("Erreur : ") + ftp::failureText(result.curlCode, result.error, result.responseCode));
}

void FtpClientWindow::updateEnabled()
{
    // Only the remote pop-up actions are toggled; the buttons and main-menu items stay enabled and
    // rely on each slot's own checks.
    for (QAction *a : m_remoteActions)
        a->setEnabled(m_client->isConnected());
}

bool FtpClientWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nameField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true consumes the key, so the combo box never receives it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            connectSite();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// An empty site name or a busy client does nothing, and so does a name that `readSite` cannot
// read. `connectTrusting` may ask the user to accept a certificate or host key and retry once. On
// failure, an invalid host gets its own line, an abort stays silent, and otherwise the cause is
// the peer refusal when one is set, or else the transfer error. On success, the server's start
// folder is shown and listed.
void FtpClientWindow::connectSite()
{
    const QString name = m_nameField->currentText();
    if (name.isEmpty() || m_client->isBusy())
        return;
    const std::optional<FtpSite> site = readSite(name);
    if (!site)
        return;
    log(QStringLiteral("Tentative de connexion à l'hôte : ") + site->host);
    const FtpResult result = connectTrusting(*m_client, *m_prompter, *site, [this](const QString &line) { log(line); });
    // Called on success and failure alike, so the remote actions follow the state that the connect
    // left.
    updateEnabled();
    if (!result.ok()) {
        if (result.failure == FtpResult::InvalidHost)
            log(QStringLiteral("Connexion impossible, l'hôte : ") + site->host + QStringLiteral(" semble invalide"));
        else if (result.failure != FtpResult::Aborted) {
            log(QStringLiteral("Connexion impossible à l'hôte : ") + site->host);
            log(QStringLiteral("Cause : ")
                + (result.peer.isSet() ? ftp::peerRefusal(result.peer)
                                       : ftp::failureText(result.curlCode, result.error, result.responseCode)));
        }
        return;
    }
    setRemoteFolder(result.folder);
    log(QStringLiteral("Connexion réussie à l'hôte : ") + site->host);
    listRemote();
}

void FtpClientWindow::disconnectSite()
{
    if (!m_client->isConnected())
        return;
    m_client->disconnect();
    log(QStringLiteral("Déconnecté"));
}

// Runs on the client's `disconnected` signal. Clearing `m_listedFolder` makes the next listing
// start empty instead of merging into old rows.
void FtpClientWindow::onDisconnected()
{
    m_repWeb->clear();
    m_remoteModel->clear();
    m_listedFolder.clear();
    updateEnabled();
}

// Meant to be reached while an operation runs, with the click arriving through the client's local
// event loop; the busy check is skipped for that reason.
void FtpClientWindow::abortTransfer()
{
    if (!m_client->isConnected())
        return;
    m_client->abort();
    m_progresse->setValue(0);
    log(QStringLiteral("Action annulé par l'utilisateur"));
}

// Compares with trailing slashes, so "/pub" and "/pub/" count as the same folder and the old rows
// are merged with the new listing. A failure empties the model and `m_listedFolder`. On success,
// the field is rewritten with a trailing slash and `m_listedFolder` is stored from it, in the same
// form as the next comparison.
void FtpClientWindow::listRemote()
{
    if (!m_client->isConnected() || m_client->isBusy())
        return;
    const QByteArray folder = remoteFolderRaw();
    // The rows stay while the same folder is listed again, and are merged
    // with the new listing; another folder starts empty.
    const bool sameFolder = ftp::rawWithTrailingSlash(folder) == m_listedFolder;
    if (!sameFolder) {
        m_remoteModel->clear();
        m_listedFolder.clear();
    }
    ftp::RemoteListing listing;
    const FtpResult result = m_client->listRows(folder, &listing);
    m_statusLabel->clear();
    if (!result.ok()) {
        m_remoteModel->clear();
        m_listedFolder.clear();
        logFailure(result);
        return;
    }
    // Each name the listing refused is logged, with control characters masked.
    for (const QString &name : std::as_const(listing.refused))
        log(QStringLiteral("Nom refusé dans la liste du serveur : ") + printable(name));
    m_remoteModel->setEntries(std::move(listing.entries), sameFolder);
    log(QStringLiteral("Répertoire courant : ") + ftp::shownName(result.folder));
    setRemoteFolder(ftp::rawWithTrailingSlash(folder));
    m_listedFolder = remoteFolderRaw();
}

// The connection is checked by `listRemote`; the field moves to the parent folder even when no
// listing follows.
void FtpClientWindow::upOneFolder()
{
    if (m_client->isBusy())
        return;
    setRemoteFolder(ftp::rawParentFolder(remoteFolderRaw()));
    listRemote();
}

// The name is checked in its shown form but appended as raw bytes. The folder ends with '/' after
// a listing, so "/pub/" plus "docs" gives "/pub/docs", which `listRemote` turns into "/pub/docs/".
void FtpClientWindow::enterFolder(const QByteArray &name)
{
    if (m_client->isBusy() || !ftp::isSafeRemoteName(ftp::shownName(name)))
        return;
    setRemoteFolder(remoteFolderRaw() + name);
    listRemote();
}

// A folder is entered; for a file, `downloadSelected` fetches every selected file, not only the
// one double-clicked.
void FtpClientWindow::remoteDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const ftp::RemoteEntry &entry = m_remoteModel->entry(index.row());
    if (entry.folder)
        enterFolder(entry.raw);
    else
        downloadSelected();
}

// The value is `done` in units of 1024 bytes, capped at the maximum so that it never exceeds the
// bar's range; 3 MiB done gives 3072 before the cap.
void FtpClientWindow::onProgress(qint64 done, qint64 total)
{
    m_progresse->setMaximum(ftp::progressMaximum(total));
    m_progresse->setValue(int(qMin<qint64>(done / 1024, m_progresse->maximum())));
    m_statusLabel->setText(ftp::progressText(done, total));
}

void FtpClientWindow::endTransfer()
{
    m_statusLabel->clear();
    m_progresse->setRange(0, 100);
    m_progresse->setValue(0);
}

// Rows are returned in list order. When `shownNames` is given, it receives each row's shown text
// at the same index as its path.
QStringList FtpClientWindow::selectedLocalPaths(QStringList *shownNames) const
{
    QStringList paths;
    for (int row = 0; row < m_fileNames->count(); ++row) {
        QListWidgetItem *it = m_fileNames->item(row);
        if (!it->isSelected())
            continue;
        paths << it->data(Qt::UserRole).toString();
        if (shownNames)
            *shownNames << it->text();
    }
    return paths;
}

// Returns the current item only when it is also selected; otherwise it returns an empty string,
// which every caller takes as nothing to do.
QString FtpClientWindow::selectedLocalPath() const
{
    QListWidgetItem *it = m_fileNames->currentItem();
    if (!it || !it->isSelected())
        return {};
    return it->data(Qt::UserRole).toString();
}

// Files are sent one after another, each call waiting for its upload to finish. The remote name is
// the shown local name encoded as UTF-8. The bar's maximum is set from the file size before the
// transfer. After each file the remote side is listed again; the first failure stops the loop
// after that listing.
void FtpClientWindow::uploadSelected()
{
    if (!m_client->isConnected() || m_client->isBusy())
        return;
    QStringList names;
    const QStringList paths = selectedLocalPaths(&names);
    for (int i = 0; i < paths.size(); ++i) {
        const QString &name = names.at(i);
        log(QStringLiteral("Envoi du fichier : ") + name + QStringLiteral(" en cours"));
        m_progresse->setMaximum(ftp::progressMaximum(QFileInfo(paths.at(i)).size()));
        const FtpResult result = m_client->upload(paths.at(i), remoteFolderRaw(), name.toUtf8());
        endTransfer();
        if (!result.ok()) {
            logFailure(result);
            listRemote();
            return;
        }
        listRemote();
        log(QStringLiteral("Envoi du fichier : ") + name + QStringLiteral(" reussi"));
    }
}

// The chosen entries are copied before the loop; folders are skipped. A name that fails
// `isSafeRemoteName` is skipped without a log line, because its shown form becomes the local file
// name under `m_localFolder`. The raw name is what the server receives. The local list is
// refreshed after each attempt, and the first failure stops the loop.
void FtpClientWindow::downloadSelected()
{
    if (!m_client->isConnected() || m_client->isBusy())
        return;
    QList<ftp::RemoteEntry> files;
    for (int row : selectedRemoteRows())
        if (!m_remoteModel->entry(row).folder)
            files << m_remoteModel->entry(row);
    const QByteArray folder = remoteFolderRaw();
    for (const ftp::RemoteEntry &file : std::as_const(files)) {
        const QString &name = file.shown;
        if (!ftp::isSafeRemoteName(name))
            continue;
        log(QStringLiteral("Réception du fichier : ") + name + QStringLiteral(" en cours"));
        const FtpResult result = m_client->download(folder, file.raw, m_localFolder + QLatin1Char('/') + name);
        endTransfer();
        refreshLocal();
        if (!result.ok()) {
            logFailure(result);
            return;
        }
        log(QStringLiteral("Réception du fichier : ") + name + QStringLiteral(" reussi"));
        refreshLocal();
    }
}

// Acts only on the current row, and only when that row is also selected. The user confirms first,
// with separate prompts for a file and a folder. The listing is refreshed whether or not the
// removal succeeds.
void FtpClientWindow::deleteRemote()
{
    if (!m_client->isConnected() || m_client->isBusy())
        return;
    const QModelIndex current = m_listWeb->currentIndex();
    if (!current.isValid() || !m_listWeb->selectionModel()->isSelected(current))
        return;
    const ftp::RemoteEntry entry = m_remoteModel->entry(current.row());
    const QString &name = entry.shown;
    if (!ftp::isSafeRemoteName(name))
        return;
    FtpResult result;
    if (!entry.folder) {
        if (m_prompter->question(QStringLiteral("Etes vous sûr de vouloir supprimer ce fichier ?"), Prompter::YesNo, kSuppression)
            != Prompter::Yes)
            return;
        log(QStringLiteral("Suppression du fichier : ") + name);
        result = m_client->deleteFile(remoteFolderRaw(), entry.raw);
    } else {
        if (m_prompter->question(QStringLiteral("Etes vous sûr de vouloir supprimer ce répertoire ?"), Prompter::YesNo,
                                 kSuppression)
            != Prompter::Yes)
            return;
        log(QStringLiteral("Suppression du repertoire : ") + name);
        result = m_client->removeFolder(remoteFolderRaw(), entry.raw);
    }
    if (!result.ok())
        logFailure(result);
    listRemote();
}

// On an unsafe name, the user sees the naming rules and false is returned.
bool FtpClientWindow::checkNewName(const QString &name)
{
    if (ftp::isSafeRemoteName(name))
        return true;
    m_prompter->information(QStringLiteral("Ce nom n'est pas valide : il ne doit contenir ni « / » ni « \\ », "
                                           "et ne peut être ni « . » ni « .. »."),
                            QStringLiteral("FTP"));
    return false;
}

// Unlike delete, the current row need not be selected. A cancelled or empty answer stops silently,
// an unsafe new name stops with the rules shown, and an unsafe old name stops silently. The
// listing is refreshed after success and after failure.
void FtpClientWindow::renameRemote()
{
    if (!m_client->isConnected() || m_client->isBusy())
        return;
    const QModelIndex current = m_listWeb->currentIndex();
    if (!current.isValid())
        return;
    const ftp::RemoteEntry entry = m_remoteModel->entry(current.row());
    const QString oldName = entry.shown;
    const std::optional<QString> answer =
        m_prompter->askText(QStringLiteral("Renommer"), QStringLiteral("Entrer le nouveau nom du fichier"), oldName);
    if (!answer || answer->isEmpty() || !checkNewName(*answer) || !ftp::isSafeRemoteName(oldName))
        return;
    const FtpResult result = m_client->rename(remoteFolderRaw(), entry.raw, answer->toUtf8());
    if (!result.ok()) {
        logFailure(result);
        listRemote();
        return;
    }
    log(QStringLiteral("Le fichier ") + oldName + QStringLiteral(" a bien été renommé en fichier ") + *answer);
    listRemote();
}

// The answer is turned into a folder name by `folderNameToCreate`, and the naming rules are
// checked on that result rather than on the raw answer.
void FtpClientWindow::createRemoteFolder()
{
    if (!m_client->isConnected() || m_client->isBusy())
        return;
    const std::optional<QString> answer =
        m_prompter->askText(QStringLiteral("Renommer"), QStringLiteral("Entrer le nom du répertoire à créer"));
    if (!answer || answer->isEmpty())
        return;
    const QString name = ftp::folderNameToCreate(*answer);
    if (!checkNewName(name))
        return;
    const FtpResult result = m_client->makeFolder(remoteFolderRaw(), name.toUtf8());
    if (!result.ok()) {
        logFailure(result);
        listRemote();
        return;
    }
    listRemote();
    log(QStringLiteral("Répertoire ") + name + QStringLiteral(" créé avec succès"));
}

// Works on the current, selected local file after a yes/no confirmation, and warns when the
// removal fails.
void FtpClientWindow::deleteLocal()
{
    const QString path = selectedLocalPath();
    if (path.isEmpty())
        return;
    if (m_prompter->question(QStringLiteral("Etes-vous sûr de vouloir supprimer ce fichier ?"), Prompter::YesNo,
                             QStringLiteral("Suppression de fichier"))
        != Prompter::Yes)
        return;
    if (!QFile::remove(path))
        m_prompter->warning(QStringLiteral("Le fichier n'a pas pu être supprimé."));
    refreshLocal();
}

// The new name follows the same rules as remote names. An existing target is refused before the
// rename, so no file is replaced.
void FtpClientWindow::renameLocal()
{
    const QString path = selectedLocalPath();
    if (path.isEmpty())
        return;
    const std::optional<QString> answer = m_prompter->askText(
        QStringLiteral("Renommer"), QStringLiteral("Entrer le nouveau nom du fichier"), QFileInfo(path).fileName());
    if (!answer || answer->isEmpty() || !checkNewName(*answer))
        return;
    const QString target = QFileInfo(path).absolutePath() + QLatin1Char('/') + *answer;
    if (QFileInfo::exists(target) || !QFile::rename(path, target))
        m_prompter->warning(QStringLiteral("Le fichier n'a pas pu être renommé."));
    refreshLocal();
}

// The copy takes the row's shown text as its file name in the picked folder; `QFile::copy` does
// not overwrite an existing file and reports it as a failure.
void FtpClientWindow::copyLocal()
{
    QListWidgetItem *row = m_fileNames->currentItem();
    const QString path = selectedLocalPath();
    if (path.isEmpty())
        return;
    const QString folder = m_pickFolder();
    if (folder.isEmpty())
        return;
    if (!QFile::copy(path, folder + QLatin1Char('/') + row->text()))
        m_prompter->warning(QStringLiteral("Le fichier n'a pas pu être copié."));
}

// An existing target is refused, so no file is replaced; the list is refreshed because the file
// leaves the current folder.
void FtpClientWindow::moveLocal()
{
    QListWidgetItem *row = m_fileNames->currentItem();
    const QString path = selectedLocalPath();
    if (path.isEmpty())
        return;
    const QString folder = m_pickFolder();
    if (folder.isEmpty())
        return;
    const QString target = folder + QLatin1Char('/') + row->text();
    if (QFileInfo::exists(target) || !QFile::rename(path, target))
        m_prompter->warning(QStringLiteral("Le fichier n'a pas pu être déplacé."));
    refreshLocal();
}

// Hands the file to the platform's default handler for its type.
void FtpClientWindow::openLocal()
{
    const QString path = selectedLocalPath();
    if (!path.isEmpty())
        platform::openWithDefaultHandler(QUrl::fromLocalFile(path));
}

} // namespace tavrel
