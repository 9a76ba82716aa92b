/*
 * Holds the rows of a table model of places and messages from language servers. Each row is a
 * Problem with source, path, line, column, severity and message. Rows are replaced per pair of
 * document and source: setProblems drops the pair's old rows, adds the new ones and re-sorts
 * everything inside one model reset, then emits countsChanged. Rows with an empty uri are notices:
 * they sort first, show no line or column, and are left out of the severity counts.
 */
#include "language/problemsmodel.h"

#include <QFileInfo>

#include <algorithm>

namespace tavrel::language {

void ProblemsModel::setProblems(const QString &uri, const QString &source, const QList<Problem> &problems)
{
    beginResetModel();
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [&](const Problem &p) {
        return p.uri == uri && p.source == source; }), m_rows.end());
    m_rows.append(problems);
    // Notices first, then by document, line and column.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Problem &a, const Problem &b) {
        if (a.uri.isEmpty() != b.uri.isEmpty())
            return a.uri.isEmpty();
        if (a.uri != b.uri)
            return a.uri < b.uri;
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    endResetModel();
    emit countsChanged();
}

void ProblemsModel::clearDocument(const QString &uri)
{
    // Drops this uri's rows that have an empty source, then every remaining row of the uri, so
    // rows from all sources go. countsChanged is emitted twice.
    setProblems(uri, QString(), {});
    beginResetModel();
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [&](const Problem &p) { return p.uri == uri; }), m_rows.end());
    endResetModel();
    emit countsChanged();
}

QList<Problem> ProblemsModel::problemsOf(const QString &uri) const
{
    QList<Problem> out;
    for (const Problem &p : m_rows)
        if (p.uri == uri)
            out.append(p);
    return out;
}

int ProblemsModel::count(int severity) const
{
    return int(std::count_if(m_rows.begin(), m_rows.end(), [severity](const Problem &p) {
        // Notices are not counted, whatever their severity.
        return !p.uri.isEmpty() && p.severity == severity; }));
}

QVariant ProblemsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Problem &p = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case SourceColumn: return p.source;
        // The tooltip shows the full path; the cell shows only the file name.
        case FileColumn: return role == Qt::ToolTipRole ? p.path : QFileInfo(p.path).fileName();
        // Notices leave the line and column cells empty.
        case LineColumn: return p.uri.isEmpty() ? QVariant() : QVariant(p.line);
        case ColumnColumn: return p.uri.isEmpty() ? QVariant() : QVariant(p.column);
        case MessageColumn: return p.message;
        default: return {};
        }
    }
    if (role == Qt::AccessibleTextRole && index.column() == MessageColumn) {
        static const char *names[] = {"", "Erreur", "Avertissement", "Information", "Indication"};
        // Severities outside 1 to 4 are clamped, so 0 reads "Erreur" and 7 reads "Indication".
        return QStringLiteral("%1 : %2").arg(QString::fromUtf8(names[std::clamp(p.severity, 1, 4)]), p.message);
    }
    return {};
}

QVariant ProblemsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case SourceColumn: return QStringLiteral("Source");
    case FileColumn: return QStringLiteral("Fichier");
    case LineColumn: return QStringLiteral("Ligne");
    case ColumnColumn: return QStringLiteral("Colonne");
    case MessageColumn: return QStringLiteral("Message");
    default: return {};
    }
}

} // namespace tavrel::language
