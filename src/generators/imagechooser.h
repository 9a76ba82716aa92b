#pragma once
// The image open dialog `imag`, shared by the features that ask for an
// image file. It keeps its folder and filter from one use to the next.

#include <QObject>
#include <QString>

#include <optional>

class QFileDialog;
class QWidget;

namespace tavrel {

class ImageChooser : public QObject
{
    Q_OBJECT
public:
    explicit ImageChooser(QWidget *parent);
    // The chosen file's full path; nothing when cancelled.
    std::optional<QString> choose();
    QFileDialog *dialog() const { return m_dialog; }

private:
    QFileDialog *m_dialog;
};

} // namespace tavrel
