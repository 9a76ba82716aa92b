#pragma once
// The new-file dialog `Form32`: creates one or many documents of a kind, or
// opens the page wizard; its "Modèles" tab edits the models.

#include "core/textcodec.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace tavrel {

class DocumentManager;
class Prompter;

class NewFileDialog : public QDialog
{
    Q_OBJECT
public:
    using FileChooser = std::function<std::optional<QString>()>;
    NewFileDialog(DocumentManager *documents, Prompter *prompter, std::function<void()> openWizard,
                  FileChooser chooseImport, QWidget *parent = nullptr);

    // "Ok" and a double-click in `type`.
    void createDocuments();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateOk();
    void showModelsTab();
    void loadModel();
    void saveModel();
    void importModel();
    QString selectedItem() const;
    QString chosenModelName() const;

    DocumentManager *m_documents;
    Prompter *m_prompter;
    std::function<void()> m_openWizard;
    FileChooser m_chooseImport;
    QSpinBox *m_combien;
    QTabWidget *m_page;
    QListWidget *m_type;
    QComboBox *m_mtype;
    QPlainTextEdit *m_model;
    // How the chosen model's file is written: as it was read, else UTF-8 LF.
    TextFormat m_modelFormat;
    QPushButton *m_ok;
    QWidget *m_waitPanel;
    QProgressBar *m_waitBar;
};

} // namespace tavrel
