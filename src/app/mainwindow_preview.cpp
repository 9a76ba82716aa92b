// The preview of the current document and the browsers.

#include "app/mainwindow.h"

#include "documents/editor.h"
#include "workspace/previewcontroller.h"
#include "workspace/previewpanel.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrel {

std::optional<PreviewDocument> MainWindow::previewDocument()
{
    DocumentSlot *slot = m_documents->table().find(m_documents->current());
    if (!slot)
        return std::nullopt;
    // The preview file holds the document as it would be saved; a character
    // the file's encoding cannot hold makes that one preview UTF-8.
    const QByteArray text = slot->editor->textBytes();
    const TextFormat &format = slot->editor->format();
    EncodeResult encoded = encodeFromUtf8(text, format);
    QString charset = format.encoding == TextEncoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("windows-1252");
    if (!encoded.ok) {
        TextFormat utf8 = format;
        utf8.encoding = TextEncoding::Utf8;
        encoded = encodeFromUtf8(text, utf8);
        charset = QStringLiteral("UTF-8");
    }
    return PreviewDocument{slot->path, encoded.bytes, charset};
}

void MainWindow::wirePreview()
{
    m_preview->setDocumentProvider([this] { return previewDocument(); });
    m_preview->setInnerTabsProvider([this]() -> QTabWidget * {
        DocumentSlot *slot = m_documents->table().find(m_documents->current());
        return slot ? slot->inner : nullptr;
    });
    m_preview->useControlsNamedIn(this);
    m_preview->createShortcutActions(this);
    connect(m_preview, &PreviewController::editorFocusRequested, this, [this] {
        if (Editor *e = editeurCourant())
            e->setFocus();
    });
    connect(this, &MainWindow::innerTabShown, this, &MainWindow::onInnerTabShown);
    connect(this, &MainWindow::currentDocumentChanged, this, [this](int number) {
        if (DocumentSlot *slot = m_documents->table().find(number))
            onInnerTabShown(number, slot->inner->currentIndex());
    });
}

void MainWindow::onInnerTabShown(int number, int index)
{
    DocumentSlot *slot = m_documents->table().find(number);
    if (!slot || number != m_documents->current())
        return;
    if (index == 1) {
        PreviewPanel *panel = m_preview->panel();
        if (panel->parentWidget() != slot->previewTab) {
            if (!slot->previewTab->layout()) {
                auto *layout = new QVBoxLayout(slot->previewTab);
                layout->setContentsMargins(0, 0, 0, 0);
            }
            panel->setParent(slot->previewTab);
            slot->previewTab->layout()->addWidget(panel);
        }
        panel->show();
        if (const auto doc = previewDocument())
            m_preview->MontrerApercu(*doc);
    } else if (!m_preview->panel()->isHidden()) {
        m_preview->QuitterApercu();
        MettreAJourCommandes();
    }
}

} // namespace tavrel
