#pragma once
// The "Problèmes" list: a summary line, one row per problem (line with the
// type's icon, column, message, type, file, source: what matters first, the
// side panel being narrow) and a button that empties the list.
// Activating a row (double-click, Return) asks to go to the problem.

#include "problems/problemlist.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tavrel {

class ProblemsPanel : public QWidget
{
    Q_OBJECT
public:
    enum Column { LineColumn, ColumnColumn, MessageColumn, TypeColumn, FileColumn, SourceColumn };

    explicit ProblemsPanel(ProblemList *list, QWidget *parent = nullptr);

    QTreeWidget *view() const { return m_view; }
    // "Aucun problème.", "1 erreur, 2 avertissements"…
    static QString summary(const ProblemList &list);
    // For the status bar: "2 erreurs, 1 avertissement", empty when there are none.
    static QString counts(const ProblemList &list);

signals:
    // `index` is the problem's place among its document's problems (ProblemList::problemsOf).
    void problemActivated(const tavrel::Problem &problem, int index);

private:
    void refill();

    QPointer<ProblemList> m_list;
    QLabel *m_summary = nullptr;
    QTreeWidget *m_view = nullptr;
    QPushButton *m_clear = nullptr;
    QList<Problem> m_shown;
    QList<int> m_indexInDocument;
};

} // namespace tavrel
