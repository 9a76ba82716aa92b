#pragma once
// Code folding of tags, blocks and comments in a margin of every editor, with
// "Tout replier" / "Tout déplier" in "&Affichage"; the setting `pliage`
// switches the margin off.

#include "core/feature.h"

namespace tavrel {

class DocumentManager;

class FoldingFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;

    // The margin that holds the fold marks (0 line numbers, 1 bookmarks).
    static constexpr int kMargin = 2;

private:
    void applyToAll();
    DocumentManager *m_documents = nullptr;
};

} // namespace tavrel
