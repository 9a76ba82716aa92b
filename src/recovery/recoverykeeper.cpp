/*
 * Keeps the unsaved text of modified documents in recovery files of this instance through a
 * RecoveryStore. Each document with an editor gets one single-shot QTimer. Text changes call
 * schedule, and the timer calls writeNow. writeNow reads the text on the calling thread and hands
 * the write to a one-thread pool, so writes and removals run in the order they were started. drop
 * stops the timer and queues the removal of a written file. offerRecovery and recover bring back
 * the files left by instances that are gone.
 */
#include "recovery/recoverykeeper.h"

#include "recovery/changewatcher.h"

#include "core/prompter.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "documents/filekinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace tavrel::recovery {

RecoveryKeeper::RecoveryKeeper(DocumentManager *documents, Prompter *prompter, const QString &folder, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_prompter(prompter)
    , m_store(folder)
{
    // With one writer thread, a removal queued after a write never runs before that write.
    m_writer.setMaxThreadCount(1);
    // A negative expiry keeps the thread alive while idle instead of retiring it.
    m_writer.setExpiryTimeout(-1);
    // Documents open before the keeper exists get their timers here; later ones get them through
    // documentAdded.
    for (int number : documents->numbers())
        watchEditor(number);
    connect(documents, &DocumentManager::documentAdded, this, &RecoveryKeeper::watchEditor);
    // A document turning unmodified has its pending write cancelled and its recovery file removed.
    connect(documents, &DocumentManager::modifiedChanged, this, [this](int number, bool modified) {
        if (modified)
            edited(number);
        else
            drop(number); // saved or reloaded
    });
    // drop runs before the timer is taken out, because it stops the timer it finds in m_timers;
    // deleting the result of take on a number with no timer deletes null.
    connect(documents, &DocumentManager::documentClosed, this, [this](int number) {
        drop(number);
        delete m_timers.take(number);
        m_firstChange.remove(number);
        m_stamps.remove(number);
    });
    // The stamp of the file as last read or saved goes into each later entry, so a recovery can
    // tell whether the file changed on disk since.
    connect(documents, &DocumentManager::fileSynced, this, [this](int number, const QString &path) {
        m_stamps[number] = DiskStamp::of(path);
    });
}

RecoveryKeeper::~RecoveryKeeper()
{
    m_writer.waitForDone();
    m_store.removeOwnFiles();
}

void RecoveryKeeper::watchEditor(int number)
{
    Editor *editor = m_documents->editor(number);
    // A number without an editor, or one already in m_timers, is skipped, so each document gets
    // exactly one timer.
    if (!editor || m_timers.contains(number))
        return;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, number] { writeNow(number); });
    m_timers.insert(number, timer);
    // The timer is the context object of this connection, so deleting the timer when the document
    // closes also ends the connection.
    connect(editor, &QsciScintilla::textChanged, timer, [this, number, editor] {
        if (editor->isModified())
            schedule(number);
        else
            drop(number);
    });
    // A document already modified when it is watched is scheduled at once rather than at its next
    // change.
    if (editor->isModified())
        schedule(number);
}

void RecoveryKeeper::edited(int number)
{
    schedule(number);
}

// Each change moves the write to a pause after it, but never later than the
// longest wait after the first change: continuous typing is still kept.
void RecoveryKeeper::schedule(int number)
{
    QTimer *timer = m_timers.value(number);
    // A number without a timer is never written.
    if (!timer)
        return;
    // An idle timer means this is the first change not yet written, so its time is noted.
    if (!timer->isActive()) {
        m_firstChange[number].start();
        timer->start(kDelayMs);
        return;
    }
    // With both constants at 2000 ms, a first change at 0 ms and another at 1500 ms give left =
    // 500, so the timer still fires at 2000 ms; past 2000 ms, left is negative and clamps to 0.
    const qint64 left = kMaxDelayMs - m_firstChange[number].elapsed();
    timer->start(int(std::clamp<qint64>(left, 0, kDelayMs)));
}

void RecoveryKeeper::drop(int number)
{
    if (QTimer *timer = m_timers.value(number))
        timer->stop();
    // Only a number with a write already started has a file to remove, and the removal is queued
    // behind that write on the writer thread.
    if (!m_written.remove(number))
        return;
    const QString file = m_store.fileFor(number);
    m_writer.start([file] { QFile::remove(file); });
}

void RecoveryKeeper::writeNow(int number)
{
    if (QTimer *timer = m_timers.value(number))
        timer->stop(); // the next change starts a new wait
    // m_documents may already be gone at exit, and then nothing is written.
    Editor *editor = m_documents ? m_documents->editor(number) : nullptr;
    if (!editor)
        return;
    // Unmodified text, or recovery turned off in the settings, removes any earlier file instead of
    // writing.
    if (!editor->isModified() || !Settings::flag(setting::recovery)) {
        if (m_store.usable())
            drop(number);
        return;
    }
    // An unusable store is reported, at most once per run, and nothing is queued.
    if (!m_store.usable()) {
        tellNotKept(m_store.problem());
        return;
    }
    // The entry is filled here on the calling thread; only serialising and writing happen on the
    // writer thread.
    RecoveryEntry entry;
    entry.untitled = m_documents->isUntitled(number);
    entry.path = m_documents->path(number);
    entry.format = editor->format();
    int index = 0;
    editor->getCursorPosition(&entry.caretLine, &index);
    entry.written = QDateTime::currentDateTimeUtc();
    entry.disk = m_stamps.value(number);
    entry.utf8 = editor->textBytes();
    // The number is marked written before the write runs, so a drop coming in meanwhile queues its
    // removal behind that write.
    m_written.insert(number);
    const QString file = m_store.fileFor(number);
    m_writer.start([this, file, entry = std::move(entry)] {
        QString error;
        // A failed write is reported back on the keeper's thread through a queued call.
        if (!RecoveryStore::writeAtomically(file, serialise(entry), &error))
            // The keeper waits for its writer before it goes, so it is still there.
            QMetaObject::invokeMethod(this, [this, error] { tellNotKept(error); }, Qt::QueuedConnection);
    });
}

void RecoveryKeeper::tellNotKept(const QString &reason)
{
    // Without a prompter nothing is shown and m_told stays false.
    if (m_told || !m_prompter)
        return;
    m_told = true;
    m_prompter->warning(QStringLiteral("La récupération des documents non enregistrés ne fonctionne pas : "
                                       "le dossier %1 ne peut pas être utilisé (%2).\n"
                                       "Enregistrez vos documents : un arrêt brutal de Tavrel les perdrait.")
                            .arg(QDir::toNativeSeparators(m_store.folder()), reason),
                        QStringLiteral("Tavrel"));
}

void RecoveryKeeper::flush()
{
    // Only running timers have changes not yet written; writeNow stops each one and queues its
    // write, then the wait lets every queued write and removal finish.
    for (auto it = m_timers.cbegin(); it != m_timers.cend(); ++it)
        if (it.value()->isActive()) {
            it.value()->stop();
            writeNow(it.key());
        }
    m_writer.waitForDone();
}

QList<int> RecoveryKeeper::offerRecovery()
{
    // The claims hold the locks of the gone instances until one of the branches below releases or
    // discards them.
    const QList<RecoveryEntry> entries = m_store.claimOrphans();
    if (entries.isEmpty()) {
        m_store.releaseClaims();
        return {};
    }
    // With no chooser set, the files are ignored: their claims are released and the files stay for
    // a later start.
    const RecoveryChoice choice = m_chooser ? m_chooser(entries) : RecoveryChoice::Ignore;
    switch (choice) {
    case RecoveryChoice::Recover: {
        const QList<int> opened = recover(entries);
        m_store.discardClaimed(entries); // the reopened documents have files of their own now
        return opened;
    }
    // Delete removes the claimed files without reopening anything.
    case RecoveryChoice::Delete:
        m_store.discardClaimed(entries);
        return {};
    case RecoveryChoice::Ignore:
        m_store.releaseClaims();
        return {};
    }
    return {};
}

QList<int> RecoveryKeeper::recover(const QList<RecoveryEntry> &entries)
{
    QList<int> opened;
    // Each entry goes back into its own file when that file can be opened, else into an untitled
    // document; an entry whose document cannot be created or has no editor is skipped.
    for (const RecoveryEntry &e : entries) {
        int number = 0;
        if (!e.untitled && m_documents->open(e.path))
            number = m_documents->findOpen(QFileInfo(e.path).absoluteFilePath());
        // A file that could not be opened, or not found by its absolute path, may still be open
        // under the saved path, and that document then takes the text.
        if (!number && !e.untitled && m_documents->findOpen(e.path))
            number = m_documents->findOpen(e.path);
        if (!number) {
            if (!e.untitled)
                m_prompter->warning(QStringLiteral("Le fichier %1 n'a pas pu être rouvert : son texte récupéré est "
                                                   "dans un document sans titre.").arg(e.path));
            // An untitled entry keeps its name while it is still a valid untitled name; any other
            // falls back to the first name of untitledNames().
            const QString name = e.untitled && isUntitledName(e.path) ? e.path : untitledNames().constFirst();
            if (!m_documents->create(name, QString()))
                continue;
            // The new document's number is read from current() right after create.
            number = m_documents->current();
        }
        Editor *editor = m_documents->editor(number);
        if (!editor)
            continue;
        editor->loadText(e.utf8, e.format);
        // The document is marked modified so the recovered text counts as unsaved and gets a
        // recovery file of this instance.
        markModified(editor);
        editor->setCursorPosition(std::min(e.caretLine, std::max(0, editor->lines() - 1)), 0);
        if (!e.untitled && m_watcher)
            m_watcher->setStamp(number, e.disk); // a file changed since the crash is not overwritten unasked
        // The same disk state is kept here, so this instance's later recovery files carry it too.
        m_stamps[number] = e.disk;
        writeNow(number); // the new instance keeps the text safe at once
        opened << number;
    }
    // The last reopened document comes to the front.
    if (!opened.isEmpty())
        m_documents->activate(opened.constLast());
    return opened;
}

} // namespace tavrel::recovery
