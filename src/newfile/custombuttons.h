#pragma once
// The custom buttons B1 … B15 of the tag toolbar's "Personnalisation" tab and
// their two dialogs: the list `Form26` and the editor `Form25`.

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace tavrel {

class Prompter;
class TagToolbar;

// Sets B1 … B15 up from Tavrel.ini: shown slots get their name as hint and
// their icon (the caption "X" when the icon file is missing).
void loadCustomButtons(TagToolbar *toolbar);

class CustomButtonEditor : public QDialog // Form25
{
    Q_OBJECT
public:
    using ImageChooser = std::function<std::optional<QString>()>;
    CustomButtonEditor(Prompter *prompter, ImageChooser chooseImage, QWidget *parent = nullptr);

    // The slot to write; `fill` loads its name, icon and text first.
    void prepare(int slot, bool fill);
    int slot() const;

signals:
    // Every close, saved or not.
    void closed();

public slots:
    void done(int result) override;

private:
    void browse();
    void save();
    void showIcon(const QString &path);

    Prompter *m_prompter;
    ImageChooser m_chooseImage;
    QLineEdit *m_nameField;
    QLineEdit *m_iconEdit;
    QLabel *m_ico;
    QPlainTextEdit *m_script;
    QLabel *m_num;
};

class CustomButtonsList : public QDialog // Form26
{
    Q_OBJECT
public:
    // runEditor shows the editor modally (tests answer it directly).
    CustomButtonsList(Prompter *prompter, CustomButtonEditor *editor, QWidget *parent = nullptr);
    void setEditorRunner(std::function<void(CustomButtonEditor *)> run) { m_runEditor = std::move(run); }

    void reload();

signals:
    void closed();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void add();
    void modify();
    void remove();
    int chosenRow() const;

    Prompter *m_prompter;
    CustomButtonEditor *m_editor;
    std::function<void(CustomButtonEditor *)> m_runEditor;
    QListWidget *m_list;
};

} // namespace tavrel
