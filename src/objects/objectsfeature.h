#pragma once
// The object lists as a feature: the panel in the side panel's "Objets" page,
// inserting into the current document, and the PHP manual lookup in the
// browser window Form35. The panel is made when its page is first shown.

#include "core/feature.h"

#include <QPointer>

namespace tavrel::objects {

class ObjectsPanel;

class ObjectsFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;
    // Made when first asked for.
    ObjectsPanel *panel();

private:
    FeatureContext m_context;
    QPointer<QWidget> m_page;
    ObjectsPanel *m_panel = nullptr;
};

} // namespace tavrel::objects
