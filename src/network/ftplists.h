#pragma once
// The two lists of the FTP window: drag sources that take a drop from
// elsewhere as a request (upload onto the remote list, download onto the
// local one) and never move their own rows.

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

} // namespace tavrel
