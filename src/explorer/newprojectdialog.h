#pragma once
// `Form40` "Nouveau projet": a name (letters only) and an existing folder.
// On "Ok" with both valid, `projectPath()` is folder + "/" + name + ".ptv".
// When that file exists already the user chooses first: open it as it is,
// replace it, or go back to the fields.

#include "explorer/pickers.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace tavrel {
class Prompter;
}

namespace tavrel::explorer {

class NewProjectDialog : public QDialog
{
    Q_OBJECT
public:
    NewProjectDialog(Prompter *prompter, Pickers pickers, QWidget *parent = nullptr);

    // What becomes of an existing project file of that name.
    enum class Reuse { None, Open, Replace };

    // Checks the fields; accepts the dialog when they are valid.
    void validate();
    QString projectPath() const;
    Reuse reuse() const { return m_reuse; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    Prompter *m_prompter;
    Pickers m_pickers;
    QLineEdit *m_nameField;
    QLineEdit *m_pathField;
    QLabel *m_projectLabel;
    Reuse m_reuse = Reuse::None;
};

} // namespace tavrel::explorer
