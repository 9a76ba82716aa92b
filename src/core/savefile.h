#pragma once
// Replacing a file in one step without ever leaving an empty or cut one.
//
// QSaveFile keeps small writes in a buffer and only hands them to the disk in
// commit(), whose flush failure (a full disk, a size limit) it does not see:
// the new, empty file then takes the place of the old one. These helpers flush
// before committing, so any failure cancels the write and the old file stays.

#include <QByteArray>
#include <QString>

class QSaveFile;

namespace tavrel {

// Writes `bytes` into `out` (already open), flushes and commits. Returns an
// empty string on success, otherwise the reason; the previous file is then
// left as it was.
QString commitBytes(QSaveFile &out, const QByteArray &bytes);

// Opens `path` with QSaveFile and does the above.
QString replaceFileWith(const QString &path, const QByteArray &bytes);

} // namespace tavrel
