#pragma once
// Find, replace and go to line (menu "&Recherche": Chercher1, Remplacer1,
// Suivant1, Ligne1 and the dialogs Form21, Form23, Form19) and the text
// transforms ("&Edition" > "Sélection", its twin in the editor's context menu,
// and "Insérer un fichier...", "Convertir un fichier texte..." in "&Fichier").

#include "core/feature.h"
#include "search/searchdialogs.h"
#include "search/transforms.h"

#include <QPointer>

class QFileDialog;
class QMenu;
class QsciScintilla;

namespace tavrel {

class SearchFeature : public Feature
{
    Q_OBJECT
public:
    using Feature::Feature;
    void install(FeatureContext &context) override;

    // Made at their first use: dialogs cost start-up time.
    SearchDialog *searchDialog();
    SearchDialog *replaceDialog();
    GoToLineDialog *goToLineDialog();

    // The commands, also reachable through their actions.
    void findCommand();        // shows Form21
    void remplacer();       // shows Form23
    void findNextCommand(); // F3
    void goToLineCommand();   // shows Form19
    void insertFileCommand();
    void convertTextFileCommand();

    enum class Transformation {
        UpperCase, LowerCase,
        BulletsSorted, BulletsUnsorted, NumberedSorted, NumberedUnsorted, TableSorted, TableUnsorted,
        EscapeQuote, EscapeApostrophe, EscapeBackslash, EscapeDollar,
        LineBreaks,
    };
    void transformer(Transformation t);

private:
    void installSearch();
    void installTransforms();
    QMenu *buildSelectionMenu(QWidget *parent, const QString &objectName, bool twins);
    void findAccepted();
    void replaceAccepted(bool all);
    void goToLineAccepted();
    QString pickFile(QFileDialog *dialog);
    QsciScintilla *editor() const;

    FeatureContext m_context;
    QPointer<SearchDialog> m_form21;
    QPointer<SearchDialog> m_form23;
    QPointer<GoToLineDialog> m_form19;
    QPointer<QFileDialog> m_insertDialog;
    QPointer<QFileDialog> m_textDialog;
};

} // namespace tavrel
