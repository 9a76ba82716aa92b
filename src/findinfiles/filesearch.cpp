/*
 * Finds text in files and replaces it. A Matcher builds a Qt expression for decoded text and,
 * unless the search is a case-sensitive literal found with memmem, a PCRE2 program over UTF-8
 * bytes; findIn returns one byte range per call and needs a Scratch per thread. hitsOf turns those
 * ranges into hits with a 0-based line, a UTF-16 column and a bounded one-line excerpt.
 * searchFiles walks on the calling thread, feeds one to four worker threads running searchOne, and
 * passes results to onFile in walk order. Replacing runs the Qt expression over decoded text and
 * turns matches into byte edits.
 */
#include "findinfiles/filesearch.h"

#include "core/textcodec.h"
#include "documents/documentfile.h"
#include "core/systemerror.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrel::findinfiles {

namespace {

// Only this many leading bytes are checked for a zero byte.
constexpr qsizetype kBinaryProbe = 8192;
// Excerpt bounds in UTF-16 units: up to 80 before a match, and the match's length plus 200 after
// its start.
constexpr qsizetype kExcerptBefore = 80;
constexpr qsizetype kExcerptAfter = 200;

// (*ANYCRLF): ^, $ and . know CR LF and CR line ends as well as LF.
const QString kPatternHead = QStringLiteral("(*ANYCRLF)");
// A match may not continue a word: at each edge, one side is not a word character.
const QString kWordEdge = QStringLiteral("(?:(?<!\\w)|(?!\\w))");

// Paths in messages use the platform's separators.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Lone CR and lone LF both end an excerpt.
bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// UTF-16 units of a piece of UTF-8: one per lead byte, two for a 4-byte sequence.
qsizetype utf16Units(const char *p, qsizetype bytes)
{
    qsizetype units = 0;
    for (qsizetype i = 0; i < bytes; ++i) {
        const uchar b = uchar(p[i]);
        // Counts every byte that is not a continuation byte (10xxxxxx), plus one more for leads
        // 0xF0 and up, whose characters take a surrogate pair. "é" (C3 A9) counts 1, and a
        // four-byte character counts 2.
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0;
    }
    return units;
}

// Whether one of eight bytes is a CR or an LF (the classic zero-byte test on x ^ c).
bool hasLineBreak(quint64 word)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const quint64 lf = word ^ (ones * '\n');
    const quint64 cr = word ^ (ones * '\r');
    // The XOR zeroes exactly the bytes equal to LF (or CR). Then (x - ones) & ~x sets the high bit
    // of any zero byte. Borrows can also flag bytes above a zero byte, but only when one exists,
    // so the yes/no answer is exact.
    return (((lf - ones) & ~lf) | ((cr - ones) & ~cr)) & highs;
}

qsizetype sequenceLength(uchar lead)
{
    // Judged from the lead byte alone. A continuation byte (below 0xC0) counts 1, so stepping by
    // this always moves forward.
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The code point at `at` (U+FFFD for a bad sequence).
char32_t codePointAt(const char *d, qsizetype n, qsizetype at)
{
    const uchar lead = uchar(d[at]);
    if (lead < 0x80)
        return lead;
    const qsizetype len = sequenceLength(lead);
    // A stray continuation byte, or a sequence cut off by the end of the data, reads as U+FFFD.
    if (len == 1 || at + len > n)
        return 0xFFFD;
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    char32_t cp = lead & (0x7F >> len);
    for (qsizetype i = 1; i < len; ++i) {
        const uchar b = uchar(d[at + i]);
        if ((b & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp;
}

// Start of the character before `at`, not before `floor`.
qsizetype previousStart(const char *d, qsizetype at, qsizetype floor)
{
    qsizetype p = at - 1;
    // Steps back over at most three continuation bytes and never below floor. On bad UTF-8 it can
    // stop on a continuation byte, which codePointAt then reads as U+FFFD.
    while (p > floor && at - p < 4 && (uchar(d[p]) & 0xC0) == 0x80)
        --p;
    return p;
}

// What \w matches with Unicode properties: letters, numbers, underscore.
bool isWordCharacter(char32_t c)
{
    // Used by the literal path to apply the same rule that kWordEdge gives the pattern path.
    return c == U'_' || QChar::isLetterOrNumber(c);
}

// The whole-word rule at one edge: the characters on both sides are not both word characters.
bool edgeFree(const char *d, qsizetype n, qsizetype at)
{
    // The start and the end of the data always count as free edges.
    if (at == 0 || at >= n)
        return true;
    return !(isWordCharacter(codePointAt(d, n, previousStart(d, at, 0))) && isWordCharacter(codePointAt(d, n, at)));
}

} // namespace

// --- name filter ------------------------------------------------------------

NameFilter::NameFilter(const QString &filter)
{
    // Patterns are split on ';', ',' or white space. "*.cpp; !moc_*" includes *.cpp and excludes
    // moc_*. A lone "!" is skipped.
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    for (QString pattern : filter.split(separators, Qt::SkipEmptyParts)) {
        const bool exclude = pattern.startsWith(u'!');
        if (exclude)
            pattern.remove(0, 1);
        if (pattern.isEmpty())
            continue;
        // Wildcards match the whole file name, ignoring case.
        QRegularExpression re = QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
        re.optimize();
        (exclude ? m_exclude : m_include) << re;
    }
}

bool NameFilter::matches(const QString &fileName) const
{
    // An exclusion wins over any inclusion. With no inclusion pattern, every name that is not
    // excluded passes.
    for (const QRegularExpression &re : m_exclude)
        if (re.match(fileName).hasMatch())
            return false;
    if (m_include.isEmpty())
        return true;
    for (const QRegularExpression &re : m_include)
        if (re.match(fileName).hasMatch())
            return true;
    return false;
}

// --- matcher ----------------------------------------------------------------

struct Matcher::Compiled
{
    // Owns the PCRE2 program and frees it when destroyed; jit records whether JIT compilation
    // succeeded, otherwise matching is interpreted.
    pcre2_code *code = nullptr;
    bool jit = false;
    ~Compiled() { pcre2_code_free(code); }
};

class Matcher::Scratch
{
public:
    // Per-thread match state: match data sized for the pattern, a match context and, with JIT, its
    // own stack. It cannot be copied because it owns these. Without a compiled program every field
    // stays null.
    explicit Scratch(const Compiled *compiled)
    {
        if (!compiled)
            return;
        data = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
        context = pcre2_match_context_create(nullptr);
        if (compiled->jit) {
            // Deep expressions need more than the JIT's default 32 KB.
            stack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
            pcre2_jit_stack_assign(context, nullptr, stack);
        }
    }
    ~Scratch()
    {
        pcre2_match_data_free(data);
        pcre2_match_context_free(context);
        pcre2_jit_stack_free(stack);
    }
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;

    pcre2_match_data *data = nullptr;
    pcre2_match_context *context = nullptr;
    pcre2_jit_stack *stack = nullptr;
};


Matcher::Matcher(const SearchOptions &options) : m_regex(options.regularExpression)
{
    if (options.text.isEmpty()) {
        m_error = QStringLiteral("Veuillez entrer le texte à rechercher.");
        return;
    }
    // Plain text is escaped so that it matches literally.
    QString body = m_regex ? options.text : QRegularExpression::escape(options.text);
    QString pattern = kPatternHead;
    // Where the user's text starts inside the pattern, used to map error offsets back.
    // "(*ANYCRLF)" is 10 characters, so without whole word an error at pattern offset 13 is
    // reported as position 4.
    qsizetype bodyOffset = pattern.size();
    if (options.wholeWord) {
        pattern += kWordEdge + QStringLiteral("(?:");
        bodyOffset = pattern.size();
        pattern += body + QStringLiteral(")") + kWordEdge;
    } else {
        pattern += body;
    }
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption
                                               | QRegularExpression::MultilineOption;
    if (!options.matchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    m_expression = QRegularExpression(pattern, flags);
    if (!m_expression.isValid()) {
        // Clamped into the user's text, so an error in the added wrapping still reports a position
        // from 1 to the text's length plus 1.
        const qsizetype offset = qBound<qsizetype>(0, m_expression.patternErrorOffset() - bodyOffset, body.size());
        m_error = QStringLiteral("L'expression régulière « %1 » n'est pas valide : %2 (position %3).")
                      .arg(options.text, m_expression.errorString())
                      .arg(offset + 1);
        return;
    }
    m_expression.optimize();
    m_wholeWord = options.wholeWord;
    // A case-sensitive plain search skips PCRE2 and is found with memmem on its UTF-8 bytes; a
    // non-empty m_required selects that path in findIn.
    if (!m_regex && options.matchCase) {
        m_required = options.text.toUtf8();
        return;
    }
    // The same expression over UTF-8 bytes; bad UTF-8 in a text never matches.
    uint32_t compileOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE | PCRE2_MATCH_INVALID_UTF;
    if (!options.matchCase)
        compileOptions |= PCRE2_CASELESS;
    const QByteArray utf8 = pattern.toUtf8();
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code *compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.constData()), PCRE2_SIZE(utf8.size()),
                                         compileOptions, &code, &offset, nullptr);
    if (!compiled) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(code, message, sizeof message);
        m_error = QStringLiteral("L'expression régulière « %1 » n'est pas valide : %2.")
                      .arg(options.text, QString::fromUtf8(reinterpret_cast<const char *>(message)));
        return;
    }
    auto c = std::make_shared<Compiled>();
    c->code = compiled;
    // A failed JIT compilation still leaves a usable program, matched by the interpreter.
    c->jit = pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE) == 0;
    m_compiled = std::move(c);
}

std::unique_ptr<Matcher::Scratch, void (*)(Matcher::Scratch *)> Matcher::scratch() const
{
    // Each call gives a new Scratch, so each thread that matches holds its own.
    return {new Scratch(m_compiled.get()), [](Scratch *s) { delete s; }};
}

// Finds the first match at or after byte `from` and gives its byte range [start, end).
bool Matcher::findIn(Scratch &scratch, const char *data, qsizetype size, qsizetype from, qsizetype *start,
                     qsizetype *end) const
{
    if (!isValid() || from > size)
        return false;
    if (!m_required.isEmpty()) {
        const qsizetype length = m_required.size();
        // A hit that breaks the whole-word rule resumes one byte later. For "on" in "one on", the
        // hit at 0 fails (it is followed by 'e'), and the search from 1 finds 4..6.
        for (qsizetype at = from; at + length <= size;) {
            const void *hit = ::memmem(data + at, size_t(size - at), m_required.constData(), size_t(length));
            if (!hit)
                return false;
            const qsizetype s = static_cast<const char *>(hit) - data;
            if (!m_wholeWord || (edgeFree(data, size, s) && edgeFree(data, size, s + length))) {
                *start = s;
                *end = s + length;
                return true;
            }
            at = s + 1;
        }
        return false;
    }
    if (!m_compiled || !scratch.data)
        return false;
    const auto subject = reinterpret_cast<PCRE2_SPTR>(data);
    PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(scratch.data);
    qsizetype at = from;
    while (at <= size) {
        int rc = pcre2_match(m_compiled->code, subject, PCRE2_SIZE(size), PCRE2_SIZE(at), 0, scratch.data,
                             scratch.context);
        if (rc < 0)
            return false;  // no match, or a limit reached: nothing more in this text
        const qsizetype s = qsizetype(ovector[0]);
        // A non-empty match is returned as found.
        if (qsizetype(ovector[1]) > s) {
            *start = s;
            *end = qsizetype(ovector[1]);
            return true;
        }
        // An empty match: a non-empty one at the same place, else the next character (CR LF as one).
        rc = pcre2_match(m_compiled->code, subject, PCRE2_SIZE(size), PCRE2_SIZE(s),
                         PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED, scratch.data, scratch.context);
        if (rc >= 0 && ovector[1] > ovector[0]) {
            *start = qsizetype(ovector[0]);
            *end = qsizetype(ovector[1]);
            return true;
        }
        // An empty match at the very end leaves nothing to try.
        if (s >= size)
            return false;
        // Moves past one whole character, so the next search starts on a character boundary. CR LF
        // is skipped as a pair, so an empty match such as "$" is not tried again between CR and
        // LF.
        at = s + (data[s] == '\r' && s + 1 < size && data[s + 1] == '\n' ? 2 : sequenceLength(uchar(data[s])));
    }
    return false;
}

// Runs the Qt expression over decoded text, so its offsets are UTF-16 units, unlike findIn. visit
// returns false to stop the walk.
void Matcher::forEach(const QString &text, const std::function<bool(const QRegularExpressionMatch &)> &visit) const
{
    if (!isValid())
        return;
    QRegularExpressionMatchIterator it = m_expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength() == 0)
            continue;  // an empty match finds nothing a user could see or replace
        if (!visit(match))
            return;
    }
}

QString Matcher::replacementFor(const QRegularExpressionMatch &match, const QString &replacement) const
{
    // Plain searches, and replacements without a backslash, are used literally.
    if (!m_regex || !replacement.contains(u'\\'))
        return replacement;
    QString out;
    out.reserve(replacement.size() + 16);
    const qsizetype n = replacement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replacement.at(i);
        // A trailing backslash is kept as it is.
        if (c != u'\\' || i + 1 == n) {
            out += c;
            continue;
        }
        const QChar next = replacement.at(i + 1);
        if (next.isDigit() && next.unicode() < 128) {
            int group = next.unicode() - '0';
            ++i;
            // Two digits are read as one group only when that number is at most lastCapturedIndex.
            // With 12 groups "\12" is group 12; with 3 groups it is group 1 followed by "2". "\0"
            // is the whole match.
            if (i + 1 < n && replacement.at(i + 1).isDigit() && replacement.at(i + 1).unicode() < 128) {
                const int two = group * 10 + (replacement.at(i + 1).unicode() - '0');
                if (two <= match.lastCapturedIndex()) {
                    group = two;
                    ++i;
                }
            }
            out += match.captured(group);
        } else if (next == u'\\') {
            out += u'\\';
            ++i;
        } else if (next == u'n') {
            out += u'\n';
            ++i;
        } else if (next == u't') {
            out += u'\t';
            ++i;
        } else {
            // An unknown escape keeps its backslash, and the next character is copied on the next
            // pass, so "\x" stays "\x".
            out += c;
        }
    }
    return out;
}

// --- places -----------------------------------------------------------------

namespace {

FileHits hitsOf(const Matcher &matcher, Matcher::Scratch &scratch, const char *d, qsizetype n,
                const std::atomic_bool *stop)
{
    FileHits out;
    // Lines are 0-based. Line breaks are counted only from `scanned` up to each match, so the
    // whole file is read once.
    int line = 0;
    qsizetype lineStart = 0;
    qsizetype scanned = 0;
    // UTF-16 units from the line's start to `countedTo`: long minified lines stay linear.
    qsizetype countedTo = 0;
    qsizetype countedUnits = 0;
    qsizetype from = 0;
    qsizetype start = 0;
    qsizetype end = 0;
    while (matcher.findIn(scratch, d, n, from, &start, &end)) {
        from = end;
        // total counts every match, but only the first kMaxHitsPerFile get a Hit with a place and
        // an excerpt.
        ++out.total;
        if (out.hits.size() < kMaxHitsPerFile) {
            while (scanned < start) {
                // Eight bytes at a time while none is a CR or an LF.
                if (start - scanned >= 8) {
                    quint64 word;
                    std::memcpy(&word, d + scanned, 8);
                    if (!hasLineBreak(word)) {
                        scanned += 8;
                        continue;
                    }
                }
                const char c = d[scanned];
                // CR LF is counted once, at its LF; a lone CR also ends a line.
                if (c == '\n' || (c == '\r' && !(scanned + 1 < n && d[scanned + 1] == '\n'))) {
                    ++line;
                    lineStart = scanned + 1;
                }
                ++scanned;
            }
            // The cached count is reused only while still on the same line and not past the match;
            // otherwise counting restarts at the line's start.
            if (countedTo < lineStart || countedTo > start) {
                countedTo = lineStart;
                countedUnits = 0;
            }
            // A match at byte 5 of "aé bc x" (line start 0) counts 'a', 'é' (2 bytes) and the two
            // after it: column 4.
            countedUnits += utf16Units(d + countedTo, start - countedTo);
            countedTo = start;

            // Bounded look-ahead and look-behind: a one-line minified file stays linear.
            const qsizetype lengthUnits = utf16Units(d + start, end - start);
            const qsizetype aheadLimit = lengthUnits + kExcerptAfter;
            qsizetype stop16 = start;
            qsizetype ahead = 0;
            // Look-ahead stops at a line break, at the end of the data, or once the limit is
            // reached; a four-byte character counts 2 units.
            while (stop16 < n && ahead < aheadLimit && !isLineBreak(d[stop16])) {
                const qsizetype len = qMin(sequenceLength(uchar(d[stop16])), n - stop16);
                ahead += len == 4 ? 2 : 1;
                stop16 += len;
            }
            // The line is cut only when it goes on past the look-ahead.
            const bool cutAfter = ahead >= aheadLimit && stop16 < n && !isLineBreak(d[stop16]);
            qsizetype begin = start;
            qsizetype behind = 0;
            // Steps back by whole characters, stopping before the look-behind would pass 80 units.
            while (begin > lineStart) {
                const qsizetype p = previousStart(d, begin, lineStart);
                const qsizetype units = uchar(d[p]) >= 0xF0 ? 2 : 1;
                if (behind + units > kExcerptBefore)
                    break;
                behind += units;
                begin = p;
            }
            const bool cutBefore = begin > lineStart;
            // Leading spaces and tabs are dropped only when the excerpt starts at the line's
            // start.
            if (!cutBefore)
                while (begin < start && (d[begin] == ' ' || d[begin] == '\t'))
                    ++begin;
            Hit hit;
            hit.line = line;
            hit.column = countedUnits;
            // A match that runs over a line break, or past the look-ahead, is measured only up to
            // the excerpt's end.
            hit.length = utf16Units(d + start, qMin(end, stop16) - start);
            // Counts the ellipsis that excerpt() puts in front of a cut excerpt.
            hit.excerptStart = utf16Units(d + begin, start - begin) + (cutBefore ? 1 : 0);
            hit.excerptLength = hit.length;
            hit.excerptAt = quint32(out.excerpts.size());
            hit.excerptBytes = quint32(stop16 - begin);
            hit.cutBefore = cutBefore;
            hit.cutAfter = cutAfter;
            // All excerpts share one byte buffer; excerptAt and excerptBytes locate each one.
            out.excerpts.append(d + begin, stop16 - begin);
            out.hits << hit;
        }
        // The stop flag is read once every 256 matches.
        if (stop && (out.total & 255) == 0 && stop->load(std::memory_order_relaxed))
            break;
    }
    return out;
}

} // namespace

QString FileHits::excerpt(qsizetype i) const
{
    const Hit &hit = hits.at(i);
    // Tabs become single spaces, one for one, so excerptStart and excerptLength stay valid; cut
    // ends get U+2026.
    QString text = QString::fromUtf8(excerpts.constData() + hit.excerptAt, hit.excerptBytes).replace(u'\t', u' ');
    if (hit.cutBefore)
        text.prepend(QChar(0x2026));
    if (hit.cutAfter)
        text.append(QChar(0x2026));
    return text;
}

FileHits findHitsInUtf8(const Matcher &matcher, const QByteArray &utf8, const std::atomic_bool *stop)
{
    const auto scratch = matcher.scratch();
    return hitsOf(matcher, *scratch, utf8.constData(), utf8.size(), stop);
}

FileHits findHits(const Matcher &matcher, const QString &text, const std::atomic_bool *stop)
{
    // The text goes through UTF-8; columns and lengths are still given in UTF-16 units by the byte
    // scan.
    return findHitsInUtf8(matcher, text.toUtf8(), stop);
}

bool looksBinary(const QByteArray &bytes)
{
    // True for a zero byte within the first 8192 bytes; empty data is not binary.
    return std::memchr(bytes.constData(), '\0', size_t(qMin(bytes.size(), kBinaryProbe))) != nullptr;
}

void walkFiles(const SearchOptions &options, const std::atomic_bool &stop,
               const std::function<void(const QString &path)> &visit)
{
    const NameFilter filter(options.nameFilter);
    // An explicit file list is filtered by file name only and visited in the given order.
    if (!options.files.isEmpty()) {
        for (const QString &path : options.files) {
            if (stop.load(std::memory_order_relaxed))
                return;
            if (filter.matches(QFileInfo(path).fileName()))
                visit(path);
        }
        return;
    }
    if (options.folder.isEmpty())
        return;
    QStringList folders{QDir::cleanPath(options.folder)};
    while (!folders.isEmpty()) {
        if (stop.load(std::memory_order_relaxed))
            return;
        const QString folder = folders.takeLast();
        QStringList files;
        QStringList subfolders;
        // Hidden and system entries are listed too; only regular files go on (see below).
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isDir()) {
                // A link to a folder is not followed: no loop, no file twice.
                static const QStringList versionControl{QStringLiteral(".git"), QStringLiteral(".svn"),
                                                        QStringLiteral(".hg")};
                // The kernel's pseudo-files (a read of /proc/kmsg never returns) are no one's pages.
                static const QStringList systemFolders{QStringLiteral("/proc"), QStringLiteral("/sys"),
                                                       QStringLiteral("/dev")};
                // Subfolders are kept only when asked for. Version-control folders are skipped by
                // name at any depth; the system folders are skipped only by their full path.
                if (options.subfolders && !info.isSymLink() && !versionControl.contains(info.fileName())
                    && !systemFolders.contains(info.filePath()))
                    subfolders << info.filePath();
            } else if (info.isFile() && filter.matches(info.fileName())) {
                files << info.filePath();
            }
        }
        // A folder's own files come before its subfolders.
        files.sort();
        for (const QString &path : std::as_const(files)) {
            if (stop.load(std::memory_order_relaxed))
                return;
            visit(path);
        }
        // Depth first, in name order.
        subfolders.sort();
        // Pushed in reverse, so takeLast pops the first name. With subfolders b and c, c then b is
        // pushed, and b is walked next.
        for (auto i = subfolders.size(); i > 0; --i)
            folders << subfolders.at(i - 1);
    }
}

namespace {

// What became of one file.
struct Outcome
{
    // Only Searched files are counted as searched; the other kinds are skipped and tallied.
    enum Kind { Searched, Binary, Large, Unreadable } kind = Searched;
    QString error;
    FileHits hits;
};

Outcome searchOne(const SearchOptions &options, const Matcher &matcher, Matcher::Scratch &scratch,
                  const QString &path, const std::atomic_bool &stop)
{
    Outcome out;
    QByteArray bytes;
    // The text of a file open in an editor, looked up by exact path, is searched instead of the
    // disk copy.
    const auto open = options.openTexts.constFind(path);
    const bool inEditor = open != options.openTexts.constEnd();
    if (inEditor) {
        bytes = open.value();
    } else {
        QFile file(path);
        // Cleared so that systemErrorText reads the errno left by this open.
        errno = 0;
        if (!file.open(QIODevice::ReadOnly)) {
            out.kind = Outcome::Unreadable;
            out.error = QStringLiteral("Impossible de lire le fichier %1 : %2.")
                            .arg(shown(path), systemErrorText(errno, file.errorString()));
            return out;
        }
        // The size limit applies only to files read from disk.
        if (file.size() > options.sizeLimit) {
            out.kind = Outcome::Large;
            return out;
        }
        if (file.size() == 0)
            return out;  // nothing to find; and pseudo-files that claim no size are not read
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            out.kind = Outcome::Unreadable;
            out.error = QStringLiteral("Impossible de lire le fichier %1 : %2.").arg(shown(path), file.errorString());
            return out;
        }
    }
    // Editor texts are tested for binary data too.
    if (looksBinary(bytes)) {
        out.kind = Outcome::Binary;
        return out;
    }
    // Plain ASCII text sits at the same bytes in UTF-8 and Windows-1252: a file
    // without it needs no decoding.
    const QByteArray &literal = matcher.requiredBytes();
    const bool asciiLiteral = !literal.isEmpty()
                              && std::all_of(literal.begin(), literal.end(), [](char c) { return uchar(c) < 0x80; });
    // Quick rejection before any decoding, valid because ASCII bytes are the same in both
    // encodings.
    if (asciiLiteral
        && !::memmem(bytes.constData(), size_t(bytes.size()), literal.constData(), size_t(literal.size())))
        return out;
    qsizetype skip = 0;
    // Editor texts are already UTF-8 and are used as they are.
    if (!inEditor) {
        const TextFormat format = detectFormat(bytes);
        if (format.encoding == TextEncoding::Windows1252)
            bytes = decodeToUtf8(std::move(bytes), format);
        else if (format.bom)
            skip = 3;  // the BOM is no text; places count from after it
    }
    out.hits = hitsOf(matcher, scratch, bytes.constData() + skip, bytes.size() - skip, &stop);
    return out;
}

// Files wait to be handed over in the walk's order; workers run at most this far ahead.
constexpr qsizetype kAhead = 256;
// The walk pauses while this many files are queued.
constexpr qsizetype kQueued = 4096;

} // namespace

// Returns an empty summary for an invalid matcher.
SearchSummary searchFiles(const SearchOptions &options, const Matcher &matcher, const std::atomic_bool &stop,
                          const std::function<void(FileHits &&)> &onFile)
{
    SearchSummary summary;
    if (!matcher.isValid())
        return summary;

    struct Slot
    {
        QString path;
        std::optional<Outcome> outcome;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Slot> queue;    // from the next file to hand over on
    // The file with walk index i is queue[i - handed].
    qsizetype handed = 0;      // files handed over (index of queue.front())
    qsizetype taken = 0;       // files given to a worker
    bool walked = false;
    bool ended = false;        // stopped: workers leave

    const auto worker = [&] {
        const auto scratch = matcher.scratch();
        std::unique_lock lock(mutex);
        for (;;) {
            // True when every queued file has already been given to a worker.
            const auto waiting = [&] { return taken >= handed + qsizetype(queue.size()); };
            changed.wait(lock, [&] {
                // Wakes to leave (stopped, or walk finished with nothing left) or to take a file,
                // but never more than kAhead beyond the next file to hand over.
                return ended || (waiting() && walked) || (!waiting() && taken < handed + kAhead);
            });
            if (ended || stop.load(std::memory_order_relaxed) || waiting())
                return;
            const qsizetype index = taken++;
            // The path is copied under the lock, and the search runs unlocked. The slot index is
            // recomputed after relocking, because handOver may have popped earlier files in the
            // meantime.
            const QString path = queue[size_t(index - handed)].path;
            lock.unlock();
            Outcome outcome = searchOne(options, matcher, *scratch, path, stop);
            lock.lock();
            queue[size_t(index - handed)].outcome = std::move(outcome);
            changed.notify_all();
        }
    };

    // Hands over the files whose outcome is known, in order; waits for the
    // first one when `wait`. False once stopped.
    const auto handOver = [&](bool wait) {
        std::unique_lock lock(mutex);
        for (;;) {
            if (stop.load(std::memory_order_relaxed))
                return false;
            if (queue.empty())
                return true;
            if (!queue.front().outcome) {
                if (!wait)
                    return true;
                // The flag is set without a signal: looked at now and then.
                changed.wait_for(lock, std::chrono::milliseconds(20),
                                 [&] { return queue.front().outcome.has_value(); });
                continue;
            }
            Outcome outcome = std::move(*queue.front().outcome);
            const QString path = queue.front().path;
            // Popping and incrementing handed keep the index rule; the notify lets waiting workers
            // move further ahead.
            queue.pop_front();
            ++handed;
            changed.notify_all();
            // Unlocked before onFile, so the callback never runs with the lock held.
            lock.unlock();
            switch (outcome.kind) {
            case Outcome::Binary:
                ++summary.binarySkipped;
                break;
            case Outcome::Large:
                ++summary.largeSkipped;
                break;
            case Outcome::Unreadable:
                summary.unreadable << outcome.error;
                break;
            case Outcome::Searched:
                ++summary.filesSearched;
                if (outcome.hits.total > 0) {
                    ++summary.filesWithHits;
                    summary.hits += outcome.hits.total;
                    // The path is set only on files that are passed to onFile.
                    outcome.hits.path = path;
                    onFile(std::move(outcome.hits));
                }
                break;
            }
            lock.lock();
        }
    };

    // Two cores read and match while this thread walks and hands over.
    const int workers = qBound(1, QThread::idealThreadCount(), 4);
    std::vector<std::thread> threads;
    threads.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(worker);

    bool going = true;
    // Each walked file is queued, finished ones are handed over without waiting, and the walk
    // blocks while 4096 files are queued. Once going is false, later paths are ignored.
    walkFiles(options, stop, [&](const QString &path) {
        if (!going)
            return;
        {
            std::lock_guard lock(mutex);
            queue.push_back(Slot{path, std::nullopt});
            changed.notify_all();
        }
        going = handOver(false);
        // A huge tree is not listed far ahead of the search.
        while (going) {
            {
                std::lock_guard lock(mutex);
                if (qsizetype(queue.size()) < kQueued)
                    break;
            }
            going = handOver(true);
        }
    });
    {
        std::lock_guard lock(mutex);
        // Lets idle workers leave once nothing is left to take.
        walked = true;
        changed.notify_all();
    }
    // Hands over what is still queued, in order.
    while (going) {
        {
            std::lock_guard lock(mutex);
            if (queue.empty())
                break;
        }
        going = handOver(true);
    }
    {
        std::lock_guard lock(mutex);
        // Makes every worker leave, even with files still queued after a stop.
        ended = true;
        changed.notify_all();
    }
    for (std::thread &t : threads)
        t.join();
    // Reports whether the stop flag was set by the end, even if every file was searched.
    summary.stopped = stop.load();
    return summary;
}

// --- replacing ----------------------------------------------------------------

qsizetype utf8Length(QStringView text)
{
    // The UTF-8 byte count of UTF-16 text, so "aé€" plus one four-byte character gives 1 + 2 + 3 +
    // 4 = 10.
    qsizetype bytes = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

QList<ByteEdit> replacementEdits(const Matcher &matcher, const QByteArray &utf8, const QString &replacement,
                                 const QByteArray &lineEnd)
{
    QList<ByteEdit> edits;
    const QString text = QString::fromUtf8(utf8);
    const QStringView view(text);
    qsizetype at16 = 0;
    qsizetype at8 = 0;
    matcher.forEach(text, [&](const QRegularExpressionMatch &match) {
        // Byte offsets are carried forward by measuring only the gap since the last match, so the
        // work stays linear. The edits come out in ascending, non-overlapping order.
        at8 += utf8Length(view.mid(at16, match.capturedStart() - at16));
        at16 = match.capturedStart();
        const qsizetype length8 = utf8Length(view.mid(at16, match.capturedLength()));
        QString with = matcher.replacementFor(match, replacement);
        // Line breaks in the replacement take the file's own line end.
        if (with.contains(u'\n') || with.contains(u'\r'))
            with = adaptLineBreaks(with, lineEnd);
        edits << ByteEdit{at8, length8, with.toUtf8()};
        at16 = match.capturedEnd();
        at8 += length8;
        return true;
    });
    return edits;
}

// Expects edits in ascending, non-overlapping order, as replacementEdits gives them. "abcabc" with
// {0, 1, "XY"} and {3, 1, "XY"} gives "XYbcXYbc".
QByteArray applyEdits(const QByteArray &utf8, const QList<ByteEdit> &edits)
{
    QByteArray out;
    qsizetype grow = 0;
    for (const ByteEdit &e : edits)
        grow += e.bytes.size() - e.length;
    // The reserve is only a size estimate; shrinking edits reserve the original size.
    out.reserve(utf8.size() + qMax<qsizetype>(0, grow));
    qsizetype at = 0;
    for (const ByteEdit &e : edits) {
        out.append(utf8.constData() + at, e.start - at);
        out.append(e.bytes);
        at = e.start + e.length;
    }
    out.append(utf8.constData() + at, utf8.size() - at);
    return out;
}

FileReplacement replaceInFile(const QString &path, const Matcher &matcher, const QString &replacement,
                              qint64 sizeLimit)
{
    FileReplacement r;
    if (!matcher.isValid()) {
        r.error = matcher.error();
        return r;
    }
    // The size is checked before anything is loaded.
    if (QFileInfo(path).size() > sizeLimit) {
        r.error = QStringLiteral("Le fichier %1 est trop gros pour être modifié ici (plus de %2 Mo).")
                      .arg(shown(path))
                      .arg(sizeLimit / (1024 * 1024));
        return r;
    }
    const LoadResult loaded = loadTextFile(path);
    if (loaded.status != LoadResult::Ok) {
        r.error = loaded.error;
        return r;
    }
    if (looksBinary(loaded.utf8)) {
        r.error = QStringLiteral("Le fichier %1 est un fichier binaire : il n'a pas été modifié.").arg(shown(path));
        return r;
    }
    const QList<ByteEdit> edits = replacementEdits(matcher, loaded.utf8, replacement, loaded.format.lineEnd);
    // With no match the file is not written; the count stays 0 and no error is set.
    if (edits.isEmpty())
        return r;
    // Saved with the loaded format, so the file keeps its encoding and line ends.
    const SaveResult saved = saveTextFile(path, applyEdits(loaded.utf8, edits), loaded.format);
    if (saved.status != SaveResult::Ok) {
        r.error = saved.error;
        return r;
    }
    r.count = int(edits.size());
    return r;
}

int replaceInEditor(QsciScintilla *editor, const Matcher &matcher, const QString &replacement)
{
    using Sci = QsciScintillaBase;
    // The editor's line-end mode sets the line end for line breaks in replacements.
    const long mode = editor->SendScintilla(Sci::SCI_GETEOLMODE);
    const QByteArray lineEnd = mode == Sci::SC_EOL_CRLF ? QByteArrayLiteral("\r\n")
                               : mode == Sci::SC_EOL_CR ? QByteArrayLiteral("\r")
                                                        : QByteArrayLiteral("\n");
    const QList<ByteEdit> edits = replacementEdits(matcher, editorText(editor), replacement, lineEnd);
    if (edits.isEmpty())
        return 0;
    // All replacements form one undo step.
    editor->beginUndoAction();
    // From the end, so that earlier places stay valid.
    for (auto i = edits.size(); i > 0; --i) {
        const ByteEdit &e = edits.at(i - 1);
        editor->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(e.start), long(e.start + e.length));
        editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(e.bytes.size()), e.bytes.constData());
    }
    editor->endUndoAction();
    return int(edits.size());
}

// Three hits in two of five searched files, with one binary skipped, give "3 occurrences dans 2
// fichiers (5 fichiers parcourus), ignorés : 1 binaire."
QString summaryText(const SearchSummary &summary)
{
    QString text;
    if (summary.hits == 0)
        text = QStringLiteral("Aucune occurrence");
    else
        text = QStringLiteral("%1 %2 dans %3 %4")
                   .arg(summary.hits)
                   .arg(summary.hits == 1 ? QStringLiteral("occurrence") : QStringLiteral("occurrences"))
                   .arg(summary.filesWithHits)
                   .arg(summary.filesWithHits == 1 ? QStringLiteral("fichier") : QStringLiteral("fichiers"));
    text += QStringLiteral(" (%1 %2 parcouru%3)")
                .arg(summary.filesSearched)
                .arg(summary.filesSearched == 1 ? QStringLiteral("fichier") : QStringLiteral("fichiers"))
                .arg(summary.filesSearched == 1 ? QString() : QStringLiteral("s"));
    QStringList skipped;
    if (summary.binarySkipped)
        skipped << QStringLiteral("%1 binaire%2").arg(summary.binarySkipped).arg(summary.binarySkipped == 1 ? "" : "s");
    if (summary.largeSkipped)
        skipped << QStringLiteral("%1 trop gros").arg(summary.largeSkipped);
    if (!summary.unreadable.isEmpty())
        skipped << QStringLiteral("%1 illisible%2")
                       .arg(summary.unreadable.size())
                       .arg(summary.unreadable.size() == 1 ? "" : "s");
    if (!skipped.isEmpty())
        text += QStringLiteral(", ignorés : ") + skipped.join(QStringLiteral(", "));
    if (summary.stopped)
        text += QStringLiteral(" — recherche arrêtée");
    return text + u'.';
}

} // namespace tavrel::findinfiles
