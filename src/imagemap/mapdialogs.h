#pragma once
// The two small dialogs of the image map editor: the map name `Form37` and
// the area `Form38`.

#include "imagemap/mapmodel.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace tavrel {

class Prompter;

namespace imagemap {

// Form37: cannot be left without a name, whichever way it is closed.
class MapNameDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MapNameDialog(Prompter *prompter, QWidget *parent = nullptr);
    // Shows the dialog with an empty field; the name typed.
    QString ask();
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Prompter *m_prompter;
    QLineEdit *m_image;
};

// Form38: link (with a browse button), alt text and target of an area.
class AreaDialog : public QDialog
{
    Q_OBJECT
public:
    using FileChooser = std::function<std::optional<QString>()>;
    AreaDialog(FileChooser chooseFile, QWidget *parent = nullptr);
    // Shows the dialog with empty fields; nothing when cancelled or closed.
    std::optional<AreaFields> ask();

private:
    QLineEdit *m_linkField, *m_alt;
    QComboBox *m_targetBox;
};

} // namespace imagemap
} // namespace tavrel
