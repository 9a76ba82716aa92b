// File commands: open, save, save as, save all, close, close all, quit,
// the recent files, dropped files and files handed over by a second instance.

#include "app/mainwindow.h"

#include "core/dialogparent.h"
#include "core/settings.h"
#include "core/settingsstore.h"
#include "app/statuspanels.h"
#include "documents/editor.h"
#include "documents/filedialogs.h"
#include "documents/filekinds.h"
#include "documents/recentfiles.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "app/startup.h"
#include "explorer/projectpanel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTabWidget>
#include <QToolButton>

namespace tavrel {

namespace {

// Formats a character as e.g. « Ω » (U+03A9). A surrogate pair is combined into its full code
// point, such as U+1F600, while a single UTF-16 unit is padded to four hex digits. Empty input
// gives an empty string.
QString characterName(const QString &c)
{
    if (c.isEmpty())
        return QString();
    return QStringLiteral("« %1 » (U+%2)").arg(c).arg(c.at(0).isHighSurrogate() && c.size() > 1
                                                          ? QString::number(QChar::surrogateToUcs4(c[0], c[1]), 16).toUpper()
                                                          : QString::number(c.at(0).unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

} // namespace

// The name field's completion list can outlive its dialog and swallow the
// next keystrokes; and without a window manager nobody gives the window back
// its activation.
void MainWindow::takeBackKeyboard()
{
    // Each open popup is closed in turn. The break stops the loop on a popup that refuses, which
    // would otherwise stay active forever.
    while (QWidget *popup = QApplication::activePopupWidget())
        if (!popup->close())
            break;
    activateWindow();
}

QFileDialog *MainWindow::openDialog()
{
    // Each dialog is created once and reused, so it keeps its directory and state between calls.
    if (!m_openDialog)
        m_openDialog = createOpenDialog(this);
    return m_openDialog;
}

QFileDialog *MainWindow::saveDialog()
{
    if (!m_saveDialog)
        m_saveDialog = createSaveDialog(this);
    return m_saveDialog;
}

// Writes document `number` to `path`. A character the document's encoding
// cannot hold is never replaced: the user may switch the file to UTF-8.
MainWindow::SaveOutcome MainWindow::writeDocument(int number, const QString &path)
{
    Editor *editor = editorAt(number);
    if (!editor)
        return SaveOutcome::Failed;
    // A refused overwrite counts as Cancelled, not Failed, so callers treat it like the user
    // backing out.
    if (!m_documents->mayOverwrite(number, path))
        return SaveOutcome::Cancelled;
    SaveResult r = saveTextFile(path, editor->textBytes(), editor->format());
    if (r.status == SaveResult::Unencodable) {
        // The text is encoded a second time only to learn which character failed, so the question
        // can name it.
        const EncodeResult probe = encodeFromUtf8(editor->textBytes(), editor->format());
        QMessageBox box(QMessageBox::Question, QStringLiteral("Encodage"),
                        QStringLiteral("Le fichier %1 contient un caractère que l'encodage Windows-1252 ne peut pas "
                                       "représenter : %2.\nSouhaitez vous l'enregistrer en UTF-8 ?")
                            .arg(QFileInfo(path).fileName(), characterName(probe.offendingCharacter)),
                        QMessageBox::Yes | QMessageBox::No, dialogParent(this));
        box.setTextFormat(Qt::PlainText);
        box.setObjectName(QStringLiteral("encodage"));
        if (box.exec() != QMessageBox::Yes)
            return SaveOutcome::Cancelled;
        // The retry uses UTF-8 without a BOM. The editor takes the new format only if the retry
        // succeeds, so a failed retry keeps the old encoding.
        TextFormat format = editor->format();
        format.encoding = TextEncoding::Utf8;
        format.bom = false;
        r = saveTextFile(path, editor->textBytes(), format);
        if (r.status == SaveResult::Ok)
            editor->setFormat(format);
    }
    // This covers both a first failure and a failed UTF-8 retry.
    if (r.status != SaveResult::Ok) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Erreur"), r.error, QMessageBox::Ok, dialogParent(this));
        box.setTextFormat(Qt::PlainText);
        box.setObjectName(QStringLiteral("erreurEcriture"));
        box.exec();
        return SaveOutcome::Failed;
    }
    // Only a completed write clears the modified flag and informs the document model.
    editor->setModified(false);
    m_documents->notifySaved(number, path);
    return SaveOutcome::Saved;
}

// Shows the save dialog for the current document and writes it there.
MainWindow::SaveOutcome MainWindow::saveAsDialog(int number)
{
    // Proposes a name for the document's kind and runs the dialog modally. A rejected dialog or an
    // empty selection gives Cancelled; only a Saved outcome stores the new path, retitles the tab
    // and adds the file to the recent list.
    QFileDialog *sd = saveDialog();
    proposeSaveEntry(sd, m_documents->kind(number));
    const int answer = sd->exec();
    takeBackKeyboard();
    if (answer != QDialog::Accepted || sd->selectedFiles().isEmpty())
        return SaveOutcome::Cancelled;
    const QString path = sd->selectedFiles().constFirst();
    const SaveOutcome outcome = writeDocument(number, path);
    if (outcome == SaveOutcome::Saved) {
        m_documents->setPath(number, path);
        if (DocumentSlot *slot = m_documents->table().find(number))
            m_documentTabs->setTabText(m_documentTabs->indexOf(slot->outerTab), QFileInfo(path).fileName());
        addRecentFile(path);
    }
    return outcome;
}

MainWindow::SaveOutcome MainWindow::saveCurrent() { return saveNumber(m_documents->current()); }

// Works on document `n` throughout: a question or dialog in between may make
// another document current.
MainWindow::SaveOutcome MainWindow::saveNumber(int n)
{
    if (!editorAt(n))
        return SaveOutcome::Failed;
    proposeSaveEntry(saveDialog(), m_documents->kind(n));
    // Untitled documents go through the save dialog; others are written over their own path.
    const SaveOutcome outcome = m_documents->isUntitled(n) ? saveAsDialog(n) : writeDocument(n, m_documents->path(n));
    // These refreshes act on whatever document is current afterwards, which may no longer be n.
    updateTitle();
    loadRecentFiles();
    updateCommands();
    refreshCurrentCaption();
    return outcome;
}

bool MainWindow::saveCurrentDocument() { return saveCurrent() == SaveOutcome::Saved; }

bool MainWindow::saveCurrentAs()
{
    const int n = m_documents->current();
    if (!editorAt(n))
        return false;
    QFileDialog *sd = saveDialog();
    const QFileInfo existing(m_documents->path(n));
    // An untitled document's path is not an existing file, so nothing is preselected for it.
    if (existing.isFile())
        sd->selectFile(existing.absoluteFilePath());
    const SaveOutcome outcome = saveAsDialog(n);
    updateTitle();
    loadRecentFiles();
    updateCommands();
    refreshCurrentCaption();
    return outcome == SaveOutcome::Saved;
}

bool MainWindow::saveAllDocuments()
{
    bool all = true;
    // The numbers are copied before any save runs its dialogs, so the loop does not walk the table
    // meanwhile.
    QList<int> numbers;
    for (const auto &[n, slot] : m_documents->table().all())
        numbers << n;
    for (int n : numbers) {
        Editor *e = editorAt(n);
        if (!e || !e->isModified())
            continue;
        // The document being saved is shown in front, so a save dialog is seen against it.
        bringToFront(n);
        SaveOutcome outcome = m_documents->isUntitled(n) ? saveAsDialog(n) : writeDocument(n, m_documents->path(n));
        // One cancelled or failed save makes the result false, but the loop still goes on to the
        // remaining documents.
        if (outcome != SaveOutcome::Saved)
            all = false;
    }
    // Every caption is redone, since each successful save dropped a "*".
    for (const auto &[n, slot] : m_documents->table().all())
        m_documentTabs->setTabText(m_documentTabs->indexOf(slot.outerTab), captionFor(n));
    updateTitle();
    loadRecentFiles();
    updateCommands();
    return all;
}

int MainWindow::askSaveQuestion(const QString &name)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Fichier modifié"),
                    QStringLiteral("Le fichier ") + name
                        + QStringLiteral(" a été modifié, souhaitez vous l'enregistrer avant de le fermer ?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, dialogParent(this));
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(QStringLiteral("fichierModifie"));
    // Returns QMessageBox::Yes, No or Cancel; Escape gives Cancel because the box has a Cancel
    // button.
    return box.exec();
}

void MainWindow::afterClose()
{
    // When the last document has gone, a new HTML document takes its place, so the window always
    // holds at least one.
    if (m_documents->table().all().empty())
        newHtmlDocument();
    // The keys go to the document now in front, never to the button that
    // happened to take the focus when a tab went away.
    if (Editor *e = currentEditor())
        e->setFocus();
}

// "Oui" followed by a cancelled or failed save keeps the document open:
// nothing unsaved is ever dropped.
void MainWindow::closeCurrentDocument()
{
    Editor *e = currentEditor();
    if (e) {
        const int n = m_documents->current();
        if (e->isModified()) {
            // Any answer other than Yes or No, such as Cancel, leaves the document open.
            const int answer = askSaveQuestion(QFileInfo(m_documents->path(n)).fileName());
            if (answer == QMessageBox::Yes) {
                if (saveNumber(n) == SaveOutcome::Saved)
                    hideDocument(n);
            } else if (answer == QMessageBox::No) {
                hideDocument(n);
            }
        } else {
            hideDocument(n);
        }
    }
    afterClose();
    loadRecentFiles();
    updateTitle();
}

void MainWindow::closeAllDocuments()
{
    QList<int> numbers;
    for (const auto &[n, slot] : m_documents->table().all())
        numbers << n;
    for (int n : numbers) {
        DocumentSlot *slot = m_documents->table().find(n);
        if (!slot)
            continue;
        bringToFront(n);
        // Unmodified documents close without a question.
        if (!slot->editor->isModified()) {
            hideDocument(n);
            continue;
        }
        // The question names the tab text, which includes the "*" mark.
        const int answer = askSaveQuestion(m_documentTabs->tabText(m_documentTabs->indexOf(slot->outerTab)));
        // Cancel stops the loop; the documents not yet reached stay open.
        if (answer == QMessageBox::Cancel)
            break;
        if (answer == QMessageBox::Yes) {
            const SaveOutcome outcome = m_documents->isUntitled(n) ? saveAsDialog(n) : writeDocument(n, m_documents->path(n));
            if (outcome != SaveOutcome::Saved)
                break; // the document stays open; so do the ones after it
            loadRecentFiles();
        }
        // Reached after No, or after Yes with a successful save.
        hideDocument(n);
    }
    afterClose();
    updateTitle();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // One question covers all modified documents. Yes saves them all, and any save that does not
    // succeed keeps the window open. The interface state is saved whether or not the window
    // closes.
    int modified = 0;
    for (const auto &[n, slot] : m_documents->table().all())
        if (slot.editor->isModified())
            ++modified;
    bool accept = true;
    if (modified > 0) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Fichier modifié"),
                        QStringLiteral("Vous avez des fichiers modifiés, souhaitez vous enregistrer les modifications ?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, dialogParent(this));
        box.setTextFormat(Qt::PlainText);
        box.setObjectName(QStringLiteral("quitter"));
        const int answer = box.exec();
        if (answer == QMessageBox::Cancel)
            accept = false;
        else if (answer == QMessageBox::Yes)
            accept = saveAllDocuments();
    }
    saveInterfaceState();
    if (accept) {
        emit quitting();
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::openFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        // findOpenDocument returns 0 for a path not yet open; a path already open is brought to
        // front rather than loaded twice.
        if (const int n = findOpenDocument(path)) {
            bringToFront(n);
        } else if (openDocumentFile(path)) {
            addRecentFile(path);
        }
    }
    DeterminerType();
    loadRecentFiles();
    applySettings();
    // With an empty list, for example after a cancelled dialog, only these refreshes run;
    // afterClose still makes sure a document exists.
    afterClose();
    if (Editor *e = currentEditor())
        e->setFocus();
}

void MainWindow::openWithDialog()
{
    QFileDialog *op = openDialog();
    // The previous selection is cleared, so the dialog does not offer the last pick again.
    op->selectFile(QString());
    const int answer = op->exec();
    takeBackKeyboard();
    openFiles(answer == QDialog::Accepted ? op->selectedFiles() : QStringList());
}

void MainWindow::addRecentFile(const QString &path) { recentfiles::add(path); }

void MainWindow::loadRecentFiles()
{
    const QStringList list = recentfiles::entries();
    // Fills ten entries and reads list[n - 1] with operator[], so entries() must hold at least ten
    // items. An empty entry hides its actions.
    for (int n = 1; n <= 10; ++n) {
        const QString &path = list[n - 1];
        QAction *item = action(QStringLiteral("f%1").arg(n));
        // Each entry has a twin action named by n * 10 + 1: n = 1 gives "f11", n = 3 gives "f31",
        // n = 10 gives "f101". Both get the same caption.
        QAction *twin = action(QStringLiteral("f%1").arg(n * 10 + 1));
        const bool shown = !path.isEmpty();
        if (shown) {
            item->setText(recentfiles::caption(n, path));
            twin->setText(recentfiles::caption(n, path));
        }
        item->setVisible(shown);
        twin->setVisible(shown);
        // The recent files submenu and the "recentFilesMenu" command depend on the first entry
        // alone, so an empty first entry hides the whole menu.
        if (n == 1) {
            menuNamed(QStringLiteral("Fichiersrcent1"))->menuAction()->setVisible(shown);
            m_commands->action(QStringLiteral("recentFilesMenu"))->setEnabled(shown);
        }
    }
    DeterminerType();
}

void MainWindow::openRecentFile(int n)
{
    // value() gives an empty string for an n outside the list, which is handled like a missing
    // file.
    const QString path = recentfiles::entries().value(n - 1);
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Fichier inexistant"),
                        QStringLiteral("Le fichier spécifié n'existe plus"), QMessageBox::Ok, dialogParent(this));
        box.setTextFormat(Qt::PlainText);
        box.setObjectName(QStringLiteral("inexistant"));
        box.exec();
    } else if (const int open = m_documents->table().findOpen(path, true)) {
        bringToFront(open);
    } else {
        action(QStringLiteral("Enregistrer1"))->setEnabled(true);
        openDocumentFile(path);
        DeterminerType();
    }
    if (Editor *e = currentEditor())
        e->setFocus();
    loadRecentFiles();
}

void MainWindow::deleteCurrentFile()
{
    // Empties the recent files list; loadRecentFiles then hides every entry and the submenu.
    recentfiles::clear();
    loadRecentFiles();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags carrying URLs are accepted; their paths are filtered on drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    QStringList paths;
    // Non-local URLs are skipped. When none are local, the drop is left unaccepted.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    dropFiles(paths);
}

void MainWindow::dropFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        // ".ptv" files, in any letter case, are passed on through projectDropped instead of being
        // opened as text.
        if (QFileInfo(path).suffix().toLower() == QLatin1String("ptv")) {
            emit projectDropped(path);
            continue;
        }
        // A dropped file always opens, also when it is open already.
        addRecentFile(path);
        QString error;
        // The error is collected so the warning names both the dropped path and the reason;
        // without the pointer, openDocumentFile would warn on its own.
        if (!openDocumentFile(path, &error)) {
            m_prompter->warning(QStringLiteral("Impossible d'afficher le contenu du fichier ") + path
                                    + (error.isEmpty() ? QString() : QStringLiteral("\n") + error),
                                QStringLiteral("Tavrel"));
        }
    }
    afterClose();
    DeterminerType();
}

// A file handed over while a question or dialog is open waits until it has
// closed: opened inside its event loop, it would become the current document
// under a command started for another one.
void MainWindow::takeHandedOverFile(const QString &path)
{
    // Paths are queued while a dialog, popup or prompter question is active. Only the first queued
    // path starts the 100 ms timer; later ones join the same delivery.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || m_prompter->busy()) {
        m_pendingHandOvers.append(path);
        if (m_pendingHandOvers.size() == 1)
            QTimer::singleShot(100, this, &MainWindow::deliverPendingHandOvers);
        return;
    }
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (!path.isEmpty()) {
        // The handOver setting is emptied when it names this very path.
        if (Settings::raw(setting::handOver) == path)
            Settings::write(setting::handOver, QString());
        auto *projects = m_services.get<explorer::ProjectPanel>();
        // A path goes to the project panel only when that panel exists and the path is classified
        // as a project; otherwise it opens as a document.
        if (projects && classifyStartArgument(path).kind == StartFile::Project) {
            projects->loadProject(path);
        } else {
            addRecentFile(path);
            if (const int n = findOpenDocument(path))
                bringToFront(n);
            else
                openDocumentFile(path);
        }
    }
    DeterminerType();
    loadRecentFiles();
    // Raising the window hands the focus back to whatever held it last (often
    // the tab bar the new tab went into); the user expects to type in the file.
    if (Editor *e = currentEditor())
        e->setFocus();
}

void MainWindow::deliverPendingHandOvers()
{
    // Delivery is retried every 100 ms while a modal dialog or prompter question is active. An
    // open popup is not checked here, but takeHandedOverFile checks it again and requeues the
    // path.
    if (QApplication::activeModalWidget() || m_prompter->busy()) {
        QTimer::singleShot(100, this, &MainWindow::deliverPendingHandOvers);
        return;
    }
    // exchange empties the queue before delivery. A path requeued during the loop then finds a
    // queue of size 1 and starts a fresh timer.
    const QStringList paths = std::exchange(m_pendingHandOvers, {});
    for (const QString &path : paths)
        takeHandedOverFile(path);
}

} // namespace tavrel
