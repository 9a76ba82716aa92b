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
QByteArray desktopEntryContent(const QString &programPath);
QByteArray mimePackageContent();

// Writes the entry, the MIME package and the icon where they differ from what
// is on disk, then refreshes the desktop's caches for what changed through
// update-mime-database / update-desktop-database, only when they are
// installed, without waiting for them. Returns the files written; failures
// are silent (the desktop side is a convenience, never a reason to stop).
QStringList integrateDesktop(const QString &programPath, const DetachedLauncher &launch = {});

} // namespace tavrel
