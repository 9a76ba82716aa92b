#pragma once
// The object lists as a feature: the panel in the side panel's "Objets" page,
// inserting into the current document, and the PHP manual lookup in the
// browser window Form35.

#include "core/feature.h"

namespace tavrel::objects {

class ObjectsPanel;

class ObjectsFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;
    ObjectsPanel *panel() const { return m_panel; }

private:
    ObjectsPanel *m_panel = nullptr;
};

} // namespace tavrel::objects
