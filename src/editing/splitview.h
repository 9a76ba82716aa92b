#pragma once
// One document in two views: "Diviser la vue" in "&Affichage" shows the
// current document a second time, one above the other or side by side, on the
// same text. Both halves edit it; each keeps its own caret, scroll and
// folding; commands act on the half that has the focus. The document itself
// (modified, kind, encoding, bookmarks) stays one entry of DocumentManager,
// whose first editor is never replaced: closing either half keeps it.

#include "core/feature.h"

#include <QList>
#include <Qt>

class QAction;

namespace tavrel {

class DocumentManager;
class Editor;

// Shows document `number` in a second view (or turns the division when there
// is one); returns that view, nullptr when the document has no edit tab.
Editor *splitView(DocumentManager *documents, int number, Qt::Orientation orientation);
// Closes one half of a divided document; the other shows it alone (closing
// the first half leaves the first editor with the second one's place).
bool closeView(DocumentManager *documents, int number, Editor *view);

class SplitViewFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;

private:
    void updateActions();
    DocumentManager *m_documents = nullptr;
    QList<QAction *> m_actions;
};

class MultiCaretFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;
};

} // namespace tavrel
