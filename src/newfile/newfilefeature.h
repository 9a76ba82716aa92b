#pragma once
// New documents in number, models, the open-documents list and the custom
// buttons of the tag toolbar.

#include "core/feature.h"

namespace tavrel {

class CustomButtonEditor;
class CustomButtonsList;
class DocumentListWindow;
class NewFileDialog;

class NewFileFeature : public Feature
{
    Q_OBJECT
public:
    void install(FeatureContext &context) override;

    // The windows, made at their first use: they cost start-up time.
    NewFileDialog *newFileDialog();
    DocumentListWindow *documentList();
    CustomButtonsList *customButtonsList();
    CustomButtonEditor *customButtonEditor();

    // "Enregistrer comme modèle" for one kind ("Asp" … "Xml").
    void saveCurrentAsModel(const QString &kind);

private:
    void installModels();
    void installCustomButtons();
    void makeCustomButtonDialogs();

    FeatureContext m_context;
    NewFileDialog *m_newFile = nullptr;
    DocumentListWindow *m_list = nullptr;
    CustomButtonsList *m_buttons = nullptr;
    CustomButtonEditor *m_editor = nullptr;
};

} // namespace tavrel
