#pragma once
// The user list editor Form30: a new list (mode 0) or a change of an existing
// one (mode 1). Items stay in entry order; saving writes them to the list's
// file in the template folder.

#include <QDialog>

class QLineEdit;
class QListWidget;
class QToolButton;

namespace tavrel {
class Prompter;
}

namespace tavrel::objects {

class ListEditor : public QDialog
{
    Q_OBJECT
public:
    ListEditor(Prompter *prompter, QWidget *parent = nullptr);

    // SpeedButton134: an empty new list.
    void startNew();
    // SpeedButton136: the list of that name, loaded from its file.
    void startChange(const QString &name);
    // 0 = new list, 1 = changing a list (the hidden flag `nouveau`).
    int mode() const { return m_mode; }

    void addItem();    // SpeedButton1
    void removeItem(); // SpeedButton2
    // SpeedButton3: true when the list was written and the dialog closed.
    bool save();

    void done(int result) override;

signals:
    // The type list should be read again.
    void refreshRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void clearFields();

    Prompter *m_prompter;
    QListWidget *m_items;
    QLineEdit *m_name;
    QLineEdit *m_item;
    int m_mode = 0;
};

} // namespace tavrel::objects
