#pragma once
// "&Importation de code..." (Form16), "Mise à jour..." (Form15) and the
// "Extensions" menu: the installed extensions, listed afresh at each opening
// of the menu, shown in the browser window Form35, and the installing of an
// extension package.

#include "core/feature.h"

#include <QString>

#include <functional>

class QFileDialog;
class QMenu;
class QUrl;

namespace tavrel {

class CodeImportDialog;
class UpdateDialog;

class WebImportFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;

    // Created at first use, then reused.
    CodeImportDialog *importDialog();
    UpdateDialog *updateDialog();

    // N14 and Miseajour1: the dialogs, modal.
    void importerCode();
    void checkVersion();

    // Rebuilds Listedesextensions1 from the list file.
    void loadExtensions();
    // Shows the installed extension of that name in Form35.
    void openExtension(const QString &name);
    // Ajouteruneextension1: chooses a package and installs it.
    void addExtension();
    // Installs the package file; false (with a message) when refused.
    bool installExtension(const QString &packagePath);

    // Where the package is chosen; by default the open dialog `extdialog`.
    void setPackageChooser(std::function<QString()> chooser) { m_choosePackage = std::move(chooser); }

private:
    void showInBrowser(const QUrl &url, const QString &caption);
    QString choosePackageWithDialog();

    FeatureContext m_context;
    CodeImportDialog *m_import = nullptr;
    UpdateDialog *m_update = nullptr;
    QMenu *m_list = nullptr;
    QFileDialog *m_extdialog = nullptr;
    std::function<QString()> m_choosePackage;
};

} // namespace tavrel
