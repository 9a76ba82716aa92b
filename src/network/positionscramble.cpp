/*
 * XORs each UTF-16 code unit with its index; applying it twice restores the text.
 */
#include "network/positionscramble.h"

namespace tavrel {

QString positionScramble(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = QChar(static_cast<char16_t>(out[i].unicode() ^ static_cast<char16_t>(i)));
    return out;
}

} // namespace tavrel
