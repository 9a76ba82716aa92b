#include "documents/documentfile.h"

#include "platform/systemerror.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tavrel {

namespace {

using uchar8 = unsigned char;

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kBomSize = 3;
constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Code points of the bytes 0x80..0x9F; the five bytes Windows-1252 leaves
// undefined stand for the C1 code point of the same value.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct Utf8Bytes
{
    uchar8 size = 0;
    uchar8 bytes[3] = {};
};

constexpr std::array<Utf8Bytes, 256> makeWindows1252Table()
{
    std::array<Utf8Bytes, 256> table{};
    for (int b = 0; b < 256; ++b) {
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
    if (c < 0xC2)
        return 0;
    if (c < 0xE0) {
        if (end - p < 2 || !cont(p[1]))
            return 0;
        cp = (char32_t(c & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (c < 0xF0) {
        if (end - p < 3)
            return 0;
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
    for (const uchar8 *p = begin; p < end;) {
        if (end - p >= 8 && asciiWord(p)) {
            p += 8;
            outSize += 8;
        } else {
            outSize += kWindows1252ToUtf8[*p++].size;
        }
    }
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
    if (format.bom && bytes.startsWith(kBom))
        bytes.remove(0, kBomSize);
    return bytes;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString readError(const QString &path, const QString &reason)
{
    return QStringLiteral("Impossible de lire le fichier %1 : %2.").arg(shown(path), reason);
}

QString writeError(const QString &path, const QString &reason)
{
    return QStringLiteral("Impossible d'enregistrer le fichier %1 : %2.").arg(shown(path), reason);
}

// The file a save must replace: the final target of a symbolic link (which
// may not exist yet), so that the link itself stays a link. Empty for a loop.
QString saveTarget(const QString &path)
{
    QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? QString() : info.filePath();
}

int eolMode(const QByteArray &lineEnd)
{
    if (lineEnd == "\r\n")
        return QsciScintillaBase::SC_EOL_CRLF;
    if (lineEnd == "\r")
        return QsciScintillaBase::SC_EOL_CR;
    return QsciScintillaBase::SC_EOL_LF;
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

QByteArray decodeToUtf8(const QByteArray &bytes, const TextFormat &format)
{
    return decode(bytes, format);
}

EncodeResult encodeFromUtf8(const QByteArray &utf8, const TextFormat &format)
{
    if (format.encoding == TextEncoding::Windows1252)
        return utf8ToWindows1252(utf8);
    EncodeResult r;
    r.bytes = format.bom ? QByteArray(kBom) + utf8 : utf8;
    return r;
}

LoadResult loadTextFile(const QString &path)
{
    LoadResult r;
    const QFileInfo info(path);
    if (!info.exists()) {
        r.status = LoadResult::Missing;
        r.error = QStringLiteral("Le fichier %1 n'existe pas.").arg(shown(path));
        return r;
    }
    QString reason;
    if (info.isDir())
        reason = QStringLiteral("C'est un dossier");
    else if (!info.isFile())
        reason = QStringLiteral("Ce n'est pas un fichier ordinaire");
    QFile file(path);
    if (reason.isEmpty()) {
        errno = 0;
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            reason = systemErrorText(errno, file.errorString());
    }
    QByteArray bytes;
    if (reason.isEmpty()) {
        errno = 0;
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            reason = systemErrorText(errno, file.errorString());
    }
    if (!reason.isEmpty()) {
        r.status = LoadResult::Unreadable;
        r.error = readError(path, reason);
        return r;
    }
    r.format = detectFormat(bytes);
    r.utf8 = decode(std::move(bytes), r.format);
    return r;
}

SaveResult saveTextFile(const QString &path, const QByteArray &utf8, const TextFormat &format)
{
    SaveResult r;
    const EncodeResult encoded = encodeFromUtf8(utf8, format);
    if (!encoded.ok) {
        r.status = SaveResult::Unencodable;
        const char32_t cp = encoded.offendingCharacter.toUcs4().value(0);
        r.error = QStringLiteral("Le caractère « %1 » (U+%2) ne peut pas être enregistré dans le codage "
                                 "Windows-1252 du fichier %3.")
                      .arg(encoded.offendingCharacter,
                           QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0'), shown(path));
        return r;
    }

    const QString target = saveTarget(path);
    const QFileInfo existing(target);
    const auto fail = [&](const QString &reason) {
        r.status = SaveResult::WriteError;
        r.error = writeError(path, reason);
        return r;
    };
    if (target.isEmpty())
        return fail(systemErrorText(ELOOP, {}));
    if (existing.isDir())
        return fail(QStringLiteral("C'est un dossier"));
    // Replacing through a rename would get round a write-protected file.
    if (existing.exists() && !existing.isWritable())
        return fail(systemErrorText(EACCES, {}));

    QSaveFile out(target);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(systemErrorText(errno, out.errorString()));
    // The "User" flags say what we may do, not the file's mode: copying them
    // would give write access to a read-only file saved by root.
    constexpr auto modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                              | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (existing.exists())
        out.setPermissions(existing.permissions() & modeBits);
    errno = 0;
    if (out.write(encoded.bytes) != encoded.bytes.size()) {
        const int err = errno;
        const QString qtReason = out.errorString();
        out.cancelWriting();
        return fail(systemErrorText(err, qtReason));
    }
    errno = 0;
    if (!out.commit())
        return fail(systemErrorText(errno, out.errorString()));
    return r;
}

QString adaptLineBreaks(const QString &text, const QByteArray &lineEnd)
{
    const QString eol = lineEnd.isEmpty() ? QStringLiteral("\n") : QString::fromLatin1(lineEnd);
    if (eol == u"\n" && !text.contains(u'\r'))
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 16);
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    while (p < end) {
        const QChar c = *p++;
        if (c == u'\r') {
            if (p < end && *p == u'\n')
                ++p;
            out += eol;
        } else if (c == u'\n') {
            out += eol;
        } else {
            out += c;
        }
    }
    return out;
}

void setEditorText(QsciScintilla *editor, const QByteArray &utf8, const TextFormat &format)
{
    if (!editor->isUtf8())
        editor->setUtf8(true);
    const long readOnly = editor->SendScintilla(QsciScintillaBase::SCI_GETREADONLY);
    const long collectUndo = editor->SendScintilla(QsciScintillaBase::SCI_GETUNDOCOLLECTION);
    editor->SendScintilla(QsciScintillaBase::SCI_SETREADONLY, 0UL);
    // Loading is not an edit: keeping it out of the undo history spares a
    // second copy of a large file.
    editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    // Without modification events: QScintilla would otherwise turn the whole
    // inserted text into a QString for its listeners (a 100 MB temporary for
    // a 50 MB file). Callers refresh what depends on the text afterwards.
    const long eventMask = editor->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL);
    editor->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, uintptr_t(utf8.size()), utf8.constData());
    editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask));
    editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, static_cast<unsigned long>(collectUndo));
    editor->SendScintilla(QsciScintillaBase::SCI_SETREADONLY, static_cast<unsigned long>(readOnly));
    editor->SendScintilla(QsciScintillaBase::SCI_SETEOLMODE, eolMode(format.lineEnd));
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    editor->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
}

QByteArray editorText(QsciScintilla *editor)
{
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const auto *text = static_cast<const char *>(
        editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QByteArray(text, length);
}

} // namespace tavrel
