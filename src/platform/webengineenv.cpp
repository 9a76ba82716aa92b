#include "platform/webengineenv.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tavrel::platform {

void prepareWebEngineEnvironment()
{
    // The preview is drawn by Qt Quick's software renderer, without an OpenGL
    // context: creating one at start loads the whole GL driver stack (tens of
    // MiB and a fifth of the start-up time) for a preview that may never be
    // shown. A user's own choice in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    // Without a sandbox the two zygote processes protect nothing: each
    // renderer is started directly instead (2 processes and about 35 MiB of
    // PSS less while a preview lives). An ordinary user keeps them, since
    // the sandbox needs them.
    for (const char *flag : {"--disable-gpu", "--no-zygote"}) {
        if (flags.split(' ').contains(flag))
            continue;
        if (!flags.isEmpty())
            flags += ' ';
        flags += flag;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
#endif
}

} // namespace tavrel::platform
