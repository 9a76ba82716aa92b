#pragma once
// The options dialog in the "Outils" menu, and what the window re-reads when
// it closes.

#include "core/feature.h"

#include <QPointer>

namespace tavrel {

namespace options {
class OptionsDialog;
}

class OptionsFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;

    // Created at the first use and kept.
    options::OptionsDialog *dialog();
    // Shows the dialog modally; the window is updated after it closes.
    void showOptions();

private:
    void afterClose();

    FeatureContext m_context;
    QPointer<options::OptionsDialog> m_dialog;
};

} // namespace tavrel
