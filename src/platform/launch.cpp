#include "platform/launch.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace tavrel::platform {

bool startDetachedProgram(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

bool openWithDefaultHandler(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace tavrel::platform
