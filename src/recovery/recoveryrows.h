#pragma once
// What the recovery dialog lists for each recovery file.

#include "recovery/recoverystore.h"

#include <QStringList>

namespace tavrel::recovery {

// "532 octets", "1,5 Ko", "50,0 Mo".
QString sizeText(qint64 bytes);
// File name (or untitled name), date "14/12/2026 18:52", size of the text.
QStringList rowFor(const RecoveryEntry &entry);

} // namespace tavrel::recovery
