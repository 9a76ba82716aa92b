#pragma once
// The "Problèmes" page of the side panel: the shared problem list (published
// in the services for every producer), the lines marked in the editors'
// margin, and the jump to a problem.

#include "core/feature.h"
#include "problems/problemlist.h"
#include "problems/problemspanel.h"

#include <QHash>
#include <QPointer>

namespace tavrel {

class Editor;


class ProblemsFeature : public Feature
{
    Q_OBJECT
public:
    // Markers of the symbol margin (1, shared with the bookmarks 10 to 19).
    static constexpr int kErrorMarker = 20;
    static constexpr int kWarningMarker = 21;
    static constexpr int kInformationMarker = 22;
    static constexpr int kMargin = 1;

    using Feature::Feature;
    void install(FeatureContext &context) override;

    ProblemList *list() { return &m_list; }
    ProblemsPanel *panel() const { return m_panel; }
    // Shows the side panel on the "Problèmes" page.
    void reveal();
    // Puts the caret on the problem (opening its file when no document holds it).
    void goTo(const Problem &problem, int indexInDocument = -1);

private:
    void markDocument(int number);
    void markAll();

    FeatureContext m_context;
    ProblemList m_list;
    QPointer<ProblemsPanel> m_panel;
    QPointer<QWidget> m_page;
    // Marker handles of each document's problems, in ProblemList::problemsOf order:
    // they follow the lines as the text is edited.
    QHash<int, QList<int>> m_handles;
};

} // namespace tavrel
