/*
 * Adds printing and RTF or HTML export to the program. install registers the three commands,
 * connects them and places them in the file menu and the document tabs' pop-up menu. The print
 * settings dialog and the export file dialog are created on first use and reused afterwards. An
 * export asks for a path; exportTo then turns the editor's styled runs into RTF or HTML bytes and
 * writes them, warning through the prompter when the write fails.
 */
#include "printing/printingfeature.h"

#include "printing/printsettingsdialog.h"
#include "printing/styledexport.h"

#include "core/commandtable.h"
#include "core/prompter.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "generators/palette.h"
#include "platform/filewrite.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace tavrel {

namespace {

// Shown as a box of the prompter when it keeps count of them.
template <class F> auto runModal(Prompter *prompter, F &&step)
{
    // With a DialogPrompter the step runs through its modal wrapper, otherwise directly; either
    // way the step's result is returned.
    if (auto *dialogs = qobject_cast<DialogPrompter *>(prompter))
        return dialogs->modal(std::forward<F>(step));
    return step();
}

} // namespace

void PrintingFeature::install(FeatureContext &context)
{
    // Every later slot reads this copy of the context, so install must run before any of these
    // commands fires.
    m_context = context;
    CommandTable *commands = context.commands;
    QAction *print = commands->add(Command{"Imprimer1", "&Imprimer...", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P)});
    QAction *rtf = commands->add(Command{"RTF1", "RTF"});
    QAction *html = commands->add(Command{"Html2", "Html"});
    connect(print, &QAction::triggered, this, &PrintingFeature::showPrintDialog);
    connect(rtf, &QAction::triggered, this, [this] { exportCurrent(ExportFormat::Rtf); });
    connect(html, &QAction::triggered, this, [this] { exportCurrent(ExportFormat::Html); });

    if (QMenu *fileMenu = commands->menu(QStringLiteral("Fichier1"))) {
        // Before the separator that leads to "Quitter", in a group of their own.
        QAction *before = nullptr;
        const QList<QAction *> items = fileMenu->actions();
        // The loop runs to the end, so the last "Quitter1" found wins; when a separator precedes
        // it, the insertion point is that separator.
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items.at(i)->objectName() == u"Quitter1")
                before = (i > 0 && items.at(i - 1)->isSeparator()) ? items.at(i - 1) : items.at(i);
        auto *exporter = new QMenu(QStringLiteral("Exporter"), fileMenu);
        exporter->setObjectName(QStringLiteral("Exporter1"));
        exporter->addAction(rtf);
        exporter->addAction(html);
        commands->registerMenu(exporter);
        // Example: Ouvrir, separator, Quitter becomes Ouvrir, new separator, Imprimer...,
        // Exporter, separator, Quitter. Without a Quitter entry the group goes at the end of the
        // menu.
        if (before) {
            fileMenu->insertSeparator(before);
            fileMenu->insertAction(before, print);
            fileMenu->insertMenu(before, exporter);
        } else {
            fileMenu->addSeparator();
            fileMenu->addAction(print);
            fileMenu->addMenu(exporter);
        }
    }
    // The document tabs' pop-up menu belongs to the window; it is found by name.
    if (context.window)
        if (auto *tabs = context.window->findChild<QMenu *>(QStringLiteral("mdipop")))
            tabs->addAction(commands->twin(QStringLiteral("Imprimer2"), QStringLiteral("Imprimer1"), QStringLiteral("Imprimer...")));
}

PrintSettingsDialog *PrintingFeature::printDialog()
{
    // Created once, parented to the window, and kept between uses.
    if (!m_print) {
        m_print = new PrintSettingsDialog(m_context.window);
        Services *services = m_context.services;
        QWidget *window = m_context.window;
        // Gives nothing when there are no services, no palette or no choice; the chosen code is
        // parsed by QColor.
        m_print->setColourChooser([services]() -> std::optional<QColor> {
            ColourPalette *palette = services ? services->get<ColourPalette>() : nullptr;
            if (!palette)
                return std::nullopt;
            if (const std::optional<QString> code = palette->choose())
                return QColor(*code);
            return std::nullopt;
        });
        // The job title is read from the window title when it is needed, not when the dialog is
        // created.
        m_print->setJobTitle([window] { return window ? window->windowTitle() : QString(); });
    }
    return m_print;
}

QFileDialog *PrintingFeature::exportDialog()
{
    if (!m_export) {
        m_export = new QFileDialog(m_context.window, QStringLiteral("Exporter"));
        m_export->setObjectName(QStringLiteral("exportsave"));
        m_export->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
        m_export->setAcceptMode(QFileDialog::AcceptSave);
        m_export->setFileMode(QFileDialog::AnyFile);
    }
    return m_export;
}

void PrintingFeature::showPrintDialog()
{
    Editor *editor = m_context.documents ? m_context.documents->currentEditor() : nullptr;
    if (!editor)
        return;
    PrintSettingsDialog *dialog = printDialog();
    // The current editor's text is loaded again on each call, so the dialog never shows an older
    // text.
    dialog->load(editor->text());
    runModal(m_context.prompter, [dialog] { return dialog->exec(); });
}

bool PrintingFeature::exportCurrent(ExportFormat format)
{
    DocumentManager *documents = m_context.documents;
    // With no manager the number is 0, and the check below then returns false.
    const int number = documents ? documents->current() : 0;
    if (!documents || !documents->editor(number))
        return false;
    QFileDialog *dialog = exportDialog();
    const bool rtf = format == ExportFormat::Rtf;
    // Suffix and filter are set on every call because one dialog serves both formats.
    dialog->setDefaultSuffix(rtf ? QStringLiteral("rtf") : QStringLiteral("html"));
    dialog->setNameFilter(rtf ? QStringLiteral("Fichier RTF (*.rtf)") : QStringLiteral("Fichier Html (*.html)"));
    const int answer = runModal(m_context.prompter, [dialog] { return dialog->exec(); });
    if (answer != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    // The number was taken before the dialog opened, and exportTo looks the editor up again, so a
    // document closed meanwhile gives false.
    return exportTo(number, format, dialog->selectedFiles().constFirst());
}

bool PrintingFeature::exportTo(int number, ExportFormat format, const QString &path)
{
    Editor *editor = m_context.documents ? m_context.documents->editor(number) : nullptr;
    if (!editor)
        return false;
    const QList<exporting::StyledRun> runs = exporting::styledRuns(editor);
    const QByteArray bytes = format == ExportFormat::Rtf ? exporting::toRtf(runs) : exporting::toHtml(runs);
    const QFileInfo info(path);
    // For a chosen symbolic link, its target is written, so the link itself stays in place.
    const QString target = info.isSymLink() ? info.symLinkTarget() : path;
    const FileWriteResult written = writeFileKeepingIdentity(target, bytes);
    if (!written.ok) {
        // The message names the path as chosen in the dialog, not the link's target.
        m_context.prompter->warning(QStringLiteral("Impossible d'écrire le fichier %1 :\n%2").arg(path, written.reason));
        return false;
    }
    return true;
}

} // namespace tavrel
