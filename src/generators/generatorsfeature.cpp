/*
 * Registers the generator commands, each opening a dialog built at first use, and every dialog
 * writes through one inserter that targets the current editor. `install` creates the colour
 * palette, the image chooser and the page wizard at once, publishes them as services, and passes
 * their `choose` calls to the dialogs as plain functions. Commands are grouped under menus looked
 * up by key, and a missing menu still leaves the command registered. The SQL save dialog and a
 * second image chooser with its own filter are set up here as well, and are reached only through
 * the functions handed to their dialogs.
 */
#include "generators/generatorsfeature.h"
#include "generators/formdialogs.h"
#include "generators/htmldialogs.h"
#include "generators/choices.h"
#include "generators/imagechooser.h"
#include "generators/pagedialogs.h"
#include "generators/palette.h"
#include "generators/tabledialogs.h"

#include "core/commandtable.h"
#include "documents/documentmanager.h"
#include "documents/editor.h"
#include "documents/filedialogs.h"
#include "editing/insertion.h"
#include "editing/tagtoolbar.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>

#include <memory>

namespace tavrel {

namespace {

QAction *placeIn(CommandTable *commands, const QString &menuName, const Command &command)
{
    QAction *action = commands->add(command);
    // A menu that is not found leaves the action out of every menu, but it is still registered and
    // returned, so callers can wire it either way.
    if (QMenu *menu = commands->menu(menuName))
        menu->addAction(action);
    return action;
}

// The dialog is made by `make` at the command's first use (dialogs cost
// start-up time), then kept for the next uses, as it keeps what was typed.
template<typename Make>
void opens(QAction *action, Make make)
{
    // The slot is shared by all copies of the lambda, so every trigger sees the same dialog.
    // Because it is a QPointer, it becomes null if the dialog is destroyed, and the next trigger
    // then makes a new one.
    auto dialog = std::make_shared<QPointer<QDialog>>();
    QObject::connect(action, &QAction::triggered, action, [dialog, make] {
        // exec runs modally, so the triggered handler returns only after the dialog has closed.
        if (!*dialog)
            *dialog = make();
        (*dialog)->exec();
    });
}

} // namespace

void GeneratorsFeature::install(FeatureContext &context)
{
    DocumentManager *documents = context.documents;
    CommandTable *commands = context.commands;
    QWidget *window = context.window;
    // With no current editor the text is dropped without notice. Every dialog below shares this
    // one inserter.
    const Inserter insert = [documents](const QString &text) {
        if (Editor *editor = documents->currentEditor())
            insertText(editor, text);
    };

    // Both are parented to the window, so they live as long as it does. Publishing them lets other
    // features use these same instances.
    auto *palette = new ColourPalette(window);
    auto *images = new ImageChooser(window);
    context.services->provide(palette);
    context.services->provide(images);
    const auto pickColour = [palette] { return palette->choose(); };
    // The palette goes to the tag toolbar only if one is already in the services. A cancelled
    // choice reaches the toolbar as an empty string rather than an absent value.
    if (auto *tags = context.services->get<TagToolbar>())
        tags->setColourPicker([palette] { return palette->choose().value_or(QString()); });

    Prompter *prompter = context.prompter;
    const QString form = QStringLiteral("Formulaire1");
    opens(placeIn(commands, form, {"Balise2", "Balise..."}),
          [=] { return new FormTagDialog(prompter, insert, window); });
    opens(placeIn(commands, form, {"Boutondaction1", "Bouton..."}),
          [=] { return new ButtonDialog(prompter, insert, window); });
    opens(placeIn(commands, form, {"Boutondoption1", "Case d'option..."}),
          [=] { return new ChoiceDialog(prompter, insert, window); });
    opens(placeIn(commands, form, {"Menuderoulant1", "Menu déroulant..."}),
          [=] { return new SelectDialog(prompter, insert, window); });
    opens(placeIn(commands, form, {"Zonedesaisie1", "Zone de saisie..."}),
          [=] { return new TextFieldDialog(prompter, insert, window); });
    opens(placeIn(commands, form, {"Zonetexte1", "Zone texte..."}),
          [=] { return new TextAreaDialog(prompter, insert, window); });

    const QString html = QStringLiteral("Html1");
    opens(placeIn(commands, html, {"Lien3", "&Lien..."}), [=] { return new LinkDialog(prompter, insert, window); });
    opens(placeIn(commands, html, {"Image3", "&Image..."}),
          [=] { return new ImageDialog(prompter, insert, [images] { return images->choose(); }, window); });
    opens(placeIn(commands, html, {"Tableau1", "&Tableau..."}),
          [=] { return new TableDialog(prompter, insert, pickColour, window); });
    opens(placeIn(commands, html, {"Liste2", "Liste..."}), [=] { return new ListDialog(insert, window); });
    opens(placeIn(commands, html, {"Lignehorizontale1", "L&igne horizontale..."}),
          [=] { return new LineDialog(insert, pickColour, window); });
    opens(placeIn(commands, html, {"Commentaire1", "&Commentaire..."}), [=] { return new CommentDialog(insert, window); });
    QAction *colours = placeIn(commands, html, {"Couleur1", "C&ouleurs..."});
    // This entry opens no dialog of its own. A chosen code goes straight to the inserter, and a
    // cancel inserts nothing.
    connect(colours, &QAction::triggered, palette, [palette, insert] {
        if (const auto code = palette->choose())
            insert(*code);
    });

    // The save dialog on the SQL entry, made at its first use; replacing a
    // file is asked by the creator.
    auto sqlSave = std::make_shared<QPointer<QFileDialog>>();
    const auto chooseSqlFile = [sqlSave, window](const QString &proposedName) -> std::optional<QString> {
        if (!*sqlSave) {
            *sqlSave = createSaveDialog(window);
            (*sqlSave)->setObjectName(QStringLiteral("sdsql"));
            (*sqlSave)->setOption(QFileDialog::DontConfirmOverwrite);
        }
        QFileDialog *dialog = *sqlSave;
        // The dialog is kept between uses, so the Sql entry and the caller's proposed name are set
        // again on every call.
        proposeSaveEntry(dialog, QStringLiteral("Sql"));
        dialog->selectFile(proposedName);
        // A rejected dialog and an empty selection both give nullopt to the SQL dialog.
        if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return std::nullopt;
        return dialog->selectedFiles().constFirst();
    };
    // This is a second chooser, apart from the published one, with its own object name and the
    // roll-over filter.
    auto *rollOverImages = new ImageChooser(window, QStringLiteral("imagRollOver"), choices::data().rollOverFilter);
    const QString tools = QStringLiteral("Outils");
    opens(placeIn(commands, tools, {"TableSQL1", "&Table SQL..."}),
          [=] { return new SqlTableDialog(prompter, insert, chooseSqlFile, window); });
    opens(placeIn(commands, tools, {"META1", "Méta-&Tags..."}), [=] { return new MetaDialog(prompter, window); });
    opens(placeIn(commands, tools, {"RollOver1", "&Roll Over..."}), [=] {
        return new RollOverDialog(prompter, [rollOverImages] { return rollOverImages->choose(); }, window);
    });

    // The wizard's finished page becomes a new document named "Sans Titre.htm". Unlike the menu
    // dialogs, it is built now because it is published in the services.
    auto *wizard = new PageWizard(
        [documents](const QString &page) { documents->create(QStringLiteral("Sans Titre.htm"), page); }, pickColour,
        [images] { return images->choose(); }, window);
    context.services->provide(wizard);
    // The action is looked up by name rather than added. If it is absent, the wizard is still
    // published but no command opens it.
    if (QAction *assistant = commands->find(QStringLiteral("Assistant11"))) {
        assistant->setEnabled(true);
        connect(assistant, &QAction::triggered, wizard, [wizard] { wizard->exec(); });
    }

    // The separator is added before the date entry so that entry sits apart from the menu's
    // existing items.
    if (QMenu *edition = commands->menu(QStringLiteral("Edition1")))
        edition->addSeparator();
    opens(placeIn(commands, QStringLiteral("Edition1"), {"Date1", "&Date/Heure..."}), [=] { return new DateDialog(insert, window); });
}

} // namespace tavrel
