#include "core/dialogparent.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace tavrel {

namespace {

bool isDialog(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return type == Qt::Dialog || type == Qt::Tool;
}

bool staysOnTop(const QWidget *w)
{
    return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QWidget *activeOwnWindow()
{
    QWidget *active = QApplication::activeWindow();
    if (!active || !active->isVisible() || active->windowType() == Qt::Popup)
        return nullptr;
    return active;
}

// The window a dialog opening now must stay over, or nothing to change.
QWidget *ownerFor(QWidget *dialog)
{
    QWidget *active = activeOwnWindow();
    if (active == dialog || (active && dialog->isAncestorOf(active)))
        active = nullptr;
    if (active && staysOnTop(active))
        return active;
    if (!dialog->isModal())
        return nullptr;
    // A modal dialog blocks every other window: none of them may hide it.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        if (w != dialog && w->isVisible() && staysOnTop(w) && type != Qt::Popup && type != Qt::ToolTip
            && type != Qt::SplashScreen && !dialog->isAncestorOf(w))
            return w;
    }
    return active;
}

// A pop-up left open by a window that closed (the file name completion of a
// file dialog accepted with Return) would take the next key typed, the first
// letter meant for the dialog opening now.
void closeStalePopups()
{
    for (int guard = 0; guard < 8; ++guard) {
        QWidget *popup = QApplication::activePopupWidget();
        QWidget *owner = popup ? popup->parentWidget() : nullptr;
        if (!popup || (owner && owner->window()->isVisible()))
            return;
        popup->close();
    }
}

class DialogPlacer : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || !isDialog(w) || !w->windowHandle())
            return false;
        closeStalePopups();
        if (QWidget *owner = ownerFor(w)) {
            QWindow *handle = owner->window()->windowHandle();
            if (handle && handle != w->windowHandle())
                w->windowHandle()->setTransientParent(handle);
        }
        return false;
    }
};

} // namespace

QWidget *dialogParent(QWidget *fallback)
{
    QWidget *active = activeOwnWindow();
    return active ? active : fallback;
}

void keepDialogsOverActiveWindow(QObject *owner)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(new DialogPlacer(owner));
}

} // namespace tavrel
