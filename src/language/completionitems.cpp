/*
 * Turns a language server's completion answer into list entries: each item's label, the text it
 * puts in and, for snippets, that text with placeholders replaced by their defaults plus the
 * caret's distance from the end. parseCompletions reads the items, sends snippet items through
 * plainSnippet, which drives the recursive readSnippet, then sorts them, drops repeated labels and
 * caps the count.
 */
#include "language/completionitems.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace tavrel::language {

namespace {

// Reads one snippet element list up to `end` (a "}" closing a placeholder,
// or the end); fills `out` and the tab stops' offsets in it.
void readSnippet(const QString &s, qsizetype &i, bool nested, QString &out, QMap<int, qsizetype> &stops)
{
    while (i < s.size()) {
        const QChar c = s.at(i);
        // A backslash keeps the next character as text, so an escaped $ or } is neither a tab stop
        // nor a closing brace; a lone trailing backslash is kept as it is.
        if (c == u'\\' && i + 1 < s.size()) {
            out.append(s.at(i + 1));
            i += 2;
            continue;
        }
        if (nested && c == u'}') {
            ++i;
            return;
        }
        if (c == u'$' && i + 1 < s.size()) {
            qsizetype j = i + 1;
            const bool braced = s.at(j) == u'{';
            if (braced)
                ++j;
            qsizetype digits = j;
            while (digits < s.size() && s.at(digits).isDigit())
                ++digits;
            if (digits > j) {
                const int number = s.mid(j, digits - j).toInt();
                // Only a stop's first appearance records its offset; a repeated $1 adds no text
                // and keeps the earlier place.
                if (!stops.contains(number))
                    stops.insert(number, out.size());
                i = digits;
                if (!braced)
                    continue;
                // ${1:default} reads the default recursively, so stops nested inside it are
                // recorded too, at offsets in the same output.
                if (i < s.size() && s.at(i) == u':') {
                    ++i;
                    readSnippet(s, i, true, out, stops);
                } else if (i < s.size() && s.at(i) == u'|') {
                    // A choice: its first option.
                    const qsizetype close = s.indexOf(QStringLiteral("|}"), i + 1);
                    const QString options = s.mid(i + 1, close < 0 ? -1 : close - i - 1);
                    out.append(options.section(u',', 0, 0));
                    i = close < 0 ? s.size() : close + 2;
                } else if (i < s.size() && s.at(i) == u'}') {
                    ++i;
                }
                continue;
            }
            // Braced but not a number: a variable, whose name is skipped. An unbraced $ with no
            // digits after it falls through and is kept as text, along with the name that follows.
            if (braced) {
                // A variable (${TM_FILENAME:default}): its default text.
                qsizetype k = j;
                while (k < s.size() && (s.at(k).isLetterOrNumber() || s.at(k) == u'_'))
                    ++k;
                i = k;
                if (i < s.size() && s.at(i) == u':') {
                    ++i;
                    readSnippet(s, i, true, out, stops);
                } else if (i < s.size() && s.at(i) == u'}') {
                    ++i;
                }
                continue;
            }
        }
        out.append(c);
        ++i;
    }
}

} // namespace

QString plainSnippet(const QString &snippet, int *caretBack)
{
    QString out;
    QMap<int, qsizetype> stops;
    qsizetype i = 0;
    readSnippet(snippet, i, false, out, stops);
    if (caretBack) {
        // The first numbered stop, else the final one ($0), else the end.
        qsizetype at = stops.value(0, out.size());
        // QMap keys ascend, so the loop takes the lowest stop above 0. Example: foo(${1:x})$0
        // gives foo(x), stop 1 at 4 and stop 0 at 6, so caretBack is 6 - 4 = 2 and the caret lands
        // before x.
        for (auto it = stops.cbegin(); it != stops.cend(); ++it)
            if (it.key() > 0) {
                at = it.value();
                break;
            }
        *caretBack = int(out.size() - at);
    }
    return out;
}

ServerCompletions parseCompletions(const QJsonValue &result, int limit)
{
    // A bare array, or an object's "items"; anything else gives an empty list.
    const QJsonArray items = result.isArray() ? result.toArray() : result.toObject().value(QLatin1String("items")).toArray();
    struct Item
    {
        QString sortKey;
        int order;
        completion::SourceEntry entry;
        std::optional<TextPosition> start;
    };
    std::vector<Item> list;
    list.reserve(size_t(items.size()));
    int order = 0;
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        const QString label = item.value(QLatin1String("label")).toString().trimmed();
        if (label.isEmpty())
            continue;
        QString text = item.value(QLatin1String("insertText")).toString();
        std::optional<TextPosition> start;
        const QJsonObject edit = item.value(QLatin1String("textEdit")).toObject();
        // A textEdit's newText wins over insertText, and the start of its range is kept for the
        // entry.
        if (!edit.isEmpty()) {
            text = edit.value(QLatin1String("newText")).toString();
            // A plain edit has "range"; an insert-or-replace edit has both ranges.
            QJsonObject range = edit.value(QLatin1String("range")).toObject();
            if (range.isEmpty())
                range = edit.value(QLatin1String("replace")).toObject();
            const QJsonObject s = range.value(QLatin1String("start")).toObject();
            if (!s.isEmpty())
                start = TextPosition{s.value(QLatin1String("line")).toInt(), s.value(QLatin1String("character")).toInt()};
        }
        if (text.isEmpty())
            text = label;
        int caretBack = 0;
        // Format 2 is the protocol's snippet format; plain-text items keep caretBack 0, with the
        // caret at the end.
        if (item.value(QLatin1String("insertTextFormat")).toInt() == 2)
            text = plainSnippet(text, &caretBack);
        const QString sortText = item.value(QLatin1String("sortText")).toString();
        list.push_back(Item{sortText.isEmpty() ? label : sortText, order++, {label, text, caretBack}, start});
    }
    // The sort compares only the key, and stably, so equal keys keep the server's order.
    std::stable_sort(list.begin(), list.end(), [](const Item &a, const Item &b) { return a.sortKey < b.sortKey; });
    ServerCompletions out;
    QSet<QString> seen;
    // Of repeated labels, the first in sorted order is kept; the limit counts kept entries, so a
    // limit of 0 or less returns none.
    for (const Item &item : list) {
        if (out.entries.size() >= limit)
            break;
        if (seen.contains(item.entry.label))
            continue;
        seen.insert(item.entry.label);
        // The start comes from the first kept entry that has a range, which need not be the first
        // entry.
        if (!out.start && item.start)
            out.start = item.start;
        out.entries.append(item.entry);
    }
    return out;
}

} // namespace tavrel::language
