/*
 * Builds a MainWindow for a test, applies a valid size before showing it, then waits until the
 * window is exposed or active. A timeout only logs a warning, and the window is still returned.
 */
#include "windowdriver.h"

#include <QApplication>
#include <QTest>

namespace tavrel::test {

std::unique_ptr<MainWindow> openMainWindow(const QString &argument, WindowWait wait, QSize size)
{
    auto w = std::make_unique<MainWindow>(argument);
    if (size.isValid())
        w->resize(size);
    w->show();
    if (wait == WindowWait::Active) {
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
    } else if (!QTest::qWaitForWindowExposed(w.get())) {
        qWarning("window not exposed");
    }
    return w;
}

} // namespace tavrel::test
