#pragma once
// The matches of a search as a two-level model: one row per file (its path
// and how many matches it holds), under it one row per match (line and
// excerpt). Rows are plain data, no widget each: a million of them cost
// their text and little more.

#include "findinfiles/filesearch.h"

#include <QAbstractItemModel>

#include <vector>

namespace tavrel::findinfiles {

class ResultsModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role { PathRole = Qt::UserRole + 1, LineRole, ColumnRole, LengthRole, MarkStartRole, MarkLengthRole };
    enum Column { FileColumn, LineColumn, TextColumn };

    explicit ResultsModel(int maxRows, QObject *parent = nullptr);

    // Paths are shown relative to this folder when inside it.
    void setBase(const QString &folder);
    // Files in the order they come; match rows beyond the limit are left out.
    void append(const QList<FileHits> &files);
    void clear();
    // Match rows listed, and whether some were left out for the limit.
    qint64 matchRows() const { return m_matchRows; }
    bool isFull() const { return m_matchRows >= m_maxRows; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct File
    {
        FileHits hits;
        QString shown;
    };
    QString shownPath(const QString &path) const;

    int m_maxRows;
    QString m_base;
    std::vector<File> m_files;
    qint64 m_matchRows = 0;
};

} // namespace tavrel::findinfiles
