/*
 * Builds the form-element generator dialogs. Each dialog creates its fields once in its
 * constructor; on Insérer it turns them into markup with the markup helpers and passes the text to
 * the Inserter callback. FormFieldDialog holds the Prompter and Inserter they all share, plus the
 * check that a field name was typed. Some dialogs put their fields back to defaults through
 * reset() after insert or cancel; the others keep what was typed for the next opening.
 */
#include "generators/formdialogs.h"
#include "generators/markup.h"

#include "core/prompter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Shown when a field name is empty at insert, and when SelectDialog adds an option without a name.
const QString kNameMissing = QStringLiteral("Veuillez entrer le nom du champ");

// The label goes above the field in the vertical layout; labelFor also gives the field its
// accessible name.
QLineEdit *addEdit(QVBoxLayout *layout, QWidget *parent, const QString &name, const QString &label,
                   const QString &text = QString())
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    layout->addWidget(labelFor(edit, label));
    layout->addWidget(edit);
    return edit;
}

// The field accepts 1 up to NumberField's default maximum; value is only the starting number.
NumberField *addNumber(QVBoxLayout *layout, QWidget *parent, const QString &name, const QString &label, int value)
{
    auto *field = new NumberField(name, value, parent);
    layout->addWidget(labelFor(field, label));
    layout->addWidget(field);
    return field;
}

QRadioButton *radio(QWidget *parent, const QString &name, const QString &caption, bool checked = false)
{
    auto *r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->setChecked(checked);
    return r;
}

// A titled group holding radio buttons side by side (one exclusive set).
QGroupBox *radioGroup(QWidget *parent, const QString &title, std::initializer_list<QRadioButton *> buttons)
{
    auto *group = new QGroupBox(title, parent);
    auto *row = new QHBoxLayout(group);
    for (QRadioButton *b : buttons) {
        // QRadioButton is auto-exclusive among siblings with the same parent, so reparenting into
        // the group makes each group its own exclusive set.
        b->setParent(group);
        row->addWidget(b);
    }
    return group;
}

// "&Insérer" and "&Annuler" at the bottom; returns them in that order.
std::pair<QPushButton *, QPushButton *> addButtons(QDialog *dialog, QVBoxLayout *layout, bool enterInserts = true)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    QPushButton *insert = makeButton(dialog, QStringLiteral("inserer"), QStringLiteral("&Insérer"));
    QPushButton *cancel = makeButton(dialog, QStringLiteral("fermer"), QStringLiteral("&Annuler"));
    // With enterInserts, the Enter key clicks Insérer. Otherwise neither button is auto-default,
    // so Enter in a line edit clicks no button and a returnPressed handler, such as the one adding
    // options in SelectDialog, receives it alone.
    if (enterInserts) {
        insert->setDefault(true);
    } else {
        insert->setAutoDefault(false);
        cancel->setAutoDefault(false);
    }
    row->addWidget(insert);
    row->addWidget(cancel);
    layout->addLayout(row);
    // Fixes the dialog at the layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return {insert, cancel};
}

} // namespace

FormFieldDialog::FormFieldDialog(Prompter *prompter, Inserter insert, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_insert(std::move(insert))
{
}

bool FormFieldDialog::nameMissing(const QLineEdit *fieldName)
{
    // Only an empty text counts as missing; a name made only of spaces passes.
    if (!fieldName->text().isEmpty())
        return false;
    // Warns the user and returns true so the caller abandons the insert and leaves the dialog
    // open.
    m_prompter->information(kNameMissing);
    return true;
}

// --- Form9 ---------------------------------------------------------------

FormTagDialog::FormTagDialog(Prompter *prompter, Inserter insert, QWidget *parent)
    : FormFieldDialog(prompter, std::move(insert), parent)
{
    setUpToolWindow(this, QStringLiteral("Form9"), QStringLiteral("Générateur de formulaire"));
    auto *layout = new QVBoxLayout(this);
    m_action = addEdit(layout, this, QStringLiteral("action"), QStringLiteral("Action :"));
    m_post = radio(this, QStringLiteral("post"), QStringLiteral("POST"), true);
    m_get = radio(this, QStringLiteral("get"), QStringLiteral("GET"));
    layout->addWidget(radioGroup(this, QStringLiteral("Méthode"), {m_post, m_get}));
    m_noneType = radio(this, QStringLiteral("aucun"), QStringLiteral("Aucun"), true);
    m_mime = radio(this, QStringLiteral("mime"), QStringLiteral("Mime"));
    m_text = radio(this, QStringLiteral("text"), QStringLiteral("Texte"));
    layout->addWidget(radioGroup(this, QStringLiteral("Type de codage"), {m_noneType, m_mime, m_text}));
    auto [insertButton, cancel] = addButtons(this, layout);
    connect(insertButton, &QPushButton::clicked, this, [this] {
        using namespace markup;
        // Mime takes precedence over Text; with neither checked, no encoding is written.
        const Encoding encoding = m_mime->isChecked() ? Encoding::Mime
                                  : m_text->isChecked() ? Encoding::Text
                                                        : Encoding::None;
        // The method is POST unless GET is checked.
        m_insert(formTag(m_action->text(), m_get->isChecked() ? Method::Get : Method::Post, encoding));
        // Only the action is cleared; the radio choices stay for the next opening.
        m_action->clear();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_action->clear();
        reject();
    });
}

// --- Form10 --------------------------------------------------------------

ButtonDialog::ButtonDialog(Prompter *prompter, Inserter insert, QWidget *parent)
    : FormFieldDialog(prompter, std::move(insert), parent)
{
    setUpToolWindow(this, QStringLiteral("Form10"), QStringLiteral("Bouton"));
    auto *layout = new QVBoxLayout(this);
    m_nameField = addEdit(layout, this, QStringLiteral("nom"), QStringLiteral("Nom du bouton"), QStringLiteral("Bouton1"));
    m_valueField = addEdit(layout, this, QStringLiteral("valeur"), QStringLiteral("Texte affiché sur le bouton"));
    m_normal = radio(this, QStringLiteral("normal"), QStringLiteral("Normal"), true);
    m_submitType = radio(this, QStringLiteral("envoyer"), QStringLiteral("Envoyer"));
    m_cancelType = radio(this, QStringLiteral("annuler"), QStringLiteral("Annuler"));
    layout->addWidget(radioGroup(this, QStringLiteral("Type du bouton"), {m_normal, m_submitType, m_cancelType}));
    auto [insertButton, cancel] = addButtons(this, layout);
    connect(insertButton, &QPushButton::clicked, this, [this] {
        // A missing name stops here, so the markup and the reset below are skipped and the user
        // can type one.
        if (nameMissing(m_nameField))
            return;
        using markup::ButtonType;
        // Envoyer maps to Submit and Annuler to Reset; Normal is the default.
        const ButtonType type = m_submitType->isChecked() ? ButtonType::Submit
                                : m_cancelType->isChecked() ? ButtonType::Reset
                                                         : ButtonType::Normal;
        m_insert(markup::buttonTag(type, m_valueField->text(), m_nameField->text()));
        // Resetting before accept makes the next opening start from the default name and an empty
        // text.
        reset();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        reset();
        reject();
    });
}

void ButtonDialog::reset()
{
    // The name goes back to its default rather than to empty, so a quick insert still passes
    // nameMissing.
    m_nameField->setText(QStringLiteral("Bouton1"));
    m_valueField->clear();
}

// --- Form11 --------------------------------------------------------------

ChoiceDialog::ChoiceDialog(Prompter *prompter, Inserter insert, QWidget *parent)
    : FormFieldDialog(prompter, std::move(insert), parent)
{
    setUpToolWindow(this, QStringLiteral("Form11"), QStringLiteral("Case d'option"));
    auto *layout = new QVBoxLayout(this);
    m_nameField = addEdit(layout, this, QStringLiteral("nom"), QStringLiteral("Nom"), QStringLiteral("Case1"));
    m_valueField = addEdit(layout, this, QStringLiteral("valeur"), QStringLiteral("Valeur"));
    m_sel = new QCheckBox(QStringLiteral("Séléctionner"), this);
    m_sel->setObjectName(QStringLiteral("sel"));
    layout->addWidget(m_sel);
    m_radio = radio(this, QStringLiteral("radio"), QStringLiteral("Radio"), true);
    m_checkBoxType = radio(this, QStringLiteral("cocher"), QStringLiteral("Case à cocher"));
    layout->addWidget(radioGroup(this, QStringLiteral("Type de la case"), {m_radio, m_checkBoxType}));
    auto [insertButton, cancel] = addButtons(this, layout);
    connect(insertButton, &QPushButton::clicked, this, [this] {
        if (nameMissing(m_nameField))
            return;
        // There is no reset: name, value and both checks stay as typed for the next opening.
        m_insert(markup::choiceTag(m_checkBoxType->isChecked(), m_nameField->text(), m_valueField->text(), m_sel->isChecked()));
        accept();
    });
    // Cancel only closes, also keeping the fields.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// --- Form12 --------------------------------------------------------------

SelectDialog::SelectDialog(Prompter *prompter, Inserter insert, QWidget *parent)
    : FormFieldDialog(prompter, std::move(insert), parent)
{
    setUpToolWindow(this, QStringLiteral("Form12"), QStringLiteral("Menu déroulant"));
    auto *layout = new QVBoxLayout(this);
    m_formNameEdit = addEdit(layout, this, QStringLiteral("nomform"), QStringLiteral("Nom du formulaire"),
                        QStringLiteral("Formulaire1"));
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(QStringLiteral("nom"));
    layout->addWidget(labelFor(m_nameField, QStringLiteral("Nom du champ")));
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_nameField);
    auto *add = new QToolButton(this);
    add->setObjectName(QStringLiteral("ajouter"));
    add->setAutoRaise(true);
    add->setText(QStringLiteral("+"));
    add->setToolTip(QStringLiteral("Ajouter l'option à la liste"));
    add->setAccessibleName(add->toolTip());
    nameRow->addWidget(add);
    layout->addLayout(nameRow);
    m_valueField = addEdit(layout, this, QStringLiteral("valeur"), QStringLiteral("Valeur du champ : (facultatif)"));
    // The visible lines start at 1.
    m_nb = addNumber(layout, this, QStringLiteral("nb"), QStringLiteral("Nombre de lignes visibles"), 1);
    m_li = new QListWidget(this);
    m_li->setObjectName(QStringLiteral("li"));
    m_li->setAccessibleName(QStringLiteral("Options du menu"));
    // The filter catches the Delete key on the list; see eventFilter.
    m_li->installEventFilter(this);
    layout->addWidget(m_li);
    auto [insertButton, cancel] = addButtons(this, layout, false);

    connect(add, &QToolButton::clicked, this, &SelectDialog::addOption);
    // Enter in the name field adds an option; addButtons was given false so that this Enter does
    // not also insert the form.
    connect(m_nameField, &QLineEdit::returnPressed, this, &SelectDialog::addOption);
    connect(insertButton, &QPushButton::clicked, this, [this] {
        // An empty list inserts nothing and shows no message; the focus moves to the name field so
        // an option can be added.
        if (m_li->count() == 0) {
            m_nameField->setFocus();
            return;
        }
        QStringList options;
        // Options are taken in list order, each as the line addOption built.
        for (int i = 0; i < m_li->count(); ++i)
            options << m_li->item(i)->text();
        // number() is used so a text below 1 is written as "1".
        m_insert(markup::selectTag(m_nb->number(), m_formNameEdit->text(), options));
        reset();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        reset();
        reject();
    });
}

void SelectDialog::addOption()
{
    // The name is required; the value may stay empty.
    if (m_nameField->text().isEmpty()) {
        m_prompter->information(kNameMissing);
        m_nameField->setFocus();
        return;
    }
    // The item text is the finished option line and is read back unchanged at insert.
    m_li->addItem(markup::optionLine(m_nameField->text(), m_valueField->text()));
    m_nameField->clear();
    m_valueField->clear();
    // Both fields are cleared and the focus returns to the name, ready for the next option.
    m_nameField->setFocus();
}

void SelectDialog::reset()
{
    m_nameField->clear();
    m_valueField->clear();
    m_formNameEdit->setText(QStringLiteral("Formulaire1"));
    m_li->clear();
    // The list of options is emptied too, so a new menu starts with none.
    m_nb->setValue(1);
}

void SelectDialog::showEvent(QShowEvent *event)
{
    // Raises a text left below 1 before the dialog appears.
    m_nb->applyLowerBound();
    FormFieldDialog::showEvent(event);
}

bool SelectDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Acts on key release. Deleting a QListWidgetItem takes it out of the list, and returning true
    // consumes the key so the list does not handle it.
    if (watched == m_li && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        const auto selected = m_li->selectedItems();
        for (QListWidgetItem *item : selected)
            delete item;
        return true;
    }
    return FormFieldDialog::eventFilter(watched, event);
}

// --- Form13 --------------------------------------------------------------

TextFieldDialog::TextFieldDialog(Prompter *prompter, Inserter insert, QWidget *parent)
    : FormFieldDialog(prompter, std::move(insert), parent)
{
    setUpToolWindow(this, QStringLiteral("Form13"), QStringLiteral("Zone de texte"));
    auto *layout = new QVBoxLayout(this);
    m_nameField = addEdit(layout, this, QStringLiteral("nom"), QStringLiteral("Nom du champ"), QStringLiteral("Zone1"));
    m_text = addEdit(layout, this, QStringLiteral("text"), QStringLiteral("Texte affiché par défaut : (falcutatif)"));
    m_classicLook = radio(this, QStringLiteral("classique"), QStringLiteral("Classique"), true);
    m_mdp = radio(this, QStringLiteral("mdp"), QStringLiteral("Mot de passe"));
    layout->addWidget(radioGroup(this, QStringLiteral("Type de texte"), {m_classicLook, m_mdp}));
    m_nb = addNumber(layout, this, QStringLiteral("nb"), QStringLiteral("Taille du champ"), 20);
    auto [insertButton, cancel] = addButtons(this, layout);
    connect(insertButton, &QPushButton::clicked, this, [this] {
        if (nameMissing(m_nameField))
            return;
        // Checking "Mot de passe" selects the password type; the size goes through number(), so it
        // is at least "1".
        m_insert(markup::textFieldTag(m_mdp->isChecked(), m_nameField->text(), m_text->text(), m_nb->number()));
        reset();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        reset();
        reject();
    });
}

void TextFieldDialog::reset()
{
    m_nameField->setText(QStringLiteral("Zone1"));
    m_text->clear();
    m_nb->setValue(20);
}

void TextFieldDialog::showEvent(QShowEvent *event)
{
    // The size goes back to 20 at every show, whatever was left in it, even though cancel has
    // already reset it.
    m_nb->setValue(20);
    FormFieldDialog::showEvent(event);
}

// --- Form14 --------------------------------------------------------------

TextAreaDialog::TextAreaDialog(Prompter *prompter, Inserter insert, QWidget *parent)
    : FormFieldDialog(prompter, std::move(insert), parent)
{
    setUpToolWindow(this, QStringLiteral("Form14"), QStringLiteral("Zone de texte déroulante"));
    auto *layout = new QVBoxLayout(this);
    m_nameField = addEdit(layout, this, QStringLiteral("nom"), QStringLiteral("Nom du champ"), QStringLiteral("Multiligne1"));
    m_valueField = new QPlainTextEdit(this);
    m_valueField->setObjectName(QStringLiteral("valeur"));
    m_valueField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves to the next field instead of typing a tab character.
    m_valueField->setTabChangesFocus(true);
    layout->addWidget(labelFor(m_valueField, QStringLiteral("Texte affiché par défaut")));
    layout->addWidget(m_valueField);
    auto *sizes = new QHBoxLayout;
    auto *rowsColumn = new QVBoxLayout;
    auto *colsColumn = new QVBoxLayout;
    // The field under "Hauteur" gives the rows, the one under "Largeur" the columns.
    m_rows = addNumber(rowsColumn, this, QStringLiteral("largeur"), QStringLiteral("Hauteur"), 2);
    m_cols = addNumber(colsColumn, this, QStringLiteral("hauteur"), QStringLiteral("Largeur"), 20);
    sizes->addLayout(rowsColumn);
    sizes->addLayout(colsColumn);
    layout->addLayout(sizes);
    auto [insertButton, cancel] = addButtons(this, layout);
    connect(insertButton, &QPushButton::clicked, this, [this] {
        if (nameMissing(m_nameField))
            return;
        // The default text passes through memoLines before being placed in the tag; both sizes go
        // through number(), so neither is below "1".
        m_insert(markup::textAreaTag(m_rows->number(), m_nameField->text(), m_cols->number(),
                                     markup::memoLines(m_valueField->toPlainText())));
        // There is no reset here or on cancel: the name, text and sizes stay as typed for the next
        // opening.
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace tavrel
