// tavrel-preview: the preview's web view in a process of its own, so that
// the memory Qt WebEngine keeps for the life of a process goes back to the
// system when the preview is left. Tavrel starts it with the native window
// to draw into and speaks to it over stdin/stdout (workspace/previewprotocol.h);
// it ends when asked or when its stdin closes.

#include "platform/childprocess.h"
#include "platform/webengineenv.h"
#include "workspace/previewprotocol.h"
#include "workspace/webview.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QWindow>

#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <unistd.h>

using namespace tavrel;
namespace proto = tavrel::previewprotocol;

namespace {

// Keys typed over the page go to Tavrel's window beneath, which holds the
// keyboard focus and its shortcuts (Ctrl+Tab, F5...); it hands the page
// the keys meant for it.
void passKeysToHost(QWidget &view)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t window = xcb_window_t(view.winId());
    xcb_get_window_attributes_reply_t *reply =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    if (!reply)
        return;
    const uint32_t mask = reply->your_event_mask & ~uint32_t(XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE);
    std::free(reply);
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: tavrel-preview WINDOW-ID WIDTH HEIGHT\n");
        return 2;
    }
    const WId host = WId(QByteArray(argv[1]).toULongLong());
    const QSize size(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());

    // The messages own stdout; whatever a library prints goes to stderr.
    const int channel = ::dup(STDOUT_FILENO);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    platform::prepareWebEngineEnvironment();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavrel"));
    platform::QuitSignals quitSignals;
    // exit(), not quit(): nothing here may refuse to close.
    QObject::connect(&quitSignals, &platform::QuitSignals::received, &app, [] { QCoreApplication::exit(0); });

    QFile out;
    if (channel < 0 || !out.open(channel, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return 1;
    auto send = [&out](const proto::Message &message) { out.write(proto::encode(message)); };

    QWindow *hostWindow = QWindow::fromWinId(host);
    if (!hostWindow)
        return 1;
    WebView view;
    view.setWindowFlags(Qt::FramelessWindowHint);
    view.winId();
    view.windowHandle()->setParent(hostWindow);
    view.setGeometry(QRect(QPoint(0, 0), size.expandedTo(QSize(1, 1))));
    QObject::connect(&view, &QWebEngineView::loadFinished, &view,
                     [&send](bool ok) { send({QString::fromLatin1(proto::kLoadFinished), {ok}}); });

    // A click on the page: Tavrel then hands it the keys.
    struct PressWatch : QObject
    {
        std::function<void()> pressed;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonPress)
                pressed();
            return false;
        }
    } pressWatch;
    pressWatch.pressed = [&send] { send({QString::fromLatin1(proto::kPressed), {}}); };
    app.installEventFilter(&pressWatch);

    proto::Reader reader;
    auto handle = [&](const proto::Message &m) {
        const QVariantList &a = m.args;
        if (m.verb == QLatin1String(proto::kShowDocument) && a.size() == 3)
            view.showDocument(a[0].toByteArray(), a[1].toString(), a[2].toString());
        else if (m.verb == QLatin1String(proto::kShowAddress) && a.size() == 1)
            view.showAddress(a[0].toUrl());
        else if (m.verb == QLatin1String(proto::kShowMessage) && a.size() == 1)
            view.showMessage(a[0].toString());
        else if (m.verb == QLatin1String(proto::kAction) && a.size() == 1)
            view.triggerPageAction(QWebEnginePage::WebAction(a[0].toInt()));
        else if (m.verb == QLatin1String(proto::kResize) && a.size() == 2)
            view.resize(QSize(a[0].toInt(), a[1].toInt()).expandedTo(QSize(1, 1)));
        else if (m.verb == QLatin1String(proto::kKey) && a.size() == 5) {
            QKeyEvent key(QEvent::Type(a[0].toInt()), a[1].toInt(), Qt::KeyboardModifiers(a[2].toInt()),
                          a[3].toString(), a[4].toBool());
            QWidget *target = view.focusProxy() ? view.focusProxy() : &view;
            QCoreApplication::sendEvent(target, &key);
        } else if (m.verb == QLatin1String(proto::kQuit)) {
            QCoreApplication::exit(0);
        }
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[65536];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            return;
        if (n <= 0) {
            // Tavrel has gone.
            input.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        reader.append(QByteArray(buffer, int(n)));
        while (const std::optional<proto::Message> m = reader.next())
            handle(*m);
    });
    view.show();
    passKeysToHost(view);
    return app.exec();
}
