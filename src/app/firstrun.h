#pragma once
// What the splash window does while it is shown: the first-run defaults of the
// settings key and, at every start, the file association and the user data
// folder.

#include "platform/desktopintegration.h"

#include <QString>

namespace tavrel {

struct SplashPlan
{
    QString label;
    int maximum = 0;
    bool firstRun = false;
};

// Decides the splash from the four first-run markers (read before anything is
// written), then writes each default that reads as empty, in one locked update.
SplashPlan writeFirstRunDefaults(const QString &firstArgument);

// The user data folder that stands for the program folder, created if needed,
// with a trailing "/".
QString userDataFolder();

// The command line the association runs: the program in quotes, then "%1" in quotes.
QString associationCommand(const QString &programPath);

// Writes the association keys and `rep` into the store and mirrors the
// association in the desktop (entry, project MIME type, icon). `launch` runs
// the desktop's cache tools (default: in the background, when installed).
void writeAssociation(const QString &programPath, const DetachedLauncher &launch = {});

} // namespace tavrel
