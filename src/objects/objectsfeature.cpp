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
    DocumentManager *documents = context.documents;
    const auto insert = [documents](const QString &text) {
        QsciScintilla *editor = documents->currentEditor();
        if (!editor)
            return;
        InsererTexte(editor, text);
        editor->setFocus();
    };
    Services *services = context.services;
    const auto lookup = [services](const QString &function) {
        PreviewController *preview = services ? services->get<PreviewController>() : nullptr;
        if (!preview)
            return;
        preview->browserWindow()->showAddress(phpLookupUrl(Settings::text(setting::adresse_php), function),
                                              QSize(640, 480), QStringLiteral("PHP : ") + function);
    };
    QWidget *page = objectsPage(context.sidePanel);
    m_panel = new ObjectsPanel(context.prompter, insert, lookup, context.window, page);
    page->layout()->addWidget(m_panel);
}

} // namespace tavrel::objects
