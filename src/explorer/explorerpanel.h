#pragma once
// The "Explorateur" page of the side panel: a volume box `lecteur`, a folder
// tree `rep`, the paired lists `fichier` (names, lower-cased) and `complet`
// (full paths, hidden), the twenty kind filters and the file commands of the
// pop-up menu `PopupMenu2`, with the favourite folders. The folder and the
// filter are restored from `repertoire` and `filtre` and written when they
// change.

#include "explorer/favourites.h"
#include "explorer/pickers.h"

#include "explorer/filestate.h"

#include <QPointer>
#include <QWidget>

class QActionGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QTreeView;

namespace tavrel {
class CommandTable;
class DocumentManager;
class Prompter;
} // namespace tavrel

namespace tavrel::explorer {

class FavouritesDialog;
class FolderTreeModel;
class PairedListDelegate;
class ProjectPanel;

class ExplorerPanel : public QWidget
{
    Q_OBJECT
public:
    ExplorerPanel(DocumentManager *documents, CommandTable *commands, Prompter *prompter, ProjectPanel *projects,
                  Pickers pickers, QWidget *parent = nullptr);

    // Restores `repertoire` (the home folder when it is not a folder) and
    // then applies `filtre`, which fills the list.
    void restore();

    QString folder() const { return m_folder; }
    // Moves the explorer there and refills the list.
    void setFolder(const QString &folder);
    // 0-based index of the checked filter.
    int filter() const { return m_filter; }
    void applyFilter(int index);
    // Fills `fichier` and `complet` for the folder and the filter.
    void fillFiles(const QString &folderWithSeparator);
    void refill();

    // The selected row, -1 when none.
    int selectedRow() const;
    QString selectedPath() const;
    QString selectedName() const;
    // The selected entry's bytes when its name is not valid in the file-name
    // encoding; empty otherwise.
    QByteArray selectedNativePath() const;
    // Why the folder shows no files (it cannot be read); empty otherwise.
    QString folderProblem() const;
    // Hint of the selected row (empty when none).
    QString selectedHint() const;

    // Files are shown with their version-control state from now on.
    void setFileStateProvider(FileStateProvider *provider);

    // Enabling of the pop-up's items for the selection, then the favourites.
    void preparePopup();
    QMenu *popup() const { return m_popup; }
    FavouritesDialog *favouritesDialog();

    // Commands of the pop-up.
    void editSelected();
    void linkSelected();
    void openSelected();
    void addSelectedToProject();
    void deleteSelected();
    void renameSelected();
    void copySelected();
    void moveSelected();
    void addCurrentFolderToFavourites();
    void goToFavourite(const QString &folder);
    void organiseFavourites();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCommands();
    void buildWidgets();
    void rebuildFavouritesMenu();
    void showFolderInControls();
    void fillVolumes();
    // False (after telling the user why) when the selected entry's name is
    // not valid in the file-name encoding: only renaming and deleting work.
    bool selectedHasAName();
    // The same, and false for a link to nothing.
    bool selectedCanBeOpened();
    // Open documents of a renamed or moved file (or folder) follow it.
    void documentsFollow(const QString &from, const QString &to);

    DocumentManager *m_documents;
    CommandTable *m_commands;
    Prompter *m_prompter;
    QPointer<ProjectPanel> m_projects;
    Pickers m_pickers;
    Favourites m_favourites;

    QString m_folder;
    int m_filter = 18;
    QComboBox *m_volumeBox = nullptr;
    QTreeView *m_rep = nullptr;
    FolderTreeModel *m_model = nullptr;
    QListWidget *m_fileNames = nullptr;
    QListWidget *m_fullPaths = nullptr;
    PairedListDelegate *m_delegate = nullptr;
    QPointer<FileStateProvider> m_states;
    QLabel *m_extension = nullptr;
    QLabel *m_problem = nullptr;
    QMenu *m_popup = nullptr;
    QMenu *m_favouritesList = nullptr;
    QActionGroup *m_filters = nullptr;
    FavouritesDialog *m_form20 = nullptr;
    bool m_syncing = false;
};

} // namespace tavrel::explorer
