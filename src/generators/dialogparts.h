#pragma once
// Pieces shared by the generator dialogs.

#include <QDialog>
#include <QSpinBox>
#include <QString>

#include <functional>

class QGridLayout;
class QLabel;
class QPushButton;

namespace tavrel {

// Puts a generated text into the current document.
using Inserter = std::function<void(const QString &)>;

// A number field of the generator dialogs: when it gains or loses the focus,
// a text that sorts before "1" (empty, "0", negative) becomes "1".
class NumberField : public QSpinBox
{
    Q_OBJECT
public:
    explicit NumberField(const QString &name, int value, QWidget *parent, int maximum = 999999);
    // The text, with the same rule applied.
    QString number() const;
    void applyLowerBound();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// A fixed-size tool window with only a close box.
void setUpToolWindow(QDialog *dialog, const QString &name, const QString &caption);

// A push button named and captioned; its accessible name is the caption
// without "&".
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption);

// A label above or beside a field; the field gets the label's text (without
// "&" and ":") as accessible name.
QLabel *labelFor(QWidget *field, const QString &text);

} // namespace tavrel
