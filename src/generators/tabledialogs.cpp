/*
 * Builds two tool windows and feeds the text they produce to an Inserter. TableDialog gathers the
 * table's size, layout and colours into markup::TableFields. markup::TableText then builds the
 * table in passes; a large one needs a confirmation and gets a progress window. SqlTableDialog
 * gathers column lines one at a time into a list, plus at most one primary key. The result is
 * either inserted or written to a file chosen through FileChooser. In both dialogs the spin boxes
 * and the list are watched through eventFilter, and showEvent brings the controls back in line
 * each time the dialog opens.
 */
#include "generators/tabledialogs.h"

#include "core/savefile.h"
#include "generators/choices.h"
#include "generators/pagemarkup.h"

#include "core/prompter.h"
#include "editing/hexcolourfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Title of the message box for both the per-column check in addColumn and the whole-table check in
// tableReady.
const QString kIncomplete = QStringLiteral("Champs incomplet");

// The range is set before the value: a new QSpinBox only accepts 0 to 99, so setting 100 first
// would leave 99. Every caller passes -99999 as the minimum, so the real limits are applied later
// in TableDialog::eventFilter.
QSpinBox *spin(QWidget *parent, const QString &name, int value, int minimum)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(minimum, 99999);
    s->setValue(value);
    return s;
}

// The hint serves as both tooltip and accessible name, because the visible text ("+", "-", "...")
// says nothing by itself.
QToolButton *toolButton(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setAutoRaise(true);
    return b;
}

// The leading stretch pushes the buttons to the right. With autoDefault off, a button does not
// become the Enter target just by taking focus; only a button given setDefault does.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    return row;
}

} // namespace

// --- Form27 ----------------------------------------------------------------

TableDialog::TableDialog(Prompter *prompter, Inserter insert, std::function<std::optional<QString>()> pickColour,
                         QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_insert(std::move(insert))
{
    setUpToolWindow(this, QStringLiteral("Form27"), QStringLiteral("Creation de tableau"));
    auto *layout = new QVBoxLayout(this);

    auto *size = new QGroupBox(QStringLiteral("Taille : "), this);
    auto *sizeGrid = new QGridLayout(size);
    // Below-bound values may be typed; they are brought back when the field is left.
    m_rowCount = spin(size, QStringLiteral("ligne"), 2, -99999);
    m_columnCount = spin(size, QStringLiteral("colonnes"), 2, -99999);
    sizeGrid->addWidget(labelFor(m_rowCount, QStringLiteral("Ligne(s) : ")), 0, 0);
    sizeGrid->addWidget(m_rowCount, 0, 1);
    sizeGrid->addWidget(labelFor(m_columnCount, QStringLiteral("Colonne(s) : ")), 0, 2);
    sizeGrid->addWidget(m_columnCount, 0, 3);
    // Checked at start, but this happens before the toggled connection further down, so showEvent
    // is where the width controls first get matched to it.
    m_spelar = new QCheckBox(QStringLiteral("Spécifier la largeur"), size);
    m_spelar->setObjectName(QStringLiteral("spelar"));
    m_spelar->setChecked(true);
    sizeGrid->addWidget(m_spelar, 1, 0, 1, 2);
    m_tail = spin(size, QStringLiteral("tail"), 100, -99999);
    m_tail->setAccessibleName(QStringLiteral("Largeur du tableau"));
    sizeGrid->addWidget(m_tail, 1, 2);
    m_px = new QRadioButton(QStringLiteral("Pixel"), size);
    m_px->setObjectName(QStringLiteral("px"));
    m_pcent = new QRadioButton(QStringLiteral("Pourcentage"), size);
    m_pcent->setObjectName(QStringLiteral("pcent"));
    // Percent is the default unit; eventFilter passes this choice to markup::boundedWidth when it
    // bounds the width.
    m_pcent->setChecked(true);
    auto *units = new QHBoxLayout;
    units->addWidget(m_px);
    units->addWidget(m_pcent);
    sizeGrid->addLayout(units, 1, 3);
    layout->addWidget(size);

    auto *disposition = new QGroupBox(QStringLiteral("Disposition : "), this);
    auto *form = new QFormLayout(disposition);
    m_align = new QComboBox(disposition);
    m_align->setObjectName(QStringLiteral("align"));
    // Editable, so an alignment not in the list can be typed; insertTable reads currentText, so
    // typed text goes through as it stands.
    m_align->setEditable(true);
    m_align->addItems(choices::data().tableAlignmentChoices);
    m_align->setCurrentIndex(0);
    form->addRow(labelFor(m_align, QStringLiteral("Alignement : ")), m_align);
    m_tbor = spin(disposition, QStringLiteral("tbor"), 1, -99999);
    form->addRow(labelFor(m_tbor, QStringLiteral("Taille de la bordure : ")), m_tbor);
    m_margint = spin(disposition, QStringLiteral("margint"), 0, -99999);
    form->addRow(labelFor(m_margint, QStringLiteral("Marge interieur des cellules : ")), m_margint);
    m_espcell = spin(disposition, QStringLiteral("espcell"), 0, -99999);
    form->addRow(labelFor(m_espcell, QStringLiteral("Espacement entre les cellules : ")), m_espcell);
    layout->addWidget(disposition);

    auto *colours = new QGroupBox(QStringLiteral("Couleur : "), this);
    auto *colourGrid = new QGridLayout(colours);
    // The lambda captures colours and colourGrid by reference, which is only sound because it runs
    // inside the constructor. The click handler instead copies pickColour, since the constructor
    // argument is gone by the time a click arrives.
    const auto colourRow = [&](int row, const QString &name, const QString &label, const QString &buttonName) {
        auto *edit = new QLineEdit(colours);
        edit->setObjectName(name);
        installColourField(edit);
        colourGrid->addWidget(labelFor(edit, label), row, 0);
        colourGrid->addWidget(edit, row, 1);
        QToolButton *b = toolButton(colours, buttonName, QStringLiteral("..."),
                                    QStringLiteral("Palette de couleurs : ") + label.trimmed().remove(u':').trimmed());
        // With no palette function the button stays disabled, so the click handler never calls an
        // empty std::function.
        b->setEnabled(bool(pickColour));
        colourGrid->addWidget(b, row, 2);
        connect(b, &QToolButton::clicked, this, [edit, pickColour] {
            // If the palette is closed without a choice, the field keeps its text.
            if (const auto chosen = pickColour())
                edit->setText(*chosen);
        });
        return edit;
    };
    m_cbor = colourRow(0, QStringLiteral("cbor"), QStringLiteral("Bordures : "), QStringLiteral("paletteBordures"));
    m_carr = colourRow(1, QStringLiteral("carr"), QStringLiteral("Arrière-plan : "), QStringLiteral("paletteFond"));
    layout->addWidget(colours);

    QPushButton *insertButton = makeButton(this, QStringLiteral("inserer"), QStringLiteral("&Insérer"));
    QPushButton *cancel = makeButton(this, QStringLiteral("fermer"), QStringLiteral("&Annuler"));
    layout->addLayout(buttonRow({insertButton, cancel}));
    // Enter in any field triggers Insérer; buttonRow turned off autoDefault so focus cannot move
    // this role to Annuler.
    insertButton->setDefault(true);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // eventFilter static_casts whatever it watches to QSpinBox, so only spin boxes may be given
    // this filter.
    for (QSpinBox *s : {m_rowCount, m_columnCount, m_tail, m_tbor, m_margint, m_espcell})
        s->installEventFilter(this);
    connect(m_spelar, &QCheckBox::toggled, this, &TableDialog::syncWidthControls);
    // accept() runs first, so the dialog is already hidden when the question or the progress
    // window appears. The progress window is parented to parentWidget(), not to this dialog.
    connect(insertButton, &QPushButton::clicked, this, [this] {
        accept();
        insertTable();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TableDialog::insertTable()
{
    markup::TableFields f;
    f.rowCount = m_rowCount->value();
    f.columnCount = m_columnCount->value();
    f.widthGiven = m_spelar->isChecked();
    f.pixels = m_px->isChecked();
    f.widthValue = m_tail->value();
    f.alignment = m_align->currentText();
    // Border, margin and spacing go to the markup as the spin boxes' text, while rows, columns and
    // width go as integers.
    f.border = m_tbor->text();
    f.margin = m_margint->text();
    f.spacing = m_espcell->text();
    f.borderColour = m_cbor->text();
    f.backgroundColour = m_carr->text();
    markup::TableText table(f);
    const QString title = QStringLiteral("Creation de tableau");
    // A table over the character limit is refused outright, and nothing is inserted; the message
    // gives both the cell count and the size.
    if (table.size() > markup::kTableMaxChars) {
        m_prompter->warning(markup::tableTooLargeMessage(table.cells(), table.size()), title);
        return;
    }
    // Small tables are built without asking and without progress: build is called with the full
    // character budget until it reports that it is done.
    if (table.cells() <= markup::kTableAskAboveCells) {
        while (!table.build(markup::kTableMaxChars)) {
        }
        m_insert(table.take());
        return;
    }
    // "Oui" may hold the program for a while: "Non" is the default.
    if (m_prompter->question(markup::tableQuestion(table.cells()), Prompter::YesNo, title, Prompter::No)
        != Prompter::Yes)
        return;
    // The progress range runs in rows, matching the rowsDone() value fed to it in the loop below.
    QProgressDialog progress(QStringLiteral("Création du tableau en cours..."), QStringLiteral("Annuler"), 0,
                             table.rows(), parentWidget());
    progress.setObjectName(QStringLiteral("progressionTableau"));
    progress.setWindowTitle(title);
    progress.setAccessibleName(QStringLiteral("Création du tableau en cours"));
    // Application-modal so that the other windows take no input while processEvents runs between
    // passes.
    progress.setWindowModality(Qt::ApplicationModal);
    // Shown at once; with autoClose and autoReset off, reaching the maximum neither hides nor
    // resets the window, so wasCanceled stays meaningful until the explicit close below.
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.show();
    // A few hundred kilobytes per pass keep the window answering.
    constexpr qint64 kPass = 256 * 1024;
    while (!table.build(kPass)) {
        progress.setValue(table.rowsDone());
        // Lets the window repaint and receive the click on Annuler between passes.
        QCoreApplication::processEvents();
        // Cancelling drops the partly built table; nothing is inserted.
        if (progress.wasCanceled())
            return;
    }
    progress.close();
    m_insert(table.take());
}

// The width value and its unit only matter when a width is specified, so all three follow the
// checkbox.
void TableDialog::syncWidthControls()
{
    const bool on = m_spelar->isChecked();
    m_tail->setEnabled(on);
    m_px->setEnabled(on);
    m_pcent->setEnabled(on);
}

void TableDialog::showEvent(QShowEvent *event)
{
    // Covers the first show, because the checkbox was set checked before toggled was connected.
    syncWidthControls();
    QDialog::showEvent(event);
}

bool TableDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        auto *s = static_cast<QSpinBox *>(watched);
        // Commits the text still being typed; without this, value() would still hold the previous
        // value and the clamp would work on that.
        s->interpretText();
        // Rows and columns get the count bounds, the width gets bounds that depend on the pixel or
        // percent unit, and the border, margin and spacing get the size bounds.
        if (s == m_rowCount || s == m_columnCount)
            s->setValue(markup::boundedCount(s->value()));
        else if (s == m_tail)
            s->setValue(markup::boundedWidth(s->value(), m_pcent->isChecked()));
        else
            s->setValue(markup::boundedSize(s->value()));
    }
    // The focus-out is not consumed, so the spin box still gets its own handling of the event.
    return QDialog::eventFilter(watched, event);
}

// --- Form29 ----------------------------------------------------------------

SqlTableDialog::SqlTableDialog(Prompter *prompter, Inserter insert, FileChooser chooseFile, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_insert(std::move(insert))
    , m_chooseFile(std::move(chooseFile))
{
    setUpToolWindow(this, QStringLiteral("Form29"), QStringLiteral("Créateur de table SQL"));
    auto *layout = new QGridLayout(this);

    m_formNameEdit = new QLineEdit(this);
    m_formNameEdit->setObjectName(QStringLiteral("nomform"));
    layout->addWidget(labelFor(m_formNameEdit, QStringLiteral("Nom de la table")), 0, 0, 1, 2);
    layout->addWidget(m_formNameEdit, 1, 0, 1, 2);
    // Holds one finished column line per entry, as returned by markup::sqlColumn; columns() reads
    // these lines back in order.
    m_li = new QListWidget(this);
    m_li->setObjectName(QStringLiteral("li"));
    m_li->setAccessibleName(QStringLiteral("Champs de la table"));
    // Watched so that Delete removes the selected columns (see eventFilter).
    m_li->installEventFilter(this);
    layout->addWidget(m_li, 2, 0, 2, 1);
    QToolButton *add = toolButton(this, QStringLiteral("ajouter"), QStringLiteral("+"), QStringLiteral("Ajouter le champ"));
    QToolButton *remove = toolButton(this, QStringLiteral("supprimer"), QStringLiteral("-"),
                                     QStringLiteral("Supprimer le champ"));
    layout->addWidget(add, 2, 1, Qt::AlignTop);
    layout->addWidget(remove, 3, 1, Qt::AlignTop);
    // Shows the current primary key; showEvent resets its text and addColumn updates it.
    m_clprin = new QLabel(this);
    m_clprin->setObjectName(QStringLiteral("clprin"));
    layout->addWidget(m_clprin, 4, 0, 1, 2);

    auto *fields = new QFormLayout;
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(QStringLiteral("nom"));
    fields->addRow(labelFor(m_nameField, QStringLiteral("Nom du champ :")), m_nameField);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("type"));
    m_type->addItems(markup::sqlTypes());
    // Index -1 means no type is chosen: addColumn then passes an empty type to the check.
    // typeChosen treats -1 as a sized type, so the size and key controls stay enabled.
    m_type->setCurrentIndex(-1);
    fields->addRow(labelFor(m_type, QStringLiteral("Type du champ :")), m_type);
    // addColumn reads the raw text of this field's inner QLineEdit, not its numeric value.
    m_val = new NumberField(QStringLiteral("val"), 1, this);
    m_val->setMinimum(0);
    m_val->setValue(0);
    fields->addRow(labelFor(m_val, QStringLiteral("Valeur/Taille du champ :")), m_val);
    m_null = new QComboBox(this);
    m_null->setObjectName(QStringLiteral("null"));
    m_null->addItems(markup::sqlNullChoices());
    fields->addRow(labelFor(m_null, QStringLiteral("Null :")), m_null);
    m_cles = new QCheckBox(QStringLiteral("Clé primaire"), this);
    m_cles->setObjectName(QStringLiteral("cles"));
    m_cunique = new QCheckBox(QStringLiteral("Champ unique"), this);
    m_cunique->setObjectName(QStringLiteral("cunique"));
    m_incre = new QCheckBox(QStringLiteral("Incrémentation automatique"), this);
    m_incre->setObjectName(QStringLiteral("incre"));
    fields->addRow(m_cles);
    fields->addRow(m_cunique);
    fields->addRow(m_incre);
    layout->addLayout(fields, 0, 2, 5, 1);

    QPushButton *saveButton = makeButton(this, QStringLiteral("enregistrer"), QStringLiteral("&Enregistrer"));
    QPushButton *insertButton = makeButton(this, QStringLiteral("inserer"), QStringLiteral("&Insérer"));
    QPushButton *cancel = makeButton(this, QStringLiteral("fermer"), QStringLiteral("&Annuler"));
    layout->addLayout(buttonRow({saveButton, insertButton, cancel}), 5, 0, 1, 3);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_type, &QComboBox::currentIndexChanged, this, &SqlTableDialog::typeChosen);
    connect(add, &QToolButton::clicked, this, &SqlTableDialog::addColumn);
    // Enter in the column name adds the column, just like the + button.
    connect(m_nameField, &QLineEdit::returnPressed, this, &SqlTableDialog::addColumn);
    connect(remove, &QToolButton::clicked, this, &SqlTableDialog::removeColumn);
    // Inserts only after tableReady passes; the dialog closes only after the text has been handed
    // over.
    connect(insertButton, &QPushButton::clicked, this, [this] {
        if (!tableReady())
            return;
        m_insert(markup::createTableInserted(m_formNameEdit->text(), columns(), m_primaryKey));
        accept();
    });
    connect(saveButton, &QPushButton::clicked, this, &SqlTableDialog::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void SqlTableDialog::typeChosen()
{
    // No type chosen counts as sized. For a type that takes no size, the size, primary key and
    // auto-increment controls are disabled, while the unique box stays enabled.
    const bool sized = m_type->currentIndex() < 0 || markup::sqlTypeTakesSize(m_type->currentText());
    m_val->setEnabled(sized);
    m_cles->setEnabled(sized);
    m_incre->setEnabled(sized);
}

QStringList SqlTableDialog::columns() const
{
    QStringList lines;
    for (int i = 0; i < m_li->count(); ++i)
        lines << m_li->item(i)->text();
    return lines;
}

void SqlTableDialog::addColumn()
{
    // An empty type when nothing is chosen, so checkSqlColumn can report the type as missing.
    const QString type = m_type->currentIndex() < 0 ? QString() : m_type->currentText();
    const QString value = m_val->findChild<QLineEdit *>()->text();
    const markup::SqlCheck check = markup::checkSqlColumn(m_nameField->text(), type, value);
    // On a failed check the message is shown and focus goes to the field at fault: the name edit
    // for Name, the type box for Type, and the size field for any other case.
    if (check.field != markup::SqlField::None) {
        m_prompter->question(check.message, Prompter::OkOnly, kIncomplete);
        QWidget *focus = check.field == markup::SqlField::Name   ? static_cast<QWidget *>(m_nameField)
                         : check.field == markup::SqlField::Type ? static_cast<QWidget *>(m_type)
                                                                 : static_cast<QWidget *>(m_val);
        focus->setFocus();
        return;
    }
    const bool sized = markup::sqlTypeTakesSize(type);
    // A key is only recorded for a sized type. A later column with the box checked replaces
    // m_primaryKey and the label, so the table ends up with at most one key.
    if (sized && m_cles->isChecked()) {
        m_primaryKey = markup::sqlPrimaryKey(m_nameField->text());
        m_clprin->setText(QStringLiteral("Clé primaire : ") + m_nameField->text());
    }
    // Auto-increment is likewise kept only for sized types; the unique flag is passed whatever the
    // type.
    m_li->addItem(markup::sqlColumn(m_nameField->text(), type, value, m_null->currentText(), sized && m_incre->isChecked(),
                                    m_cunique->isChecked()));
    // Only the name and the key and increment boxes are cleared; type, size, null and unique carry
    // over to the next column.
    m_nameField->clear();
    m_cles->setChecked(false);
    m_incre->setChecked(false);
}

void SqlTableDialog::removeColumn()
{
    // The selection is copied first; deleting a QListWidgetItem also takes it out of the list.
    const auto selected = m_li->selectedItems();
    for (QListWidgetItem *item : selected)
        delete item;
}

bool SqlTableDialog::tableReady()
{
    // Checks the table name and that at least one column exists. On failure, focus goes to the
    // table name when that is at fault, and otherwise to the column name so a column can be added.
    const markup::SqlCheck check = markup::checkSqlTable(m_formNameEdit->text(), m_li->count());
    if (check.field == markup::SqlField::None)
        return true;
    m_prompter->question(check.message, Prompter::OkOnly, kIncomplete);
    (check.field == markup::SqlField::Name ? m_formNameEdit : m_nameField)->setFocus();
    return false;
}

void SqlTableDialog::save()
{
    // Without a file chooser, Enregistrer does nothing.
    if (!tableReady() || !m_chooseFile)
        return;
    // The bytes are built once, before the loop, so picking a different path does not rebuild
    // them.
    const QByteArray bytes = markup::createTableFile(m_formNameEdit->text(), columns(), m_primaryKey);
    // Loops until a path is settled: cancelling ends the save, and refusing to replace an existing
    // file asks for a path again.
    for (;;) {
        const std::optional<QString> path = m_chooseFile(m_formNameEdit->text() + QStringLiteral(".sql"));
        if (!path)
            return;
        if (QFileInfo::exists(*path)
            && m_prompter->question(QStringLiteral("Le fichier existe déjà etes vous sure de vouloir le remplacer ?"),
                                    Prompter::YesNo, QStringLiteral("Fichier existant"), Prompter::No)
                   != Prompter::Yes)
            continue;
        // replaceFileWith returns an empty string on success and a reason on failure. On failure
        // the dialog stays open with its columns intact.
        if (const QString why = replaceFileWith(*path, bytes); !why.isEmpty()) {
            m_prompter->warning(QStringLiteral("Impossible d'enregistrer le fichier %1 : %2").arg(*path, why));
            return;
        }
        accept();
        return;
    }
}

void SqlTableDialog::showEvent(QShowEvent *event)
{
    // Each opening starts a new table. The type box and the unique box are not reset here.
    m_formNameEdit->clear();
    m_nameField->clear();
    m_val->setValue(0);
    m_null->setCurrentIndex(0);
    m_cles->setChecked(false);
    m_incre->setChecked(false);
    m_primaryKey.clear();
    m_li->clear();
    m_clprin->setText(QStringLiteral("Aucune clé primaire définis"));
    QDialog::showEvent(event);
}

bool SqlTableDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Delete on the list removes the selected columns. Returning true keeps the key from the
    // list's own handling.
    if (watched == m_li && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        removeColumn();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavrel
