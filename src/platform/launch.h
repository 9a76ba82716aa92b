#pragma once
// Starting other programs. The only place where the program hands a file or an
// address to another process.

#include <QString>
#include <QStringList>

class QUrl;

namespace tavrel::platform {

// Starts a program without waiting for it and without a shell: the arguments
// reach it as they are, whatever characters they hold.
bool startDetachedProgram(const QString &program, const QStringList &arguments);

// Opens a file or address with the desktop's default handler.
bool openWithDefaultHandler(const QUrl &url);

} // namespace tavrel::platform
