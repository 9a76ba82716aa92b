#pragma once
// The generator dialogs of the "For&mulaire", "&Html", "&Outils" and
// "&Edition" menus and the page wizard of the new-file pop-up. The colour
// palette, the image open dialog and the page wizard are published in the
// services for other features.

#include "core/feature.h"

namespace tavrel {

class GeneratorsFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;
};

} // namespace tavrel
