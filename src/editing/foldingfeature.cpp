/*
 * Adds a folding toggle and the fold-all and unfold-all commands to "Affichage1". The toggle only
 * writes the setting, and Settings::changed is what reapplies the margin style to every view. Each
 * new document or view is given the style that matches the current setting, and the toggle's check
 * mark is re-read from the setting every time the menu opens.
 */
#include "editing/foldingfeature.h"

#include "core/commandtable.h"
#include "core/settings.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"

#include <QAction>
#include <QMenu>

namespace tavrel {

namespace {

void applyFolding(Editor *editor, bool on)
{
    // The boxed-tree style when on, no folding when off, always in margin kMargin.
    editor->setFolding(on ? QsciScintilla::BoxedTreeFoldStyle : QsciScintilla::NoFoldStyle, FoldingFeature::kMargin);
}

void foldEverything(Editor *editor, bool contract)
{
    // With no editor or folding switched off, there are no fold points to act on.
    if (!editor || editor->folding() == QsciScintilla::NoFoldStyle)
        return;
    // Colourising the whole text first makes the lexer set fold levels everywhere, so that
    // SCI_FOLDALL sees every fold point.
    editor->colourise();
    editor->SendScintilla(QsciScintillaBase::SCI_FOLDALL,
                          contract ? QsciScintillaBase::SC_FOLDACTION_CONTRACT : QsciScintillaBase::SC_FOLDACTION_EXPAND);
}

} // namespace

void FoldingFeature::install(FeatureContext &context)
{
    m_documents = context.documents;
    const QList<QAction *> actions = context.commands->add({
        {"Pliage1", "Pliage du code", {}, "Pliage du code", "", true},
        {"Toutreplier1", "Tout replier", {}, "", ""},
        {"Toutdeplier1", "Tout déplier", {}, "", ""},
    });
    // The actions come back in the order of the list: [0] the toggle, [1] fold all, [2] unfold
    // all.
    QAction *toggle = actions[0];
    toggle->setChecked(Settings::flag(setting::folding));
    if (QMenu *view = context.commands->menu(QStringLiteral("Affichage1"))) {
        view->addSeparator();
        view->addActions(actions);
        // The setting can change elsewhere, so the check mark is re-read before the menu shows.
        connect(view, &QMenu::aboutToShow, toggle, [toggle] { toggle->setChecked(Settings::flag(setting::folding)); });
    }
    // Only the setting is written here; the editors change through the changed handler below.
    connect(toggle, &QAction::triggered, this, [](bool on) { Settings::writeFlag(setting::folding, on); });
    DocumentManager *documents = m_documents;
    connect(actions[1], &QAction::triggered, this, [documents] { foldEverything(documents->currentEditor(), true); });
    connect(actions[2], &QAction::triggered, this, [documents] { foldEverything(documents->currentEditor(), false); });

    connect(documents, &DocumentManager::documentAdded, this, [documents](int number) {
        if (Editor *e = documents->editor(number))
            applyFolding(e, Settings::flag(setting::folding));
    });
    connect(documents, &DocumentManager::viewAdded, this,
            [](int, Editor *view) { applyFolding(view, Settings::flag(setting::folding)); });
    connect(&Settings::instance(), &Settings::changed, this, [this](const QString &key) {
        if (key == QLatin1String(setting::folding.key))
            applyToAll();
    });
}

void FoldingFeature::applyToAll()
{
    const bool on = Settings::flag(setting::folding);
    // Every view of every document is updated, because each view has its own margin.
    for (int number : m_documents->numbers())
        for (Editor *e : m_documents->views(number))
            applyFolding(e, on);
}

} // namespace tavrel
