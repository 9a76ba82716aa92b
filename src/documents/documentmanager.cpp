/*
 * Keeps the numbered documents and routes open, create, save and activate either to a host or to
 * bare fallbacks that read and write files directly. Each table slot holds the document's first
 * editor; a second view may be added, and a focus filter makes whichever view gains focus the
 * active one. activeView trusts the recorded view only while it is still the second view, and
 * otherwise falls back to the first editor. adopt registers an editor and makes its document
 * current; remove announces the close while the slot still exists, then drops the views and the
 * slot, and deletes editors only when no host owns them.
 */
#include "documents/documentmanager.h"

#include "documents/editor.h"
#include "documents/filekinds.h"
#include "platform/filewrite.h"

#include <QEvent>
#include <QFileInfo>

namespace tavrel {

namespace {
// The view that takes the focus becomes the document's active view.
class FocusWatch : public QObject
{
public:
    explicit FocusWatch(DocumentManager *documents) : QObject(documents), m_documents(documents) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The number is read from the "document" property that addView puts on both views; a
        // document without a second view never changes its active view here.
        if (event->type() == QEvent::FocusIn) {
            const int number = watched->property("document").toInt();
            auto *view = qobject_cast<Editor *>(watched);
            if (view && m_documents->secondView(number))
                m_documents->setActiveView(number, view);
        }
        // Returning false lets the focus event reach the editor as usual.
        return false;
    }

private:
    DocumentManager *m_documents;
};
} // namespace

DocumentManager::DocumentManager(QObject *parent)
    : QObject(parent)
    , m_focusWatch(new FocusWatch(this))
{
}

DocumentManager::~DocumentManager()
{
    // Bare documents belong to the manager; a host's editors to their tabs.
    if (!m_host)
        for (const auto &[number, slot] : m_table.all())
            delete slot.editor;
}

Editor *DocumentManager::editor(int number) const
{
    // DocumentTable::find is not const; it is only used here to look up, so the table is not
    // changed.
    auto &table = const_cast<DocumentTable &>(m_table);
    DocumentSlot *slot = table.find(number);
    return slot ? slot->editor : nullptr;
}

QList<Editor *> DocumentManager::views(int number) const
{
    QList<Editor *> out;
    if (Editor *first = editor(number))
        out.append(first);
    if (Editor *second = secondView(number))
        out.append(second);
    return out;
}

Editor *DocumentManager::secondView(int number) const
{
    // The QPointer turns to null once its owner deletes the second view, so a deleted view reads
    // as absent.
    return m_secondViews.value(number).data();
}

Editor *DocumentManager::activeView(int number) const
{
    Editor *active = m_activeViews.value(number);
    // After removeView, or once the second view is deleted, the recorded entry no longer matches
    // and the first editor is returned.
    return active && active == secondView(number) ? active : editor(number);
}

void DocumentManager::addView(int number, Editor *view)
{
    Editor *first = editor(number);
    // At most two views per document: a second call while one exists does nothing.
    if (!first || !view || secondView(number))
        return;
    view->setProperty("document", number);
    first->setProperty("document", number);
    first->installEventFilter(m_focusWatch);
    view->installEventFilter(m_focusWatch);
    m_secondViews.insert(number, view);
    emit viewAdded(number, view);
    // Called after viewAdded so that listeners have set up the new view before it becomes the one
    // commands act on.
    setActiveView(number, view);
}

void DocumentManager::removeView(int number)
{
    Editor *view = secondView(number);
    if (!view)
        return;
    // Read before the hashes are emptied, since activeView consults them.
    const bool wasActive = activeView(number) == view;
    view->removeEventFilter(m_focusWatch);
    m_secondViews.remove(number);
    m_activeViews.remove(number);
    if (wasActive)
        emit activeViewChanged(number);
}

void DocumentManager::setActiveView(int number, Editor *view)
{
    // A view that shows neither half of this document is ignored; an unchanged choice emits
    // nothing.
    if (activeView(number) == view || (view != editor(number) && view != secondView(number)))
        return;
    m_activeViews.insert(number, view);
    emit activeViewChanged(number);
}

QString DocumentManager::path(int number) const
{
    auto &table = const_cast<DocumentTable &>(m_table);
    DocumentSlot *slot = table.find(number);
    return slot ? slot->path : QString();
}

QString DocumentManager::kind(int number) const
{
    auto &table = const_cast<DocumentTable &>(m_table);
    DocumentSlot *slot = table.find(number);
    return slot ? slot->kind : QString();
}

bool DocumentManager::isUntitled(int number) const
{
    // A page fetched from the web bears its address: it has no file yet either.
    const QString p = path(number);
    // An unknown number is never untitled, even though path() then returns an empty string.
    return contains(number) && (isUntitledName(p) || p.contains(QLatin1String("://")));
}

bool DocumentManager::isModified(int number) const
{
    Editor *e = editor(number);
    return e && e->isModified();
}

TextFormat DocumentManager::format(int number) const
{
    Editor *e = editor(number);
    return e ? e->format() : TextFormat{};
}

bool DocumentManager::contains(int number) const
{
    return m_table.all().count(number) > 0;
}

QList<int> DocumentManager::numbers() const
{
    QList<int> out;
    for (const auto &[number, slot] : m_table.all())
        out.append(number);
    return out;
}

bool DocumentManager::open(const QString &path)
{
    return m_host ? m_host->openDocument(path) : openBare(path);
}

bool DocumentManager::create(const QString &untitledName, const QString &text)
{
    return m_host ? m_host->newDocument(untitledName, text) : createBare(untitledName, text);
}

bool DocumentManager::create(const QString &untitledName, const QString &text, const TextFormat &format)
{
    // The new document is filled through currentEditor(), so this relies on create making it
    // current, as adopt does.
    if (!create(untitledName, QString()))
        return false;
    Editor *e = currentEditor();
    if (!e)
        return false;
    e->loadText(text.toUtf8(), format);
    // Loading the text would otherwise leave a freshly made document marked as changed.
    e->setModified(false);
    return true;
}

bool DocumentManager::save(int number)
{
    if (!contains(number))
        return false;
    return m_host ? m_host->saveDocument(number) : saveBare(number);
}

void DocumentManager::activate(int number)
{
    if (!contains(number))
        return;
    if (m_host)
        m_host->activateDocument(number);
    else
        setCurrent(number);
}

void DocumentManager::adopt(int number, Editor *editor, const QString &path)
{
    // A host may already have added the slot with its tabs; it is reused rather than replaced.
    DocumentSlot *slot = m_table.find(number);
    if (!slot)
        slot = &m_table.add(number);
    slot->editor = editor;
    slot->path = path;
    slot->kind = kindForPath(path);
    // The number is captured so the signal names the document; remove disconnects this before the
    // slot goes.
    connect(editor, &QsciScintilla::modificationChanged, this,
            [this, number](bool modified) { emit modifiedChanged(number, modified); });
    emit documentAdded(number);
    setCurrent(number);
}

void DocumentManager::setPath(int number, const QString &path)
{
    DocumentSlot *slot = m_table.find(number);
    if (!slot || slot->path == path)
        return;
    slot->path = path;
    emit pathChanged(number, path);
    refreshKind(number);
}

void DocumentManager::refreshKind(int number)
{
    DocumentSlot *slot = m_table.find(number);
    if (!slot)
        return;
    const QString k = kindForPath(slot->path);
    if (k == slot->kind)
        return;
    slot->kind = k;
    emit kindChanged(number, k);
}

void DocumentManager::setCurrent(int number)
{
    // Zero means no current document and is always accepted; any other number must be in the
    // table.
    if (number == m_current || (number != 0 && !contains(number)))
        return;
    m_current = number;
    emit currentChanged(number);
}

void DocumentManager::remove(int number)
{
    if (!contains(number))
        return;
    // Emitted first, so listeners can still read the path and the editor.
    emit documentClosing(number);
    if (Editor *e = editor(number))
        disconnect(e, nullptr, this, nullptr);
    if (!m_host) {
        // Without a host both views belong to the manager.
        delete m_secondViews.value(number).data();
        delete editor(number);
    }
    m_secondViews.remove(number);
    m_activeViews.remove(number);
    m_table.remove(number);
    if (m_current == number)
        m_current = 0;
    emit documentClosed(number);
}

bool DocumentManager::openBare(const QString &path)
{
    if (const int open = findOpen(path)) {
        setCurrent(open);
        return true;
    }
    const LoadResult r = loadTextFile(path);
    // Only Unreadable refuses: a Missing path still opens an empty document bearing that path, to
    // be created by its first save.
    if (r.status == LoadResult::Unreadable)
        return false;
    // The new number is the counter's value once taken; at the limit nothing is opened and no
    // editor is made.
    if (!m_table.takeNumber())
        return false;
    auto *e = new Editor;
    if (r.status == LoadResult::Ok) {
        e->loadText(r.utf8, r.format);
        // What a killed save left beside it goes.
        removeStaleSaveCopies(QFileInfo(path).absolutePath());
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    adopt(m_table.documentCount(), e, absolute);
    // Announced for a Missing file too, as the empty text matches what is on disk.
    notifyFileSynced(m_table.documentCount(), absolute);
    return true;
}

bool DocumentManager::createBare(const QString &untitledName, const QString &text)
{
    if (!m_table.takeNumber())
        return false;
    auto *e = new Editor;
    e->setText(text);
    e->setModified(false);
    adopt(m_table.documentCount(), e, untitledName);
    return true;
}

bool DocumentManager::saveBare(int number)
{
    // An untitled document has no file to write, and without a host no name can be asked for.
    if (isUntitled(number))
        return false;
    if (!mayOverwrite(number, path(number)))
        return false;
    Editor *e = editor(number);
    const SaveResult r = saveTextFile(path(number), e->textBytes(), e->format());
    // On Unencodable or a write error the document stays modified and nothing is announced.
    if (r.status != SaveResult::Ok)
        return false;
    e->setModified(false);
    notifySaved(number, path(number));
    return true;
}

} // namespace tavrel
