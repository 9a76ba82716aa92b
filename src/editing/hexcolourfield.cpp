/*
 * Validates colour fields, and installColourField() pairs the validator with a matching maximum
 * length.
 */
#include "editing/hexcolourfield.h"

#include <QLineEdit>

namespace tavrel {

HexColourValidator::HexColourValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State HexColourValidator::validate(QString &input, int &) const
{
    if (input.size() > kLongueurMax)
        return Invalid;
    // The reference edits the typed text in place, so lower-case hex letters appear in upper case.
    for (QChar &c : input) {
        if (c >= u'a' && c <= u'f')
            c = c.toUpper();
        const bool accepted = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || c == u'#';
        if (!accepted)
            return Invalid;
    }
    // The empty string is accepted, and "#" may appear in any position.
    return Acceptable;
}

void installColourField(QLineEdit *edit)
{
    edit->setMaxLength(HexColourValidator::kLongueurMax);
    edit->setValidator(new HexColourValidator(edit));
}

} // namespace tavrel
