/*
 * Shows each prompt as a real Qt dialog, parented to the window active at the moment it opens, or
 * to the window given at construction when none is. Every exec runs inside modal(), so the base
 * class counts open boxes, and idle fires when the last one closes. All labels and messages are
 * set to plain text.
 */
#include "core/prompter.h"
#include "core/dialogparent.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace tavrel {

DialogPrompter::DialogPrompter(QWidget *parent)
    : Prompter(parent)
    , m_parent(parent)
{
}

namespace {

// Texts are shown as written: a "<head>" in a message is text, not markup.
int showPlain(QMessageBox::Icon icon, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
              QWidget *parent, QMessageBox::StandardButton preset = QMessageBox::NoButton)
{
    // The box lives on the stack; exec returns the StandardButton value that closed it, as an int.
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (preset != QMessageBox::NoButton)
        box.setDefaultButton(preset);
    return box.exec();
}

} // namespace

void DialogPrompter::information(const QString &text, const QString &title)
{
    // The parent is looked up at showing time, because the active window may have changed since
    // construction.
    modal([&] { return showPlain(QMessageBox::Information, title, text, QMessageBox::Ok, dialogParent(m_parent)); });
}

void DialogPrompter::warning(const QString &text, const QString &title)
{
    modal([&] { return showPlain(QMessageBox::Warning, title, text, QMessageBox::Ok, dialogParent(m_parent)); });
}

Prompter::Answer DialogPrompter::question(const QString &text, Buttons buttons, const QString &title,
                                          Answer defaultAnswer)
{
    // YesNo shows Yes and No; YesNoCancel adds Cancel; OkOnly shows Ok alone.
    QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
    if (buttons == YesNoCancel)
        shown |= QMessageBox::Cancel;
    else if (buttons == OkOnly)
        shown = QMessageBox::Ok;
    QMessageBox::StandardButton preset = QMessageBox::NoButton;
    switch (defaultAnswer) {
    case Yes: preset = QMessageBox::Yes; break;
    case No: preset = QMessageBox::No; break;
    case Cancel: preset = QMessageBox::Cancel; break;
    case Ok: preset = QMessageBox::Ok; break;
    }
    // A default that is not shown is dropped. For example, OkOnly with the default answer Yes
    // opens with no default button set.
    if (!(shown & preset))
        preset = QMessageBox::NoButton;
    const int r = modal(
        [&] { return showPlain(QMessageBox::Question, title, text, shown, dialogParent(m_parent), preset); });
    // Yes, No and Ok map to themselves; any other result, Cancel included, becomes Cancel.
    switch (r) {
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    case QMessageBox::Ok: return Ok;
    default: return Cancel;
    }
}

std::optional<QString> DialogPrompter::askText(const QString &title, const QString &label, const QString &initial)
{
    QInputDialog dialog(dialogParent(m_parent));
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(initial);
    // The labels are found after setLabelText has created them, and each is switched to plain text
    // so the label shows as written.
    for (QLabel *shown : dialog.findChildren<QLabel *>())
        shown->setTextFormat(Qt::PlainText);
    if (modal([&] { return dialog.exec(); }) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> DialogPrompter::askSecret(const QString &title, const QString &label)
{
    QInputDialog dialog(dialogParent(m_parent));
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    // The echo mode hides the typed characters; unlike askText, no initial value is offered.
    dialog.setTextEchoMode(QLineEdit::Password);
    for (QLabel *shown : dialog.findChildren<QLabel *>())
        shown->setTextFormat(Qt::PlainText);
    if (modal([&] { return dialog.exec(); }) != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

int DialogPrompter::choose(const QString &text, const QStringList &choices, const QString &title, int defaultChoice)
{
    // No standard buttons are given; each choice becomes its own button, in order, so its position
    // in `buttons` is the choice's index.
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, dialogParent(m_parent));
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton *> buttons;
    for (const QString &choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    QAbstractButton *cancel = box.addButton(QMessageBox::Cancel);
    // Escape presses Cancel. clickedButton is then the cancel button, which is not in `buttons`,
    // so indexOf gives -1.
    box.setEscapeButton(cancel);
    // A default outside the choices (for example -1, or 3 with three choices) is ignored and no
    // default button is set.
    if (defaultChoice >= 0 && defaultChoice < buttons.size())
        box.setDefaultButton(qobject_cast<QPushButton *>(buttons.at(defaultChoice)));
    modal([&] { return box.exec(); });
    return int(buttons.indexOf(box.clickedButton()));
}

} // namespace tavrel
