#pragma once
// Places a language server points at (the references found), one row each:
// source, file, line, column, text. Kept per document and source.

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

} // namespace tavrel::language
