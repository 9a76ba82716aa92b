#pragma once
// Starting other programs. The only place where the program hands a file or an
// address to another process.

#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

namespace tavrel::platform {

// Starts a program without waiting for it and without a shell: the arguments
// reach it as they are, whatever characters they hold.
bool startDetachedProgram(const QString &program, const QStringList &arguments);

// Opens a file or address with the desktop's default handler.
bool openWithDefaultHandler(const QUrl &url);

// The desktop entry the desktop opens HTML pages with (`xdg-mime`), or empty.
QString defaultHtmlHandler();
// True when the desktop entry `id` (found in the XDG data folders) starts this
// program.
bool entryStartsThisProgram(const QString &id);

// Shows a page (a local file or an address) in the desktop's default web
// browser, never in this program. `failed` gets a French message saying why
// when the browser cannot be started, at once or once the opener gave up.
void openInDefaultBrowser(const QUrl &url, const std::function<void(const QString &)> &failed);

} // namespace tavrel::platform
