#pragma once
// "Rechercher dans les fichiers" (`RechercheFichiers`): a non-modal window
// that reads its fields into search options, runs the search on its own
// thread and lists the matches as they come (`ResultatsRecherche`, a view on
// a results model), opens a match in the editor and replaces every match
// after one question.

#include "findinfiles/filesearch.h"
#include "findinfiles/searchmemory.h"

#include <QDialog>
#include <QSet>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTimer;
class QTreeView;

namespace tavrel {
class DocumentManager;
class Prompter;
class Services;
} // namespace tavrel

namespace tavrel::findinfiles {

class ResultsModel;
class SearchRun;

class FindInFilesDialog : public QDialog
{
    Q_OBJECT
public:
    using FolderPicker = std::function<QString(const QString &title)>;

    FindInFilesDialog(DocumentManager *documents, Prompter *prompter, Services *services, FolderPicker pickFolder,
                      QWidget *parent = nullptr);
    ~FindInFilesDialog() override;

    // Before showing: the selected text of the current editor (one line) and
    // the explorer's folder, or the project's files when a project is open.
    void prepare();

    // What the buttons do.
    void startSearch();
    void stopSearch();
    void replaceAllInFiles();
    bool isSearching() const;

    // The choice of the folder field that searches the open project's files.
    static QString projectChoice();

protected:
    // Closing the window stops its search.
    void hideEvent(QHideEvent *event) override;

signals:
    // A search (or the search before a replacement) has ended.
    void searchFinished();

private:
    std::optional<SearchOptions> readOptions();
    bool begin(bool thenReplace);
    // The fields and the folder of the search that ends, for the next run.
    void remember();
    void addBatch(const QList<FileHits> &batch);
    void listArrived();
    void finish(const SearchSummary &summary);
    void replaceFound();
    void openItem(const QModelIndex &index);
    void browse();
    void updateButtons();

    DocumentManager *m_documents;
    Prompter *m_prompter;
    Services *m_services;
    FolderPicker m_pickFolder;
    SearchRun *m_run;

    QLineEdit *m_text;
    QLineEdit *m_replacement;
    QComboBox *m_folder;
    QPushButton *m_browse;
    QLineEdit *m_filter;
    QCheckBox *m_case;
    QCheckBox *m_word;
    QCheckBox *m_regex;
    QCheckBox *m_subfolders;
    QPushButton *m_search;
    QPushButton *m_stop;
    QPushButton *m_replaceAll;
    QPushButton *m_close;
    QTreeView *m_results;
    ResultsModel *m_model;
    QTimer *m_listTimer;
    QLabel *m_status;

    // The running or last search.
    SearchOptions m_options;
    QString m_base;            // folder the shown paths are relative to
    QStringList m_hitFiles;    // every file with matches, in order
    qint64 m_hits = 0;
    QList<FileHits> m_unlisted;  // arrived, listed at the next growth of the list
    bool m_replaceAfter = false;
    std::optional<RememberedFields> m_toRemember;
    QString m_replacementText;
};

} // namespace tavrel::findinfiles
