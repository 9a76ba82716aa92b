/*
 * Frames outgoing JSON-RPC messages and splits the server's byte stream back into them:
 * frameMessage puts the body's byte count before compact JSON, and MessageReader buffers bytes
 * until a full header and body are there.
 */
#include "language/jsonrpc.h"

#include <QJsonDocument>

namespace tavrel::language {

namespace {
// A header block longer than this without its blank line is not a header.
constexpr qsizetype maxHeaderSize = 4096;
// Bodies past this are refused rather than waited for.
constexpr qint64 maxBodySize = 256LL * 1024 * 1024;
} // namespace

QByteArray frameMessage(const QJsonObject &message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QList<QJsonObject> MessageReader::feed(const QByteArray &bytes)
{
    QList<QJsonObject> out;
    m_buffer.append(bytes);
    for (;;) {
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            // When no header end has appeared after 4096 bytes, the stream is given up: failed is
            // set and the buffer emptied.
            if (m_buffer.size() > maxHeaderSize) {
                m_failed = true;
                m_buffer.clear();
            }
            return out;
        }
        qint64 length = -1;
        // Each line is split on \n and trimmed, so \r\n endings and spaces around the name and
        // value pass; a later Content-Length line overrides an earlier one.
        for (const QByteArray &line : m_buffer.left(end).split('\n')) {
            const QByteArray trimmed = line.trimmed();
            const qsizetype colon = trimmed.indexOf(':');
            if (colon > 0 && trimmed.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0) {
                bool ok = false;
                length = trimmed.mid(colon + 1).trimmed().toLongLong(&ok);
                if (!ok)
                    length = -1;
            }
        }
        if (length < 0 || length > maxBodySize) {
            m_failed = true;
            m_buffer.clear();
            return out;
        }
        const qsizetype bodyStart = end + 4;
        // Example: the 17-byte line "Content-Length: 2", the blank line, then {} give bodyStart 21
        // and length 2; with 22 bytes held it waits, with 23 it parses.
        if (m_buffer.size() - bodyStart < length)
            return out;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(m_buffer.mid(bodyStart, length), &error);
        m_buffer.remove(0, bodyStart + length);
        // A body that is not a JSON object is dropped on its own: failed is set, but what follows
        // stays and reading goes on.
        if (error.error != QJsonParseError::NoError || !doc.isObject()) {
            m_failed = true;
            continue;
        }
        out.append(doc.object());
    }
}

} // namespace tavrel::language
