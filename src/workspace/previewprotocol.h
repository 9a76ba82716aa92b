#pragma once
// The messages between the program and its preview helper (`tavrel-preview`):
// each one a verb and its arguments, framed by its length so that a message
// split across reads, or several in one read, come out whole.

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <optional>

namespace tavrel::previewprotocol {

struct Message
{
    QString verb;
    QVariantList args;
};

// Verbs from the program to the helper.
inline constexpr char kShowDocument[] = "document"; // bytes, charset, file
inline constexpr char kShowAddress[] = "address";   // url
inline constexpr char kShowMessage[] = "message";   // text
inline constexpr char kAction[] = "action";         // QWebEnginePage::WebAction as int
inline constexpr char kResize[] = "resize";         // width, height
inline constexpr char kKey[] = "key"; // QEvent::Type, key, modifiers, text, auto-repeat
inline constexpr char kQuit[] = "quit";
// Verbs from the helper to the program.
inline constexpr char kLoadFinished[] = "loadFinished"; // ok
inline constexpr char kPressed[] = "pressed";           // the page was clicked

QByteArray encode(const Message &message);

// Collects bytes as they arrive and hands out whole messages.
class Reader
{
public:
    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    // The next whole message, if one has arrived. A frame that does not
    // decode is skipped; `failed()` then says so.
    std::optional<Message> next();
    bool failed() const { return m_failed; }

private:
    QByteArray m_buffer;
    bool m_failed = false;
};

} // namespace tavrel::previewprotocol
