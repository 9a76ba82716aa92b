#pragma once
// The image map editor, opened from "&Outils" > "Image Map...".

#include "core/feature.h"

namespace tavrel {

namespace imagemap {
class ImageMapWindow;
}

class ImageMapFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;
    imagemap::ImageMapWindow *window() const { return m_window; }

private:
    imagemap::ImageMapWindow *m_window = nullptr;
};

} // namespace tavrel
