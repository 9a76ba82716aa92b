/*
 * Keeps, per document, the absolute path and DiskStamp of the file its text was last read from or
 * written to (set on fileSynced), and watches those paths. Stamps are compared on watcher signals,
 * when the application becomes active, and after an open question closes. A difference asks once
 * per change whether to reload; keeping the text or a deletion marks the editor modified. m_asking
 * and Prompter::busy defer checks while any question is open, and m_pending re-runs checkAll
 * afterwards. allowSave, installed as the manager's save guard, asks before overwriting a file
 * whose stamp changed.
 */
#include "recovery/changewatcher.h"

#include "core/prompter.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

namespace tavrel::recovery {

// The modified variant warns that reloading loses the user's edits.
QString changedQuestion(const QString &path, bool modified)
{
    return modified ? QStringLiteral("Le fichier %1 a été modifié par un autre programme. Recharger et perdre vos "
                                     "modifications ? (Non garde votre texte)").arg(path)
                    : QStringLiteral("Le fichier %1 a été modifié par un autre programme. Recharger ?").arg(path);
}

QString overwriteQuestion(const QString &path)
{
    return QStringLiteral("Le fichier %1 a été modifié sur le disque depuis son ouverture. Écraser ?").arg(path);
}

QString deletedMessage(const QString &path)
{
    return QStringLiteral("Le fichier %1 a été supprimé ou déplacé par un autre programme. Son document reste ouvert "
                          "et marqué modifié.").arg(path);
}

// Does nothing on a null or already modified editor. A space is inserted at the end and deleted
// again inside one undo action: the text is unchanged, but the editor is no longer at its save
// point.
void markModified(Editor *editor)
{
    if (!editor || editor->isModified())
        return;
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    editor->SendScintilla(QsciScintillaBase::SCI_BEGINUNDOACTION);
    editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(end), " ");
    editor->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(end), 1L);
    editor->SendScintilla(QsciScintillaBase::SCI_ENDUNDOACTION);
}

ChangeWatcher::ChangeWatcher(DocumentManager *documents, Prompter *prompter, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_prompter(prompter)
{
    connect(documents, &DocumentManager::fileSynced, this, &ChangeWatcher::synced);
    connect(documents, &DocumentManager::documentClosed, this, &ChangeWatcher::forget);
    connect(documents, &DocumentManager::pathChanged, this, &ChangeWatcher::moved);
    // The document manager calls allowSave with the document number and the target path before
    // saving.
    documents->setSaveGuard([this](int number, const QString &path) { return allowSave(number, path); });
    // A replaced file leaves the watch; several writes in a row give one check.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString &path) {
        // The check runs from the event loop. Every watched document with that path is checked,
        // since several documents can hold the same file.
        QTimer::singleShot(0, this, [this, path] {
            for (auto it = m_watched.cbegin(); it != m_watched.cend(); ++it)
                if (it->path == path)
                    check(it.key());
        });
    });
    // Coming back to the application catches changes the watcher missed.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            checkAll();
    });
    // A check deferred while another component's question was open runs once the prompter is idle.
    connect(prompter, &Prompter::idle, this, [this] {
        if (m_pending)
            QTimer::singleShot(0, this, &ChangeWatcher::checkAll);
    });
}

// m_documents is a QPointer, because the manager may be destroyed first at exit; otherwise its
// guard would keep calling into this object.
ChangeWatcher::~ChangeWatcher()
{
    if (m_documents)
        m_documents->setSaveGuard({});
}

// Replaces any earlier entry. The path is made absolute so it compares equal to the watcher's and
// the save guard's paths.
void ChangeWatcher::synced(int number, const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_watched[number] = {absolute, DiskStamp::of(absolute)};
    watch(absolute);
}

// Follows only a move of the same file: the old path must be gone and the new file must carry the
// recorded stamp. The old path stays watched while another document still holds it.
void ChangeWatcher::moved(int number, const QString &path)
{
    const auto it = m_watched.find(number);
    if (it == m_watched.end())
        return;
    // The same file under its new name: gone from the old one, as it was
    // there. A save under another name is not this: it reports itself.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (it->path == absolute || QFileInfo::exists(it->path) || DiskStamp::of(absolute) != it->stamp)
        return;
    const QString old = it->path;
    it->path = absolute;
    if (std::none_of(m_watched.cbegin(), m_watched.cend(), [&old](const Watched &w) { return w.path == old; }))
        m_watcher.removePath(old);
    watch(absolute);
}

// take on an unknown number gives an empty path, which the final test skips. The path is unwatched
// only when no other document still uses it.
void ChangeWatcher::forget(int number)
{
    const QString path = m_watched.take(number).path;
    for (const Watched &w : std::as_const(m_watched))
        if (w.path == path)
            return;
    if (!path.isEmpty())
        m_watcher.removePath(path);
}

// Re-adds a path the watcher dropped; missing files are not added.
void ChangeWatcher::watch(const QString &path)
{
    if (QFileInfo::exists(path) && !m_watcher.files().contains(path))
        m_watcher.addPath(path);
}

// Numbers not watched are ignored.
void ChangeWatcher::setStamp(int number, const DiskStamp &stamp)
{
    if (m_watched.contains(number))
        m_watched[number].stamp = stamp;
}

// A question is open (ours or another's): look again when it closes.
bool ChangeWatcher::deferred()
{
    // m_pending makes the deferred check repeat as a full checkAll once the question closes.
    if (m_asking || m_prompter->busy()) {
        m_pending = true;
        return true;
    }
    return false;
}

// m_pending is cleared before the loop, so a check deferred during it sets it again.
void ChangeWatcher::checkAll()
{
    if (deferred())
        return;
    m_pending = false;
    for (int number : m_watched.keys())
        check(number);
}

void ChangeWatcher::check(int number)
{
    // With the watchFiles setting off, nothing is compared or asked.
    if (!Settings::flag(setting::watchFiles) || !m_watched.contains(number) || deferred())
        return;
    Watched &w = m_watched[number];
    if (w.path != QFileInfo(m_documents->path(number)).absoluteFilePath())
        return; // renamed by a save-as under way; the save reports the new file
    const DiskStamp now = DiskStamp::of(w.path);
    // Unchanged: the watch is renewed in case a replaced file left it.
    if (now == w.stamp) {
        watch(w.path);
        return;
    }
    const DiskStamp before = w.stamp;
    // Storing the new stamp before asking means a second signal for the same change, or a No
    // answer, does not ask again.
    w.stamp = now; // asked once per change
    const QString path = w.path;
    Editor *editor = m_documents->editor(number);
    // While set, checks started from inside the question are deferred.
    m_asking = true;
    if (!now.exists) {
        // A file missing both before and now is not reported again.
        if (before.exists) {
            markModified(editor);
            m_prompter->information(deletedMessage(path), QStringLiteral("Fichier supprimé"));
        }
    } else {
        const bool modified = m_documents->isModified(number);
        // Enter alone must not throw the user's text away.
        const Prompter::Answer answer =
            m_prompter->question(changedQuestion(path, modified), Prompter::YesNo,
                                 QStringLiteral("Fichier modifié sur le disque"), modified ? Prompter::No : Prompter::Yes);
        // The question runs its own event loop, during which the document may have closed.
        if (!m_documents->contains(number)) {
            // closed while the question was open
        } else if (answer == Prompter::Yes) {
            reload(number);
        } else {
            markModified(m_documents->editor(number)); // it differs from the file now
        }
        // A file replaced on disk is watched again under its path.
        watch(path);
    }
    m_asking = false;
    // Checks deferred during this question run now.
    if (m_pending)
        QTimer::singleShot(0, this, &ChangeWatcher::checkAll);
}

// A failed read shows the loader's error, or a generic one, and leaves the text untouched. The
// caret keeps its line, clamped to the new text, at column 0. notifyFileSynced then records the
// file's new stamp through synced.
void ChangeWatcher::reload(int number)
{
    Editor *editor = m_documents->editor(number);
    const QString path = m_watched.value(number).path;
    const LoadResult r = loadTextFile(path);
    if (r.status != LoadResult::Ok) {
        m_prompter->warning(r.error.isEmpty() ? QStringLiteral("Le fichier %1 n'a pas pu être relu.").arg(path) : r.error);
        return;
    }
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    // The text read replaces the document's in one undo step: undoing the
    // reload brings back what the user had.
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    editor->beginUndoAction();
    editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, 0UL);
    editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(length));
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(r.utf8.size()),
                          r.utf8.constData());
    editor->endUndoAction();
    editor->setFormat(r.format);
    // The text now matches the file, so the document counts as unmodified.
    editor->setModified(false);
    editor->setCursorPosition(std::min(line, std::max(0, editor->lines() - 1)), 0);
    m_documents->notifyFileSynced(number, path);
}

// Saving goes ahead silently when watching is off, the document is not tracked, the target is
// another file, the file is gone, or its stamp is unchanged. Otherwise the user is asked, and No
// is the default.
bool ChangeWatcher::allowSave(int number, const QString &path)
{
    if (!Settings::flag(setting::watchFiles) || !m_watched.contains(number))
        return true;
    const Watched &w = m_watched[number];
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (w.path != absolute)
        return true; // another file: the save dialog asked about it
    const DiskStamp now = DiskStamp::of(absolute);
    if (!now.exists || now == w.stamp)
        return true;
    m_asking = true;
    const bool yes = m_prompter->question(overwriteQuestion(absolute), Prompter::YesNo,
                                          QStringLiteral("Fichier modifié sur le disque"), Prompter::No)
                     == Prompter::Yes;
    m_asking = false;
    return yes;
}

} // namespace tavrel::recovery
