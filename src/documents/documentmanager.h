#pragma once
// The documents as a model: number, path, kind, encoding and line ends,
// modified state, and which one is current. The window's title, status panels,
// recent-files menu and the commands' enabling follow its signals; nothing
// reads a path or a kind back from a widget.
//
// Documents are known by their number (never reused). A command that may run
// a nested event loop (a question, a file dialog) keeps the number it started
// with and works on that document, never on whatever is current afterwards.
//
// The operations that need the window (tabs, file dialogs, questions) are
// carried out by a host. Without one (tests of a feature), documents are bare
// editors: opening reads the file, saving writes it, nothing is asked.

#include "documents/documentfile.h"
#include "documents/documenttable.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace tavrel {

class Editor;

class DocumentHost
{
public:
    virtual ~DocumentHost() = default;
    // openDocumentFile plus the recent files: an open file comes to the front.
    virtual bool openDocument(const QString &path) = 0;
    // newDocumentFromModel: an untitled document with this text.
    virtual bool newDocument(const QString &untitledName, const QString &text) = 0;
    // Saves (asks for a name when untitled); false when cancelled or failed.
    virtual bool saveDocument(int number) = 0;
    virtual void activateDocument(int number) = 0;
};

class DocumentManager : public QObject
{
    Q_OBJECT
public:
    explicit DocumentManager(QObject *parent = nullptr);
    ~DocumentManager() override;

    void setHost(DocumentHost *host) { m_host = host; }

    // --- reading the model ---------------------------------------------
    int current() const { return m_current; }
    Editor *editor(int number) const;
    // The view of the current document that last had the keyboard focus:
    // commands act on it. The document's state is read from editor().
    Editor *currentEditor() const { return activeView(m_current); }
    // A document shows in one view, or two when divided; the first is editor().
    QList<Editor *> views(int number) const;
    Editor *secondView(int number) const;
    Editor *activeView(int number) const;
    QString path(int number) const;
    QString currentPath() const { return path(m_current); }
    // The kind shown in status panel 3 ("Html", "Php", …).
    QString kind(int number) const;
    QString currentKind() const { return kind(m_current); }
    bool isUntitled(int number) const;
    bool isModified(int number) const;
    TextFormat format(int number) const;
    bool contains(int number) const;
    // Open documents in number order.
    QList<int> numbers() const;
    // First open document bearing exactly this path, or 0.
    int findOpen(const QString &path) const { return m_table.findOpen(path); }

    // --- operations (through the host) ---------------------------------
    bool open(const QString &path);
    bool create(const QString &untitledName, const QString &text = QString());
    // An untitled document written back in `format` (a document made from a
    // model keeps the model file's encoding and line ends); `text` is taken
    // as it is, line ends included.
    bool create(const QString &untitledName, const QString &text, const TextFormat &format);
    bool save(int number);
    void activate(int number);

    // --- for the host -----------------------------------------------------
    DocumentTable &table() { return m_table; }
    const DocumentTable &table() const { return m_table; }
    // Registers the editor of a new document; it becomes current.
    void adopt(int number, Editor *editor, const QString &path);
    void setPath(int number, const QString &path);
    void setCurrent(int number);
    // A second view of the document (sharing its text); it becomes the active view.
    void addView(int number, Editor *view);
    // The second view is going away (deleted by its owner); the first stays.
    void removeView(int number);
    void setActiveView(int number, Editor *view);
    // The document is gone; its editor is deleted by its owner.
    void remove(int number);
    // Re-reads the kind (after a rename, or when the kinds change).
    void refreshKind(int number);
    // The document's text was just read from or written to `path`.
    void notifyFileSynced(int number, const QString &path) { emit fileSynced(number, path); }
    // The document's text was just written to `path` by a save.
    void notifySaved(int number, const QString &path)
    {
        emit fileSynced(number, path);
        emit saved(number, path);
    }
    // Asked before a save writes over `path`; false stops the save (the
    // guard has asked the user). Without a guard every save goes ahead.
    using SaveGuard = std::function<bool(int number, const QString &path)>;
    void setSaveGuard(SaveGuard guard) { m_saveGuard = std::move(guard); }
    bool mayOverwrite(int number, const QString &path) const { return !m_saveGuard || m_saveGuard(number, path); }

signals:
    void documentAdded(int number);
    // A second view shows the document: per-view settings and hooks go on it.
    void viewAdded(int number, Editor *view);
    // The view commands act on changed (the focus moved to the other half).
    void activeViewChanged(int number);
    void currentChanged(int number);
    void pathChanged(int number, const QString &path);
    void kindChanged(int number, const QString &kind);
    void modifiedChanged(int number, bool modified);
    // Still in the table: the last moment to take what hangs on its tabs.
    void documentClosing(int number);
    void documentClosed(int number);
    // The text now matches the file at `path` (opened, reloaded or saved).
    void fileSynced(int number, const QString &path);
    // A save wrote the document to `path` (after fileSynced).
    void saved(int number, const QString &path);

private:
    bool openBare(const QString &path);
    bool createBare(const QString &untitledName, const QString &text);
    bool saveBare(int number);

    DocumentTable m_table;
    int m_current = 0;
    DocumentHost *m_host = nullptr;
    QHash<int, QPointer<Editor>> m_secondViews;
    QHash<int, QPointer<Editor>> m_activeViews;
    QObject *m_focusWatch = nullptr;
    SaveGuard m_saveGuard;
};

} // namespace tavrel
