#pragma once
// The generator dialogs of the "For&mulaire", "&Html" and "&Edition" menus,
// the colour palette and the image open dialog (both published in the
// services for other features).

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
