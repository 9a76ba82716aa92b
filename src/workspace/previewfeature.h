#pragma once
// The preview as a feature: each document's "Aperçu" tab shows the preview
// panel, F5 and the browser shortcuts, "Aide..." in the "&?" menu, and the
// clean-up of preview files and of the local server when the program quits.
//
// Published in the services: PreviewController (the browser window `Form35`
// for the features that show a page).

#include "core/feature.h"
#include "documents/documentfile.h"

#include <optional>

namespace tavrel {

class DocumentManager;
class PreviewController;
struct PreviewDocument;

class PreviewFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;
    PreviewController *controller() const { return m_preview; }

    // The document as its preview file holds it: as it would be saved; a
    // character the file's encoding cannot hold makes that one preview UTF-8.
    static std::optional<PreviewDocument> previewDocument(DocumentManager *documents, int number);

signals:
    // A preview ended and the window's controls are back.
    void previewLeft();

private:
    void onInnerTabShown(int number, int index);

    DocumentManager *m_documents = nullptr;
    PreviewController *m_preview = nullptr;
};

} // namespace tavrel
