#pragma once
// Who is running the program, as the system names the user.

#include <QString>

namespace tavrel {

// The user's numeric id where the system has one, otherwise the login name;
// it keeps per-user names (lock, local socket) apart on a shared machine.
QString userIdentifier();

} // namespace tavrel
