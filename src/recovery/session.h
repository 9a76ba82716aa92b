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

} // namespace tavrel::recovery
