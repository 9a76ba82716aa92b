#pragma once
// Text encodings of the documents: valid UTF-8 (with or without BOM) is UTF-8;
// anything else is Windows-1252, whose five undefined bytes map to the C1 code
// points and back, so every byte sequence survives a round trip.

#include <QByteArray>
#include <QString>

namespace tavrel {

enum class TextEncoding { Utf8, Windows1252 };

struct TextFormat
{
    TextEncoding encoding = TextEncoding::Utf8;
    bool bom = false;
    // Style of the first line end of the file: "\n", "\r\n" or "\r";
    // "\n" for a file without one and for new documents.
    QByteArray lineEnd = "\n";
};

// Detection and conversion, exposed for the editor bridge and the tests.
TextFormat detectFormat(const QByteArray &bytes);
QByteArray decodeToUtf8(QByteArray bytes, const TextFormat &format);

struct EncodeResult
{
    bool ok = true;
    QByteArray bytes;
    // First character the encoding cannot hold (when !ok).
    QString offendingCharacter;
};
// Turns editor text back into the file's bytes (BOM included; a BOM belongs
// to UTF-8 only). Never writes a stand-in for a character it cannot encode.
EncodeResult encodeFromUtf8(const QByteArray &utf8, const TextFormat &format);

} // namespace tavrel
