/*
 * Builds the real dialogs behind Pickers as lambdas and runs each modal exec through runModal, so
 * that a DialogPrompter can wrap the dialog in its own modal handling.
 */
#include "explorer/pickers.h"

#include "core/prompter.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QPointer>

namespace tavrel::explorer {

int runModal(Prompter *prompter, const std::function<int()> &step)
{
    // Any other prompter, or none, runs the step directly and returns its result.
    if (auto *dialogs = qobject_cast<DialogPrompter *>(prompter))
        return dialogs->modal(step);
    return step();
}

Pickers Pickers::system(QWidget *parent, Prompter *prompter)
{
    // Captured as QPointers, so a parent or prompter destroyed before a dialog opens is passed as
    // null rather than as a dangling pointer.
    QPointer<QWidget> owner(parent);
    QPointer<Prompter> boxes(prompter);
    Pickers p;
    p.folder = [owner, boxes](const QString &title) {
        QString folder;
        runModal(boxes, [&] {
            folder = QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
            // The picker's result leaves through folder, captured by reference; the returned 0 is
            // ignored.
            return 0;
        });
        return folder;
    };
    p.openFile = [owner, boxes](const QString &filter) {
        QFileDialog dialog(owner);
        dialog.setObjectName(QStringLiteral("prjn"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter(filter);
        // Only the first selected file is kept; value(0) yields an empty string when nothing is
        // selected.
        return runModal(boxes, [&] { return dialog.exec(); }) == QDialog::Accepted ? dialog.selectedFiles().value(0)
                                                                                   : QString();
    };
    p.openFiles = [owner, boxes](const QStringList &filters, const QString &selected) {
        QFileDialog dialog(owner);
        dialog.setObjectName(QStringLiteral("prjop"));
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(selected);
        return runModal(boxes, [&] { return dialog.exec(); }) == QDialog::Accepted ? dialog.selectedFiles()
                                                                                   : QStringList();
    };
    p.openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return p;
}

} // namespace tavrel::explorer
