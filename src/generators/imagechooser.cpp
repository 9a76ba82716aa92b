#include "generators/imagechooser.h"
#include "generators/choices.h"

#include "documents/filekinds.h"

#include <QFileDialog>

namespace tavrel {

ImageChooser::ImageChooser(QWidget *parent)
    : ImageChooser(parent, QStringLiteral("imag"), choices::data().filtreImages)
{
}

ImageChooser::ImageChooser(QWidget *parent, const QString &name, const QList<QPair<QString, QString>> &imageFilters)
    : QObject(parent)
    , m_dialog(new QFileDialog(parent))
{
    m_dialog->setObjectName(name);
    m_dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_dialog->setFileMode(QFileDialog::ExistingFile);
    QList<FileFilter> filters;
    for (const auto &[caption, patterns] : imageFilters)
        filters.append({caption, patterns, QString()});
    m_dialog->setNameFilters(qtNameFilters(filters));
}

std::optional<QString> ImageChooser::choose()
{
    if (m_dialog->exec() != QDialog::Accepted || m_dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return m_dialog->selectedFiles().constFirst();
}

} // namespace tavrel
