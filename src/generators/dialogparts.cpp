/*
 * Small builders shared by the generator dialogs: a spin box whose text never stays below 1, the
 * tool-window setup, and buttons and labels that also set accessible names.
 */
#include "generators/dialogparts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavrel {

namespace {
bool sortsBeforeOne(const QString &text)
{
    // Compares as plain strings, not numbers: "", "0", "05" and "-3" sort before "1", while "10"
    // and "2" do not.
    return text < QStringLiteral("1");
}

QString plain(QString text)
{
    // Example: "&Insérer" gives "Insérer", and "Action :" gives "Action".
    return text.remove(u'&').remove(u':').trimmed();
}
} // namespace

NumberField::NumberField(const QString &name, int value, QWidget *parent, int maximum)
    : QSpinBox(parent)
{
    setObjectName(name);
    setRange(1, maximum);
    setValue(value);
}

QString NumberField::number() const
{
    const QString text = lineEdit()->text();
    // Returns the typed text rather than value(), with the same lower bound applied.
    return sortsBeforeOne(text) ? QStringLiteral("1") : text;
}

void NumberField::applyLowerBound()
{
    if (sortsBeforeOne(lineEdit()->text())) {
        // Both value and text are set, so the shown text changes even when the value already was
        // 1.
        setValue(1);
        lineEdit()->setText(QStringLiteral("1"));
    }
}

void NumberField::focusInEvent(QFocusEvent *event)
{
    applyLowerBound();
    QSpinBox::focusInEvent(event);
}

void NumberField::focusOutEvent(QFocusEvent *event)
{
    applyLowerBound();
    QSpinBox::focusOutEvent(event);
}

void setUpToolWindow(QDialog *dialog, const QString &name, const QString &caption)
{
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Modal, so the rest of the program's windows wait until it closes.
    dialog->setModal(true);
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAccessibleName(plain(caption));
    return b;
}

QLabel *labelFor(QWidget *field, const QString &text)
{
    auto *label = new QLabel(text, field->parentWidget());
    // The buddy lets the label's & mnemonic move the focus to the field.
    label->setBuddy(field);
    field->setAccessibleName(plain(text));
    return label;
}

} // namespace tavrel
