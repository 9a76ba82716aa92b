#pragma once
// `Form18`, "Paramètre de l'impression": a read-only rich preview `apercu`
// of the text to print, whose font, style and size (whole text), colour,
// underline and strike-through (selection) the user picks before printing.
// The preview holds a copy of the text; nothing here changes a document.

#include <QColor>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QListWidget;
class QMenu;
class QPrinter;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

namespace tavrel {

class PrintSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PrintSettingsDialog(QWidget *parent = nullptr);
    ~PrintSettingsDialog() override;

    // The text to print, as plain text; the chosen font, style and size apply
    // to it, colour, underline and strike-through start afresh.
    void load(const QString &text);

    // The colour for "Couleurs"; nothing when the chooser was cancelled.
    using ColourChooser = std::function<std::optional<QColor>()>;
    void setColourChooser(ColourChooser chooser) { m_chooseColour = std::move(chooser); }
    // The print dialog: true when confirmed. The page setup dialog.
    using PrinterStep = std::function<bool(QPrinter &printer, QWidget *parent)>;
    void setPrintStep(PrinterStep step) { m_printStep = std::move(step); }
    void setSetupStep(PrinterStep step) { m_setupStep = std::move(step); }
    // The print job's title (the main window's caption at that moment).
    void setJobTitle(std::function<QString()> title) { m_jobTitle = std::move(title); }

    // Prints the preview with its formatting under the job title.
    void print(QPrinter &printer);

    // The choices, as the lists' entries name them.
    void chooseFamily(const QString &family);
    void chooseStyle(const QString &style);
    void chooseSize(const QString &size);
    void colourSelection(const QColor &colour);

    QTextEdit *preview() const { return m_previewPath; }

private:
    void applyToAll(const QTextCharFormat &change);
    void applyToSelection(const QTextCharFormat &change);
    void followSelection();
    void runPrint();
    void runSetup();
    QPrinter &printer();

    QListWidget *m_nfon = nullptr;
    QLineEdit *m_nfon2 = nullptr;
    QListWidget *m_style = nullptr;
    QLineEdit *m_style2 = nullptr;
    QListWidget *m_tail = nullptr;
    QLineEdit *m_tail2 = nullptr;
    QTextEdit *m_previewPath = nullptr;
    QToolButton *m_strike = nullptr;
    QToolButton *m_underline = nullptr;
    QMenu *m_pop = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    ColourChooser m_chooseColour;
    PrinterStep m_printStep;
    PrinterStep m_setupStep;
    std::function<QString()> m_jobTitle;
};

} // namespace tavrel
