#pragma once
// Draws a row of a visible list of names: the system's small icon of the file
// whose full path is the same row of the hidden list, then the name 3 pixels
// after it. Rows are 17 pixels high. With a file-state provider, a file's
// version-control state colours its name and adds its letter at the right.

#include "explorer/filestate.h"

#include <QFileIconProvider>
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>

class QListWidget;

namespace tavrel::explorer {


class PairedListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    PairedListDelegate(QListWidget *paths, QObject *parent);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The icon drawn for that path.
    QIcon iconFor(const QString &path) const;
    void setStateProvider(FileStateProvider *provider) { m_states = provider; }

private:
    QListWidget *m_paths;
    QFileIconProvider m_provider;
    QPointer<FileStateProvider> m_states;
    // Looked up once per kind of entry: a folder of 20 000 files scrolls freely.
    mutable QHash<QString, QIcon> m_icons;
};

} // namespace tavrel::explorer
