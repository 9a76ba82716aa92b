#pragma once
// The reversible position scramble of stored addresses and of the older FTP
// password form: each character's code XOR-ed with its position counted from
// 0. Applying it twice gives the text back. It hides nothing from anyone who
// looks; it only keeps file formats that other copies of the program read.

#include <QString>

namespace tavrel {

QString positionScramble(const QString &text);

} // namespace tavrel
