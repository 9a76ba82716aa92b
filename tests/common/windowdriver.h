#pragma once
// Opens the main window the way the window tests need it: shown and exposed,
// or shown and active (for tests that type through shortcuts or focus).

#include "app/mainwindow.h"

#include <QSize>
#include <QString>

#include <memory>

namespace tavrel::test {

enum class WindowWait { Exposed, Active };

// The window started with `argument` (a file to open, or empty), resized to
// `size` first when one is given. A window that never gets exposed (or
// active) is still returned, with a warning: the test's checks then fail.
std::unique_ptr<MainWindow> openMainWindow(const QString &argument = QString(), WindowWait wait = WindowWait::Exposed,
                                           QSize size = QSize());

} // namespace tavrel::test
