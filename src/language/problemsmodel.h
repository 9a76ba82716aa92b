#pragma once
// The problems the language servers report, one row each: source, file,
// line, column, message; plus notices (a missing server, a crash) as rows
// without a file. Kept per (document, source) so that each server replaces
// only its own.

#include <QAbstractTableModel>
#include <QList>
#include <QString>

namespace tavrel::language {

struct Problem
{
    QString source;   // server name ("css"...), "" for notices
    QString path;     // file path, or the document's name when untitled
    int line = 0;     // 1-based
    int column = 0;   // 1-based, in characters
    int severity = 1; // 1 error, 2 warning, 3 information, 4 hint
    QString message;
    QString uri;
};

class ProblemsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { SourceColumn, FileColumn, LineColumn, ColumnColumn, MessageColumn, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void setProblems(const QString &uri, const QString &source, const QList<Problem> &problems);
    void clearDocument(const QString &uri);
    // A notice shown once (the same text twice is kept once).
    void addNotice(const QString &text);

    const Problem &problem(int row) const { return m_rows.at(row); }
    QList<Problem> problemsOf(const QString &uri) const;
    int count(int severity) const;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void countsChanged();

private:
    QList<Problem> m_rows;
};

// "2 erreurs, 1 avertissement" (empty when none).
QString countsText(int errors, int warnings);

} // namespace tavrel::language
