#pragma once
// The folder tree of the explorer (`rep`): "/" and, under it, the folders a
// user opens, without hidden folders, in natural French order ("a2" before
// "a10", case ignored) whatever the system's locale. A folder is listed when it is opened, and listed again when
// its entries change on disk, at most once per watch interval: a folder
// where files come and go costs a listing of its subfolders a few times a
// second, never one per file.

#include "explorer/folderwatcher.h"
#include "explorer/kindiconprovider.h"

#include <QAbstractItemModel>
#include <QCollator>

#include <memory>
#include <vector>

namespace tavrel::explorer {

class FolderTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    explicit FolderTreeModel(int watchIntervalMs = 500, QObject *parent = nullptr);
    ~FolderTreeModel() override;

    // The row of an absolute folder, its parents listed on the way; invalid
    // when the tree does not show it (a hidden or missing folder).
    QModelIndex index(const QString &path);
    QString filePath(const QModelIndex &index) const;
    // Lists a listed folder again: rows for new subfolders, none for gone ones.
    void refresh(const QString &folder);
    FolderWatcher *watcher() { return &m_watcher; }
    const KindIconProvider &iconProvider() const { return m_icons; }

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // After the watcher's report has been applied.
    void refreshed(const QStringList &folders);

private:
    struct Node;
    Node *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(Node *node) const;
    Node *find(const QString &path, bool listOnTheWay);
    void list(Node *node);
    QStringList subfolders(const QString &path) const;
    void sortNames(QStringList &names) const;
    void forget(Node *node);

    std::unique_ptr<Node> m_root;
    KindIconProvider m_icons;
    FolderWatcher m_watcher;
    QCollator m_order;
};

} // namespace tavrel::explorer
