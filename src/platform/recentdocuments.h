#pragma once
// The desktop's list of recently used documents: the freedesktop bookmark file
// $XDG_DATA_HOME/recently-used.xbel, shared with every other program.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

namespace tavrel {

QString recentlyUsedFile();

// Adds the file to the list, or refreshes its entry and counts one more use by
// Tavrel. The mime type comes from the file when not given. Other programs'
// entries are kept; a list that is not valid XBEL is left alone (false).
bool addToRecentlyUsed(const QString &path, const QString &mimeType = QString());

// The list xbel (empty for a new one) with the entry for uri added or
// refreshed at now; nullopt when xbel is not a bookmark list.
std::optional<QByteArray> withRecentEntry(const QByteArray &xbel, const QUrl &uri, const QString &mimeType,
                                          const QDateTime &now);

} // namespace tavrel
