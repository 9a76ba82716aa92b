/*
 * Manages the custom tag-toolbar buttons stored in the custom-buttons ini file, slots 1 to
 * newfile::kSlots. loadCustomButtons shows, hides and decorates each toolbar button from its slot.
 * CustomButtonsList lists the shown slots, and CustomButtonEditor edits one slot or fills a new
 * one. The list hands a slot number to the editor through prepare, runs it through a replaceable
 * runner, then closes itself. Both dialogs emit closed from done on every close, accepted or not,
 * so a listener can re-read the file and refresh the toolbar. Checking and writing slot data is
 * left to the newfile rule functions; the dialogs only pass their messages to the Prompter.
 */
#include "newfile/custombuttons.h"

#include "newfile/custombuttonrules.h"

#include "core/prompter.h"
#include "editing/tagtoolbar.h"
#include "platform/inifile.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavrel {

namespace {

// Caption of the editor's message boxes.
const QString kTitle = QStringLiteral("Tavrel");

// Turns CRLF and lone CR line ends into LF for the plain-text box. CRLF must be replaced first:
// replacing lone CR first would turn "a\r\nb" into "a\n\nb" instead of "a\nb".
QString asLines(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

void loadCustomButtons(TagToolbar *toolbar)
{
    // A null toolbar is ignored. Each slot is read on its own, so a slot whose button the toolbar
    // lacks is skipped without touching the others.
    if (!toolbar)
        return;
    IniFile ini(newfile::customButtonsIniPath());
    ini.load(); // a missing or unreadable file gives the defaults: every slot hidden
    for (int n = 1; n <= newfile::kSlots; ++n) {
        QToolButton *button = toolbar->customButton(n);
        if (!button)
            continue;
        const newfile::CustomSlot slot = newfile::readSlot(ini, n);
        if (!slot.shown) {
            button->hide();
            continue;
        }
        button->show();
        button->setToolTip(slot.name);
        button->setAccessibleName(slot.name);
        // The icon is built only from an existing file, so an empty or missing path gives a null
        // icon.
        const QIcon icon = QFileInfo(slot.icon).isFile() ? QIcon(slot.icon) : QIcon();
        // The icon is used only when it is non-null and Qt reports at least one size for it.
        // Otherwise the button drops any earlier icon and shows the caption X instead.
        if (!icon.isNull() && !icon.availableSizes().isEmpty()) {
            button->setIcon(icon);
            button->setText(QString());
        } else {
            button->setIcon(QIcon());
            button->setText(QStringLiteral("X"));
        }
    }
}

// Neither push button is auto-default, so Enter in a line edit presses neither Add nor Cancel.
CustomButtonEditor::CustomButtonEditor(Prompter *prompter, ImageChooser chooseImage, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_prompter(prompter)
    , m_chooseImage(std::move(chooseImage))
{
    setObjectName(QStringLiteral("Form25"));
    setWindowTitle(QStringLiteral("Bouton personalisé"));
    setModal(true);
    auto *column = new QVBoxLayout(this);

    auto *nameRow = new QHBoxLayout;
    auto *nameLabel = new QLabel(QStringLiteral("Nom : "), this);
    m_nameField = new QLineEdit(this);
    m_nameField->setObjectName(QStringLiteral("nom"));
    m_nameField->setAccessibleName(QStringLiteral("Nom"));
    nameLabel->setBuddy(m_nameField);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(m_nameField, 1);
    column->addLayout(nameRow);

    auto *iconRow = new QHBoxLayout;
    auto *iconLabel = new QLabel(QStringLiteral("Icône : "), this);
    m_iconEdit = new QLineEdit(this);
    m_iconEdit->setObjectName(QStringLiteral("icone"));
    m_iconEdit->setAccessibleName(QStringLiteral("Icône"));
    iconLabel->setBuddy(m_iconEdit);
    auto *browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("SpeedButton1"));
    browse->setText(QStringLiteral("..."));
    browse->setToolTip(QStringLiteral("Choisir une icône"));
    browse->setAccessibleName(browse->toolTip());
    iconRow->addWidget(iconLabel);
    iconRow->addWidget(m_iconEdit, 1);
    iconRow->addWidget(browse);
    column->addLayout(iconRow);

    auto *preview = new QGroupBox(QStringLiteral("Aperçu de l'icône"), this);
    auto *previewRow = new QHBoxLayout(preview);
    m_ico = new QLabel(preview);
    m_ico->setObjectName(QStringLiteral("ico"));
    // Whatever the image size, the preview shows it stretched or shrunk to 32×32 pixels.
    m_ico->setScaledContents(true);
    m_ico->setFixedSize(32, 32);
    m_ico->setAccessibleName(preview->title());
    previewRow->addWidget(m_ico);
    previewRow->addStretch(1);
    column->addWidget(preview);

    auto *scriptLabel = new QLabel(QStringLiteral("Texte à ajouter lors du clic sur le bouton : "), this);
    m_script = new QPlainTextEdit(this);
    m_script->setObjectName(QStringLiteral("script"));
    m_script->setAccessibleName(QStringLiteral("Texte à ajouter lors du clic sur le bouton"));
    scriptLabel->setBuddy(m_script);
    column->addWidget(scriptLabel);
    column->addWidget(m_script, 1);

    // Hidden label holding the slot number as text; prepare writes it and slot() reads it back.
    m_num = new QLabel(this);
    m_num->setObjectName(QStringLiteral("num"));
    m_num->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *add = new QPushButton(QStringLiteral("A&jouter"), this);
    add->setObjectName(QStringLiteral("SpeedButton2"));
    add->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("&Annuler"), this);
    cancel->setObjectName(QStringLiteral("SpeedButton3"));
    cancel->setAutoDefault(false);
    buttons->addWidget(add);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    resize(380, 360);

    connect(browse, &QToolButton::clicked, this, &CustomButtonEditor::browse);
    connect(add, &QPushButton::clicked, this, &CustomButtonEditor::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Always records the slot. With fill false (a new slot) the fields stay as they are, which is
// blank because done() clears them on every close. With fill true, the name, icon path and script
// text are loaded, the text with LF line ends, and the preview is shown if the icon loads.
void CustomButtonEditor::prepare(int slot, bool fill)
{
    m_num->setText(QString::number(slot));
    if (!fill)
        return;
    IniFile ini(newfile::customButtonsIniPath());
    ini.load();
    const newfile::CustomSlot s = newfile::readSlot(ini, slot);
    m_nameField->setText(s.name);
    m_iconEdit->setText(s.icon);
    m_script->setPlainText(asLines(newfile::scriptText(slot)));
    showIcon(s.icon);
}

int CustomButtonEditor::slot() const
{
    // Gives 0 if prepare was never called, since the label is then empty.
    return m_num->text().toInt();
}

void CustomButtonEditor::showIcon(const QString &path)
{
    const QPixmap pixmap(path);
    m_ico->setPixmap(pixmap);
    // An empty or unreadable path gives a null pixmap, which hides the preview.
    m_ico->setVisible(!pixmap.isNull());
}

void CustomButtonEditor::browse()
{
    // Does nothing without a chooser, or when the user cancels or picks nothing.
    if (!m_chooseImage)
        return;
    const std::optional<QString> path = m_chooseImage();
    if (!path || path->isEmpty())
        return;
    // The image is decoded here, so unreadable files and oversized ones are both rejected before
    // the path reaches the icon field. In both cases the field is emptied and the preview hidden,
    // dropping any icon chosen earlier.
    QImageReader reader(*path);
    const QImage image = reader.read();
    if (image.isNull()) {
        m_ico->hide();
        m_iconEdit->clear();
        m_prompter->information(QStringLiteral("L'image %1 ne peut pas être lue.").arg(*path), kTitle);
        return;
    }
    // iconFits decides from the pixel size alone; only a fitting image fills the path field and
    // the preview.
    if (newfile::iconFits(image.size())) {
        m_iconEdit->setText(*path);
        m_ico->setPixmap(QPixmap::fromImage(image));
        m_ico->show();
    } else {
        m_ico->hide();
        m_iconEdit->clear();
        m_prompter->information(newfile::kIconTooLarge, kTitle);
    }
}

void CustomButtonEditor::save()
{
    const QString text = m_script->toPlainText();
    // Validation comes before writing. checkButton reports one problem together with the field it
    // concerns, and focus moves to that field so the user can correct it.
    if (const auto problem = newfile::checkButton(m_nameField->text(), m_iconEdit->text(), text)) {
        m_prompter->information(problem->message, kTitle);
        switch (problem->field) {
        case newfile::ButtonField::Name: m_nameField->setFocus(); break;
        case newfile::ButtonField::Icon: m_iconEdit->setFocus(); break;
        case newfile::ButtonField::Script: m_script->setFocus(); break;
        }
        return;
    }
    // The dialog stays open on a problem or a write error. It is accepted only after writeSlot
    // returns no error.
    if (const auto error = newfile::writeSlot(slot(), m_nameField->text(), m_iconEdit->text(), text)) {
        m_prompter->warning(*error, kTitle);
        return;
    }
    accept();
}

void CustomButtonEditor::done(int result)
{
    // The base call hides the dialog and ends exec first. The fields are then cleared so the next
    // prepare(..., false) opens blank, and closed is emitted for accept and reject alike.
    QDialog::done(result);
    m_nameField->clear();
    m_iconEdit->clear();
    m_script->clear();
    m_ico->clear();
    emit closed();
}

CustomButtonsList::CustomButtonsList(Prompter *prompter, CustomButtonEditor *editor, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_prompter(prompter)
    , m_editor(editor)
    , m_runEditor([](CustomButtonEditor *e) { e->exec(); })
{
    setObjectName(QStringLiteral("Form26"));
    setWindowTitle(QStringLiteral("Liste des boutons personnalisés"));
    setModal(true);
    auto *row = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListeScript"));
    m_list->setAccessibleName(QStringLiteral("Boutons personnalisés"));
    // Filtered for the Insert and Delete keys, see eventFilter.
    m_list->installEventFilter(this);
    row->addWidget(m_list, 1);
    auto *column = new QVBoxLayout;
    // Adds each side button to the right-hand column in call order, none of them auto-default.
    const auto button = [this, column](const char *name, const char *caption) {
        auto *b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        column->addWidget(b);
        return b;
    };
    connect(button("Button2", "&Ajouter"), &QPushButton::clicked, this, &CustomButtonsList::add);
    connect(button("Button4", "&Modifier"), &QPushButton::clicked, this, &CustomButtonsList::modify);
    connect(button("Button3", "&Supprimer"), &QPushButton::clicked, this, &CustomButtonsList::remove);
    connect(button("Button1", "&Fermer"), &QPushButton::clicked, this, &QDialog::reject);
    column->addStretch(1);
    row->addLayout(column);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CustomButtonsList::modify);
    resize(320, 260);
}

// Rebuilds the rows from the ini file each time; add, modify and remove treat row i as slot i + 1.
void CustomButtonsList::reload()
{
    m_list->clear();
    IniFile ini(newfile::customButtonsIniPath());
    ini.load();
    m_list->addItems(newfile::shownNames(ini));
}

void CustomButtonsList::showEvent(QShowEvent *event)
{
    // Each show re-reads the file, so the list reflects what the editor saved.
    reload();
    QDialog::showEvent(event);
}

bool CustomButtonsList::eventFilter(QObject *watched, QEvent *event)
{
    // Keys act on release: Insert adds and Delete removes, like the buttons. The event still goes
    // on to the base filter.
    if (watched == m_list && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Insert)
            add();
        else if (key == Qt::Key_Delete)
            remove();
    }
    return QDialog::eventFilter(watched, event);
}

int CustomButtonsList::chosenRow() const
{
    const int row = m_list->currentRow();
    // The current row counts only while its item is selected; otherwise the result is -1, so a
    // current but deselected row is not acted on.
    return row >= 0 && m_list->item(row)->isSelected() ? row : -1;
}

void CustomButtonsList::add()
{
    // With kSlots rows, no slot is free and the user is told so. Otherwise the new button takes
    // the next slot, so with 3 rows it takes slot 4. After the editor returns, the list closes
    // itself, which emits closed.
    if (m_list->count() > newfile::kSlots - 1) {
        m_prompter->information(newfile::kNoMoreButtons, QStringLiteral("Tavrel"));
        return;
    }
    m_editor->prepare(m_list->count() + 1, false);
    m_runEditor(m_editor);
    reject();
}

void CustomButtonsList::modify()
{
    const int row = chosenRow();
    if (row < 0)
        return;
    // Opens the selected row's slot with its data loaded, then closes the list as add does. With
    // no selection nothing happens.
    m_editor->prepare(row + 1, true);
    m_runEditor(m_editor);
    reject();
}

void CustomButtonsList::remove()
{
    const int row = chosenRow();
    if (m_list->count() == 0 || row < 0)
        return;
    // Deletion asks first, and any answer but Yes keeps the slot. The row is removed only after
    // deleteSlot succeeds, so a write error leaves the list matching the file.
    if (m_prompter->question(newfile::kConfirmDelete, Prompter::YesNo, QStringLiteral("Tavrel")) != Prompter::Yes)
        return;
    if (const auto error = newfile::deleteSlot(row + 1)) {
        m_prompter->warning(*error, QStringLiteral("Tavrel"));
        return;
    }
    delete m_list->takeItem(row);
}

void CustomButtonsList::done(int result)
{
    // closed follows the base done on every close.
    QDialog::done(result);
    emit closed();
}

} // namespace tavrel
