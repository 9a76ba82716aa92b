/*
 * Plugs the preview into the document workspace. install creates the PreviewController, publishes
 * it in the services, puts its help action at the head of menu N6, and hands it lambdas that build
 * the current document's PreviewDocument and find its inner tab control. Inner tab switches and
 * changes of current document both go through onInnerTabShown. On index 1 it moves the single
 * shared panel into that document's preview tab and shows the preview; on any other index it ends
 * the preview. When the document whose tab holds the panel closes, the panel is hidden and
 * reparented to the main window.
 */
#include "workspace/previewfeature.h"

#include "core/commandtable.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "workspace/previewcontroller.h"
#include "workspace/previewpanel.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrel {

// Encodes the editor's UTF-8 text in the document's own encoding. If that fails, the whole text is
// encoded again as UTF-8 and the charset follows. Example: a windows-1252 document holding a
// character outside that code page gets UTF-8 bytes labelled "UTF-8". A number with no editor
// yields nothing.
std::optional<PreviewDocument> PreviewFeature::previewDocument(DocumentManager *documents, int number)
{
    Editor *editor = documents->editor(number);
    if (!editor)
        return std::nullopt;
    const QByteArray text = editor->textBytes();
    const TextFormat &format = editor->format();
    EncodeResult encoded = encodeFromUtf8(text, format);
    // Every encoding other than Utf8 is labelled windows-1252.
    QString charset = format.encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("windows-1252");
    if (!encoded.ok) {
        TextFormat utf8 = format;
        utf8.encoding = TextEncoding::Utf8;
        encoded = encodeFromUtf8(text, utf8);
        charset = QStringLiteral("UTF-8");
    }
    return PreviewDocument{documents->path(number), encoded.bytes, charset, documents->kind(number)};
}

void PreviewFeature::install(FeatureContext &context)
{
    m_documents = context.documents;
    m_preview = new PreviewController(context.window);
    context.services->provide(m_preview);

    // "Aide..." heads the "&?" menu, above a separator.
    if (QMenu *help = context.commands->menu(QStringLiteral("N6"))) {
        // On an empty menu `first` is null, and Qt then appends the action and separator at the
        // end.
        QAction *first = help->actions().value(0);
        QAction *helpMenu = m_preview->createHelpAction(context.window);
        help->insertAction(first, helpMenu);
        help->insertSeparator(first);
    }

    DocumentManager *documents = m_documents;
    // The lambdas capture the manager rather than this and are evaluated on each command, so they
    // always follow the document that is current at that moment.
    m_preview->setDocumentProvider([documents] { return previewDocument(documents, documents->current()); });
    m_preview->setInnerTabsProvider([documents]() -> QTabWidget * {
        DocumentSlot *slot = documents->table().find(documents->current());
        return slot ? slot->inner : nullptr;
    });
    m_preview->createShortcutActions(context.window);
    connect(m_preview, &PreviewController::editorFocusRequested, this, [documents] {
        if (Editor *e = documents->currentEditor())
            e->setFocus();
    });

    // Each new document's inner tabs are connected once, with the document number captured, so a
    // tab switch reports which document it came from.
    connect(documents, &DocumentManager::documentAdded, this, [this, documents](int number) {
        if (DocumentSlot *slot = documents->table().find(number); slot && slot->inner)
            connect(slot->inner, &QTabWidget::currentChanged, this,
                    [this, number](int index) { onInnerTabShown(number, index); });
    });
    // Replays the newly current document's tab state, so a document left on "Aperçu" takes the
    // panel and shows its preview again.
    connect(documents, &DocumentManager::currentChanged, this, [this, documents](int number) {
        if (DocumentSlot *slot = documents->table().find(number); slot && slot->inner)
            onInnerTabShown(number, slot->inner->currentIndex());
    });
    // The panel and the web view outlive the document that showed them.
    QWidget *window = context.window;
    connect(documents, &DocumentManager::documentClosing, this, [this, documents, window](int number) {
        DocumentSlot *slot = documents->table().find(number);
        // Only the document whose preview tab parents the panel matters; other closing documents
        // are ignored.
        if (!slot || m_preview->panel()->parentWidget() != slot->previewTab)
            return;
        m_preview->QuitterApercu();
        m_preview->panel()->hide();
        // Qt deletes children with their parent, so the panel must leave the tab before the tab is
        // destroyed.
        m_preview->panel()->setParent(window);
    });
}

void PreviewFeature::onInnerTabShown(int number, int index)
{
    DocumentSlot *slot = m_documents->table().find(number);
    // Signals from a document that is not current are ignored, because only the current document
    // may hold the panel.
    if (!slot || number != m_documents->current())
        return;
    // Index 1 is "Aperçu"; every other index counts as "Edition".
    if (index == 1) {
        PreviewPanel *panel = m_preview->panel();
        if (panel->parentWidget() != slot->previewTab) {
            // The preview tab gets its margin-free layout lazily, the first time the panel comes
            // to it.
            if (!slot->previewTab->layout()) {
                auto *layout = new QVBoxLayout(slot->previewTab);
                layout->setContentsMargins(0, 0, 0, 0);
            }
            panel->setParent(slot->previewTab);
            slot->previewTab->layout()->addWidget(panel);
        }
        panel->show();
        // The document is read anew on each showing, so the preview reflects the editor's text as
        // it is now.
        if (const auto doc = previewDocument(m_documents, number))
            m_preview->showPreview(*doc);
    } else if (!m_preview->panel()->isHidden()) {
        m_preview->QuitterApercu();
        emit previewLeft();
    }
}

} // namespace tavrel
