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
#ifdef Q_OS_UNIX
    if (::geteuid() != 0)
        return;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    if (!flags.split(' ').contains("--disable-gpu")) {
        if (!flags.isEmpty())
            flags += ' ';
        flags += "--disable-gpu";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
#endif
}

} // namespace tavrel::platform
