/*
 * A lazy tree of folders: a hidden root holds one node for "/", and a node's subfolders are read
 * only when the view fetches it or find walks through it. Each listed folder is handed to a
 * FolderWatcher reporting folders only; its changed signal makes refresh compare the subfolders on
 * disk with the nodes, remove or insert rows, then emit refreshed. Nodes own their children
 * through unique_ptr and each model index carries a raw Node pointer, so removals must go through
 * beginRemoveRows and endRemoveRows before a node is freed.
 */
#include "explorer/foldertreemodel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace tavrel::explorer {

namespace {

QString childPath(const QString &parent, const QString &name)
{
    // Under "/" the child is "/usr", not "//usr".
    return parent == QLatin1String("/") ? QLatin1Char('/') + name : parent + QLatin1Char('/') + name;
}

} // namespace

struct FolderTreeModel::Node
{
    QString name;
    QString path;
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    bool listed = false;

    // A linear search of the siblings; parent must be set, which holds for every node but the
    // hidden root that indexOf never passes here.
    int row() const
    {
        const auto &siblings = parent->children;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == this)
                return int(i);
        return -1;
    }
};

FolderTreeModel::FolderTreeModel(int watchIntervalMs, QObject *parent)
    : QAbstractItemModel(parent)
    , m_root(std::make_unique<Node>())
    , m_watcher(watchIntervalMs, nullptr, FolderWatcher::Entries::FoldersOnly)
    , m_order(QLocale(QLocale::French, QLocale::France))
{
    // Numeric mode puts "dossier2" before "dossier10"; together with case-insensitive French
    // collation the tree sorts as a user reads names.
    m_order.setNumericMode(true);
    m_order.setCaseSensitivity(Qt::CaseInsensitive);
    auto top = std::make_unique<Node>();
    top->name = top->path = QStringLiteral("/");
    top->parent = m_root.get();
    m_root->children.push_back(std::move(top));
    // The hidden root counts as listed so it is never fetched; its only child is "/".
    m_root->listed = true;
    connect(&m_watcher, &FolderWatcher::changed, this, [this](const QStringList &folders) {
        for (const QString &folder : folders)
            refresh(folder);
        emit refreshed(folders);
    });
}

FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node *FolderTreeModel::nodeOf(const QModelIndex &index) const
{
    // An invalid index stands for the hidden root, as Qt's models use it for the top level.
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_root.get();
}

QModelIndex FolderTreeModel::indexOf(Node *node) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->row(), 0, node);
}

QStringList FolderTreeModel::subfolders(const QString &path) const
{
    // Without QDir::Hidden, folders hidden by the system (on Unix, names starting with ".") are
    // not listed.
    return QDir(path).entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::NoSort);
}

void FolderTreeModel::sortNames(QStringList &names) const
{
    std::sort(names.begin(), names.end(), [this](const QString &a, const QString &b) {
        const int order = m_order.compare(a, b);
        // Names the collator finds equal, such as "Docs" and "docs", fall back to plain QString
        // order, giving one fixed order that refresh can walk alongside the nodes.
        return order != 0 ? order < 0 : a < b;
    });
}

void FolderTreeModel::list(Node *node)
{
    if (node->listed)
        return;
    // Marking first makes a node be read at most once; it is watched even with no subfolders so
    // one created later is reported.
    node->listed = true;
    QStringList names = subfolders(node->path);
    sortNames(names);
    m_watcher.watch(node->path);
    if (names.isEmpty())
        return;
    beginInsertRows(indexOf(node), 0, int(names.size()) - 1);
    for (const QString &name : names) {
        auto child = std::make_unique<Node>();
        child->name = name;
        child->path = childPath(node->path, name);
        child->parent = node;
        node->children.push_back(std::move(child));
    }
    endInsertRows();
}

// The path is cleaned and must be absolute; names are matched exactly and case-sensitively, and
// with listOnTheWay false only nodes already read can be found.
FolderTreeModel::Node *FolderTreeModel::find(const QString &path, bool listOnTheWay)
{
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(QLatin1Char('/')))
        return nullptr;
    Node *node = m_root->children.front().get();
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const auto childNamed = [](Node *parent, const QString &name) -> Node * {
        for (const auto &child : parent->children)
            if (child->name == name)
                return child.get();
        return nullptr;
    };
    for (const QString &part : parts) {
        if (listOnTheWay)
            list(node);
        Node *child = childNamed(node, part);
        // Made since the folder was listed, and its report not yet in.
        if (!child && listOnTheWay && QFileInfo(childPath(node->path, part)).isDir()) {
            refresh(node->path);
            child = childNamed(node, part);
        }
        if (!child)
            return nullptr;
        node = child;
    }
    return node;
}

QModelIndex FolderTreeModel::index(const QString &path)
{
    return indexOf(find(path, true));
}

QString FolderTreeModel::filePath(const QModelIndex &index) const
{
    return index.isValid() ? nodeOf(index)->path : QString();
}

void FolderTreeModel::forget(Node *node)
{
    // Only listed nodes were watched, and the whole subtree is unwatched before it is freed.
    if (node->listed)
        m_watcher.unwatch(node->path);
    for (const auto &child : node->children)
        forget(child.get());
}

void FolderTreeModel::refresh(const QString &folder)
{
    Node *node = find(folder, false);
    // A node never read is skipped; it will be read afresh when fetched.
    if (!node || !node->listed)
        return;
    QStringList names = subfolders(node->path);
    auto &children = node->children;
    const QSet<QString> kept(names.begin(), names.end());
    // Files came and went, the subfolders stayed: the usual case, and the
    // cheapest way out.
    if (kept.size() == qsizetype(children.size())
        && std::all_of(children.begin(), children.end(),
                       [&kept](const std::unique_ptr<Node> &child) { return kept.contains(child->name); }))
        return;
    // Sorting is deferred past the early return, which only needs the set of names.
    sortNames(names);
    const QModelIndex parentIndex = indexOf(node);
    // Removing from the end keeps the indices of rows not yet visited valid.
    for (int i = int(children.size()) - 1; i >= 0; --i) {
        if (kept.contains(children[i]->name))
            continue;
        beginRemoveRows(parentIndex, i, i);
        forget(children[i].get());
        children.erase(children.begin() + i);
        endRemoveRows();
    }
    // What is left is in the listing's order, so each new name goes where
    // the listing has it.
    for (int i = 0; i < names.size(); ++i) {
        // Survivors are in sorted order, so both lists are walked together: nodes [a, c] against
        // names [a, b, c] match at 0, insert b at 1, then match c at 2.
        if (i < int(children.size()) && children[i]->name == names[i])
            continue;
        beginInsertRows(parentIndex, i, i);
        auto child = std::make_unique<Node>();
        child->name = names[i];
        child->path = childPath(node->path, names[i]);
        child->parent = node;
        children.insert(children.begin() + i, std::move(child));
        endInsertRows();
    }
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    Node *node = nodeOf(parent);
    // The model has a single column.
    if (column != 0 || row < 0 || row >= int(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex &child) const
{
    // The parent of "/" is the hidden root, which indexOf turns into an invalid index.
    return child.isValid() ? indexOf(nodeOf(child)->parent) : QModelIndex();
}

int FolderTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant FolderTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Node *node = nodeOf(index);
    switch (role) {
    case Qt::DisplayRole:
        return node->name;
    case Qt::DecorationRole:
        // The "/" node shows a drive icon and every other node a folder icon.
        return m_icons.icon(node->parent == m_root.get() ? QAbstractFileIconProvider::Drive
                                                         : QAbstractFileIconProvider::Folder);
    case Qt::ToolTipRole:
        return node->path;
    default:
        return {};
    }
}

bool FolderTreeModel::hasChildren(const QModelIndex &parent) const
{
    const Node *node = nodeOf(parent);
    // A node not yet read reports children so the view shows an expand arrow; once read, an empty
    // folder shows none.
    return !node->listed || !node->children.empty();
}

bool FolderTreeModel::canFetchMore(const QModelIndex &parent) const
{
    // The view calls fetchMore only for nodes not yet read.
    return !nodeOf(parent)->listed;
}

void FolderTreeModel::fetchMore(const QModelIndex &parent)
{
    list(nodeOf(parent));
}

} // namespace tavrel::explorer
