#pragma once
// The table generator `Form27` and the SQL table creator `Form29`.

#include "generators/dialogparts.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace tavrel {

class Prompter;

class TableDialog : public QDialog // Form27
{
    Q_OBJECT
public:
    TableDialog(Prompter *prompter, Inserter insert, std::function<std::optional<QString>()> pickColour,
                QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncWidthControls();
    // Asks before a large table, builds it with a progress window that can
    // cancel, and inserts it in one step.
    void insertTable();
    Prompter *m_prompter;
    Inserter m_insert;
    QSpinBox *m_rowCount, *m_columnCount, *m_tail, *m_tbor, *m_margint, *m_espcell;
    QCheckBox *m_spelar;
    QRadioButton *m_px, *m_pcent;
    QComboBox *m_align;
    QLineEdit *m_cbor, *m_carr;
};

class SqlTableDialog : public QDialog // Form29
{
    Q_OBJECT
public:
    // chooseFile: the save dialog on the SQL entry with a proposed name;
    // the chosen path or nothing when cancelled.
    using FileChooser = std::function<std::optional<QString>(const QString &proposedName)>;
    SqlTableDialog(Prompter *prompter, Inserter insert, FileChooser chooseFile, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void typeChosen();
    void addColumn();
    void removeColumn();
    bool tableReady();
    void save();
    QStringList columns() const;
    Prompter *m_prompter;
    Inserter m_insert;
    FileChooser m_chooseFile;
    QString m_primaryKey;
    QLineEdit *m_formNameEdit, *m_nameField;
    QListWidget *m_li;
    QLabel *m_clprin;
    QComboBox *m_type, *m_null;
    NumberField *m_val;
    QCheckBox *m_cles, *m_cunique, *m_incre;
};

} // namespace tavrel
