#pragma once
// The two lists of the FTP window: drag sources that take a drop from
// elsewhere as a request (upload onto the remote list, download onto the
// local one) and never move their own rows.
//
// The remote list is a view on `FtpRemoteModel`, which holds the rows of a
// listing and, when the same folder is listed again, changes only the rows
// that came or went.

#include "network/ftprules.h"

#include <QAbstractListModel>
#include <QListView>
#include <QListWidget>

namespace tavrel {

class FtpDropList : public QListWidget
{
    Q_OBJECT
public:
    explicit FtpDropList(QWidget *parent = nullptr);

signals:
    void dropped();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

class FtpRemoteModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // The server's bytes of a row's name.
    static constexpr int RawNameRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // `entries` in `ftp::entryBefore` order. With `sameFolder`, rows present
    // before and after are kept (with their selection); otherwise the list
    // is replaced.
    void setEntries(QList<ftp::RemoteEntry> entries, bool sameFolder);
    void clear();
    const ftp::RemoteEntry &entry(int row) const { return m_entries.at(row); }

private:
    QList<ftp::RemoteEntry> m_entries;
};

class FtpRemoteList : public QListView
{
    Q_OBJECT
public:
    explicit FtpRemoteList(QWidget *parent = nullptr);

signals:
    void dropped();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

} // namespace tavrel
