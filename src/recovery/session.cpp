/*
 * Converts the session, meaning the open paths with their caret lines and the index of the front
 * document, to and from JSON, and reads it from session.json beside the recovery folder.
 */
#include "recovery/session.h"

#include "recovery/recoverystore.h"

#include "core/statefile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrel::recovery {

QByteArray serialiseSession(const Session &session)
{
    QJsonArray list;
    for (const SessionEntry &e : session.entries)
        list.append(QJsonObject{{QStringLiteral("path"), e.path}, {QStringLiteral("line"), e.caretLine}});
    return QJsonDocument(QJsonObject{{QStringLiteral("documents"), list}, {QStringLiteral("current"), session.current}})
        .toJson();
}

Session parseSession(const QByteArray &bytes)
{
    Session s;
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    // Entries without a path are dropped, and negative lines become 0.
    for (const QJsonValue &v : o.value(QStringLiteral("documents")).toArray()) {
        const QJsonObject d = v.toObject();
        const QString path = d.value(QStringLiteral("path")).toString();
        if (!path.isEmpty())
            s.entries.append({path, std::max(0, d.value(QStringLiteral("line")).toInt())});
    }
    // current is checked against the entries kept: with three documents, one of them without a
    // path, a saved current of 2 leaves two entries and gives -1.
    const int current = o.value(QStringLiteral("current")).toInt(-1);
    s.current = current >= 0 && current < s.entries.size() ? current : -1;
    return s;
}

QString sessionFile()
{
    // This is the parent of the recovery folder, so with the default folder ending in
    // Tavrel/recuperation the file is Tavrel/session.json.
    return QFileInfo(defaultFolder()).path() + QStringLiteral("/session.json");
}

Session readSession()
{
    const StateFileRead read = readStateFile(sessionFile());
    // A failed read gives an empty session.
    return read.ok() ? parseSession(read.bytes) : Session();
}

} // namespace tavrel::recovery
