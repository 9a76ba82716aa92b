#pragma once
// "Nettoyer le code" options: indentation, line wrapping, case of the tags,
// XHTML output and the document's encoding kept. The choices are remembered.

#include "validation/pagetidy.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;
class QSpinBox;

namespace tavrel::validation {

class CleanupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CleanupDialog(PageMode mode, QWidget *parent = nullptr);

    // What the fields say now.
    CleanOptions options() const;
    // Writes the choices to the settings (done when the dialog is accepted).
    void remember() const;

private:
    QCheckBox *m_indent = nullptr;
    QCheckBox *m_wrap = nullptr;
    QSpinBox *m_column = nullptr;
    QRadioButton *m_lower = nullptr;
    QRadioButton *m_upper = nullptr;
    QCheckBox *m_xhtml = nullptr;
    QCheckBox *m_encoding = nullptr;
};

} // namespace tavrel::validation
