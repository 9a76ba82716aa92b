/*
 * Shows the ProblemList as flat rows, rebuilt whole on every changed signal. m_shown holds the
 * problems in row order, and m_indexInDocument holds each row's place among its document's
 * problems. Activation uses both to emit problemActivated. The Effacer button empties the whole
 * list, every source included. summary and counts build the French counting text for the panel and
 * the status bar.
 */
#include "problems/problemspanel.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// One and zero take the singular form: counted(0, "erreur", "erreurs") gives "0 erreur", and 2
// gives "2 erreurs".
QString counted(int n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n <= 1 ? one : many));
}

// Uses the current style's standard message-box icons; any severity other than Error or Warning
// gets the information icon.
QIcon severityIcon(Severity severity)
{
    const QStyle::StandardPixmap pixmap = severity == Severity::Error     ? QStyle::SP_MessageBoxCritical
                                          : severity == Severity::Warning ? QStyle::SP_MessageBoxWarning
                                                                          : QStyle::SP_MessageBoxInformation;
    return QApplication::style()->standardIcon(pixmap);
}

} // namespace

ProblemsPanel::ProblemsPanel(ProblemList *list, QWidget *parent)
    : QWidget(parent), m_list(list)
{
    setObjectName(QStringLiteral("panneauProblemes"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *top = new QHBoxLayout;
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("resumeProblemes"));
    m_summary->setAccessibleName(QStringLiteral("Résumé des problèmes"));
    m_summary->setWordWrap(true);
    m_clear = new QPushButton(QStringLiteral("Effacer"), this);
    m_clear->setObjectName(QStringLiteral("effacerProblemes"));
    m_clear->setAccessibleName(QStringLiteral("Effacer la liste des problèmes"));
    m_clear->setToolTip(QStringLiteral("Effacer la liste des problèmes"));
    top->addWidget(m_summary, 1);
    top->addWidget(m_clear);
    layout->addLayout(top);

    m_view = new QTreeWidget(this);
    m_view->setObjectName(QStringLiteral("problemes"));
    m_view->setAccessibleName(QStringLiteral("Liste des problèmes"));
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setHeaderLabels({QStringLiteral("Ligne"), QStringLiteral("Colonne"), QStringLiteral("Message"),
                             QStringLiteral("Type"), QStringLiteral("Fichier"), QStringLiteral("Source")});
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(m_view, 1);

    // The tree is flat and its items are added in m_shown order, so the top-level index is also
    // the index into m_shown and m_indexInDocument.
    connect(m_view, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        const int row = m_view->indexOfTopLevelItem(item);
        if (row >= 0 && row < m_shown.size())
            emit problemActivated(m_shown[row], m_indexInDocument[row]);
    });
    // m_list is a QPointer and is null once the list is destroyed; the click then does nothing.
    connect(m_clear, &QPushButton::clicked, this, [this] {
        if (m_list)
            m_list->clearAll();
    });
    if (m_list)
        connect(m_list, &ProblemList::changed, this, &ProblemsPanel::refill);
    // The first fill runs here; later fills come from changed.
    refill();
}

// Once there is any problem, errors and warnings are both listed even at zero, and information
// only when present: one error alone gives "1 erreur, 0 avertissement".
QString ProblemsPanel::summary(const ProblemList &list)
{
    const int errors = list.count(Severity::Error);
    const int warnings = list.count(Severity::Warning);
    const int notes = list.count(Severity::Information);
    if (errors + warnings + notes == 0)
        return QStringLiteral("Aucun problème.");
    QStringList parts;
    parts << counted(errors, "erreur", "erreurs") << counted(warnings, "avertissement", "avertissements");
    if (notes > 0)
        parts << counted(notes, "information", "informations");
    return parts.join(QStringLiteral(", "));
}

// Only non-zero error and warning counts appear, information never does, and the result is empty
// when there are neither.
QString ProblemsPanel::counts(const ProblemList &list)
{
    QStringList parts;
    if (const int errors = list.count(Severity::Error))
        parts << counted(errors, "erreur", "erreurs");
    if (const int warnings = list.count(Severity::Warning))
        parts << counted(warnings, "avertissement", "avertissements");
    return parts.join(QStringLiteral(", "));
}

// Rebuilds everything from the list's current content; without a list, the view and summary are
// emptied.
void ProblemsPanel::refill()
{
    m_view->clear();
    m_shown = m_list ? m_list->problems() : QList<Problem>();
    m_indexInDocument.clear();
    QHash<int, int> seen;
    QList<QTreeWidgetItem *> items;
    for (const Problem &p : std::as_const(m_shown)) {
        // seen counts the rows met so far per document. Rows of documents 3, 5, 3 get indexes 0,
        // 0, 1, and a problem with document 0 gets -1.
        m_indexInDocument << (p.document != 0 ? seen[p.document]++ : -1);
        auto *item = new QTreeWidgetItem;
        item->setIcon(LineColumn, severityIcon(p.severity));
        item->setText(TypeColumn, severityText(p.severity));
        const QString tip = severityText(p.severity) + QStringLiteral(" : ") + p.message;
        // A zero line or column means whole file or unknown, and the cell is left blank.
        item->setText(LineColumn, p.line > 0 ? QString::number(p.line) : QString());
        item->setText(ColumnColumn, p.column > 0 ? QString::number(p.column) : QString());
        item->setText(MessageColumn, p.message);
        for (int c : {LineColumn, ColumnColumn, MessageColumn, TypeColumn})
            item->setToolTip(c, tip);
        // The narrow column shows only the file name; the full path is in the tooltip.
        item->setText(FileColumn, QFileInfo(p.file).fileName());
        item->setToolTip(FileColumn, p.file);
        item->setText(SourceColumn, p.source);
        items << item;
    }
    m_view->addTopLevelItems(items);
    for (int c : {LineColumn, ColumnColumn})
        m_view->resizeColumnToContents(c);
    m_summary->setText(m_list ? summary(*m_list) : QString());
    // The button is enabled only when there is something to clear.
    m_clear->setEnabled(!m_shown.isEmpty());
}

} // namespace tavrel
