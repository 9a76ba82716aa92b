/*
 * Holds the matches of a search as a two-level tree for Qt views. Top rows are files and their
 * children are matches; the internal id of each index tells which level a row is on. append()
 * takes batches of files in the order they arrive and trims the match lists so the count of match
 * rows never passes the limit given at construction; once that limit is reached, later batches are
 * ignored until clear(). data() serves display text for three columns and custom roles that a view
 * reads to open and highlight a match.
 */
#include "findinfiles/resultsmodel.h"

#include <QDir>

namespace tavrel::findinfiles {

namespace {

// A match row's internal id is its file's row + 1; a file row's is 0.
constexpr quintptr kFileRow = 0;

// Uses the singular only for exactly 1: 1 gives "1 occurrence", while 0 and 3 give "0 occurrences"
// and "3 occurrences".
QString plural(qint64 n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

} // namespace

ResultsModel::ResultsModel(int maxRows, QObject *parent) : QAbstractItemModel(parent), m_maxRows(maxRows) {}

void ResultsModel::setBase(const QString &folder)
{
    m_base = folder;
}

// With no base, the full path is shown. A relative result starting with ".." means the file lies
// outside the base, so its full native path is kept. For example, base C:/site and file
// C:/site/css/a.css show as css\a.css on Windows.
QString ResultsModel::shownPath(const QString &path) const
{
    if (!m_base.isEmpty()) {
        const QString relative = QDir(m_base).relativeFilePath(path);
        if (!relative.startsWith(QLatin1String("..")))
            return QDir::toNativeSeparators(relative);
    }
    return QDir::toNativeSeparators(path);
}

void ResultsModel::append(const QList<FileHits> &files)
{
    // Past this check, the first file in the batch is always added, so the insert range below is
    // never empty.
    if (files.isEmpty() || isFull())
        return;
    std::vector<File> added;
    added.reserve(size_t(files.size()));
    for (const FileHits &f : files) {
        if (isFull())
            break;
        File file{f, shownPath(f.path)};
        // Example: with a limit of 100 and 95 rows listed, a file with 10 hits keeps its first 5,
        // the count reaches 100, and the loop stops at the next file. The file's total stays as
        // read, so its row still shows the full count.
        const qint64 room = m_maxRows - m_matchRows;
        if (file.hits.hits.size() > room)
            file.hits.hits.resize(room);
        m_matchRows += file.hits.hits.size();
        added.push_back(std::move(file));
    }
    // Files are gathered first so views get one insert notice per batch rather than one per file.
    const int first = int(m_files.size());
    beginInsertRows({}, first, first + int(added.size()) - 1);
    for (File &f : added)
        m_files.push_back(std::move(f));
    endInsertRows();
}

void ResultsModel::clear()
{
    beginResetModel();
    m_files.clear();
    m_matchRows = 0;
    endResetModel();
}

QModelIndex ResultsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column > TextColumn)
        return {};
    // Top-level rows are files, with id 0.
    if (!parent.isValid())
        return row < int(m_files.size()) ? createIndex(row, column, kFileRow) : QModelIndex();
    // Only a file index (id 0) can be a parent, which is why match rows have no children.
    if (parent.internalId() != kFileRow || parent.row() >= int(m_files.size()))
        return {};
    if (row >= m_files[size_t(parent.row())].hits.hits.size())
        return {};
    // The id is the file row + 1 so that 0 stays reserved for file rows.
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex ResultsModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || child.internalId() == kFileRow)
        return {};
    // The parent of a match is its file, always in column 0.
    return createIndex(int(child.internalId() - 1), 0, kFileRow);
}

int ResultsModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(m_files.size());
    // Children hang only off column 0 of a file row; other columns report none.
    if (parent.internalId() != kFileRow || parent.column() != 0)
        return 0;
    return int(m_files[size_t(parent.row())].hits.hits.size());
}

int ResultsModel::columnCount(const QModelIndex &) const
{
    return 3;
}

QVariant ResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (index.internalId() == kFileRow) {
        const File &f = m_files[size_t(index.row())];
        if (role == PathRole)
            return f.hits.path;
        if (role == Qt::DisplayRole && index.column() == FileColumn)
            return f.shown;
        if (role == Qt::ToolTipRole && index.column() == FileColumn)
            return QDir::toNativeSeparators(f.hits.path);
        if (role == Qt::DisplayRole && index.column() == TextColumn)
            return plural(f.hits.total, "occurrence", "occurrences");
        return {};
    }
    // The file is recovered from the match's id by undoing the + 1.
    const File &f = m_files[size_t(index.internalId() - 1)];
    const Hit &hit = f.hits.hits[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == LineColumn)
            return QString::number(hit.line + 1);
        if (index.column() == TextColumn)
            return f.hits.excerpt(index.row());
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == LineColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    case PathRole:
        return f.hits.path;
    case LineRole:
        return hit.line;
    case ColumnRole:
        return qlonglong(hit.column);
    case LengthRole:
        return qlonglong(hit.length);
    case MarkStartRole:
        // The mark range is given only for the excerpt column, where it locates the match inside
        // the excerpt text.
        return index.column() == TextColumn ? QVariant(qlonglong(hit.excerptStart)) : QVariant();
    case MarkLengthRole:
        return index.column() == TextColumn ? QVariant(qlonglong(hit.excerptLength)) : QVariant();
    default:
        return {};
    }
}

Qt::ItemFlags ResultsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    // A tree view then lays a match row out without asking whether it is
    // expanded (a persistent index made and dropped for each of a million rows).
    if (index.isValid() && index.internalId() != kFileRow)
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case FileColumn:
        return QStringLiteral("Fichier");
    case LineColumn:
        return QStringLiteral("Ligne");
    case TextColumn:
        return QStringLiteral("Texte");
    default:
        return {};
    }
}

} // namespace tavrel::findinfiles
