/*
 * Implements six HTML-generator dialogs. Each collects its fields, turns them into markup with the
 * `markup` builders, and passes the text to its inserter before accepting. A validation message or
 * an empty builder result leaves the dialog open with its input intact. Because a dialog is kept
 * between uses, each one decides what survives a close: the link dialog clears two fields on its
 * own buttons, the line dialog resets in `done`, and the date, image and list dialogs refresh or
 * clear in `showEvent`. Small local helpers name the widgets and build the shared button row.
 */
#include "generators/htmldialogs.h"
#include "generators/dateformat.h"
#include "generators/markup.h"

#include "core/prompter.h"
#include "editing/hexcolourfield.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

QLineEdit *makeEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Only the radio passed `checked` starts selected, which is how each group's default is chosen
// below.
QRadioButton *makeRadio(QWidget *parent, const QString &name, const QString &caption, bool checked = false)
{
    auto *r = new QRadioButton(caption, parent);
    r->setObjectName(name);
    r->setChecked(checked);
    return r;
}

// The hint serves as both tooltip and accessible name, since these buttons show only a short glyph
// such as "..." or "+".
QToolButton *makeToolButton(QWidget *parent, const QString &name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    return b;
}

// The two buttons of a dialog, side by side on the right.
QWidget *buttonRow(QDialog *dialog, QPushButton *insert, QPushButton *cancel, bool enterInserts)
{
    auto *row = new QWidget(dialog);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    insert->setParent(row);
    cancel->setParent(row);
    // With `enterInserts`, Enter presses the insert button as the default. Otherwise auto-default
    // is switched off on both buttons so Enter presses neither, which leaves the key to the field
    // or list that has focus.
    if (enterInserts) {
        insert->setDefault(true);
    } else {
        insert->setAutoDefault(false);
        cancel->setAutoDefault(false);
    }
    layout->addWidget(insert);
    layout->addWidget(cancel);
    return row;
}

// The list dialog uses this to act on Delete when the key is released, not when it is pressed.
bool isKeyRelease(QEvent *event, int key)
{
    return event->type() == QEvent::KeyRelease && static_cast<QKeyEvent *>(event)->key() == key;
}

QSpinBox *makeSpin(QWidget *parent, const QString &name)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // The range is 0 to 99999, and 0 is the value the image dialog resets every spin box to on
    // show.
    spin->setRange(0, 99999);
    return spin;
}

} // namespace

// --- Form7 ---------------------------------------------------------------

LinkDialog::LinkDialog(Prompter *prompter, Inserter insert, QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_insert(std::move(insert))
{
    setUpToolWindow(this, QStringLiteral("Form7"), QStringLiteral("Insérer un lien hypertexte"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setVerticalSpacing(4);
    // Url starts checked, so the dialog opens with the target row visible and url labels, matching
    // `setEmailMode(false)`.
    m_url = makeRadio(this, QStringLiteral("urll"), QStringLiteral("Url"), true);
    m_mail = makeRadio(this, QStringLiteral("maill"), QStringLiteral("E-mail"));
    auto *modes = new QHBoxLayout;
    modes->addWidget(m_url);
    modes->addWidget(m_mail);
    modes->addStretch();
    layout->addLayout(modes, 0, 0, 1, 2);
    m_linkField = makeEdit(this, QStringLiteral("lien"));
    m_titleField = makeEdit(this, QStringLiteral("titre"));
    m_linkLabel = labelFor(m_linkField, QStringLiteral("Url du lien :"));
    m_titleLabel = labelFor(m_titleField, QStringLiteral("Titre du lien :"));
    m_targetBox = new QComboBox(this);
    m_targetBox->setObjectName(QStringLiteral("cible"));
    m_targetBox->setEditable(true);
    m_targetBox->addItems(markup::linkTargets());
    // No target is preselected and the edit text is emptied, so a url link gets an empty target
    // unless one is picked. Being editable, the box also accepts a target that is not in the list.
    m_targetBox->setCurrentIndex(-1);
    m_targetBox->setEditText(QString());
    m_targetLabel = labelFor(m_targetBox, QStringLiteral("Cible :"));
    layout->addWidget(m_linkLabel, 1, 0);
    layout->addWidget(m_linkField, 1, 1);
    layout->addWidget(m_titleLabel, 2, 0);
    layout->addWidget(m_titleField, 2, 1);
    layout->addWidget(m_targetLabel, 3, 0);
    layout->addWidget(m_targetBox, 3, 1);
    layout->setRowStretch(4, 1);
    QPushButton *insertButton = makeButton(this, QStringLiteral("inserer"), QStringLiteral("&Inserer"));
    QPushButton *cancel = makeButton(this, QStringLiteral("fermer"), QStringLiteral("&Annuler"));
    m_buttons = buttonRow(this, insertButton, cancel, true);
    layout->addWidget(m_buttons, 5, 0, 1, 2);
    // 188 is the url-mode height. `setEmailMode` switches between it and 148.
    setFixedSize(360, 188);

    // Only the mail button's toggles drive the mode. With two radios in one group, its state alone
    // tells which mode is on.
    connect(m_mail, &QRadioButton::toggled, this, &LinkDialog::setEmailMode);
    connect(insertButton, &QPushButton::clicked, this, [this] {
        const bool email = m_mail->isChecked();
        // A non-empty message means the input is refused: it is shown, and the dialog stays open
        // with the fields untouched.
        const QString error = markup::linkError(email, m_linkField->text(), m_titleField->text());
        if (!error.isEmpty()) {
            m_prompter->information(error);
            return;
        }
        m_insert(email ? markup::mailLink(m_linkField->text(), m_titleField->text())
                       : markup::urlLink(m_linkField->text(), m_titleField->text(), m_targetBox->currentText()));
        // Only link and title are cleared, so the target box keeps its text for the next link.
        m_linkField->clear();
        m_titleField->clear();
        accept();
    });
    // Cancel clears the same two fields that a successful insert clears.
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_linkField->clear();
        m_titleField->clear();
        reject();
    });
}

// This runs on every toggle of the mail button, in both directions, so each branch restores what
// the other one changed.
void LinkDialog::setEmailMode(bool email)
{
    m_linkLabel->setText(email ? QStringLiteral("E-mail :") : QStringLiteral("Url du lien :"));
    m_titleLabel->setText(email ? QStringLiteral("Titre du contact :") : QStringLiteral("Titre du lien :"));
    // Accessible names follow the visible label without its colon. For example, "Titre du contact
    // :" becomes "Titre du contact".
    m_linkField->setAccessibleName(m_linkLabel->text().remove(u':').trimmed());
    m_titleField->setAccessibleName(m_titleLabel->text().remove(u':').trimmed());
    m_targetBox->setVisible(!email);
    m_targetLabel->setVisible(!email);
    // The width stays as it is. Only the height moves, from 188 to 148, while the target row is
    // hidden.
    setFixedSize(width(), email ? 148 : 188);
}

// --- Form8 ---------------------------------------------------------------

LineDialog::LineDialog(Inserter insert, std::function<std::optional<QString>()> pickColour, QWidget *parent)
    : QDialog(parent)
    , m_insert(std::move(insert))
{
    setUpToolWindow(this, QStringLiteral("Form8"), QStringLiteral("Ligne horizontale"));
    auto *layout = new QVBoxLayout(this);

    auto *size = new QGroupBox(QStringLiteral("Taille"), this);
    auto *sizeGrid = new QGridLayout(size);
    // Width starts at 100 and height at 2, the same values `done` restores after each close.
    m_lag = new NumberField(QStringLiteral("lag"), 100, size, 100);
    m_hat = new NumberField(QStringLiteral("hat"), 2, size, 100);
    sizeGrid->addWidget(labelFor(m_lag, QStringLiteral("Largeur :")), 0, 0);
    sizeGrid->addWidget(m_lag, 0, 1);
    sizeGrid->addWidget(new QLabel(QStringLiteral("%"), size), 0, 2);
    sizeGrid->addWidget(labelFor(m_hat, QStringLiteral("Hauteur :")), 1, 0);
    sizeGrid->addWidget(m_hat, 1, 1);
    sizeGrid->addWidget(new QLabel(QStringLiteral("Pixels"), size), 1, 2);
    layout->addWidget(size);

    auto *alignment = new QGroupBox(QStringLiteral("Alignement"), this);
    auto *alignRow = new QHBoxLayout(alignment);
    m_left = makeRadio(alignment, QStringLiteral("gauche"), QStringLiteral("Gauche"));
    m_centre = makeRadio(alignment, QStringLiteral("centrer"), QStringLiteral("Centrer"), true);
    m_right = makeRadio(alignment, QStringLiteral("droite"), QStringLiteral("Droite"));
    alignRow->addWidget(m_left);
    alignRow->addWidget(m_centre);
    alignRow->addWidget(m_right);
    layout->addWidget(alignment);

    auto *colour = new QGroupBox(QStringLiteral("Couleur"), this);
    auto *colourRow = new QHBoxLayout(colour);
    m_colourField = makeEdit(colour, QStringLiteral("couleur"));
    m_colourField->setAccessibleName(QStringLiteral("Couleur"));
    installColourField(m_colourField);
    colourRow->addWidget(m_colourField);
    QToolButton *paletteButton = makeToolButton(colour, QStringLiteral("palette"), QStringLiteral("..."),
                                                QStringLiteral("Palette de couleurs"));
    // Without a picker function, the palette button is shown disabled rather than left out.
    paletteButton->setEnabled(bool(pickColour));
    colourRow->addWidget(paletteButton);
    layout->addWidget(colour);

    QPushButton *insertButton = makeButton(this, QStringLiteral("inserer"), QStringLiteral("&Insérer"));
    QPushButton *cancel = makeButton(this, QStringLiteral("fermer"), QStringLiteral("&Annuler"));
    layout->addWidget(buttonRow(this, insertButton, cancel, true));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A cancelled pick returns no value and leaves the typed colour in place.
    connect(paletteButton, &QToolButton::clicked, this, [this, pickColour] {
        if (const auto chosen = pickColour())
            m_colourField->setText(*chosen);
    });
    connect(insertButton, &QPushButton::clicked, this, [this] {
        using markup::Alignment;
        // Centre is the fallback: any state in which neither left nor right is checked gives a
        // centred line.
        const Alignment a = m_left->isChecked() ? Alignment::Left
                            : m_right->isChecked() ? Alignment::Right
                                                    : Alignment::Center;
        m_insert(markup::horizontalLine(a, m_colourField->text(), m_lag->number(), m_hat->number()));
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Every close passes through here, whether by insert, cancel or Escape. Size and alignment are
// therefore back to their defaults next time, while the colour field keeps its text.
void LineDialog::done(int result)
{
    m_lag->setValue(100);
    m_hat->setValue(2);
    m_centre->setChecked(true);
    QDialog::done(result);
}

// --- Form17 --------------------------------------------------------------

CommentDialog::CommentDialog(Inserter insert, QWidget *parent)
    : QDialog(parent)
    , m_insert(std::move(insert))
{
    setUpToolWindow(this, QStringLiteral("Form17"), QStringLiteral("Commentaire"));
    auto *layout = new QVBoxLayout(this);
    m_com = new QPlainTextEdit(this);
    m_com->setObjectName(QStringLiteral("com"));
    m_com->setAccessibleName(QStringLiteral("Commentaire"));
    m_com->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves focus on to the buttons instead of typing a tab character into the comment.
    m_com->setTabChangesFocus(true);
    layout->addWidget(m_com);
    QPushButton *insertButton = makeButton(this, QStringLiteral("inserer"), QStringLiteral("&Insérer"));
    QPushButton *cancel = makeButton(this, QStringLiteral("fermer"), QStringLiteral("&Annuler"));
    layout->addWidget(buttonRow(this, insertButton, cancel, true));
    resize(320, 220);
    // The fixed size is the layout's hint grown to at least 320 by 220, so the dialog never ends
    // up smaller than the initial resize.
    setFixedSize(sizeHint().expandedTo(QSize(320, 220)));

    connect(insertButton, &QPushButton::clicked, this, [this] {
        // The typed text is split by `memoLines` before wrapping. An empty result inserts nothing
        // and keeps the dialog open.
        const QString text = markup::comment(markup::memoLines(m_com->toPlainText()));
        if (text.isEmpty())
            return;
        m_insert(text);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// --- Form34 --------------------------------------------------------------

DateDialog::DateDialog(Inserter insert, QWidget *parent)
    : QDialog(parent)
    , m_insert(std::move(insert))
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    setUpToolWindow(this, QStringLiteral("Form34"), QStringLiteral("Date/Heure"));
    auto *layout = new QVBoxLayout(this);
    m_dte = new QComboBox(this);
    m_dte->setObjectName(QStringLiteral("dte"));
    m_dte->setAccessibleName(QStringLiteral("Type"));
    m_dte->addItems({QStringLiteral("Date"), QStringLiteral("Heure"), QStringLiteral("Date/Heure")});
    // No kind is selected at first. `showEvent` picks the first kind on the first show, and that
    // index change fills the list.
    m_dte->setCurrentIndex(-1);
    layout->addWidget(m_dte);
    m_listWidget = new QListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("liste"));
    m_listWidget->setAccessibleName(QStringLiteral("Formats"));
    m_listWidget->installEventFilter(this);
    m_listWidget->setMinimumSize(260, 220);
    layout->addWidget(m_listWidget);
    QPushButton *ok = makeButton(this, QStringLiteral("ok"), QStringLiteral("Ok"));
    QPushButton *cancel = makeButton(this, QStringLiteral("fermer"), QStringLiteral("Annuler"));
    // There is no default button. Enter on the list is caught by the event filter, and elsewhere
    // Enter presses neither Ok nor Annuler.
    layout->addWidget(buttonRow(this, ok, cancel, false));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_dte, &QComboBox::currentIndexChanged, this, &DateDialog::fill);
    // `activated` also fires when the same kind is picked again, which refills the list with fresh
    // times even though the index did not change.
    connect(m_dte, &QComboBox::activated, this, &DateDialog::fill);
    connect(m_listWidget, &QListWidget::itemDoubleClicked, this, &DateDialog::choose);
    connect(ok, &QPushButton::clicked, this, &DateDialog::choose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Clears and rebuilds the list from `dateLines`, using the chosen kind, the clock's current time
// and French day and month names.
void DateDialog::fill()
{
    m_listWidget->clear();
    // With no kind selected, the list stays empty.
    if (m_dte->currentIndex() < 0)
        return;
    m_listWidget->addItems(dateLines(m_dte->currentText(), m_clock(), DateNames::fromLocale(QLocale(QLocale::French, QLocale::France))));
}

void DateDialog::choose()
{
    QListWidgetItem *item = m_listWidget->currentItem();
    // Text is inserted only when the current item is also selected. The dialog is accepted in
    // every case, so Ok with nothing selected just closes it.
    if (item && item->isSelected())
        m_insert(item->text());
    accept();
}

void DateDialog::showEvent(QShowEvent *event)
{
    // The first show sets index 0, whose change signal runs `fill`. Later shows keep the chosen
    // kind and call `fill` directly, so the listed times are current.
    if (m_dte->currentIndex() < 0)
        m_dte->setCurrentIndex(0); // refills
    else
        fill();
    QDialog::showEvent(event);
}

bool DateDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_listWidget && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return, Enter and Space on the list act like Ok. The event is consumed so the list does
        // not also handle the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            choose();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- Form41 --------------------------------------------------------------

ImageDialog::ImageDialog(Prompter *prompter, Inserter insert, std::function<std::optional<QString>()> browse,
                         QWidget *parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_insert(std::move(insert))
    , m_browse(std::move(browse))
{
    setUpToolWindow(this, QStringLiteral("Form41"), QStringLiteral("Insertion d'image"));
    auto *layout = new QVBoxLayout(this);
    auto *pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages);

    auto *general = new QWidget(pages);
    general->setObjectName(QStringLiteral("general"));
    auto *g = new QGridLayout(general);
    m_pathField = makeEdit(general, QStringLiteral("chemin"));
    // The filter catches the path field losing focus, which is when a typed path gets checked.
    m_pathField->installEventFilter(this);
    g->addWidget(labelFor(m_pathField, QStringLiteral("Chemin : ")), 0, 0);
    g->addWidget(m_pathField, 0, 1, 1, 3);
    QToolButton *browseButton = makeToolButton(general, QStringLiteral("parcourir"), QStringLiteral("..."),
                                               QStringLiteral("Choisir une image"));
    // Without a browse function, the button stays in place but is disabled.
    browseButton->setEnabled(bool(m_browse));
    g->addWidget(browseButton, 0, 4);
    m_widthBox = makeSpin(general, QStringLiteral("largeur"));
    m_heightBox = makeSpin(general, QStringLiteral("hauteur"));
    g->addWidget(labelFor(m_widthBox, QStringLiteral("Largeur :")), 1, 0);
    g->addWidget(m_widthBox, 1, 1);
    g->addWidget(labelFor(m_heightBox, QStringLiteral("Hauteur :")), 1, 2);
    g->addWidget(m_heightBox, 1, 3);
    auto *display = new QGroupBox(QStringLiteral("Affichage du chemin"), general);
    auto *displayColumn = new QVBoxLayout(display);
    m_opt1 = makeRadio(display, QStringLiteral("opt1"), QStringLiteral("Nom du fichier seulement"));
    m_opt2 = makeRadio(display, QStringLiteral("opt2"), QStringLiteral("Aucun changement"), true);
    m_opt3 = makeRadio(display, QStringLiteral("opt3"), QStringLiteral("Relatif depuis le disque"));
    displayColumn->addWidget(m_opt1);
    displayColumn->addWidget(m_opt2);
    displayColumn->addWidget(m_opt3);
    g->addWidget(display, 2, 0, 1, 5);
    m_previewPath = makeEdit(general, QStringLiteral("apercu"));
    // What gets inserted as `src` is this preview, not the path field, so `updatePreview` has to
    // keep it in step.
    m_previewPath->setReadOnly(true);
    m_previewPath->setAccessibleName(QStringLiteral("Chemin écrit"));
    g->addWidget(m_previewPath, 3, 0, 1, 5);
    pages->addTab(general, QStringLiteral("Général"));

    auto *others = new QWidget(pages);
    others->setObjectName(QStringLiteral("autres"));
    auto *o = new QFormLayout(others);
    m_alt = makeEdit(others, QStringLiteral("alt"));
    o->addRow(labelFor(m_alt, QStringLiteral("Alt :")), m_alt);
    m_hspace = makeSpin(others, QStringLiteral("hspace"));
    o->addRow(labelFor(m_hspace, QStringLiteral("HSpace :")), m_hspace);
    m_vspace = makeSpin(others, QStringLiteral("vspace"));
    o->addRow(labelFor(m_vspace, QStringLiteral("VSpace :")), m_vspace);
    m_border = makeSpin(others, QStringLiteral("border"));
    o->addRow(labelFor(m_border, QStringLiteral("Border :")), m_border);
    m_align = new QComboBox(others);
    m_align->setObjectName(QStringLiteral("align"));
    m_align->addItems(markup::imageAlignments());
    o->addRow(labelFor(m_align, QStringLiteral("Align : ")), m_align);
    pages->addTab(others, QStringLiteral("Autres"));

    QPushButton *insertButton = makeButton(this, QStringLiteral("inserer"), QStringLiteral("Insérer"));
    QPushButton *cancel = makeButton(this, QStringLiteral("fermer"), QStringLiteral("Annuler"));
    layout->addWidget(buttonRow(this, insertButton, cancel, true));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // `toggled` fires both for the button turned off and for the one turned on. Acting only on
    // `on` updates the preview once per change.
    for (QRadioButton *option : {m_opt1, m_opt2, m_opt3})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                updatePreview();
        });
    // A cancelled browse returns no value and leaves both path and preview as they were.
    connect(browseButton, &QToolButton::clicked, this, [this] {
        if (const auto path = m_browse()) {
            m_pathField->setText(*path);
            updatePreview();
        }
    });
    connect(insertButton, &QPushButton::clicked, this, [this] {
        markup::ImageFields f;
        // `src` is taken from the preview, so after a failed `checkPath` has cleared it, the
        // builder receives an empty source.
        f.src = m_previewPath->text();
        f.width = m_widthBox->value();
        f.height = m_heightBox->value();
        f.hspace = m_hspace->value();
        f.vspace = m_vspace->value();
        f.border = m_border->value();
        f.align = m_align->currentText();
        f.alt = m_alt->text();
        const QString text = markup::imageTag(f);
        // An empty tag inserts nothing and leaves the dialog open.
        if (text.isEmpty())
            return;
        m_insert(text);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ImageDialog::updatePreview()
{
    // The middle option is the fallback, so it applies whenever neither outer option is checked.
    const markup::PathDisplay display = m_opt1->isChecked()   ? markup::PathDisplay::FileName
                                        : m_opt3->isChecked() ? markup::PathDisplay::FromRoot
                                                              : markup::PathDisplay::Unchanged;
    // Called from the option toggles, after browsing and from `checkPath`. It rewrites the preview
    // from the raw path, the display mode and the preview's current text.
    m_previewPath->setText(markup::imagePath(m_pathField->text(), display, m_previewPath->text()));
}

void ImageDialog::checkPath()
{
    updatePreview();
    const QString path = m_pathField->text();
    // An empty path or an existing file passes. A path that names no regular file, a folder
    // included, clears the preview and shows the message.
    if (path.isEmpty() || QFileInfo(path).isFile())
        return;
    m_previewPath->clear();
    m_prompter->information(QStringLiteral("Le fichier spécifié est introuvable"), QStringLiteral("Fichier introuvable"));
}

void ImageDialog::showEvent(QShowEvent *event)
{
    // Unlike the link and line dialogs, every field returns to its default on each show. Path and
    // preview are cleared before option 2 is checked, so any preview update triggered by that
    // toggle starts from an empty path.
    m_pathField->clear();
    m_previewPath->clear();
    m_alt->clear();
    for (QSpinBox *spin : {m_widthBox, m_heightBox, m_hspace, m_vspace, m_border})
        spin->setValue(0);
    m_opt2->setChecked(true);
    m_align->setCurrentIndex(0);
    QDialog::showEvent(event);
}

bool ImageDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pathField && event->type() == QEvent::FocusOut) {
        // Leaving the window (a message box, closing) is not leaving the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Ignoring window-activation focus loss also keeps the message box opened by `checkPath`
        // from starting another check. The `isVisible` test skips focus lost while the dialog is
        // hidden.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            checkPath();
    }
    return QDialog::eventFilter(watched, event);
}

// --- Form42 --------------------------------------------------------------

ListDialog::ListDialog(Inserter insert, QWidget *parent)
    : QDialog(parent)
    , m_insert(std::move(insert))
{
    setUpToolWindow(this, QStringLiteral("Form42"), QStringLiteral("Puces et numéros"));
    auto *layout = new QGridLayout(this);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("type"));
    m_type->addItems(markup::listKinds());
    layout->addWidget(labelFor(m_type, QStringLiteral("Type de liste :")), 0, 0);
    layout->addWidget(m_type, 0, 1);
    m_champ = makeEdit(this, QStringLiteral("champ"));
    m_champ->setAccessibleName(QStringLiteral("Texte de l'élément"));
    layout->addWidget(m_champ, 1, 0, 1, 2);
    QToolButton *add = makeToolButton(this, QStringLiteral("ajouter"), QStringLiteral("+"), QStringLiteral("Ajouter l'élément"));
    layout->addWidget(add, 1, 2);
    m_listWidget = new QListWidget(this);
    m_listWidget->setObjectName(QStringLiteral("liste"));
    m_listWidget->setAccessibleName(QStringLiteral("Eléments de la liste"));
    m_listWidget->installEventFilter(this);
    layout->addWidget(m_listWidget, 2, 0, 1, 2);
    QToolButton *remove = makeToolButton(this, QStringLiteral("supprimer"), QStringLiteral("-"),
                                         QStringLiteral("Supprimer l'élément"));
    layout->addWidget(remove, 2, 2, Qt::AlignTop);
    QPushButton *insertButton = makeButton(this, QStringLiteral("inserer"), QStringLiteral("Insérer"));
    QPushButton *cancel = makeButton(this, QStringLiteral("fermer"), QStringLiteral("Annuler"));
    // There is no default button, because Enter in the item field is used to add an item.
    layout->addWidget(buttonRow(this, insertButton, cancel, false), 3, 0, 1, 3);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(add, &QToolButton::clicked, this, &ListDialog::addItem);
    connect(m_champ, &QLineEdit::returnPressed, this, &ListDialog::addItem);
    connect(remove, &QToolButton::clicked, this, &ListDialog::removeItem);
    connect(insertButton, &QPushButton::clicked, this, [this] {
        QStringList items;
        for (int i = 0; i < m_listWidget->count(); ++i)
            items << m_listWidget->item(i)->text();
        // Items reach the builder in the list's display order. An empty result keeps the dialog
        // open.
        const QString text = markup::list(m_type->currentText(), items);
        if (text.isEmpty())
            return;
        m_insert(text);
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ListDialog::addItem()
{
    // Empty text adds nothing, but the field is cleared either way. What gets stored is the output
    // of `markup::listItem`, not the raw input.
    if (!m_champ->text().isEmpty())
        m_listWidget->addItem(markup::listItem(m_champ->text()));
    m_champ->clear();
}

void ListDialog::removeItem()
{
    // Deleting a QListWidgetItem takes it out of the widget, so the loop walks the list of
    // selected items taken beforehand.
    const auto selected = m_listWidget->selectedItems();
    for (QListWidgetItem *item : selected)
        delete item;
}

void ListDialog::showEvent(QShowEvent *event)
{
    // Each show starts a fresh list of the first kind.
    m_type->setCurrentIndex(0);
    m_champ->clear();
    m_listWidget->clear();
    QDialog::showEvent(event);
    // Focus is set after the base show, so typing goes straight into the item field.
    m_champ->setFocus();
}

bool ListDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Delete on the list removes the selected items and consumes the event.
    if (watched == m_listWidget && isKeyRelease(event, Qt::Key_Delete)) {
        removeItem();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavrel
