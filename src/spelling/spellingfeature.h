#pragma once
// Spell checking of what a page's reader reads, in every document editor:
// misspelled words underlined, suggestions at the top of the editor's pop-up
// menu with "Ajouter au dictionnaire" and "Ignorer", the check switched on
// and off from "&Affichage", and the "Orthographe..." dialog.

#include "core/feature.h"

#include <QList>
#include <QPointer>

class QAction;
class QsciScintilla;

namespace tavrel {

class DocumentManager;
class Prompter;

namespace spelling {
class SpellChecker;
class SpellingDialog;
} // namespace spelling

class SpellingFeature : public Feature
{
    Q_OBJECT
public:
    // Without a checker, the dictionaries installed on the machine.
    explicit SpellingFeature(spelling::SpellChecker *checker = nullptr, QObject *parent = nullptr);
    void install(FeatureContext &context) override;

    spelling::SpellChecker *checker() const { return m_checker; }
    // Opens "Orthographe" on the current document.
    void openDialog();

private:
    void attach(int number);
    void configure(int number);
    void configureAll();
    void recheckAll();
    void fillMenu(QsciScintilla *editor, long position);

    spelling::SpellChecker *m_checker;
    DocumentManager *m_documents = nullptr;
    Prompter *m_prompter = nullptr;
    QWidget *m_window = nullptr;
    QAction *m_toggle = nullptr;
    QPointer<spelling::SpellingDialog> m_dialog;
    QList<QAction *> m_menuItems; // put into the pop-up for the word clicked
};

} // namespace tavrel
