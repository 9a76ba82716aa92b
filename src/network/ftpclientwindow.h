#pragma once
// `Form44`, the FTP client window: the local folder and its files on the
// left, the remote folder of the connected site on the right, the log below.
// The window is reused; closing it keeps the connection.

#include <QMainWindow>

#include <functional>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;
class QTreeView;

namespace tavrel {

class FtpClient;
class FtpDropList;
class FtpRemoteList;
class FtpRemoteModel;
class Prompter;
struct FtpResult;

class FtpClientWindow : public QMainWindow
{
    Q_OBJECT
public:
    // With real boxes (a DialogPrompter), the window shows its questions
    // through a prompter of its own, parented to it.
    FtpClientWindow(Prompter *prompter, QWidget *parent = nullptr);
    ~FtpClientWindow() override;

    FtpClient *client() const { return m_client; }
    QString remoteFolder() const;
    QString siteName() const;
    QString localFolder() const { return m_localFolder; }

    // Fills the site list from ftp.ini, keeping the chosen site when it remains.
    void reloadSites();
    void setLocalFolder(const QString &folder);
    void refreshLocal();
    // Runs the options dialog (set by the feature), then reloads the sites.
    void setOptionsRunner(std::function<void()> runner) { m_runOptions = std::move(runner); }
    // The folder picker of "Copier vers..." and "Deplacer vers..." (tests replace it).
    void setFolderPicker(std::function<QString()> picker) { m_pickFolder = std::move(picker); }

    void connectSite();
    void disconnectSite();
    void abortTransfer();
    void listRemote();
    void upOneFolder();
    // `name`: the server's bytes of a folder of the listing.
    void enterFolder(const QByteArray &name);
    void uploadSelected();
    void downloadSelected();
    void deleteRemote();
    void renameRemote();
    void createRemoteFolder();

    void deleteLocal();
    void renameLocal();
    void copyLocal();
    void moveLocal();
    void openLocal();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void buildMenus();
    void showLocalFolderInTree();
    void log(const QString &line);
    void logFailure(const FtpResult &result);
    void onProgress(qint64 done, qint64 total);
    void endTransfer();
    void onDisconnected();
    void updateEnabled();
    void remoteDoubleClicked(const QModelIndex &index);
    // The folder of `RepWeb` as the server's bytes: those of the last folder
    // set from the server or the listing while the text shows it unchanged,
    // else the typed text in UTF-8.
    QByteArray remoteFolderRaw() const;
    void setRemoteFolder(const QByteArray &raw);
    // Selected rows of `ListWeb`, in list order.
    QList<int> selectedRemoteRows() const;
    QStringList selectedLocalPaths(QStringList *shownNames) const;
    QString selectedLocalPath() const;
    bool checkNewName(const QString &name);

    Prompter *m_prompter;
    FtpClient *m_client;
    QComboBox *m_nameField;
    QComboBox *m_volumeBox;
    QTreeView *m_rep;
    QFileSystemModel *m_folders;
    FtpDropList *m_fileNames;
    QLineEdit *m_repWeb;
    FtpRemoteList *m_listWeb;
    FtpRemoteModel *m_remoteModel;
    QByteArray m_rawFolder;
    QString m_rawFolderShown;
    QByteArray m_listedFolder;          // folder of the rows shown
    QPlainTextEdit *m_journal;
    QLabel *m_statusLabel;
    QProgressBar *m_progresse;
    QList<QAction *> m_remoteActions;   // disabled while not connected
    QString m_localFolder;
    bool m_settingFolder = false;
    // Rows of the folder tree being removed: the tree then moves its current
    // row to a neighbour, which is not the user choosing another folder.
    int m_foldersRemoving = 0;
    std::function<void()> m_runOptions;
    std::function<QString()> m_pickFolder;
};

} // namespace tavrel
