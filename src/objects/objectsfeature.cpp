/*
 * Installs the object lists in the side panel and builds their panel only when needed. install
 * finds or creates the page titled "Objets", gives it an object name and a zero-margin vertical
 * layout, and watches the tab widget so that panel() runs once that page becomes current. On its
 * first call panel() builds the ObjectsPanel and hands it two callbacks: one inserts text into the
 * current editor, the other opens the PHP manual in the preview's browser window. Later calls
 * return the same panel.
 */
#include "objects/objectsfeature.h"

#include "objects/objectlists.h"
#include "objects/objectspanel.h"

#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "editing/insertion.h"
#include "workspace/browserwindow.h"
#include "workspace/previewcontroller.h"

#include <QLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrel::objects {

namespace {

// An existing tab titled "Objets" is reused, so a second install adds no second page. The object
// name and layout are set only where they are missing.
QWidget *objectsPage(QTabWidget *sidePanel)
{
    QWidget *page = nullptr;
    for (int i = 0; i < sidePanel->count() && !page; ++i)
        if (sidePanel->tabText(i) == QLatin1String("Objets"))
            page = sidePanel->widget(i);
    if (!page) {
        page = new QWidget(sidePanel);
        sidePanel->addTab(page, QStringLiteral("Objets"));
    }
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("exp_objet"));
    if (!page->layout()) {
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    return page;
}

} // namespace

void ObjectsFeature::install(FeatureContext &context)
{
    // The context is copied so that the panel's callbacks can still reach the document manager and
    // the services after install returns.
    m_context = context;
    m_page = objectsPage(context.sidePanel);
    // The lists hold thousands of words: the panel is made when its page is
    // first shown, not at start.
    QTabWidget *sidePanel = context.sidePanel;
    // The page is checked on every tab change. panel() returns early once the panel is built, so
    // later visits build nothing new.
    connect(sidePanel, &QTabWidget::currentChanged, this, [this, sidePanel] {
        if (sidePanel->currentWidget() == m_page)
            panel();
    });
    // The page may already be current at install time, and then no currentChanged signal will
    // come.
    if (sidePanel->currentWidget() == m_page)
        panel();
}

ObjectsPanel *ObjectsFeature::panel()
{
    // m_page is a QPointer, so a destroyed page reads as null, no panel is built and m_panel stays
    // null.
    if (m_panel || !m_page)
        return m_panel;
    DocumentManager *documents = m_context.documents;
    // The lambda captures the manager rather than an editor, so the text goes to whichever editor
    // is current at insertion time. With no editor open, the text is dropped.
    const auto insert = [documents](const QString &text) {
        QsciScintilla *editor = documents->currentEditor();
        if (!editor)
            return;
        insertText(editor, text);
        editor->setFocus();
    };
    Services *services = m_context.services;
    // With no services, or no preview controller registered, the lookup does nothing.
    const auto lookup = [services](const QString &function) {
        PreviewController *preview = services ? services->get<PreviewController>() : nullptr;
        if (!preview)
            return;
        preview->browserWindow()->showAddress(phpLookupUrl(Settings::text(setting::phpManualAddress), function),
                                              QSize(640, 480), QStringLiteral("PHP : ") + function);
    };
    m_panel = new ObjectsPanel(m_context.prompter, insert, lookup, m_context.window, m_page);
    m_page->layout()->addWidget(m_panel);
    // Added to a page already on screen: a new child stays hidden until told.
    m_panel->show();
    return m_panel;
}

} // namespace tavrel::objects
