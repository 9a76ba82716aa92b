#pragma once
// The program's own list of the ten most recent files, values f1 … f10 of the
// settings key (f1 the newest, empty = free slot).

#include <QString>
#include <QStringList>

namespace tavrel::recentfiles {

// f1 … f10 as stored.
QStringList entries();
// Puts the path on top unless it is already listed (it is not moved then).
void add(const QString &path);
void clear();
// "  &1   " … "  &9   ", "1&0   " followed by the path.
QString caption(int n, const QString &path);

} // namespace tavrel::recentfiles
