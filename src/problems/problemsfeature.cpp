/*
 * Publishes the shared ProblemList and this feature in the services, builds the "Problèmes" side
 * page around a ProblemsPanel, and keeps the editors' margin markers in step with the list. Every
 * ProblemList::changed re-marks each open document. Closing a document drops its problems and
 * marker handles, and a path change renames its groups. markDocument records one marker handle per
 * problem, in problemsOf order. goTo uses the index the panel sends to find that handle and so
 * reaches the line the problem has moved to since it was reported.
 */
#include "problems/problemsfeature.h"

#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "problems/problemspanel.h"

#include <QColor>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Information breaks out of the switch to the final return, so any severity other than Error or
// Warning gets the information marker.
int markerFor(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return ProblemsFeature::kErrorMarker;
    case Severity::Warning:
        return ProblemsFeature::kWarningMarker;
    case Severity::Information:
        break;
    }
    return ProblemsFeature::kInformationMarker;
}

// The "tavrelProblemes" dynamic property makes the setup run once per view. markDocument and the
// viewAdded handler also read it to tell whether a document has ever carried problem markers.
void prepareMargin(Editor *editor)
{
    if (editor->property("tavrelProblemes").toBool())
        return;
    editor->setProperty("tavrelProblemes", true);
    editor->markerDefine(QsciScintilla::Circle, ProblemsFeature::kErrorMarker);
    editor->setMarkerBackgroundColor(QColor(0xD0, 0x20, 0x20), ProblemsFeature::kErrorMarker);
    editor->setMarkerForegroundColor(QColor(0x80, 0x00, 0x00), ProblemsFeature::kErrorMarker);
    editor->markerDefine(QsciScintilla::RightTriangle, ProblemsFeature::kWarningMarker);
    editor->setMarkerBackgroundColor(QColor(0xF0, 0xA0, 0x00), ProblemsFeature::kWarningMarker);
    editor->setMarkerForegroundColor(QColor(0x80, 0x50, 0x00), ProblemsFeature::kWarningMarker);
    editor->markerDefine(QsciScintilla::SmallRectangle, ProblemsFeature::kInformationMarker);
    editor->setMarkerBackgroundColor(QColor(0x20, 0x60, 0xD0), ProblemsFeature::kInformationMarker);
    editor->setMarkerForegroundColor(QColor(0x10, 0x30, 0x80), ProblemsFeature::kInformationMarker);
    // Bits 20, 21 and 22 are set. They are OR'ed into the margin's current mask rather than
    // replacing it, so the bookmark markers that share margin 1 stay visible.
    const unsigned mask = (1u << ProblemsFeature::kErrorMarker) | (1u << ProblemsFeature::kWarningMarker)
                          | (1u << ProblemsFeature::kInformationMarker);
    editor->setMarginType(ProblemsFeature::kMargin, QsciScintilla::SymbolMargin);
    editor->setMarginMarkerMask(ProblemsFeature::kMargin,
                                int(unsigned(editor->marginMarkerMask(ProblemsFeature::kMargin)) | mask));
    // A width already given to margin 1 is kept; 16 pixels applies only when the margin is still
    // hidden.
    if (editor->marginWidth(ProblemsFeature::kMargin) == 0)
        editor->setMarginWidth(ProblemsFeature::kMargin, 16);
}

} // namespace

// m_context is kept for reveal, markDocument and goTo, which read its document manager and side
// panel after install returns.
void ProblemsFeature::install(FeatureContext &context)
{
    m_context = context;
    if (context.services) {
        context.services->provide(&m_list);
        context.services->provide(this);
    }
    if (context.sidePanel) {
        m_page = new QWidget(context.sidePanel);
        m_page->setObjectName(QStringLiteral("pageProblemes"));
        auto *layout = new QVBoxLayout(m_page);
        layout->setContentsMargins(0, 0, 0, 0);
        m_panel = new ProblemsPanel(&m_list, m_page);
        layout->addWidget(m_panel);
        context.sidePanel->addTab(m_page, QStringLiteral("Problèmes"));
        connect(m_panel, &ProblemsPanel::problemActivated, this,
                [this](const Problem &problem, int index) { goTo(problem, index); });
    }
    // The handles must go with the problems: a document number reused later must not find stale
    // handles in goTo.
    DocumentManager *documents = context.documents;
    connect(documents, &DocumentManager::documentClosed, this, [this](int number) {
        m_handles.remove(number);
        m_list.clearDocument(number);
    });
    connect(documents, &DocumentManager::pathChanged, this,
            [this](int number, const QString &path) { m_list.renameDocument(number, path); });
    // Any source's update re-marks every document, because the list does not say which document
    // changed.
    connect(&m_list, &ProblemList::changed, this, &ProblemsFeature::markAll);
    // Markers live in the text, but symbols and margins are set per view. A new view gets them
    // only when the document's first editor already has them.
    connect(documents, &DocumentManager::viewAdded, this, [documents](int number, Editor *view) {
        if (Editor *first = documents->editor(number); first && first->property("tavrelProblemes").toBool())
            prepareMargin(view);
    });
    // The status-bar count exists only under a QMainWindow; it shows the errors and warnings text
    // from ProblemsPanel::counts.
    if (auto *window = qobject_cast<QMainWindow *>(context.window)) {
        auto *counts = new QLabel(window);
        counts->setObjectName(QStringLiteral("CompteProblemes"));
        counts->setAccessibleName(QStringLiteral("Nombre de problèmes"));
        window->statusBar()->addPermanentWidget(counts);
        connect(&m_list, &ProblemList::changed, counts, [this, counts] { counts->setText(ProblemsPanel::counts(m_list)); });
    }
}

// Does nothing when the feature was installed without a side panel.
void ProblemsFeature::reveal()
{
    QTabWidget *side = m_context.sidePanel;
    if (!side || !m_page)
        return;
    side->setVisible(true);
    side->setCurrentWidget(m_page);
}

// A document with no problems that never had markers is skipped, so plain editors get no margin.
// Once it is prepared, an empty list still reaches the loop and clears the old markers.
void ProblemsFeature::markDocument(int number)
{
    Editor *editor = m_context.documents->editor(number);
    if (!editor)
        return;
    const QList<Problem> problems = m_list.problemsOf(number);
    if (problems.isEmpty() && !editor->property("tavrelProblemes").toBool())
        return;
    // Markers go with the text; their symbols and the margin are set in each view.
    for (Editor *view : m_context.documents->views(number))
        prepareMargin(view);
    // All markers of the three kinds are removed before the current problems are added, so nothing
    // is left over from a replaced set.
    for (int marker : {kErrorMarker, kWarningMarker, kInformationMarker})
        editor->markerDeleteAll(marker);
    QList<int> handles;
    handles.reserve(problems.size());
    for (const Problem &p : problems)
        handles << (p.line > 0 ? editor->markerAdd(p.line - 1, markerFor(p.severity)) : -1);
    m_handles.insert(number, handles);
}

void ProblemsFeature::markAll()
{
    for (int number : m_context.documents->numbers())
        markDocument(number);
}

void ProblemsFeature::goTo(const Problem &problem, int indexInDocument)
{
    DocumentManager *documents = m_context.documents;
    int number = problem.document;
    int line = qMax(0, problem.line - 1);
    if (number != 0 && documents->contains(number)) {
        documents->activate(number);
        const QList<int> handles = m_handles.value(number);
        if (indexInDocument >= 0 && indexInDocument < handles.size() && handles[indexInDocument] >= 0) {
            const int moved = documents->editor(number)->markerLine(handles[indexInDocument]);
            // markerLine gives a negative value when the handle no longer exists, and the reported
            // line is then kept.
            if (moved >= 0)
                line = moved;
        }
    } else if (!problem.file.isEmpty() && QFileInfo(problem.file).isFile()) {
        if (!documents->open(problem.file))
            return;
        number = documents->current();
    } else {
        return;
    }
    Editor *editor = documents->editor(number);
    if (!editor)
        return;
    line = qMin(line, qMax(0, editor->lines() - 1));
    const long lineStart = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    const long lineEnd = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    // A column past the line's end can give a position outside the line: on a 10-character line,
    // column 40 is clamped to the line end.
    long position = editor->positionFromLineIndex(line, qMax(0, problem.column - 1));
    if (position < lineStart || position > lineEnd) // past the line's end (Tidy may point at it)
        position = lineEnd;
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(position));
    editor->ensureLineVisible(line);
    editor->setFocus();
}

} // namespace tavrel
