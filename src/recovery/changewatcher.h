#pragma once
// Files changed on disk by another program: a file-system watcher, plus a
// check of every document when the program becomes active again. An
// unmodified document is offered a reload, a modified one reload or keep; a
// deleted file leaves its document open and modified. A save over a file that
// changed since it was read asks first (the documents' save guard).

#include "recovery/recoverystore.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QPointer>

namespace tavrel {
class DocumentManager;
class Prompter;
class Editor;
}

namespace tavrel::recovery {

// The text "Le fichier … a été modifié par un autre programme. Recharger ?".
QString changedQuestion(const QString &path, bool modified);
QString overwriteQuestion(const QString &path);
QString deletedMessage(const QString &path);

// Marks an editor modified without changing its text (Scintilla has no
// "set dirty": an insertion undone in the same undo step does it).
void markModified(Editor *editor);

class ChangeWatcher : public QObject
{
    Q_OBJECT
public:
    ChangeWatcher(DocumentManager *documents, Prompter *prompter, QObject *parent = nullptr);
    ~ChangeWatcher() override;

    // Every document whose file differs from what was read or written.
    void checkAll();
    void check(int number);
    // The file state the document's text is based on (after a recovery).
    void setStamp(int number, const DiskStamp &stamp);
    bool allowSave(int number, const QString &path);

private:
    struct Watched
    {
        QString path;
        DiskStamp stamp;
    };
    void synced(int number, const QString &path);
    // The document's file was renamed or moved by the program: watch it there.
    void moved(int number, const QString &path);
    void forget(int number);
    void reload(int number);
    void watch(const QString &path);
    bool deferred();

    QPointer<DocumentManager> m_documents; // may go first at exit
    Prompter *m_prompter;
    QFileSystemWatcher m_watcher;
    QHash<int, Watched> m_watched;
    bool m_asking = false;
    bool m_pending = false;
};

} // namespace tavrel::recovery
