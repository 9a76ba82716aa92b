/*
 * Converts between protocol positions (a line plus a column in UTF-16 code units) and the editor's
 * byte offsets into UTF-8 text. A column is converted by walking the line's bytes one UTF-8
 * sequence at a time: a four-byte sequence counts as two units, any other as one. editorPosition
 * and protocolPosition read the line from the editor and apply those walks. applyTextEdits turns
 * protocol edits into byte ranges with editorPosition and replaces them from the end of the text
 * backwards.
 */
#include "language/positions.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace tavrel::language {

namespace {

// Length in bytes of the UTF-8 sequence a lead byte opens (1 for stray bytes).
int sequenceLength(unsigned char lead)
{
    // Lead bytes F0 to F7 open four-byte sequences; F8 and above fall through to the next test.
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    // E0 to EF open three bytes, and F8 to FF count as one.
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    // ASCII and continuation bytes 80 to BF count as one each.
    return 1;
}

QByteArray lineBytes(QsciScintilla *editor, int line)
{
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    if (end <= start)
        return {};
    QByteArray bytes = editor->bytes(int(start), int(end));
    // A trailing NUL byte is dropped so it is not walked as a character.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes;
}

} // namespace

int byteColumn(const QByteArray &lineUtf8, int utf16Column)
{
    int units = 0;
    int i = 0;
    while (i < lineUtf8.size()) {
        // Clamped so that a sequence cut off at the line's end still moves the walk to the end.
        const int length = std::min<int>(sequenceLength(static_cast<unsigned char>(lineUtf8[i])), int(lineUtf8.size()) - i);
        const int width = length == 4 ? 2 : 1;
        // Stops before a character that would pass the target. For example, with "a" at byte 0 and
        // a four-byte character at bytes 1 to 4, column 2 lies inside the pair: 1 + 2 = 3 > 2, so
        // it returns byte 1, the character's start. Column 3 gives 5.
        if (units + width > utf16Column)
            return i;
        units += width;
        i += length;
    }
    return int(lineUtf8.size());
}

int utf16Column(const QByteArray &lineUtf8, int byteColumn)
{
    int units = 0;
    int i = 0;
    const int limit = std::min<int>(byteColumn, int(lineUtf8.size()));
    while (i < limit) {
        const int length = std::min<int>(sequenceLength(static_cast<unsigned char>(lineUtf8[i])), int(lineUtf8.size()) - i);
        // A byte column inside a character still counts that whole character: with a three-byte
        // character at bytes 0 to 2, byte column 1 gives 1.
        units += length == 4 ? 2 : 1;
        i += length;
    }
    return units;
}

long editorPosition(QsciScintilla *editor, const TextPosition &position)
{
    const long lines = editor->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
    if (position.line < 0)
        return 0;
    // A line past the last one clamps to the end of the text.
    if (position.line >= lines)
        return editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, position.line);
    // A negative character is read as column 0.
    return start + byteColumn(lineBytes(editor, position.line), std::max(0, position.character));
}

long editorPosition(QsciScintilla *editor, const QJsonObject &position)
{
    // Missing fields read as 0.
    return editorPosition(editor, TextPosition{position.value(QLatin1String("line")).toInt(),
                                               position.value(QLatin1String("character")).toInt()});
}

TextPosition protocolPosition(QsciScintilla *editor, long position)
{
    const int line = int(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position));
    const long start = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
    if (position <= start)
        return {line, 0};
    // Only the bytes before the position count (a long line is not read whole).
    const auto *bytes = reinterpret_cast<const char *>(editor->SendScintilla(
        QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), position - start));
    // When the editor gives no pointer, the line is copied instead; both paths stop at the same
    // byte column.
    if (!bytes)
        return {line, utf16Column(lineBytes(editor, line), int(position - start))};
    return {line, utf16Column(QByteArray::fromRawData(bytes, qsizetype(position - start)), int(position - start))};
}

QJsonObject changeEvent(const TextPosition &start, const TextPosition &end, const QString &text)
{
    return {{QStringLiteral("range"), QJsonObject{{QStringLiteral("start"), toJson(start)}, {QStringLiteral("end"), toJson(end)}}},
            {QStringLiteral("text"), text}};
}

QJsonObject toJson(const TextPosition &position)
{
    return {{QStringLiteral("line"), position.line}, {QStringLiteral("character"), position.character}};
}

int applyTextEdits(QsciScintilla *editor, const QJsonArray &edits)
{
    struct Edit
    {
        long from;
        long to;
        QByteArray text;
        int order;
    };
    std::vector<Edit> list;
    int order = 0;
    for (const QJsonValue &value : edits) {
        const QJsonObject edit = value.toObject();
        const QJsonObject range = edit.value(QLatin1String("range")).toObject();
        const long from = editorPosition(editor, range.value(QLatin1String("start")).toObject());
        const long to = editorPosition(editor, range.value(QLatin1String("end")).toObject());
        // An end before its start is raised to the start, so the edit becomes an insertion.
        list.push_back({from, std::max(from, to), edit.value(QLatin1String("newText")).toString().toUtf8(), order++});
    }
    if (list.empty())
        return 0;
    // From the end backwards, so that earlier positions stay valid; edits at
    // one place keep their given order.
    std::sort(list.begin(), list.end(), [](const Edit &a, const Edit &b) {
        // Edits that share a start go in reverse of their given order. For example, insertions A
        // then B at byte 10 are applied as B then A, which leaves "AB".
        return a.from != b.from ? a.from > b.from : a.order > b.order;
    });
    editor->beginUndoAction();
    for (const Edit &edit : list) {
        editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, edit.from, edit.to);
        // An explicit byte length is given, so the UTF-8 text is inserted exactly as it is.
        editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, edit.text.size(), edit.text.constData());
    }
    editor->endUndoAction();
    return int(list.size());
}

} // namespace tavrel::language
