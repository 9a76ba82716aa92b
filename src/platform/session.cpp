/*
 * Gives a per-user identifier: the numeric user id on Unix, otherwise USERNAME or a fixed French
 * fallback word.
 */
#include "platform/session.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tavrel {

QString userIdentifier()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    const QString name = qEnvironmentVariable("USERNAME");
    return name.isEmpty() ? QStringLiteral("utilisateur") : name;
#endif
}

} // namespace tavrel
