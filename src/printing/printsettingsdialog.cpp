/*
 * Builds a print settings dialog with three lists (family, style, size), each mirrored by a
 * read-only field, plus a read-only rich-text preview and buttons that reformat that preview
 * before it is printed. Choosing in a list writes the field, then merges a character format over
 * the whole preview. Colour, strike-through and underline merge onto the current selection only.
 * After every change, followSelection sets the two toggle buttons from the selection. load fills
 * the preview and reapplies the fields' choices. Print and page setup run through replaceable step
 * callbacks on one QPrinter, which is created on first use and kept.
 */
#include "printing/printsettingsdialog.h"

#include "printing/previewformat.h"

#include "editing/toolicons.h"

#include <QAction>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

QListWidget *makeList(QWidget *parent, const char *name, const QString &accessible, const QStringList &entries)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setAccessibleName(accessible);
    list->addItems(entries);
    return list;
}

// Read-only, so the field only reports the current choice; it changes only through the choose
// methods' setText, and load reads it back.
QLineEdit *makeField(QWidget *parent, const char *name, const QString &accessible, const QString &text)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setAccessibleName(accessible);
    field->setReadOnly(true);
    return field;
}

// The buddy ties the label to the widget it names, for focus and accessibility.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

// The hint serves as both tooltip and accessible name; only the strike and underline buttons are
// checkable, the colour button is a plain action.
QToolButton *makeToolButton(QWidget *parent, const char *name, const QString &hint, bool checkable)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    return button;
}

// With autoDefault off, pressing Enter in the dialog does not press these buttons, so it cannot
// start a print by accident.
QPushButton *makeButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// A 16×16 transparent pixmap with four 7×7 squares in a 2×2 grid, leaving a one-pixel transparent
// edge around them.
QIcon colourIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.fillRect(1, 1, 7, 7, QColor(0xCC, 0x00, 0x00));
    p.fillRect(8, 1, 7, 7, QColor(0x00, 0x99, 0x00));
    p.fillRect(1, 8, 7, 7, QColor(0x00, 0x33, 0xCC));
    p.fillRect(8, 8, 7, 7, QColor(0xFF, 0xCC, 0x00));
    return QIcon(pixmap);
}

} // namespace

PrintSettingsDialog::PrintSettingsDialog(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form18"));
    setWindowTitle(QStringLiteral("Paramètre de l'impression"));

    // Sorted without regard to case, so family names in upper and lower case interleave
    // alphabetically.
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    m_nfon = makeList(this, "nfon", QStringLiteral("Police"), families);
    m_nfon2 = makeField(this, "nfon2", QStringLiteral("Police choisie"), QStringLiteral("MS Sans Serif"));
    m_style = makeList(this, "style", QStringLiteral("Style"), printformat::styleNames());
    m_style2 = makeField(this, "style2", QStringLiteral("Style choisi"), QStringLiteral("Normal"));
    m_tail = makeList(this, "tail", QStringLiteral("Taille"), printformat::sizeNames());
    m_tail2 = makeField(this, "tail2", QStringLiteral("Taille choisie"), QStringLiteral("10"));

    m_previewPath = new QTextEdit(this);
    m_previewPath->setObjectName(QStringLiteral("apercu"));
    m_previewPath->setAccessibleName(QStringLiteral("Apercu de l'impression"));
    m_previewPath->setReadOnly(true);
    m_previewPath->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_previewPath->setAcceptRichText(false);
    m_previewPath->setLineWrapMode(QTextEdit::NoWrap);
    m_previewPath->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_previewPath->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The preview's base font is built from the fields' starting texts, so changing those starting
    // values changes both the fields and the preview.
    m_previewPath->document()->setDefaultFont(QFont(m_nfon2->text(), m_tail2->text().toInt()));

    auto *grid = new QGridLayout;
    grid->addWidget(makeLabel(this, "Label1", QStringLiteral("Police : "), m_nfon), 0, 0);
    grid->addWidget(makeLabel(this, "Label2", QStringLiteral("Style : "), m_style), 0, 1);
    grid->addWidget(makeLabel(this, "Label3", QStringLiteral("Taille : "), m_tail), 0, 2);
    grid->addWidget(m_nfon2, 1, 0);
    grid->addWidget(m_style2, 1, 1);
    grid->addWidget(m_tail2, 1, 2);
    grid->addWidget(m_nfon, 2, 0);
    grid->addWidget(m_style, 2, 1);
    grid->addWidget(m_tail, 2, 2);
    // Stretch 3:2:1 gives the family column the most width and the size column the least.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    // The lists are capped in height so the preview, added with stretch 1, takes the rest of the
    // dialog.
    m_nfon->setMaximumHeight(110);
    m_style->setMaximumHeight(110);
    m_tail->setMaximumHeight(110);

    QToolButton *colour = makeToolButton(this, "SpeedButton3", QStringLiteral("Couleurs"), false);
    colour->setIcon(colourIcon());
    m_strike = makeToolButton(this, "SpeedButton4", QStringLiteral("Barré"), true);
    dressButton(m_strike, QStringLiteral("S"), QStringLiteral("strike"));
    m_underline = makeToolButton(this, "SpeedButton5", QStringLiteral("Souligné"), true);
    dressButton(m_underline, QStringLiteral("S"), QStringLiteral("underline"));
    QPushButton *printButton = makeButton(this, "SpeedButton1", QStringLiteral("Imprimer..."));
    QPushButton *setupButton = makeButton(this, "SpeedButton6", QStringLiteral("Configuration"));
    QPushButton *closeButton = makeButton(this, "SpeedButton2", QStringLiteral("Fermer"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(colour);
    buttons->addWidget(m_strike);
    buttons->addWidget(m_underline);
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(setupButton);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(makeLabel(this, "Label4", QStringLiteral("Apercu de l'impression :"), m_previewPath));
    layout->addWidget(m_previewPath, 1);
    layout->addLayout(buttons);
    resize(520, 460);

    // `pop`: its shortcuts are shown here and answered by the preview itself.
    m_pop = new QMenu(this);
    m_pop->setObjectName(QStringLiteral("pop"));
    QAction *copy = m_pop->addAction(QStringLiteral("Copier"));
    copy->setObjectName(QStringLiteral("Copier1"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Starts disabled; copyAvailable enables it only while the preview has a selection.
    copy->setEnabled(false);
    m_pop->addSeparator();
    QAction *all = m_pop->addAction(QStringLiteral("Sélectionner tout"));
    all->setObjectName(QStringLiteral("Slectionnertout1"));
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(copy, &QAction::triggered, m_previewPath, &QTextEdit::copy);
    connect(all, &QAction::triggered, m_previewPath, &QTextEdit::selectAll);
    connect(m_previewPath, &QTextEdit::copyAvailable, copy, &QAction::setEnabled);
    // A custom policy replaces QTextEdit's own menu; the position arrives in viewport coordinates,
    // hence the mapping through the viewport.
    m_previewPath->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_previewPath, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_pop->popup(m_previewPath->viewport()->mapToGlobal(pos)); });

    // Wires a list to a choose method. A click re-applies even an entry that is already selected,
    // since itemClicked fires without a selection change. Keyboard moves arrive through the
    // selection signal.
    const auto chooseFrom = [this](QListWidget *list, void (PrintSettingsDialog::*choose)(const QString &)) {
        connect(list, &QListWidget::itemClicked, this, [this, choose](QListWidgetItem *item) { (this->*choose)(item->text()); });
        // The selection, not the current item: a list that gains the focus
        // makes its first entry current without anyone choosing it.
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list, choose] {
            const QList<QListWidgetItem *> chosen = list->selectedItems();
            if (!chosen.isEmpty())
                (this->*choose)(chosen.first()->text());
        });
    };
    chooseFrom(m_nfon, &PrintSettingsDialog::chooseFamily);
    chooseFrom(m_style, &PrintSettingsDialog::chooseStyle);
    chooseFrom(m_tail, &PrintSettingsDialog::chooseSize);
    // Marks the entry matching each field's starting text. The signal blocker keeps this setup
    // from calling the choose methods, which would write the fields and reformat the preview. When
    // the text is not in the list, such as a family that is not installed, nothing is marked.
    for (auto [list, field] : {std::pair{m_nfon, m_nfon2}, std::pair{m_style, m_style2}, std::pair{m_tail, m_tail2}}) {
        const QSignalBlocker quiet(list);
        const QList<QListWidgetItem *> shown = list->findItems(field->text(), Qt::MatchExactly);
        if (!shown.isEmpty())
            list->setCurrentItem(shown.first());
    }

    // Nothing happens without a chooser; a cancelled (empty) or invalid colour leaves the text
    // unchanged.
    connect(colour, &QToolButton::clicked, this, [this] {
        if (!m_chooseColour)
            return;
        if (const std::optional<QColor> chosen = m_chooseColour(); chosen && chosen->isValid())
            colourSelection(*chosen);
    });
    // clicked(bool) carries the button's new checked state, which becomes the strike-out of the
    // selection; followSelection then resets the button from what the selection actually holds.
    connect(m_strike, &QToolButton::clicked, this, [this](bool down) {
        QTextCharFormat change;
        change.setFontStrikeOut(down);
        applyToSelection(change);
    });
    connect(m_underline, &QToolButton::clicked, this, [this](bool down) {
        QTextCharFormat change;
        change.setFontUnderline(down);
        applyToSelection(change);
    });
    // Both signals are needed: a cursor move that leaves no selection still changes what the
    // buttons must show.
    connect(m_previewPath, &QTextEdit::selectionChanged, this, &PrintSettingsDialog::followSelection);
    connect(m_previewPath, &QTextEdit::cursorPositionChanged, this, &PrintSettingsDialog::followSelection);
    connect(printButton, &QPushButton::clicked, this, &PrintSettingsDialog::runPrint);
    connect(setupButton, &QPushButton::clicked, this, &PrintSettingsDialog::runSetup);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    // The default steps show Qt's print and page setup dialogs modally. The print step reports
    // true only when the user accepts; runSetup ignores the setup step's result.
    m_printStep = [](QPrinter &p, QWidget *parent) {
        QPrintDialog dialog(&p, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    m_setupStep = [](QPrinter &p, QWidget *parent) {
        QPageSetupDialog dialog(&p, parent);
        return dialog.exec() == QDialog::Accepted;
    };
}

PrintSettingsDialog::~PrintSettingsDialog() = default;

// setPlainText drops any earlier colour, underline and strike-through. The field choices are
// merged through a separate whole-document cursor so the visible cursor is not disturbed. Moving
// to the start then clears any selection before the buttons are synced.
void PrintSettingsDialog::load(const QString &text)
{
    m_previewPath->setPlainText(text);
    QTextCharFormat change = printformat::familyChange(m_nfon2->text());
    change.merge(printformat::styleChange(m_style2->text()));
    change.merge(printformat::sizeChange(m_tail2->text()));
    QTextCursor all(m_previewPath->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(change);
    m_previewPath->moveCursor(QTextCursor::Start);
    followSelection();
}

// The field is written before the format so a later load reapplies the same family. applyToAll
// leaves the whole text selected afterwards.
void PrintSettingsDialog::chooseFamily(const QString &family)
{
    m_nfon2->setText(family);
    applyToAll(printformat::familyChange(family));
}

void PrintSettingsDialog::chooseStyle(const QString &style)
{
    m_style2->setText(style);
    applyToAll(printformat::styleChange(style));
}

// When sizeChange yields no point size, the entry is not a usable size, so neither the field nor
// the preview changes.
void PrintSettingsDialog::chooseSize(const QString &size)
{
    const QTextCharFormat change = printformat::sizeChange(size);
    if (!change.hasProperty(QTextFormat::FontPointSize))
        return;
    m_tail2->setText(size);
    applyToAll(change);
}

void PrintSettingsDialog::colourSelection(const QColor &colour)
{
    QTextCharFormat change;
    change.setForeground(colour);
    applyToSelection(change);
}

// Works through selectAll on the visible cursor, so the whole text stays selected after a list
// choice.
void PrintSettingsDialog::applyToAll(const QTextCharFormat &change)
{
    m_previewPath->selectAll();
    applyToSelection(change);
}

// mergeCharFormat adds the change's properties and keeps the others. The cursor is set back so the
// editor shows the merged result, and then the buttons are resynced.
void PrintSettingsDialog::applyToSelection(const QTextCharFormat &change)
{
    QTextCursor cursor = m_previewPath->textCursor();
    cursor.mergeCharFormat(change);
    m_previewPath->setTextCursor(cursor);
    followSelection();
}

// setChecked does not emit clicked, so syncing the buttons never feeds back into applyToSelection.
void PrintSettingsDialog::followSelection()
{
    const QTextCursor cursor = m_previewPath->textCursor();
    m_strike->setChecked(printformat::selectionStruck(cursor));
    m_underline->setChecked(printformat::selectionUnderlined(cursor));
}

// Created at high resolution on first use and kept for the dialog's life, so choices made in the
// print or page setup dialog carry over to the next print.
QPrinter &PrintSettingsDialog::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void PrintSettingsDialog::print(QPrinter &target)
{
    // The title is asked for at print time, falling back to the dialog's caption when no callback
    // is set.
    target.setDocName(m_jobTitle ? m_jobTitle() : windowTitle());
    m_previewPath->document()->print(&target);
}

void PrintSettingsDialog::runPrint()
{
    QPrinter &p = printer();
    // Nothing prints when no print step is set or when the step reports a cancel.
    if (m_printStep && m_printStep(p, this))
        print(p);
}

void PrintSettingsDialog::runSetup()
{
    if (m_setupStep)
        m_setupStep(printer(), this);
}

} // namespace tavrel
