// The document table: creating, opening, activating documents, the window
// title and the status panels.

#include "app/mainwindow.h"

#include "core/dialogparent.h"
#include "core/prompter.h"
#include "core/settings.h"
#include "core/statefile.h"
#include "app/statuspanels.h"
#include "documents/editor.h"
#include "documents/filekinds.h"
#include "documents/highlighters.h"
#include "editing/editingactions.h"
#include "editing/editorcontextmenu.h"
#include "workspace/previewcontroller.h"
#include "workspace/previewpanel.h"
#include "platform/filewrite.h"
#include "platform/recentdocuments.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Every widget of a document carries its number in the "document" property (set in
// makeDocumentTab). A null object yields 0, and the table lookup in the caller decides whether
// that matches anything.
int numberOf(const QObject *o) { return o ? o->property("document").toInt() : 0; }

} // namespace

// Returns null for a number the table no longer holds, such as a closed document; writeDocument
// and saveNumber test for that before going on.
Editor *MainWindow::editorAt(int number)
{
    DocumentSlot *slot = m_documents->table().find(number);
    return slot ? slot->editor : nullptr;
}

// The half of a divided document that last had the focus.
Editor *MainWindow::currentEditor() { return m_documents->currentEditor(); }

QString MainWindow::currentDocumentPath() const { return m_documents->currentPath(); }

// Counts only the slots still in the table, so documents removed by hideDocument drop out even
// though their numbers stay spent.
int MainWindow::visibleDocumentCount() const { return int(m_documents->table().all().size()); }

// Builds one document's widgets: an outer tab in the document bar holding an inner tab widget with
// its tabs at the bottom, an "Edition" page with the editor and an "Aperçu" page. Callers run
// takeDocumentNumber first, then load text and set the modified flag themselves.
void MainWindow::makeDocumentTab(const QString &pathOrName)
{
    // The new slot's key is the table's document count at this moment, and the same number tags
    // every object name and property below.
    const int n = m_documents->table().documentCount();
    DocumentSlot &slot = m_documents->table().add(n);
    slot.path = pathOrName;

    slot.outerTab = new QWidget;
    auto *outerLayout = new QVBoxLayout(slot.outerTab);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    slot.inner = new QTabWidget(slot.outerTab);
    slot.inner->setTabPosition(QTabWidget::South);
    slot.inner->setObjectName(QStringLiteral("pagesDocuments%1").arg(n));
    outerLayout->addWidget(slot.inner);
    slot.editTab = new QWidget;
    slot.editTab->setObjectName(QStringLiteral("ongletsEdition%1").arg(n));
    auto *editLayout = new QVBoxLayout(slot.editTab);
    editLayout->setContentsMargins(0, 0, 0, 0);
    slot.editor = new Editor(slot.editTab);
    slot.editor->setObjectName(QStringLiteral("editeur%1").arg(n));
    editLayout->addWidget(slot.editor);
    slot.previewTab = new QWidget;
    slot.previewTab->setObjectName(QStringLiteral("ongletsApercu%1").arg(n));
    slot.inner->addTab(slot.editTab, QStringLiteral("Edition"));
    slot.inner->addTab(slot.previewTab, QStringLiteral("Aperçu"));
    // These five objects get the number so that numberOf can map any of them, typically the outer
    // tab in activateDocumentTab, back to the slot.
    for (QObject *o : {static_cast<QObject *>(slot.outerTab), static_cast<QObject *>(slot.inner),
                       static_cast<QObject *>(slot.editTab), static_cast<QObject *>(slot.editor),
                       static_cast<QObject *>(slot.previewTab)})
        o->setProperty("document", n);

    // The tab's first showing does the activation work itself (below).
    {
        // While the signals are blocked, the editor is neither connected nor adopted, so
        // activation triggered by the tab bar must not run yet.
        const QSignalBlocker block(m_documentTabs);
        const int index = m_documentTabs->addTab(slot.outerTab, QFileInfo(pathOrName).fileName());
        m_documentTabs->setCurrentIndex(index);
    }
    connectEditor(slot.editor);

    // applySettings and updateCommands run only after adopt, which hands the editor to the
    // document model that currentEditor and views() read.
    m_documents->adopt(n, slot.editor, pathOrName);
    applySettings();
    updateCommands();
    // The tab starts out unmodified whatever the setup above did to the editor.
    slot.editor->setModified(false);
}

void MainWindow::connectEditor(Editor *editor)
{
    // Cursor moves in an editor that is not in front leave the line and column panels alone.
    connect(editor, &QsciScintilla::cursorPositionChanged, this, [this, editor] {
        if (editor == currentEditor())
            refreshCaretPanels();
    });
    // Undo and redo follow each change through the edit actions; the save
    // commands and the mark only change with the modified state.
    connect(editor, &QsciScintilla::modificationChanged, this, [this, editor] {
        if (editor == currentEditor()) {
            refreshCurrentCaption();
            updateCommands();
        }
    });
}

void MainWindow::refreshCaretPanels()
{
    Editor *e = currentEditor();
    if (!e)
        return;
    int line = 0, index = 0;
    e->getCursorPosition(&line, &index);
    m_statusPanels->setText(4, QString::number(line + 1));
    m_statusPanels->setText(5, QString::number(index + 1));
}

// The caption is the file name plus "*" when modified, e.g. "index.html*". An unknown number gives
// an empty caption.
QString MainWindow::captionFor(int number) const
{
    const auto it = m_documents->table().all().find(number);
    if (it == m_documents->table().all().end())
        return QString();
    return QFileInfo(it->second.path).fileName() + (it->second.editor->isModified() ? QStringLiteral("*") : QString());
}

void MainWindow::refreshCurrentCaption()
{
    DocumentSlot *slot = m_documents->table().find(m_documents->current());
    // With no current document, no tab text is touched.
    if (!slot)
        return;
    m_documentTabs->setTabText(m_documentTabs->indexOf(slot->outerTab), captionFor(m_documents->current()));
}

// Numbers end at the table's limit; each refused attempt says so.
bool MainWindow::takeDocumentNumber()
{
    // The message box is modal and is shown on each refusal. Returning false lets callers stop
    // before any tab is made.
    if (m_documents->table().takeNumber())
        return true;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Mémoire insuffisante"),
                    QStringLiteral("Memoire insuffisante, pour ouvrir un nouveau fichier\n"
                                   "Conseil : Enregistrez votre travail et redemarrer Tavrel"),
                    QMessageBox::Ok, dialogParent(this));
    box.setTextFormat(Qt::PlainText);
    box.setObjectName(QStringLiteral("limite"));
    box.exec();
    return false;
}

// Makes an untitled tab, then fills it from the model file named by modelName in lower case with
// ".mtv", under the generic data location's "Tavrel/modele" folder. For example, "HTML" gives
// ".../Tavrel/modele/html.mtv". Any status other than Ok falls back to initialText, and an
// Unreadable model is also reported.
bool MainWindow::newDocumentFromModel(const QString &untitledName, const QString &initialText, const QString &modelName)
{
    if (!takeDocumentNumber())
        return false;
    makeDocumentTab(untitledName);
    Editor *editor = currentEditor();
    bool fromModel = false;
    if (!modelName.isEmpty()) {
        const QString model = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                              + QStringLiteral("/Tavrel/modele/") + modelName.toLower() + QStringLiteral(".mtv");
        const LoadResult r = loadOwnTextFile(model);
        if (r.status == LoadResult::Ok) {
            TextFormat format = r.format;
            // The model's BOM is dropped, so the new document's format carries none.
            format.bom = false;
            editor->loadText(r.utf8, format);
            fromModel = true;
        } else if (r.status == LoadResult::Unreadable) {
            reportStateFileProblem(r.error);
        }
    }
    if (!fromModel)
        editor->loadText(initialText.toUtf8(), TextFormat());
    applySettings();
    updateTitle();
    DeterminerType();
    // Cleared after the text is loaded, so the fresh document counts as unmodified until the user
    // types.
    editor->setModified(false);
    refreshCaretPanels();
    return true;
}

void MainWindow::newHtmlDocument()
{
    // The first entry of newDocumentKinds is taken as the HTML kind, so that list must not be
    // empty.
    const NewDocumentKind &html = newDocumentKinds().front();
    newDocumentFromModel(html.untitledName, html.initialText, html.modelName);
}

// Only Ok loads the text and records the path among recent documents. Unreadable removes the tab
// and returns false, with the reason passed through error when given or shown as a warning
// otherwise. Any other status keeps the tab and returns true.
bool MainWindow::openDocumentFile(const QString &path, QString *error)
{
    if (!takeDocumentNumber())
        return false;
    makeDocumentTab(path);
    Editor *editor = currentEditor();
    const LoadResult r = loadTextFile(path);
    if (r.status == LoadResult::Ok) {
        editor->loadText(r.utf8, r.format);
        addToRecentlyUsed(path);
        // What a killed save left beside it goes.
        removeStaleSaveCopies(QFileInfo(path).absolutePath());
    } else if (r.status == LoadResult::Unreadable) {
        // An unreadable file is never passed off as an empty document: the
        // tab is dropped again and the user told why.
        hideDocument(m_documents->current());
        if (error)
            *error = r.error;
        else
            m_prompter->warning(r.error, QStringLiteral("Tavrel"));
        return false;
    }
    applySettings();
    updateTitle();
    editor->setModified(false);
    m_documents->notifyFileSynced(m_documents->current(), path);
    refreshCaretPanels();
    return true;
}

void MainWindow::activateDocumentTab(QWidget *outerTab)
{
    // A widget that is not a document's, or whose document is gone, fails the lookup, and nothing
    // changes.
    const int n = numberOf(outerTab);
    if (!m_documents->table().find(n))
        return;
    m_documents->setCurrent(n);
    applySettings();
    updateTitle();
    DeterminerType();
    updateCommands();
    // With "Codecouleur1" unchecked, every view of the document drops its lexer and gets the plain
    // editor font.
    if (action(QStringLiteral("Codecouleur1"))->isChecked())
        applyColouring();
    else
        for (Editor *e : m_documents->views(n))
            uncolour(e);
    refreshCaretPanels();
    refreshCurrentCaption();
    // setCurrent has just succeeded for a slot in the table, so a current editor is expected here.
    currentEditor()->setFocus();
}

void MainWindow::applySettings()
{
    // With no current editor, none of the settings are applied.
    if (!currentEditor())
        return;
    // Only the raw value "0" turns colouring off; any other value, including an empty one,
    // colours.
    if (Settings::raw(setting::syntaxColouring) == QLatin1String("0")) {
        for (Editor *e : m_documents->views(m_documents->current()))
            uncolour(e);
    } else {
        applyColouring();
    }
    const int size = Settings::number(setting::fontSize);
    // m_fontSize caches the last size, so the highlighters are resized only when the setting
    // changes. A size of 0 or below becomes 10.
    if (size != m_fontSize) {
        m_fontSize = size;
        m_highlighters->setFontSize(size > 0 ? size : 10);
    }
    const QString lineNumber = Settings::raw(setting::lineNumbers);
    const QString tab = Settings::raw(setting::tabWidth);
    for (Editor *e : m_documents->views(m_documents->current())) {
        e->setMarginsFont(QFont(QStringLiteral("Courier New"), size > 0 ? size : 10));
        // An empty value or "1" shows line numbers and "0" hides them. Any other value leaves each
        // view as it was.
        if (lineNumber.isEmpty() || lineNumber == QLatin1String("1"))
            e->setLineNumbersVisible(true);
        else if (lineNumber == QLatin1String("0"))
            e->setLineNumbersVisible(false);
        // The tab width is set only when the setting is present; a non-numeric value converts to
        // 0.
        if (!tab.isEmpty())
            e->setTabWidth(tab.toInt());
    }
}

void MainWindow::updateTitle()
{
    const QString path = m_documents->currentPath();
    // An empty path or "Sans Titre" counts as untitled and gives just "Tavrel"; otherwise the
    // title is e.g. "Tavrel - index.html".
    if (path.isEmpty() || path == QLatin1String("Sans Titre"))
        setWindowTitle(QStringLiteral("Tavrel"));
    else
        setWindowTitle(QStringLiteral("Tavrel - ") + QFileInfo(path).fileName());
}

void MainWindow::updateCommands()
{
    editingActions()->updateUndoRedo();
    Editor *e = currentEditor();
    // Without a current editor the state counts as unmodified: panel 2 is cleared and
    // "Enregistrer1" disabled.
    const bool modified = e && e->isModified();
    m_statusPanels->setText(2, modified ? QStringLiteral("Modifié") : QString());
    action(QStringLiteral("Enregistrer1"))->setEnabled(modified);
}

void MainWindow::DeterminerType()
{
    // Panel 3 shows the current document's kind, and the colouring is redone to match it.
    m_statusPanels->setText(3, m_documents->currentKind());
    applyColouring();
}

void MainWindow::applyColouring()
{
    // A kind with no highlighter gives a null lexer, which uncolours each view. setLexer is called
    // only when a view holds a different lexer.
    QsciLexer *lexer = m_highlighters->lexer(highlighterForKind(m_documents->currentKind()));
    // Each view of the document shows the highlighter's styles.
    for (Editor *e : m_documents->views(m_documents->current())) {
        if (!lexer)
            uncolour(e);
        else if (e->lexer() != lexer)
            e->setLexer(lexer);
    }
}

// Without a highlighter the editor falls back to its own font, which must
// still be the editor font at the chosen size.
void MainWindow::uncolour(Editor *e)
{
    if (e->lexer())
        e->setLexer(nullptr);
    // A size of 0 or below becomes 10, matching the margin font in applySettings.
    const int size = Settings::number(setting::fontSize);
    e->setFont(QFont(QStringLiteral("Courier New"), size > 0 ? size : 10));
}

void MainWindow::bringToFront(int number)
{
    // Unknown numbers are ignored.
    if (DocumentSlot *slot = m_documents->table().find(number))
        m_documentTabs->setCurrentWidget(slot->outerTab);
}

// Closed documents are freed; their numbers stay spent.
void MainWindow::hideDocument(int number)
{
    DocumentSlot *slot = m_documents->table().find(number);
    if (!slot)
        return;
    QWidget *tab = slot->outerTab;
    // This is taken before remove(), which changes what current() reports.
    const bool wasCurrent = number == m_documents->current();
    // The shared lexer outlives the document.
    for (Editor *view : m_documents->views(number))
        view->setLexer(nullptr);
    m_documents->remove(number);
    m_documentTabs->removeTab(m_documentTabs->indexOf(tab));
    // deleteLater defers destruction to the event loop, so the widget still exists for the rest of
    // this call.
    tab->deleteLater();
    // Removing the front tab normally shows another one, which activates it.
    if (wasCurrent && m_documents->current() == 0 && m_documentTabs->count() > 0)
        activateDocumentTab(m_documentTabs->currentWidget());
}

} // namespace tavrel
