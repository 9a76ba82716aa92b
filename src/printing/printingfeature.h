#pragma once
// Printing of the current document through `Form18` ("&Imprimer...", also in
// the document tabs' pop-up) and its export to RTF or HTML with the colours
// of its highlighter ("&Fichier" → "Exporter").

#include "core/feature.h"

#include <QPointer>

class QFileDialog;

namespace tavrel {

class PrintSettingsDialog;

class PrintingFeature : public Feature
{
    Q_OBJECT
public:
    enum class ExportFormat { Rtf, Html };

    using Feature::Feature;
    void install(FeatureContext &context) override;

    // `Form18` and `exportsave`, made on first use and kept.
    PrintSettingsDialog *printDialog();
    QFileDialog *exportDialog();

    // `Imprimer1`: the preview takes the front document's text, then shows modally.
    void showPrintDialog();
    // `RTF1` / `Html2`: asks for the file, then writes it; false when
    // cancelled or not written (the failure was reported).
    bool exportCurrent(ExportFormat format);
    // Writes the document's export to that file; false (reported) on failure.
    bool exportTo(int number, ExportFormat format, const QString &path);

private:
    FeatureContext m_context;
    QPointer<PrintSettingsDialog> m_print;
    QPointer<QFileDialog> m_export;
};

} // namespace tavrel
