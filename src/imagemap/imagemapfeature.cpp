/*
 * Adds the "Image Map..." command to the Outils menu. On first trigger it creates the image map
 * window, then brings it to the front. The insert callback given to the window writes into the
 * current editor and returns false when no document is open.
 */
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
    // The context is copied because window() needs it later, on the first trigger.
    m_context = context;
    QAction *open = context.commands->add({"ImageMap1", "Image Map..."});
    if (QMenu *tools = context.commands->menu(QStringLiteral("Outils")))
        tools->addAction(open);
    connect(open, &QAction::triggered, this, [this] {
        imagemap::ImageMapWindow *form = window();
        form->show();
        form->raise();
        form->activateWindow();
    });
    context.services->provide(this);
}

imagemap::ImageMapWindow *ImageMapFeature::window()
{
    if (m_window)
        return m_window;
    // The manager pointer is copied into the insert callback, so the callback does not reach back
    // into this feature.
    DocumentManager *documents = m_context.documents;
    m_window = new imagemap::ImageMapWindow(
        m_context.prompter,
        [documents](const QString &text) {
            // Returns false when there is no manager or no current editor; the window then says
            // that no document is open.
            Editor *editor = documents ? documents->currentEditor() : nullptr;
            if (!editor)
                return false;
            insertText(editor, text);
            return true;
        },
        m_context.window);
    return m_window;
}

} // namespace tavrel
