#pragma once
// Positions: the protocol counts a line's characters in UTF-16 code units,
// the editor counts bytes of UTF-8.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

class QsciScintilla;

namespace tavrel::language {

// Byte column in a line of UTF-8 of a UTF-16 column; past the end gives the
// line's length, a column inside a surrogate pair the start of its character.
int byteColumn(const QByteArray &lineUtf8, int utf16Column);
// UTF-16 column of a byte column (clamped to the line).
int utf16Column(const QByteArray &lineUtf8, int byteColumn);

struct TextPosition
{
    int line = 0;
    int character = 0; // UTF-16 units
};

// Editor byte position of a protocol position (clamped to the text).
long editorPosition(QsciScintilla *editor, const TextPosition &position);
long editorPosition(QsciScintilla *editor, const QJsonObject &position);
TextPosition protocolPosition(QsciScintilla *editor, long position);
QJsonObject toJson(const TextPosition &position);
// One edit of a document as the protocol sends it (the range replaced, the new text).
QJsonObject changeEvent(const TextPosition &start, const TextPosition &end, const QString &text);

// Applies protocol text edits as one undo step; returns how many applied.
int applyTextEdits(QsciScintilla *editor, const QJsonArray &edits);

} // namespace tavrel::language
