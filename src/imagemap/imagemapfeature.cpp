#include "imagemap/imagemapfeature.h"
#include "imagemap/imagemapwindow.h"

#include "core/commandtable.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "editing/insertion.h"

#include <QAction>
#include <QMenu>

namespace tavrel {

void ImageMapFeature::install(FeatureContext &context)
{
    DocumentManager *documents = context.documents;
    m_window = new imagemap::ImageMapWindow(
        context.prompter,
        [documents](const QString &text) {
            Editor *editor = documents ? documents->currentEditor() : nullptr;
            if (!editor)
                return false;
            InsererTexte(editor, text);
            return true;
        },
        context.window);
    QAction *open = context.commands->add({"ImageMap1", "Image Map..."});
    if (QMenu *tools = context.commands->menu(QStringLiteral("Outils")))
        tools->addAction(open);
    imagemap::ImageMapWindow *window = m_window;
    connect(open, &QAction::triggered, window, [window] {
        window->show();
        window->raise();
        window->activateWindow();
    });
    context.services->provide(this);
}

} // namespace tavrel
