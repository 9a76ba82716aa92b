#pragma once
// The image map editor, opened from "&Outils" > "Image Map...". Its window is
// made at its first use: it costs start-up time and most sessions never open it.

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
    // The window, made when first asked for.
    imagemap::ImageMapWindow *window();
    bool hasWindow() const { return m_window != nullptr; }

private:
    FeatureContext m_context;
    imagemap::ImageMapWindow *m_window = nullptr;
};

} // namespace tavrel
