#pragma once
// The desktop's side of the file association: the freedesktop application
// entry, the project file type and the program icon, all in the user's data
// folder. Written only where their content changed, each file atomically.

#include <QString>
#include <QStringList>

#include <functional>

namespace tavrel {

// Starts a helper program in the background; false when it could not start.
using DetachedLauncher = std::function<bool(const QString &program, const QStringList &arguments)>;

struct DesktopPaths
{
    QString desktopEntry; // $XDG_DATA_HOME/applications/tavrel.desktop
    QString mimePackage;  // $XDG_DATA_HOME/mime/packages/tavrel.xml
    QString icon;         // $XDG_DATA_HOME/icons/hicolor/scalable/apps/tavrel.svg
};
DesktopPaths desktopPaths();

// The kinds of file the program declares it opens, project files included.
const QStringList &handledMimeTypes();
inline const QString kProjectMimeType = QStringLiteral("application/x-tavrel-project");

// One argument of an Exec line, quoted by the Desktop Entry rules and escaped
// for the file's string syntax ("%" doubled).
QString desktopExecArgument(const QString &argument);
// The per-user entry names the running program by its path; the installed
// one names `tavrel` on the PATH.
QByteArray desktopEntryContent(const QString &programPath);
QByteArray installedDesktopEntryContent();
// True when a system-wide tavrel.desktop (XDG_DATA_DIRS) starts this program.
bool installedEntryNames(const QString &programPath);
QByteArray mimePackageContent();

// Writes the entry, the MIME package and the icon into the user's folder
// unless an installed entry already starts this program. A per-user file is
// rewritten only when this program wrote it and nobody edited it since; the
// icon only when missing. Then it refreshes the desktop's caches for what changed through
// update-mime-database / update-desktop-database, only when they are
// installed, without waiting for them. Returns the files written; failures
// are silent (the desktop side is a convenience, never a reason to stop).
QStringList integrateDesktop(const QString &programPath, const DetachedLauncher &launch = {});

} // namespace tavrel
