/*
 * Classifies raw text as strict UTF-8, with or without a leading byte order mark, or else as
 * Windows-1252, and records its first line ending. decodeToUtf8 turns those bytes into UTF-8
 * without a BOM, and encodeFromUtf8 turns UTF-8 back into the recorded encoding and BOM, so a file
 * that is read and rewritten keeps them. Both directions share the strict multi-byte decoder, an
 * eight-byte ASCII fast path and a compile-time conversion table.
 */
#include "core/textcodec.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace tavrel {

namespace {

using uchar8 = unsigned char;

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kBomSize = 3;
// This mask holds the top bit of each of eight bytes: a 64-bit word with none of these bits set
// holds only ASCII.
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Code points of the bytes 0x80..0x9F; the five bytes Windows-1252 leaves
// undefined stand for the C1 code point of the same value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// At most three bytes, since every code point in the table is below U+10000.
struct Utf8Bytes
{
    uchar8 size = 0;
    uchar8 bytes[3] = {};
};

constexpr std::array<Utf8Bytes, 256> makeWindows1252Table()
{
    std::array<Utf8Bytes, 256> table{};
    for (int b = 0; b < 256; ++b) {
        // Bytes outside 0x80..0x9F map to the code point of the same value. Example: 0xE9 is below
        // 0x800, so it becomes 0xC0 | (0xE9 >> 6) = 0xC3 followed by 0x80 | (0xE9 & 0x3F) = 0xA9.
        const char32_t cp = (b >= 0x80 && b < 0xA0) ? kWindows1252High[b - 0x80] : char32_t(b);
        Utf8Bytes &u = table[b];
        if (cp < 0x80) {
            u.size = 1;
            u.bytes[0] = uchar8(cp);
        } else if (cp < 0x800) {
            u.size = 2;
            u.bytes[0] = uchar8(0xC0 | (cp >> 6));
            u.bytes[1] = uchar8(0x80 | (cp & 0x3F));
        } else {
            u.size = 3;
            u.bytes[0] = uchar8(0xE0 | (cp >> 12));
            u.bytes[1] = uchar8(0x80 | ((cp >> 6) & 0x3F));
            u.bytes[2] = uchar8(0x80 | (cp & 0x3F));
        }
    }
    return table;
}

constexpr std::array<Utf8Bytes, 256> kWindows1252ToUtf8 = makeWindows1252Table();

// -1 when the code point has no Windows-1252 byte.
int windows1252Byte(char32_t cp)
{
    // These ranges map byte for byte. Any other code point is looked up among the 32 high entries,
    // so a code point above U+FFFF never matches.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] == cp)
            return 0x80 + i;
    return -1;
}

bool asciiWord(const uchar8 *p)
{
    std::uint64_t w;
    // memcpy needs no alignment, and because the mask is the same in every byte, byte order does
    // not matter.
    std::memcpy(&w, p, sizeof w);
    return (w & kHighBits) == 0;
}

// One multi-byte sequence starting at p (*p >= 0x80), by the strict rules:
// no overlong forms, no surrogates, nothing above U+10FFFF. Returns its length,
// 0 when invalid.
inline int decodeMultiByte(const uchar8 *p, const uchar8 *end, char32_t &cp)
{
    const uchar8 c = p[0];
    const auto cont = [](uchar8 b) { return (b & 0xC0) == 0x80; };
    // Below 0xC2 are stray continuation bytes and the overlong leads 0xC0 and 0xC1.
    if (c < 0xC2)
        return 0;
    if (c < 0xE0) {
        if (end - p < 2 || !cont(p[1]))
            return 0;
        // Example: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
        cp = (char32_t(c & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (c < 0xF0) {
        if (end - p < 3)
            return 0;
        // After 0xE0 the second byte must reach 0xA0, which excludes overlong forms; after 0xED it
        // must stay at or below 0x9F, which excludes surrogates.
        const uchar8 lo = c == 0xE0 ? 0xA0 : 0x80;
        const uchar8 hi = c == 0xED ? 0x9F : 0xBF;
        if (p[1] < lo || p[1] > hi || !cont(p[2]))
            return 0;
        cp = (char32_t(c & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (c < 0xF5) {
        if (end - p < 4)
            return 0;
        // Likewise, 0xF0 needs at least 0x90 (no overlong form) and 0xF4 at most 0x8F (nothing
        // above U+10FFFF).
        const uchar8 lo = c == 0xF0 ? 0x90 : 0x80;
        const uchar8 hi = c == 0xF4 ? 0x8F : 0xBF;
        if (p[1] < lo || p[1] > hi || !cont(p[2]) || !cont(p[3]))
            return 0;
        cp = (char32_t(c & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) | (char32_t(p[2] & 0x3F) << 6)
             | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar8 *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        while (end - p >= 8 && asciiWord(p))
            p += 8;
        if (p == end)
            break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        char32_t cp;
        const int n = decodeMultiByte(p, end, cp);
        if (n == 0)
            return false;
        p += n;
    }
    return true;
}

QByteArray firstLineEnd(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    const auto *lf = static_cast<const char *>(std::memchr(data, '\n', size));
    // The carriage return is searched only before the first line feed, so "a\r\nb" gives "\r\n",
    // "a\rb\n" gives "\r", and text with no line break gives "\n".
    const qsizetype searchCr = lf ? lf - data : size;
    const auto *cr = static_cast<const char *>(std::memchr(data, '\r', searchCr));
    if (cr)
        return cr + 1 == lf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    return QByteArrayLiteral("\n");
}

QByteArray windows1252ToUtf8(const QByteArray &bytes)
{
    const auto *begin = reinterpret_cast<const uchar8 *>(bytes.constData());
    const auto *end = begin + bytes.size();
    qsizetype outSize = 0;
    // The first pass only counts output bytes, so the result is allocated once: 0x63 0x61 0x66
    // 0xE9 counts 1 + 1 + 1 + 2 = 5.
    for (const uchar8 *p = begin; p < end;) {
        if (end - p >= 8 && asciiWord(p)) {
            p += 8;
            outSize += 8;
        } else {
            outSize += kWindows1252ToUtf8[*p++].size;
        }
    }
    // Each non-ASCII byte gives at least two output bytes, so equal sizes mean the input was all
    // ASCII.
    if (outSize == bytes.size())
        return bytes; // pure ASCII
    QByteArray out(outSize, Qt::Uninitialized);
    auto *o = reinterpret_cast<uchar8 *>(out.data());
    for (const uchar8 *p = begin; p < end;) {
        if (end - p >= 8 && asciiWord(p)) {
            std::memcpy(o, p, 8);
            p += 8;
            o += 8;
            continue;
        }
        const Utf8Bytes &u = kWindows1252ToUtf8[*p++];
        for (int i = 0; i < u.size; ++i)
            *o++ = u.bytes[i];
    }
    return out;
}

EncodeResult utf8ToWindows1252(const QByteArray &utf8)
{
    EncodeResult r;
    // Every character gives one byte, so the output never outgrows the input.
    QByteArray out(utf8.size(), Qt::Uninitialized);
    auto *o = reinterpret_cast<uchar8 *>(out.data());
    const auto *p = reinterpret_cast<const uchar8 *>(utf8.constData());
    const auto *end = p + utf8.size();
    while (p < end) {
        if (end - p >= 8 && asciiWord(p)) {
            std::memcpy(o, p, 8);
            p += 8;
            o += 8;
            continue;
        }
        if (*p < 0x80) {
            *o++ = *p++;
            continue;
        }
        // On an invalid sequence decodeMultiByte returns 0 and cp keeps U+FFFD, which is reported
        // as the offending character; a valid character with no Windows-1252 byte is reported
        // itself. In both cases ok is cleared and bytes is not filled.
        char32_t cp = QChar::ReplacementCharacter;
        const int n = decodeMultiByte(p, end, cp);
        const int b = n ? windows1252Byte(cp) : -1;
        if (b < 0) {
            r.ok = false;
            r.offendingCharacter = QString::fromUcs4(&cp, 1);
            return r;
        }
        *o++ = uchar8(b);
        p += n;
    }
    out.truncate(reinterpret_cast<char *>(o) - out.constData());
    r.bytes = std::move(out);
    return r;
}

// Takes the bytes by value so that a caller handing them over pays no copy
// (dropping the BOM from the front of an unshared array moves no data).
QByteArray decode(QByteArray bytes, const TextFormat &format)
{
    if (format.encoding == TextEncoding::Windows1252)
        return windows1252ToUtf8(bytes);
    // Only the UTF-8 path strips the BOM, and only when detection saw one; the bytes are not
    // validated again.
    if (format.bom && bytes.startsWith(kBom))
        bytes.remove(0, kBomSize);
    return bytes;
}

} // namespace

TextFormat detectFormat(const QByteArray &bytes)
{
    TextFormat format;
    if (isValidUtf8(bytes)) {
        format.encoding = TextEncoding::Utf8;
        format.bom = bytes.startsWith(kBom);
    } else {
        format.encoding = TextEncoding::Windows1252;
        format.bom = false;
    }
    format.lineEnd = firstLineEnd(bytes);
    return format;
}

QByteArray decodeToUtf8(QByteArray bytes, const TextFormat &format)
{
    return decode(std::move(bytes), format);
}

EncodeResult encodeFromUtf8(const QByteArray &utf8, const TextFormat &format)
{
    if (format.encoding == TextEncoding::Windows1252)
        return utf8ToWindows1252(utf8);
    EncodeResult r;
    // A BOM dropped by decoding is put back here when the format records one.
    r.bytes = format.bom ? QByteArray(kBom) + utf8 : utf8;
    return r;
}

} // namespace tavrel
