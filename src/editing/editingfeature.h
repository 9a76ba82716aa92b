#pragma once
// The editing tools as one feature: the edit commands of "&Edition" and their
// buttons, the editor's context menu `PopupMenu1`, and the tag toolbar `pc`
// in the tag band. Each new editor is prepared as it joins the documents.
//
// Published in the services: EditingActions, EditorContextMenu, TagToolbar
// (other features add menu entries, buttons and the palette through them).

#include "core/feature.h"

namespace tavrel {

class EditingActions;
class EditorContextMenu;
class TagToolbar;

class EditingFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;

    EditingActions *actions() const { return m_actions; }
    EditorContextMenu *contextMenu() const { return m_contextMenu; }
    TagToolbar *tagToolbar() const { return m_tags; }

private:
    EditingActions *m_actions = nullptr;
    EditorContextMenu *m_contextMenu = nullptr;
    TagToolbar *m_tags = nullptr;
};

} // namespace tavrel
