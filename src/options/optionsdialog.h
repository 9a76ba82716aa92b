#pragma once
// `Form6`, the options dialog: a tree of pages on the left, one group shown at
// a time. Each page stores itself through its own buttons; the main window
// picks the changes up when the dialog closes (`finished`).

#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class QsciLexer;
class QsciScintilla;

namespace tavrel {

class Prompter;
struct Setting;

namespace options {

class ColourGrid;
struct PreviewValues;

class OptionsDialog : public QDialog
{
    Q_OBJECT
public:
    using FileChooser = std::function<QString()>;

    explicit OptionsDialog(Prompter *prompter, QWidget *parent = nullptr);

    // Choosers of files and folders (real dialogs unless a test gives its own).
    void setBrowserProgramChooser(FileChooser chooser) { m_chooseProgram = std::move(chooser); }
    void setModelFileChooser(FileChooser chooser) { m_chooseModel = std::move(chooser); }
    void setServerFolderChooser(FileChooser chooser) { m_chooseFolder = std::move(chooser); }
    void setPhpProgramChooser(FileChooser chooser) { m_choosePhp = std::move(chooser); }
    // Run after the tab order is stored: the tag toolbar reorders itself.
    void setTabOrderApplier(std::function<void()> apply) { m_applyTabOrder = std::move(apply); }

    // What every opening does: the pages read their stored values.
    void loadOptions();
    // Shows the node's group (a path such as "Couleurs/Asp").
    bool choosePage(const QString &path);

    // The colour editor's highlighters, by language ("Asp" …).
    QsciLexer *workingLexer(const QString &language) const { return m_working.value(language); }
    QsciLexer *defaultLexer(const QString &language) const { return m_default.value(language); }
    QString shownLanguage() const { return m_language; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildEditorPage();
    void buildBrowserPage();
    void buildTabsPage();
    void buildAssociationPage();
    void buildModelPage();
    void buildFtpPage();
    void buildServerPage();
    void buildPreviewPage();
    struct FlagRow
    {
        QString box; // objectName
        QString caption;
        const Setting *setting;
    };
    void addFlagPage(const QString &node, const QString &groupName, const QList<FlagRow> &rows,
                     const QString &applyName, const QString &resetName);
    void buildEditingPage();
    void buildRecoveryPage();
    void buildAddressPage();
    void buildColourPage();
    QGroupBox *addGroup(const QString &name, const QString &caption);
    void nodeChosen(QTreeWidgetItem *item);

    void resetEditorFields();
    void applyEditor();
    void applyBrowsers();
    void moveTab(int delta);
    void readAssociations();
    void applyAssociations();
    void modelChosen();
    void saveModel();
    void importModel();
    void loadFtpSite(const QString &name);
    void fillFtpSites();
    void setProxyEnabled(bool on);
    void applyFtp();
    void deleteFtpSite();
    void loadServer();
    void setServerEnabled(bool on);
    void applyServer();
    void showPreviewValues(const PreviewValues &values);
    void applyPreview();
    void loadFlags();
    void applyAddresses();
    void showColourLanguage(const QString &language);
    void refreshSample();
    void gridChanged();
    void styleBoxClicked(int bit, bool on);
    void validateColours();
    void restoreColours();
    void loadColourFiles();

    Prompter *m_prompter;
    QTreeWidget *m_tree = nullptr;
    QHash<QString, QGroupBox *> m_groups; // by node path
    QWidget *m_pages = nullptr;

    // Editeur
    QCheckBox *m_code = nullptr;
    QCheckBox *m_lineNumbersBox = nullptr;
    QCheckBox *m_editpe = nullptr;
    QComboBox *m_cb = nullptr;
    QComboBox *m_tab = nullptr;
    QRadioButton *m_xp = nullptr;
    QRadioButton *m_std = nullptr;
    QRadioButton *m_ongclass = nullptr;
    QRadioButton *m_ongbout = nullptr;
    QRadioButton *m_ongboutpl = nullptr;
    // Navigateurs
    QList<QLineEdit *> m_navPaths;
    QList<QComboBox *> m_navNames;
    // Onglets
    QListWidget *m_tabOrderList = nullptr;
    // Associations
    QList<QCheckBox *> m_associationBoxes;
    // Modèles
    QComboBox *m_mtype = nullptr;
    QPlainTextEdit *m_model = nullptr;
    // Client FTP
    QComboBox *m_nameField = nullptr;
    QLineEdit *m_addressField = nullptr;
    QLineEdit *m_port = nullptr;
    QLineEdit *m_loginEdit = nullptr;
    QLineEdit *m_mdp = nullptr;
    QCheckBox *m_useProxy = nullptr;
    QGroupBox *m_groupProxy = nullptr;
    QLineEdit *m_aproxy = nullptr;
    QLineEdit *m_pproxy = nullptr;
    // Serveur
    QCheckBox *m_useServer = nullptr;
    QLineEdit *m_serverFolder = nullptr;
    QLineEdit *m_serverAddress = nullptr;
    QComboBox *m_serverType = nullptr;
    QLineEdit *m_serverStopCommand = nullptr;
    QWidget *m_folderButton = nullptr;
    // Aperçu
    QLineEdit *m_php = nullptr;
    QComboBox *m_orientation = nullptr;
    QSpinBox *m_delay = nullptr;
    // Édition, Récupération: each box shows one flag.
    struct FlagBox
    {
        QCheckBox *box;
        const Setting *setting;
    };
    QList<FlagBox> m_flags;
    // Adresses
    struct AddressBox
    {
        QLineEdit *field;
        const Setting *setting;
        QString caption;
    };
    QList<AddressBox> m_addresses;
    // Couleurs
    QGroupBox *m_coloursGroup = nullptr;
    QListWidget *m_elements = nullptr;
    ColourGrid *m_grid = nullptr;
    QCheckBox *m_boldBox = nullptr;
    QCheckBox *m_italicBox = nullptr;
    QCheckBox *m_underlineBox = nullptr;
    QsciScintilla *m_sample = nullptr;
    QHash<QString, QsciLexer *> m_working;
    QHash<QString, QsciLexer *> m_default;
    QString m_language;

    FileChooser m_chooseProgram;
    FileChooser m_chooseModel;
    FileChooser m_chooseFolder;
    FileChooser m_choosePhp;
    std::function<void()> m_applyTabOrder;
};

} // namespace options
} // namespace tavrel
