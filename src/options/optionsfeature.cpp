#include "options/optionsfeature.h"

#include "options/optionsdialog.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "documents/colourschemes.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "documents/highlighters.h"
#include "editing/tagtoolbar.h"
#include "workspace/previewcontroller.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace tavrel {

void OptionsFeature::install(FeatureContext &context)
{
    m_context = context;
    QAction *options = context.commands->add(Command{"Options1", "&Options..."});
    connect(options, &QAction::triggered, this, &OptionsFeature::showOptions);
    if (QMenu *outils = context.commands->menu(QStringLiteral("Outils")))
        outils->addAction(options);
    if (context.services)
        context.services->provide(this);
}

options::OptionsDialog *OptionsFeature::dialog()
{
    if (!m_dialog) {
        m_dialog = new options::OptionsDialog(m_context.prompter, m_context.window);
        Services *services = m_context.services;
        m_dialog->setTabOrderApplier([services] {
            if (TagToolbar *toolbar = services ? services->get<TagToolbar>() : nullptr)
                toolbar->applyTabOrder();
        });
        // Any way of closing (button, close box, Escape) ends here.
        connect(m_dialog, &QDialog::finished, this, &OptionsFeature::afterClose);
    }
    return m_dialog;
}

void OptionsFeature::showOptions()
{
    options::OptionsDialog *shown = dialog();
    // Over the window that asks for it: a window kept on top (the FTP
    // client) would otherwise hide a dialog owned by the main window.
    QWidget *owner = QApplication::activeWindow();
    if (!owner || owner == shown)
        owner = m_context.window;
    if (owner && shown->parentWidget() != owner)
        shown->setParent(owner, shown->windowFlags());
    shown->exec();
}

void OptionsFeature::afterClose()
{
    Services *services = m_context.services;
    if (Highlighters *highlighters = services ? services->get<Highlighters>() : nullptr) {
        const QStringList problems = loadColours(*highlighters);
        if (!problems.isEmpty() && m_context.prompter)
            m_context.prompter->warning(problems.join(QLatin1Char('\n')));
    }
    if (m_context.documents)
        if (Editor *editor = m_context.documents->currentEditor()) {
            editor->recolor();
            editor->update();
        }
    // The window follows the display settings as they are written; the
    // browsers' menu and the preview file are the parts left to redo here.
    if (auto *preview = services ? services->get<PreviewController>() : nullptr) {
        preview->loadBrowsers();
        preview->removeLastPreview();
    }
}

} // namespace tavrel
