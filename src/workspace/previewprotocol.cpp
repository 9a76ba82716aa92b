/*
 * Frames each message as a four-byte big-endian payload length, then the verb and arguments in
 * QDataStream form at a stream version both ends must share. Reader::next peels whole frames off
 * its buffer and keeps a partial frame until later appends complete it.
 */
#include "workspace/previewprotocol.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

namespace tavrel::previewprotocol {

namespace {

constexpr int kHeader = 4;
// Both ends are the same build; a larger frame is damage, not a page.
constexpr quint32 kLargestFrame = 512u * 1024 * 1024;

} // namespace

QByteArray encode(const Message &message)
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << message.verb << message.args;
    }
    QByteArray frame(kHeader, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    return frame + payload;
}

std::optional<Message> Reader::next()
{
    while (m_buffer.size() >= kHeader) {
        const quint32 size = qFromBigEndian<quint32>(m_buffer.constData());
        if (size > kLargestFrame) {
            m_failed = true;
            m_buffer.clear();
            return std::nullopt;
        }
        // The sum is taken in 64 bits so that header plus size cannot wrap; a frame not yet
        // complete stays in the buffer.
        if (quint64(m_buffer.size()) < kHeader + quint64(size))
            return std::nullopt;
        const QByteArray payload = m_buffer.mid(kHeader, size);
        m_buffer.remove(0, kHeader + size);
        QDataStream in(payload);
        in.setVersion(QDataStream::Qt_6_4);
        Message message;
        in >> message.verb >> message.args;
        // The bad frame has already been removed, so the loop moves on to the next one instead of
        // stalling on it.
        if (in.status() == QDataStream::Ok && !message.verb.isEmpty())
            return message;
        m_failed = true;
    }
    return std::nullopt;
}

} // namespace tavrel::previewprotocol
