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

namespace tavrel {

namespace {

QAction *placeIn(CommandTable *commands, const QString &menuName, const Command &command)
{
    QAction *action = commands->add(command);
    if (QMenu *menu = commands->menu(menuName))
        menu->addAction(action);
    return action;
}

void opens(QAction *action, QDialog *dialog)
{
    QObject::connect(action, &QAction::triggered, dialog, [dialog] { dialog->exec(); });
}

} // namespace

void GeneratorsFeature::install(FeatureContext &context)
{
    DocumentManager *documents = context.documents;
    CommandTable *commands = context.commands;
    QWidget *window = context.window;
    const Inserter insert = [documents](const QString &text) {
        if (Editor *editor = documents->currentEditor())
            InsererTexte(editor, text);
    };

    auto *palette = new ColourPalette(window);
    auto *images = new ImageChooser(window);
    context.services->provide(palette);
    context.services->provide(images);
    const auto pickColour = [palette] { return palette->choose(); };
    if (auto *tags = context.services->get<TagToolbar>())
        tags->setColourPicker([palette] { return palette->choose().value_or(QString()); });

    const QString form = QStringLiteral("Formulaire1");
    opens(placeIn(commands, form, {"Balise2", "Balise..."}), new FormTagDialog(context.prompter, insert, window));
    opens(placeIn(commands, form, {"Boutondaction1", "Bouton..."}), new ButtonDialog(context.prompter, insert, window));
    opens(placeIn(commands, form, {"Boutondoption1", "Case d'option..."}),
          new ChoiceDialog(context.prompter, insert, window));
    opens(placeIn(commands, form, {"Menuderoulant1", "Menu déroulant..."}),
          new SelectDialog(context.prompter, insert, window));
    opens(placeIn(commands, form, {"Zonedesaisie1", "Zone de saisie..."}),
          new TextFieldDialog(context.prompter, insert, window));
    opens(placeIn(commands, form, {"Zonetexte1", "Zone texte..."}),
          new TextAreaDialog(context.prompter, insert, window));

    const QString html = QStringLiteral("Html1");
    opens(placeIn(commands, html, {"Lien3", "&Lien..."}), new LinkDialog(context.prompter, insert, window));
    opens(placeIn(commands, html, {"Image3", "&Image..."}),
          new ImageDialog(context.prompter, insert, [images] { return images->choose(); }, window));
    opens(placeIn(commands, html, {"Tableau1", "&Tableau..."}), new TableDialog(context.prompter, insert, pickColour, window));
    opens(placeIn(commands, html, {"Liste2", "Liste..."}), new ListDialog(insert, window));
    opens(placeIn(commands, html, {"Lignehorizontale1", "L&igne horizontale..."}),
          new LineDialog(insert, pickColour, window));
    opens(placeIn(commands, html, {"Commentaire1", "&Commentaire..."}), new CommentDialog(insert, window));
    QAction *colours = placeIn(commands, html, {"Couleur1", "C&ouleurs..."});
    connect(colours, &QAction::triggered, palette, [palette, insert] {
        if (const auto code = palette->choose())
            insert(*code);
    });

    // The save dialog on the SQL entry; replacing a file is asked by the creator.
    QFileDialog *sqlSave = createSaveDialog(window);
    sqlSave->setObjectName(QStringLiteral("sdsql"));
    sqlSave->setOption(QFileDialog::DontConfirmOverwrite);
    const auto chooseSqlFile = [sqlSave](const QString &proposedName) -> std::optional<QString> {
        proposeSaveEntry(sqlSave, QStringLiteral("Sql"));
        sqlSave->selectFile(proposedName);
        if (sqlSave->exec() != QDialog::Accepted || sqlSave->selectedFiles().isEmpty())
            return std::nullopt;
        return sqlSave->selectedFiles().constFirst();
    };
    auto *rollOverImages = new ImageChooser(window, QStringLiteral("imagRollOver"), choices::data().filtreRollOver);
    const QString tools = QStringLiteral("Outils");
    opens(placeIn(commands, tools, {"TableSQL1", "&Table SQL..."}),
          new SqlTableDialog(context.prompter, insert, chooseSqlFile, window));
    opens(placeIn(commands, tools, {"META1", "Méta-&Tags..."}), new MetaDialog(context.prompter, window));
    opens(placeIn(commands, tools, {"RollOver1", "&Roll Over..."}),
          new RollOverDialog(context.prompter, [rollOverImages] { return rollOverImages->choose(); }, window));

    auto *wizard = new PageWizard(
        [documents](const QString &page) { documents->create(QStringLiteral("Sans Titre.htm"), page); }, pickColour,
        [images] { return images->choose(); }, window);
    context.services->provide(wizard);
    if (QAction *assistant = commands->find(QStringLiteral("Assistant11"))) {
        assistant->setEnabled(true);
        opens(assistant, wizard);
    }

    if (QMenu *edition = commands->menu(QStringLiteral("Edition1")))
        edition->addSeparator();
    opens(placeIn(commands, QStringLiteral("Edition1"), {"Date1", "&Date/Heure..."}), new DateDialog(insert, window));
}

} // namespace tavrel
