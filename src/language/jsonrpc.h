#pragma once
// JSON-RPC messages framed as the language server protocol carries them on a
// pipe: "Content-Length: N\r\n" headers, an empty line, N bytes of UTF-8 JSON.

#include <QByteArray>
#include <QJsonObject>
#include <QList>

namespace tavrel::language {

QByteArray frameMessage(const QJsonObject &message);

// Cuts a byte stream into messages, whatever the reads' boundaries.
class MessageReader
{
public:
    // Appends bytes; returns the messages now complete, in order.
    QList<QJsonObject> feed(const QByteArray &bytes);
    // Set when the stream broke the framing (a header without a length, a
    // body that is not a JSON object); the reader then drops what it holds.
    bool failed() const { return m_failed; }

private:
    QByteArray m_buffer;
    bool m_failed = false;
};

} // namespace tavrel::language
