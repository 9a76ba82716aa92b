#pragma once
// French wording of the operating system's error codes: the machine may have no
// French locale, and Qt's own file errors come from strerror in English.

#include <QString>

namespace tavrel {

// The reason for errno value err, in French; fallback when err is 0 or not
// one of the codes a file operation usually gives.
QString systemErrorText(int err, const QString &fallback);

} // namespace tavrel
