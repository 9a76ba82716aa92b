#pragma once
// The main window's open and save dialogs. Each is created once and reused,
// so it keeps the folder and the filter entry chosen last.

#include <QString>

class QFileDialog;
class QWidget;

namespace tavrel {

// `op`: several existing files, the open filters, entry 19 at first.
QFileDialog *createOpenDialog(QWidget *parent);

// `sd`: asks before overwriting, the save filters; choosing an entry sets the
// default extension given to a name typed without one ("htm" at first).
QFileDialog *createSaveDialog(QWidget *parent);

// Before showing `sd`: the entry of the kind in status panel 3 (entry 1 for
// kinds without one) and its default extension.
void proposeSaveEntry(QFileDialog *saveDialog, const QString &kind);

// 1-based entry currently chosen in a dialog made above; 0 when unknown.
int currentOpenEntry(const QFileDialog *openDialog);
int currentSaveEntry(const QFileDialog *saveDialog);

} // namespace tavrel
