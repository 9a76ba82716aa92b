/*
 * The default constructor takes the filters from the choices data. dialog() turns each
 * caption/pattern pair into a FileFilter with an empty third field and sets them through
 * qtNameFilters.
 */
#include "generators/imagechooser.h"
#include "generators/choices.h"

#include "documents/filekinds.h"

#include <QFileDialog>

namespace tavrel {

ImageChooser::ImageChooser(QWidget *parent)
    : ImageChooser(parent, QStringLiteral("imag"), choices::data().imageFilterChoices)
{
}

ImageChooser::ImageChooser(QWidget *parent, const QString &name, const QList<QPair<QString, QString>> &imageFilters)
    : QObject(parent)
    , m_parent(parent)
    , m_name(name)
    , m_filters(imageFilters)
{
}

QFileDialog *ImageChooser::dialog()
{
    // The cached dialog is returned as is, so filters and name are fixed by the first call.
    if (m_dialog)
        return m_dialog;
    // Giving the dialog m_parent as its Qt parent ties its lifetime to that widget.
    m_dialog = new QFileDialog(m_parent);
    m_dialog->setObjectName(m_name);
    m_dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile allows a single existing file, so choose() only ever needs the first selection.
    m_dialog->setFileMode(QFileDialog::ExistingFile);
    QList<FileFilter> filters;
    for (const auto &[caption, patterns] : m_filters)
        filters.append({caption, patterns, QString()});
    m_dialog->setNameFilters(qtNameFilters(filters));
    return m_dialog;
}

std::optional<QString> ImageChooser::choose()
{
    QFileDialog *chooser = dialog();
    // Both a cancel and an accept with no selection give nullopt.
    if (chooser->exec() != QDialog::Accepted || chooser->selectedFiles().isEmpty())
        return std::nullopt;
    return chooser->selectedFiles().constFirst();
}

} // namespace tavrel
