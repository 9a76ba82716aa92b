/*
 * A modal tool dialog edits one user list: its name, its items added and removed in entry order,
 * and a save that writes them to the list's file in the template folder. startNew or startChange
 * sets the mode before the dialog is shown, and save reads that mode to decide whether an existing
 * file needs confirmation. Every close goes through done, which empties the fields, so the next
 * start begins blank. Keys are handled by an event filter on the three inputs and by
 * keyReleaseEvent for the rest of the dialog.
 */
#include "objects/listeditor.h"

#include "objects/objectlists.h"

#include "core/prompter.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>

namespace tavrel::objects {

namespace {

const QString kCaption = QStringLiteral("Template");

// The tooltip and the accessible name both take the hint. Callers may switch a button to icon-only
// afterwards, as the add and remove buttons do.
QToolButton *toolButton(QWidget *parent, const char *name, const QString &text, const QString &hint)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

ListEditor::ListEditor(Prompter *prompter, QWidget *parent)
    : QDialog(parent, Qt::Tool)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("Form30"));
    setModal(true);

    m_items = new QListWidget(this);
    m_items->setObjectName(QStringLiteral("templat"));
    m_items->setAccessibleName(QStringLiteral("Items de la liste"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nom"));
    m_name->setAccessibleName(QStringLiteral("Nom"));
    // Allows letters only, the same set isValidListName accepts. An empty name also passes the
    // validator, so save checks for it.
    m_name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]*")), m_name));
    m_item = new QLineEdit(this);
    m_item->setObjectName(QStringLiteral("bal"));
    m_item->setAccessibleName(QStringLiteral("Item"));

    auto *nameLabel = new QLabel(QStringLiteral("Nom : "), this);
    nameLabel->setBuddy(m_name);
    auto *itemLabel = new QLabel(QStringLiteral("Item :"), this);
    itemLabel->setBuddy(m_item);

    auto *add = toolButton(this, "SpeedButton1", QStringLiteral("+"), QStringLiteral("Ajouter l'item"));
    add->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    add->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto *remove = toolButton(this, "SpeedButton2", QStringLiteral("-"), QStringLiteral("Supprimer l'item"));
    remove->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    remove->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto *saveButton = toolButton(this, "SpeedButton3", QStringLiteral("Enregistrer"), QStringLiteral("Enregistrer"));
    auto *cancel = toolButton(this, "SpeedButton4", QStringLiteral("Annuler"), QStringLiteral("Annuler"));

    auto *grid = new QGridLayout(this);
    // The item list spans all six rows of the first column. Row 4 stretches to push the save and
    // cancel buttons to the bottom.
    grid->addWidget(m_items, 0, 0, 6, 1);
    grid->addWidget(nameLabel, 0, 1);
    grid->addWidget(m_name, 1, 1, 1, 2);
    grid->addWidget(itemLabel, 2, 1);
    grid->addWidget(m_item, 3, 1);
    auto *itemButtons = new QHBoxLayout;
    itemButtons->addWidget(add);
    itemButtons->addWidget(remove);
    grid->addLayout(itemButtons, 3, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(saveButton);
    bottom->addWidget(cancel);
    grid->setRowStretch(4, 1);
    grid->addLayout(bottom, 5, 1, 1, 2);
    resize(380, 240);

    connect(add, &QToolButton::clicked, this, &ListEditor::addItem);
    connect(remove, &QToolButton::clicked, this, &ListEditor::removeItem);
    connect(saveButton, &QToolButton::clicked, this, &ListEditor::save);
    connect(cancel, &QToolButton::clicked, this, &QDialog::reject);
    // The filter lets Return, Escape and Delete act in the list and in both fields before those
    // widgets or the dialog itself handle them.
    for (QWidget *w : {static_cast<QWidget *>(m_items), static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_item)})
        w->installEventFilter(this);
}

void ListEditor::startNew()
{
    // Fields are not cleared here, because done() emptied them when the dialog last closed.
    setWindowTitle(QStringLiteral("Ajout d'une liste"));
    m_name->setReadOnly(false);
    m_mode = 0;
    m_name->setFocus();
}

void ListEditor::startChange(const QString &name)
{
    m_name->setReadOnly(true);
    setWindowTitle(QStringLiteral("Modification de liste"));
    m_name->setText(name);
    m_items->clear();
    // When the file is missing or unreadable, the item list just stays empty.
    if (const auto lines = readUserList(userListPath(templateFolder(), name)))
        m_items->addItems(*lines);
    m_mode = 1;
    m_item->setFocus();
}

void ListEditor::addItem()
{
    if (m_item->text().isEmpty())
        return;
    m_items->addItem(m_item->text());
    m_item->clear();
}

void ListEditor::removeItem()
{
    const int row = m_items->currentRow();
    // Nothing is removed unless the current row is also selected, so a current but deselected row
    // is kept.
    if (row < 0 || !m_items->currentItem()->isSelected())
        return;
    delete m_items->takeItem(row);
}

bool ListEditor::save()
{
    const QString name = m_name->text();
    if (name.isEmpty()) {
        m_prompter->information(QStringLiteral("Veuillez entrer le nom"), kCaption);
        m_name->setFocus();
        emit refreshRequested();
        return false;
    }
    const QString folder = templateFolder();
    const QString path = userListPath(folder, name);
    // Only a new list asks before overwriting. In change mode the name is read-only and the file
    // is replaced without a question.
    if (QFile::exists(path) && m_mode == 0) {
        const auto answer = m_prompter->question(
            QStringLiteral("Ce nom de template est déjà utilisé voulez vous l'écraser ?"), Prompter::YesNo, kCaption,
            Prompter::No);
        if (answer != Prompter::Yes) {
            emit refreshRequested();
            return false;
        }
    }
    QStringList items;
    for (int i = 0; i < m_items->count(); ++i)
        items.append(m_items->item(i)->text());
    QString error;
    // On a write failure the dialog stays open with its items, so the user can try again.
    if (!writeUserList(path, items, &error)) {
        m_prompter->warning(error);
        return false;
    }
    // accept() runs done(), which clears the fields, before the type list is asked to refresh.
    accept();
    emit refreshRequested();
    return true;
}

void ListEditor::done(int result)
{
    clearFields();
    QDialog::done(result);
}

void ListEditor::clearFields()
{
    m_name->clear();
    m_item->clear();
    m_items->clear();
}

bool ListEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == m_item && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            addItem();
            return true; // swallowed: it neither closes the dialog nor beeps
        }
        if (key == Qt::Key_Escape)
            return true; // the dialog closes when the key is released
    }
    // Escape acts at release; its press was consumed above, so the dialog's own Escape handling
    // never sees it.
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (watched == m_items && key == Qt::Key_Delete) {
            removeItem();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ListEditor::keyReleaseEvent(QKeyEvent *event)
{
    // Covers an Escape released while focus is on a widget without the filter, such as a tool
    // button.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

} // namespace tavrel::objects
