/*
 * Creates the ChangeWatcher and the RecoveryKeeper, hands the keeper the watcher, and gives it a
 * chooser that shows RecoveryDialog modally over the window. start runs once from the event loop:
 * it restores the last session, then offers any recovery. The session is saved when the main
 * window gets a close event, listing the titled documents with their caret lines and the current
 * one's place.
 */
#include "recovery/recoveryfeature.h"

#include "recovery/changewatcher.h"
#include "recovery/recoverykeeper.h"
#include "recovery/session.h"

#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

namespace tavrel::recovery {

void RecoveryFeature::install(FeatureContext &context)
{
    m_context = context;
    m_watcher = new ChangeWatcher(context.documents, context.prompter, this);
    m_keeper = new RecoveryKeeper(context.documents, context.prompter, defaultFolder(), this);
    m_keeper->setWatcher(m_watcher);
    QWidget *window = context.window;
    // The chooser blocks in exec and returns the button's choice, or Ignore when the dialog is
    // closed.
    m_keeper->setChooser([window](const QList<RecoveryEntry> &entries) {
        RecoveryDialog dialog(entries, window);
        dialog.exec();
        return dialog.choice();
    });
    if (window)
        window->installEventFilter(this);
    // The window is shown before the event loop runs this.
    QTimer::singleShot(0, this, &RecoveryFeature::start);
}

void RecoveryFeature::start()
{
    // Guards against a second run, so the session is restored and recovery offered only once.
    if (m_started)
        return;
    m_started = true;
    restoreSession();
    m_keeper->offerRecovery();
}

// Saves on the window's close event and then passes the event on unchanged.
bool RecoveryFeature::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_context.window && event->type() == QEvent::Close)
        saveSession();
    return Feature::eventFilter(watched, event);
}

// Untitled documents are skipped. current is taken before the append, so it is the entry's index:
// with A untitled, B, and C current, entries are [B, C] and current is 1.
void RecoveryFeature::saveSession()
{
    if (!Settings::flag(setting::restoreSession))
        return;
    DocumentManager *documents = m_context.documents;
    Session session;
    for (int number : documents->numbers()) {
        if (documents->isUntitled(number))
            continue;
        int line = 0, index = 0;
        if (Editor *e = documents->editor(number))
            e->getCursorPosition(&line, &index);
        if (number == documents->current())
            session.current = session.entries.size();
        session.entries.append({documents->path(number), line});
    }
    // The session folder is created first, so the write does not fail on a first run.
    QDir().mkpath(QFileInfo(sessionFile()).path());
    RecoveryStore::writeAtomically(sessionFile(), serialiseSession(session));
}

void RecoveryFeature::restoreSession()
{
    if (!Settings::flag(setting::restoreSession))
        return;
    const Session session = readSession();
    DocumentManager *documents = m_context.documents;
    // A file asked for at start (command line, project) stays in front of the
    // restored ones; an untitled page asked for nothing.
    const int asked = documents->current();
    const QString askedPath = asked && !documents->isUntitled(asked) ? documents->path(asked) : QString();
    int front = 0;
    for (int i = 0; i < session.entries.size(); ++i) {
        const SessionEntry &e = session.entries[i];
        // A skipped entry keeps its index, so front stays 0 when the current entry fails to open.
        if (!QFileInfo(e.path).isFile() || !documents->open(e.path))
            continue; // a file gone since is not an error
        // findOpen gives the number whether the file was just opened or was already open.
        const int number = documents->findOpen(e.path);
        if (Editor *editor = documents->editor(number))
            editor->setCursorPosition(std::min(e.caretLine, std::max(0, editor->lines() - 1)), 0);
        if (i == session.current)
            front = number;
    }
    // The file asked for at start is activated last, which puts it in front of the restored ones.
    if (const int again = askedPath.isEmpty() ? 0 : documents->findOpen(askedPath))
        front = again;
    if (front)
        documents->activate(front);
}

} // namespace tavrel::recovery
