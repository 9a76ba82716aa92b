#pragma once
// The image open dialog `imag`, shared by the features that ask for an
// image file. It keeps its folder and filter from one use to the next. The
// dialog is made at its first use: a file dialog costs start-up time.

#include <QList>
#include <QObject>
#include <QPair>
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
    // Another image dialog with its own name and filters (caption, patterns).
    ImageChooser(QWidget *parent, const QString &name, const QList<QPair<QString, QString>> &filters);
    // The chosen file's full path; nothing when cancelled.
    std::optional<QString> choose();
    QFileDialog *dialog();

private:
    QWidget *m_parent;
    QString m_name;
    QList<QPair<QString, QString>> m_filters;
    QFileDialog *m_dialog = nullptr;
};

} // namespace tavrel
