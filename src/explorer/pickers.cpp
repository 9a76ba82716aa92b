#include "explorer/pickers.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>

namespace tavrel::explorer {

Pickers Pickers::system(QWidget *parent)
{
    QPointer<QWidget> owner(parent);
    Pickers p;
    p.folder = [owner](const QString &title) {
        return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
    };
    p.openFile = [owner](const QString &filter) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
    };
    p.openFiles = [owner](const QStringList &filters, const QString &selected) {
        QFileDialog dialog(owner);
        dialog.setObjectName(QStringLiteral("prjop"));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(selected);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    p.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return p;
}

} // namespace tavrel::explorer
