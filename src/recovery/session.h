#pragma once
// The documents open at the last exit, for the session restore.

#include <QByteArray>
#include <QList>
#include <QString>

namespace tavrel::recovery {

struct SessionEntry
{
    QString path;
    int caretLine = 0;
    bool operator==(const SessionEntry &) const = default;
};

struct Session
{
    QList<SessionEntry> entries; // in tab order
    int current = -1;            // index of the document in front
};

QByteArray serialiseSession(const Session &session);
Session parseSession(const QByteArray &bytes);
// $XDG_STATE_HOME/Tavrel/session.json
QString sessionFile();
// The session saved at the last exit; empty when there is none or it cannot
// be read (a file that is not a regular one or too large is told once).
Session readSession();

} // namespace tavrel::recovery
