/*
 * Builds the side panel's project page and carries out the project commands. The open project's
 * absolute file path is the text of the hidden label m_prjche, and a non-empty text is what isOpen
 * reports. Each project entry is one row in two lists kept at the same index. The visible m_lprj
 * shows file names. The hidden m_lprjch holds the shown path as item text and the raw entry under
 * Qt::UserRole. loadProject starts with closeProject, so the lists and the label always describe
 * one project. Adds and removals check projectStillThere, then write the project file before the
 * rows change.
 */
#include "explorer/projectpanel.h"

#include "explorer/filestate.h"
#include "explorer/newprojectdialog.h"
#include "explorer/pairedlistdelegate.h"
#include "explorer/projectfile.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "documents/recentfiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel::explorer {

namespace {
// Title of every warning and question this panel shows.
const QString kTitle = QStringLiteral("Projet");
}

ProjectPanel::ProjectPanel(DocumentManager *documents, CommandTable *commands, Prompter *prompter,
                           QTabWidget *sidePanel, Pickers pickers, QWidget *parent)
    : QWidget(parent)
    , m_documents(documents)
    , m_commands(commands)
    , m_prompter(prompter)
    , m_sidePanel(sidePanel)
    , m_pickers(std::move(pickers))
{
    setObjectName(QStringLiteral("prj"));
    // The action names registered here are the keys that action(...) looks up later in this file,
    // so renaming one means changing every lookup.
    commands->add({
        {"Nouveau2", "Nouveau...", {}, "Nouveau projet", "project-new"},
        {"Ouvrir3", "Ouvrir...", {}, "Ouvrir un projet", "project"},
        {"Ajouterunfichier1", "Ajouter un fichier", {}, "Ajouter un fichier au projet", "project-add"},
        {"Supprimer4", "Supprimer du projet", {}, "Supprimer du projet", "project-remove"},
        {"Fermerleprojet1", "Fermer le projet", {}, "Fermer le projet", "project-close"},
    });
    // Add and Remove start disabled (see setProjectCommandsEnabled below) until a project opens.
    connect(commands->action(QStringLiteral("Nouveau2")), &QAction::triggered, this, &ProjectPanel::newProject);
    connect(commands->action(QStringLiteral("Ouvrir3")), &QAction::triggered, this, &ProjectPanel::openProject);
    connect(commands->action(QStringLiteral("Ajouterunfichier1")), &QAction::triggered, this, &ProjectPanel::addFiles);
    connect(commands->action(QStringLiteral("Supprimer4")), &QAction::triggered, this, &ProjectPanel::removeSelected);
    connect(commands->action(QStringLiteral("Fermerleprojet1")), &QAction::triggered, this, &ProjectPanel::closeProject);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel3"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // The bar's buttons come from the command table in this order, each bound to one command's
    // action under the given object name.
    for (auto [command, button] : {std::pair{"Nouveau2", "SpeedButton139"}, std::pair{"Ouvrir3", "SpeedButton141"},
                                   std::pair{"Ajouterunfichier1", "SpeedButton137"}, std::pair{"Supprimer4", "SpeedButton138"},
                                   std::pair{"Fermerleprojet1", "SpeedButton140"}}) {
        QToolButton *b = commands->button(QString::fromLatin1(command), bar, QString::fromLatin1(button));
        b->setAutoRaise(true);
        row->addWidget(b);
    }
    row->addStretch(1);
    column->addWidget(bar);

    // Never shown: it is only read for paths and entries, and it is handed to the delegate as the
    // partner of m_lprj.
    m_lprjch = new QListWidget(this);
    m_lprjch->setObjectName(QStringLiteral("lprjch"));
    m_lprjch->hide();
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("nomProjet"));
    m_name->setTextFormat(Qt::PlainText);
    column->addWidget(m_name);
    m_lprj = new QListWidget(this);
    m_lprj->setObjectName(QStringLiteral("lprj"));
    m_lprj->setUniformItemSizes(true);
    // The delegate gets the hidden path list alongside the visible one, so both lists must keep
    // the same row order.
    m_delegate = new PairedListDelegate(m_lprjch, m_lprj);
    m_lprj->setItemDelegate(m_delegate);
    // Lets the Delete key remove the selected row (see eventFilter).
    m_lprj->installEventFilter(this);
    // openRow takes the path of the row's index from the project file on disk, not from the item.
    connect(m_lprj, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) { openRow(m_lprj->row(item)); });
    column->addWidget(m_lprj, 1);
    // Hidden label whose text is the project file's absolute path; an empty text means no project
    // is open.
    m_prjche = new QLabel(this);
    m_prjche->setObjectName(QStringLiteral("prjche"));
    m_prjche->hide();
    column->addWidget(m_prjche);

    // Starts closed: Add and Remove are off and the caption reads "Aucun projet ouvert".
    setProjectCommandsEnabled(false);
    showProjectName();
}

// Derives the caption, tooltip and accessible names from projectPath alone, so it must run after
// every change to m_prjche. completeBaseName keeps all dots but the last: "/p/a.b.ptv" shows
// "Projet : a.b".
void ProjectPanel::showProjectName()
{
    const QString path = projectPath();
    const QString name = QFileInfo(path).completeBaseName();
    m_name->setText(path.isEmpty() ? QStringLiteral("Aucun projet ouvert") : QStringLiteral("Projet : ") + name);
    m_name->setToolTip(QDir::toNativeSeparators(path));
    m_name->setAccessibleName(path.isEmpty() ? QStringLiteral("Aucun projet ouvert")
                                             : QStringLiteral("Projet ouvert : %1 (%2)").arg(name, QDir::toNativeSeparators(path)));
    m_lprj->setAccessibleName(path.isEmpty() ? QStringLiteral("Fichiers du projet")
                                             : QStringLiteral("Fichiers du projet ") + name);
}

void ProjectPanel::setFileStateProvider(FileStateProvider *provider)
{
    // Signals from the old provider to this panel are dropped first, so it no longer repaints the
    // list.
    if (m_states)
        disconnect(m_states, nullptr, this, nullptr);
    m_states = provider;
    m_delegate->setStateProvider(provider);
    if (provider)
        connect(provider, &FileStateProvider::statesChanged, this, [this] { m_lprj->viewport()->update(); });
    // Repaints at once, so the new states show immediately, or no states when the provider is
    // null.
    m_lprj->viewport()->update();
}

void ProjectPanel::addRow(const QString &entry, bool present)
{
    // The row shows the file a relative entry names from the project's
    // folder; the entry itself is written back as it was. A missing key
    // stays the bare "default".
    const QString path = present ? resolvedEntry(projectPath(), entry) : entry;
    // entries() reads the UserRole data back for rewriting, and paths() reads the item text. The
    // visible row keeps only the name part: "src/a.txt" shows "a.txt", and "default" stays
    // "default".
    auto *item = new QListWidgetItem(path);
    item->setData(Qt::UserRole, entry);
    m_lprjch->addItem(item);
    m_lprj->addItem(QFileInfo(path).fileName());
}

// The raw entries in row order, as rewriteProject writes them back.
QStringList ProjectPanel::entries() const
{
    QStringList out;
    for (int i = 0; i < m_lprjch->count(); ++i)
        out << m_lprjch->item(i)->data(Qt::UserRole).toString();
    return out;
}

bool ProjectPanel::isOpen() const
{
    // A new project has no file until its first add but is already open, because only the label is
    // checked.
    return !m_prjche->text().isEmpty();
}

QString ProjectPanel::projectPath() const
{
    return m_prjche->text();
}

QStringList ProjectPanel::names() const
{
    QStringList out;
    for (int i = 0; i < m_lprj->count(); ++i)
        out << m_lprj->item(i)->text();
    return out;
}

QStringList ProjectPanel::paths() const
{
    QStringList out;
    for (int i = 0; i < m_lprjch->count(); ++i)
        out << m_lprjch->item(i)->text();
    return out;
}

// Only Add and Remove follow the open state; New, Open and Close are not touched here.
void ProjectPanel::setProjectCommandsEnabled(bool on)
{
    m_commands->action(QStringLiteral("Ajouterunfichier1"))->setEnabled(on);
    m_commands->action(QStringLiteral("Supprimer4"))->setEnabled(on);
}

void ProjectPanel::showPage()
{
    if (!m_sidePanel)
        return;
    // Walks up from the parent, because the page added to the side panel may be a container around
    // this panel. A null side panel, or no ancestor that is one of its pages, leaves the tabs
    // alone.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (m_sidePanel->indexOf(w) >= 0) {
            m_sidePanel->setCurrentWidget(w);
            return;
        }
}

void ProjectPanel::loadProject(const QString &path)
{
    closeProject();
    // A relative path (from the command line) keeps naming the same file.
    m_prjche->setText(QFileInfo(path).absoluteFilePath());
    // present.value(i) yields false for an index past the list's end. A false flag makes addRow
    // show the entry without resolving it.
    QList<bool> present;
    const QStringList files = ProjectFile(path).entries(&present);
    for (int i = 0; i < files.size(); ++i)
        addRow(files[i], present.value(i));
    setProjectCommandsEnabled(true);
    showProjectName();
    showPage();
    // Listeners first get openChanged(false) from closeProject, then this true.
    emit openChanged(true);
}

void ProjectPanel::closeProject()
{
    m_lprj->clear();
    m_lprjch->clear();
    m_prjche->clear();
    setProjectCommandsEnabled(false);
    showProjectName();
    emit openChanged(false);
}

bool ProjectPanel::openFirstEntry()
{
    if (!isOpen())
        return false;
    // Reads key "0" from the file on disk, not from the rows. An empty value (missing key, or no
    // file) returns false, so the caller makes the untitled page.
    const QString first = ProjectFile(projectPath()).value(0);
    if (first.isEmpty())
        return false;
    return m_documents->open(resolvedEntry(projectPath(), first));
}

void ProjectPanel::newProject()
{
    // Made once and kept for later calls, as a child of the window.
    if (!m_form40)
        m_form40 = new NewProjectDialog(m_prompter, m_pickers, window());
    if (runModal(m_prompter, [this] { return m_form40->exec(); }) != QDialog::Accepted)
        return;
    const QString path = m_form40->projectPath();
    // Open loads the existing file as it is. Replace deletes it first; a failed delete stops with
    // a warning and leaves the current project open.
    if (m_form40->reuse() == NewProjectDialog::Reuse::Open) {
        loadProject(path);
        return;
    }
    if (m_form40->reuse() == NewProjectDialog::Reuse::Replace && QFileInfo::exists(path) && !QFile::remove(path)) {
        m_prompter->warning(QStringLiteral("Le projet %1 n'a pas pu être remplacé.").arg(path), kTitle);
        return;
    }
    // No file yet: the first add writes it.
    closeProject();
    // Made absolute so that a relative path from the dialog keeps naming the same file.
    m_prjche->setText(QFileInfo(path).absoluteFilePath());
    setProjectCommandsEnabled(true);
    showProjectName();
    showPage();
    emit openChanged(true);
}

void ProjectPanel::openProject()
{
    // With no openFile picker the command does nothing; an empty path means the pick was
    // cancelled.
    const QString path = m_pickers.openFile ? m_pickers.openFile(QStringLiteral("Projet Tavrel (*.ptv)")) : QString();
    if (path.isEmpty())
        return;
    // Only the name is checked, not the content.
    if (!isProjectFileName(path)) {
        m_prompter->warning(QStringLiteral("Le fichier n'est pas un projet"), kTitle);
        return;
    }
    loadProject(path);
}

void ProjectPanel::addFiles()
{
    if (!isOpen() || !m_pickers.openFiles)
        return;
    const QStringList filters = qtNameFilters(projectFilesFilter());
    // The last Qt filter is the one preselected.
    const QStringList files = m_pickers.openFiles(filters, filters.value(filters.size() - 1));
    // Adds one file at a time and stops at the first failure: earlier files stay in the project
    // and later ones are not tried.
    for (const QString &file : files)
        if (!addFile(file))
            return;
}

bool ProjectPanel::addFile(const QString &path)
{
    if (!isOpen())
        return false;
    // Checked before the disk is touched, so a refused name writes nothing.
    if (!ProjectFile::canHold(path)) {
        m_prompter->warning(QStringLiteral("Le nom du fichier « %1 » contient un saut de ligne : un projet, qui range "
                                           "un fichier par ligne, ne peut pas l'enregistrer. Renommez-le d'abord.")
                                .arg(path),
                            kTitle);
        return false;
    }
    if (!projectStillThere())
        return false;
    ProjectFile file(projectPath());
    // The new key is the current row count, so two rows give key "2". This matches because
    // rewrites number keys from "0". The row is appended only after the write succeeds.
    if (!file.add(m_lprj->count(), path)) {
        m_prompter->warning(file.errorString(), kTitle);
        return false;
    }
    addRow(path);
    return true;
}

int ProjectPanel::selectedRow() const
{
    const QList<QListWidgetItem *> selected = m_lprj->selectedItems();
    // The first selected item's row, or -1 when nothing is selected.
    return selected.isEmpty() ? -1 : m_lprj->row(selected.first());
}

void ProjectPanel::removeSelected()
{
    const int row = selectedRow();
    // Nothing happens without both a selected row and an open project; the row is removed only on
    // Yes.
    if (row < 0 || !isOpen())
        return;
    if (m_prompter->question(QStringLiteral("Etes vous sûr de vouloir enlever ce fichier du projet ?"), Prompter::YesNo,
                             kTitle)
        != Prompter::Yes)
        return;
    removeRow(row);
}

void ProjectPanel::removeRow(int row)
{
    QStringList rest = entries();
    // Later entries move down one key: removing row 1 of three writes the old key "2" as key "1".
    rest.removeAt(row);
    // The row goes once the file says so: a failed write keeps list and file alike.
    if (!rewriteProject(rest))
        return;
    // takeItem only detaches the item, so it is deleted here. Both lists lose the same row, which
    // keeps them paired.
    delete m_lprj->takeItem(row);
    delete m_lprjch->takeItem(row);
}

bool ProjectPanel::rewriteProject(const QStringList &files)
{
    // Checked before writing, so a project that was moved or deleted is not recreated by the
    // rewrite.
    if (!projectStillThere())
        return false;
    ProjectFile file(projectPath());
    if (!file.rewrite(files)) {
        m_prompter->warning(file.errorString(), kTitle);
        return false;
    }
    return true;
}

bool ProjectPanel::projectStillThere()
{
    // Rows come from the file (or were written to it): without it, the
    // project was moved or deleted and a new file would be a stranger.
    const QFileInfo file(projectPath());
    if (!file.dir().exists()) {
        m_prompter->warning(movedAwayMessage(file.absolutePath(), false), kTitle);
        return false;
    }
    // The file itself is required only when rows exist: a new project has no file until its first
    // add, so then only the folder must exist.
    if (m_lprj->count() > 0 && !file.exists()) {
        m_prompter->warning(movedAwayMessage(file.absoluteFilePath(), true), kTitle);
        return false;
    }
    return true;
}

void ProjectPanel::openRow(int row)
{
    // Indexes outside the visible list are ignored.
    if (row < 0 || row >= m_lprj->count())
        return;
    // The path comes from the file as it is now; the row from the list.
    const QString value = ProjectFile(projectPath()).value(row);
    const QString path = value.isEmpty() ? QString() : resolvedEntry(projectPath(), value);
    // A value that is missing, or that resolves to something other than a regular file, leads to
    // the question below. Yes removes the row through removeRow, which rewrites the project file
    // first.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        // Listed in the recent files even when it is open already.
        recentfiles::add(path);
        m_documents->open(path);
        if (Editor *e = m_documents->currentEditor())
            e->setFocus();
        return;
    }
    if (m_prompter->question(QStringLiteral("Le fichier spécifié n'existe plus voulez vous l'enlever du projet ?"),
                             Prompter::YesNo, kTitle)
        == Prompter::Yes)
        removeRow(row);
}

bool ProjectPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on key release, only for Delete on the visible list, and only while Remove is enabled
    // (a project is open).
    if (watched == m_lprj && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete
        && m_commands->action(QStringLiteral("Supprimer4"))->isEnabled())
        removeSelected();
    // Passed on to QWidget, so the event is never consumed here.
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrel::explorer
