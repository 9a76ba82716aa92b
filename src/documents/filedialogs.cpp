/*
 * Builds the program's reusable open and save QFileDialogs from the filter tables in filekinds,
 * and converts between a dialog's selected name filter and the 1-based entry numbers the rest of
 * the program uses. createDialog does the setup both dialogs share. selectEntry and
 * applySaveSuffix turn an entry into a selected filter and a default extension, and ignore entries
 * outside the table, so an entry of 0 from filterEntry leaves the dialog as it was. The save
 * dialog reapplies the suffix each time the user picks another filter.
 */
#include "documents/filedialogs.h"

#include "documents/filekinds.h"

#include <QFileDialog>

namespace tavrel {

namespace {

void selectEntry(QFileDialog *dialog, const QList<FileFilter> &filters, int entry)
{
    // Entries are 1-based, so entry 1 is filters.at(0). An entry of 0 (no match) or one past the
    // table does nothing, and the current filter stays.
    if (entry >= 1 && entry <= filters.size())
        dialog->selectNameFilter(qtNameFilter(filters.at(entry - 1)));
}

void applySaveSuffix(QFileDialog *dialog, int entry)
{
    // An entry out of range keeps the previous default suffix. For example, entry 0, from a filter
    // text that matches no row, changes nothing.
    if (entry >= 1 && entry <= saveFilters().size())
        dialog->setDefaultSuffix(saveFilters().at(entry - 1).defaultExtension);
}

QFileDialog *createDialog(QWidget *parent, const char *name, QFileDialog::AcceptMode mode,
                          QFileDialog::FileMode fileMode, const QList<FileFilter> &filters)
{
    // The parent owns the dialog through QObject. The object name is what tests look it up by.
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QLatin1String(name));
    // Qt's own dialog: the captions are shown exactly as written (the patterns
    // stay hidden), and tests can drive it.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(fileMode);
    // This must come before selectEntry, because selectNameFilter matches against these exact
    // strings.
    dialog->setNameFilters(qtNameFilters(filters));
    return dialog;
}

} // namespace

QFileDialog *createOpenDialog(QWidget *parent)
{
    QFileDialog *op = createDialog(parent, "op", QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, openFilters());
    selectEntry(op, openFilters(), kOpenInitialEntry);
    return op;
}

QFileDialog *createSaveDialog(QWidget *parent)
{
    QFileDialog *sd = createDialog(parent, "sd", QFileDialog::AcceptSave, QFileDialog::AnyFile, saveFilters());
    selectEntry(sd, saveFilters(), kSaveInitialEntry);
    // Entry 1 starts the dialog with "htm" as the suffix, before the user has chosen anything.
    applySaveSuffix(sd, kSaveInitialEntry);
    // The signal carries the full filter or, with hidden details, the caption.
    QObject::connect(sd, &QFileDialog::filterSelected, sd,
                     [sd](const QString &filter) { applySaveSuffix(sd, filterEntry(saveFilters(), filter)); });
    return sd;
}

void proposeSaveEntry(QFileDialog *saveDialog, const QString &kind)
{
    // A kind that is empty or not in the kinds table gets kSaveInitialEntry.
    const int entry = saveEntryForKind(kind);
    selectEntry(saveDialog, saveFilters(), entry);
    applySaveSuffix(saveDialog, entry);
}

int currentOpenEntry(const QFileDialog *openDialog)
{
    // This is 0 when the dialog's current filter text matches no entry.
    return filterEntry(openFilters(), openDialog->selectedNameFilter());
}

int currentSaveEntry(const QFileDialog *saveDialog)
{
    return filterEntry(saveFilters(), saveDialog->selectedNameFilter());
}

} // namespace tavrel
