#pragma once
// Hexadecimal colour fields: at most 7 characters among the digits, "#" and
// the letters A to F; a to f are turned into upper case as they are typed.
// Any other key is refused silently.

#include <QValidator>

class QLineEdit;

namespace tavrel {

class HexColourValidator : public QValidator
{
    Q_OBJECT
public:
    static constexpr int kLongueurMax = 7;

    explicit HexColourValidator(QObject *parent = nullptr);
    State validate(QString &input, int &pos) const override;
};

// Makes edit a colour field (validator and maximum length).
void installColourField(QLineEdit *edit);

} // namespace tavrel
