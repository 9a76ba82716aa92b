/*
 * Writes a whole byte array through QSaveFile and flushes before committing, so a write failure
 * surfaces while the old file is still in place.
 */
#include "core/savefile.h"

#include <QSaveFile>

namespace tavrel {

QString commitBytes(QSaveFile &out, const QByteArray &bytes)
{
    // A short write or a failed flush is caught here, before commit could put a cut file in the
    // old one's place.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        const QString reason = out.errorString();
        out.cancelWriting(); // the temporary copy goes with `out`
        return reason;
    }
    if (!out.commit())
        return out.errorString();
    return {};
}

QString replaceFileWith(const QString &path, const QByteArray &bytes)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    return commitBytes(out, bytes);
}

} // namespace tavrel
