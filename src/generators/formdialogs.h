#pragma once
// The six form-field dialogs `Form9` … `Form14`. Each gathers its fields,
// asks the text builders for the markup and hands it to the inserter.
// "&Annuler" closes with the dialog's reset; Escape closes without any reset.

#include "generators/dialogparts.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;

namespace tavrel {

class Prompter;

// Shared by the six: the prompter for the one message and the inserter.
class FormFieldDialog : public QDialog
{
    Q_OBJECT
public:
    FormFieldDialog(Prompter *prompter, Inserter insert, QWidget *parent);

protected:
    // A name was required and is empty: says so and returns true.
    bool nameMissing(const QLineEdit *name);
    Prompter *m_prompter;
    Inserter m_insert;
};

class FormTagDialog : public FormFieldDialog // Form9
{
    Q_OBJECT
public:
    FormTagDialog(Prompter *prompter, Inserter insert, QWidget *parent = nullptr);

private:
    QLineEdit *m_action;
    QRadioButton *m_post, *m_get, *m_noneType, *m_mime, *m_text;
};

class ButtonDialog : public FormFieldDialog // Form10
{
    Q_OBJECT
public:
    ButtonDialog(Prompter *prompter, Inserter insert, QWidget *parent = nullptr);

private:
    void reset();
    QLineEdit *m_nameField, *m_valueField;
    QRadioButton *m_normal, *m_submitType, *m_cancelType;
};

class ChoiceDialog : public FormFieldDialog // Form11
{
    Q_OBJECT
public:
    ChoiceDialog(Prompter *prompter, Inserter insert, QWidget *parent = nullptr);

private:
    QLineEdit *m_nameField, *m_valueField;
    QCheckBox *m_sel;
    QRadioButton *m_radio, *m_checkBoxType;
};

class SelectDialog : public FormFieldDialog // Form12
{
    Q_OBJECT
public:
    SelectDialog(Prompter *prompter, Inserter insert, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addOption();
    void reset();
    QLineEdit *m_formNameEdit, *m_nameField, *m_valueField;
    NumberField *m_nb;
    QListWidget *m_li;
};

class TextFieldDialog : public FormFieldDialog // Form13
{
    Q_OBJECT
public:
    TextFieldDialog(Prompter *prompter, Inserter insert, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void reset();
    QLineEdit *m_nameField, *m_text;
    QRadioButton *m_classicLook, *m_mdp;
    NumberField *m_nb;
};

class TextAreaDialog : public FormFieldDialog // Form14
{
    Q_OBJECT
public:
    TextAreaDialog(Prompter *prompter, Inserter insert, QWidget *parent = nullptr);

private:
    QLineEdit *m_nameField;
    QPlainTextEdit *m_valueField;
    NumberField *m_rows, *m_cols;
};

} // namespace tavrel
