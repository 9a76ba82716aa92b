/*
 * Keeps problems in groups keyed by source and document number, plus the file name when the
 * document number is 0. setProblems replaces a group whole and removes it when given none. Each
 * call that adds, replaces or removes groups emits changed; a call that finds nothing to do emits
 * nothing. The queries concatenate groups in the order they were added.
 */
#include "problems/problemlist.h"

#include <algorithm>

namespace tavrel {

// Information, and any value outside the listed cases, reads "Information".
QString severityText(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("Erreur");
    case Severity::Warning:
        return QStringLiteral("Avertissement");
    case Severity::Information:
        break;
    }
    return QStringLiteral("Information");
}

// For number 0 the file tells groups apart; for any other number the file is ignored, so ("x", 3,
// "a") finds the group ("x", 3, "b").
qsizetype ProblemList::find(const QString &source, int document, const QString &file) const
{
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        const Group &g = m_groups[i];
        if (g.source == source && g.document == document && (document != 0 || g.file == file))
            return i;
    }
    return -1;
}

// Each problem is stamped with its key so merged lists still show its origin. A stable sort by
// line and then column keeps equal positions in the order given. An empty list with no existing
// group returns without signalling.
void ProblemList::setProblems(const QString &source, int document, const QString &file, QList<Problem> problems)
{
    for (Problem &p : problems) {
        p.source = source;
        p.document = document;
        p.file = file;
    }
    std::stable_sort(problems.begin(), problems.end(), [](const Problem &a, const Problem &b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    const qsizetype at = find(source, document, file);
    if (at < 0 && problems.isEmpty())
        return;
    if (at < 0)
        m_groups.append(Group{source, document, file, std::move(problems)});
    else if (problems.isEmpty())
        m_groups.removeAt(at);
    else
        m_groups[at] = Group{source, document, file, std::move(problems)};
    emit changed();
}

void ProblemList::clear(const QString &source, int document, const QString &file)
{
    const qsizetype at = find(source, document, file);
    if (at < 0)
        return;
    m_groups.removeAt(at);
    emit changed();
}

// Document 0 is skipped because its groups are told apart by file, not by number.
void ProblemList::clearDocument(int document)
{
    if (document == 0)
        return;
    const qsizetype removed = m_groups.removeIf([document](const Group &g) { return g.document == document; });
    if (removed > 0)
        emit changed();
}

void ProblemList::clearAll()
{
    if (m_groups.isEmpty())
        return;
    m_groups.clear();
    emit changed();
}

// Both the group and its problems take the new file name; document 0 is never renamed here.
void ProblemList::renameDocument(int document, const QString &file)
{
    bool any = false;
    for (Group &g : m_groups) {
        if (g.document != document || document == 0)
            continue;
        g.file = file;
        for (Problem &p : g.problems)
            p.file = file;
        any = true;
    }
    if (any)
        emit changed();
}

QList<Problem> ProblemList::problems() const
{
    QList<Problem> all;
    for (const Group &g : m_groups)
        all += g.problems;
    return all;
}

// Always empty for document 0.
QList<Problem> ProblemList::problemsOf(int document) const
{
    QList<Problem> out;
    for (const Group &g : m_groups)
        if (g.document == document && document != 0)
            out += g.problems;
    return out;
}

int ProblemList::count(Severity severity) const
{
    int n = 0;
    for (const Group &g : m_groups)
        n += int(std::count_if(g.problems.cbegin(), g.problems.cend(),
                               [severity](const Problem &p) { return p.severity == severity; }));
    return n;
}

} // namespace tavrel
