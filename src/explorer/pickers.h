#pragma once
// The system dialogs the explorer and the projects open (folder picker, file
// dialogs, the shell's "open"). Each is a function so that tests answer it
// directly; the defaults show the real dialogs.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QWidget;

namespace tavrel {
class Prompter;
}

namespace tavrel::explorer {

struct Pickers
{
    // A folder, chosen in a folder picker with that title; empty when cancelled.
    std::function<QString(const QString &title)> folder;
    // One project file to open; empty when cancelled.
    std::function<QString(const QString &filter)> openFile;
    // Several files with these Qt name filters, one preselected; empty when cancelled.
    std::function<QStringList(const QStringList &filters, const QString &selected)> openFiles;
    // The program the system associates with the file or address.
    std::function<void(const QUrl &url)> openUrl;

    // The real dialogs, parented to `parent`; while one is open the prompter
    // counts it as a box (work handed over meanwhile waits).
    static Pickers system(QWidget *parent, Prompter *prompter);
};

// Runs a modal step (a dialog's exec) as the prompter's boxes run.
int runModal(Prompter *prompter, const std::function<int()> &step);

} // namespace tavrel::explorer
