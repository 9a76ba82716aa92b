#pragma once
// The "Projet" page of the side panel: the open project's files as paired
// lists (`lprj` names, `lprjch` full paths), the project file's path in
// `prjche`, and the project commands. At most one project is open.
//
// Published in the services so that the main window can load a project given
// on the command line or dropped on it (`loadProject`), and the explorer can
// add its selected file.

#include "explorer/pickers.h"

#include "explorer/filestate.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QListWidget;
class QTabWidget;

namespace tavrel {
class CommandTable;
class DocumentManager;
class Prompter;
} // namespace tavrel

namespace tavrel::explorer {

class NewProjectDialog;
class PairedListDelegate;

class ProjectPanel : public QWidget
{
    Q_OBJECT
public:
    // Adds the project commands to `commands`; `sidePanel` is brought to this
    // page when a project opens (may be null).
    ProjectPanel(DocumentManager *documents, CommandTable *commands, Prompter *prompter, QTabWidget *sidePanel,
                 Pickers pickers, QWidget *parent = nullptr);

    // Opens the project file at path (an unreadable file is an empty project).
    void loadProject(const QString &path);
    void closeProject();
    // After a project given on the command line: opens the file of key "0"
    // when it names one; false when the program must make the untitled page.
    bool openFirstEntry();

    bool isOpen() const;
    QString projectPath() const;
    // Rows as shown (names) and their paths (a relative entry taken from
    // the project's folder).
    QStringList names() const;
    QStringList paths() const;

    // Files are shown with their version-control state from now on.
    void setFileStateProvider(FileStateProvider *provider);

    // The commands.
    void newProject();
    void openProject();
    void addFiles();
    // Adds one file; false (with a message) when the project file cannot be written.
    bool addFile(const QString &path);
    void removeSelected();
    void openRow(int row);

signals:
    void openChanged(bool open);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setProjectCommandsEnabled(bool on);
    void removeRow(int row);
    void addRow(const QString &entry, bool present = true);
    // The rows' entries as the project file holds them.
    QStringList entries() const;
    void showProjectName();
    // Writes the rows as the project's keys; false (with a message) when not done.
    bool rewriteProject(const QStringList &files);
    // False (with a message) when the project's folder, or its file while
    // it lists files, is gone.
    bool projectStillThere();
    void showPage();
    int selectedRow() const;

    DocumentManager *m_documents;
    CommandTable *m_commands;
    Prompter *m_prompter;
    QPointer<QTabWidget> m_sidePanel;
    Pickers m_pickers;
    QListWidget *m_lprj;
    QListWidget *m_lprjch;
    PairedListDelegate *m_delegate = nullptr;
    QPointer<FileStateProvider> m_states;
    QLabel *m_prjche;
    QLabel *m_name;
    NewProjectDialog *m_form40 = nullptr;
};

} // namespace tavrel::explorer
