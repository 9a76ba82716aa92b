#pragma once
// A server's completion answer turned into list entries: plain text to put
// in, the caret's place in it, the server's order.

#include "completion/completionsource.h"
#include "language/positions.h"

#include <QJsonValue>

#include <optional>

namespace tavrel::language {

struct ServerCompletions
{
    // Where the replaced word starts, when the server says it (its first
    // entry's edit range); else the word before the caret counts.
    std::optional<TextPosition> start;
    QList<completion::SourceEntry> entries;
};

// Entries of a CompletionItem[] or CompletionList, sorted as the server asks
// (sortText, else as given), labels once each, at most `limit` of them.
ServerCompletions parseCompletions(const QJsonValue &result, int limit = 400);

// The text a snippet puts in, placeholders replaced by their default text;
// `caretBack` gets the characters from the first tab stop (or the final
// one, else the end) to the end.
QString plainSnippet(const QString &snippet, int *caretBack = nullptr);

} // namespace tavrel::language
