/*
 * Computes the blocks where a new text differs from an old one, for the change margin. lineChanges
 * trims the whole lines both texts share at the start and end, hands only the middle to libgit2
 * with no context, and shifts the hunks back by the trimmed line count. Each hunk is then turned
 * into editor lines and byte ranges using line-start tables of both full texts. The navigation
 * helpers all work on markedLine, and they scan the blocks in the order the diff returns them.
 */
#include "vcs/linechanges.h"

#include "vcs/headversion.h"

#include <git2.h>

#include <algorithm>
#include <vector>

namespace tavrel::vcs {

namespace {

// Where each line (as Git splits them, on LF) starts, plus the end.
std::vector<qsizetype> lineStarts(const QByteArray &bytes)
{
    // "a\nb" gives {0, 2, 3} (two lines), "a\n" gives {0, 2} (one line), and an empty text gives
    // {0} (no lines).
    std::vector<qsizetype> starts{0};
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    for (const char *p = data; (p = static_cast<const char *>(memchr(p, '\n', size_t(data + size - p)))); ++p)
        starts.push_back(p - data + 1);
    if (starts.back() != size)
        starts.push_back(size);
    return starts; // lines: starts.size() - 1
}

struct Hunk
{
    // 1-based line numbers as libgit2 reports them; when one side has no lines, its start is the
    // line before the block.
    int oldStart, oldLines, newStart, newLines;
};

int collect(const git_diff_delta *, const git_diff_hunk *hunk, void *payload)
{
    static_cast<std::vector<Hunk> *>(payload)->push_back(
        {hunk->old_start, hunk->old_lines, hunk->new_start, hunk->new_lines});
    // Returning 0 lets the diff go on to the next hunk.
    return 0;
}

// The whole lines both versions start with and end with: after a keystroke
// only the lines between are handed to the diff, which costs in proportion
// to the lines it is given.
struct Trim
{
    qsizetype prefix = 0;     // bytes, up to a line start
    int prefixLines = 0;
    qsizetype suffix = 0;     // bytes, from a line start in both
};

// For example, "a\nb\nc\n" against "a\nX\nc\n": the first difference is at byte 2, so prefix is 2
// and prefixLines is 1. The common tail is "\nc\n" (3 bytes); the byte before it is 'b', not '\n',
// so the tail shrinks to "c\n" and suffix is 2. The middles handed to the diff are then "b\n" and
// "X\n".
Trim commonEnds(const QByteArray &first, const QByteArray &second)
{
    Trim t;
    const char *a = first.constData();
    const char *b = second.constData();
    const qsizetype aSize = first.size();
    const qsizetype bSize = second.size();
    const qsizetype shorter = std::min(aSize, bSize);
    const auto differ = std::mismatch(a, a + shorter, b);
    const qsizetype same = differ.first - a;
    if (same == aSize && same == bSize)
        return Trim{same, 0, 0}; // identical: nothing to compare
    // Steps back from the first differing byte to just after the last '\n' before it, so the
    // prefix ends at a line start.
    for (qsizetype i = same; i > 0; --i)
        if (a[i - 1] == '\n') {
            t.prefix = i;
            break;
        }
    t.prefixLines = int(std::count(a, a + t.prefix, '\n'));
    // room counts only the bytes after the prefix in the shorter text, so the prefix and suffix
    // never overlap.
    const qsizetype room = shorter - t.prefix;
    qsizetype tail = 0;
    while (tail < room && a[aSize - 1 - tail] == b[bSize - 1 - tail])
        ++tail;
    // Back to a line start: the byte before the common tail must end a line in both.
    while (tail > 0) {
        const qsizetype ia = aSize - tail;
        const qsizetype ib = bSize - tail;
        if ((ia == 0 || a[ia - 1] == '\n') && (ib == 0 || b[ib - 1] == '\n'))
            break;
        --tail;
    }
    t.suffix = tail;
    return t;
}

} // namespace

QList<LineChange> lineChanges(const QByteArray &oldBytes, const QByteArray &newBytes)
{
    ensureLibgit2();
    const Trim trim = commonEnds(oldBytes, newBytes);
    // Identical texts return an empty list without calling libgit2.
    if (trim.prefix == oldBytes.size() && trim.prefix == newBytes.size())
        return {};
    std::vector<Hunk> hunks;
    git_diff_options options = GIT_DIFF_OPTIONS_INIT;
    options.context_lines = 0;
    options.interhunk_lines = 0;
    // FORCE_TEXT makes libgit2 produce hunks even for content that looks binary.
    options.flags = GIT_DIFF_FORCE_TEXT;
    const char *oldMiddle = oldBytes.constData() + trim.prefix;
    const char *newMiddle = newBytes.constData() + trim.prefix;
    const size_t oldLength = size_t(oldBytes.size() - trim.prefix - trim.suffix);
    const size_t newLength = size_t(newBytes.size() - trim.prefix - trim.suffix);
    if (git_diff_buffers(oldMiddle, oldLength, nullptr, newMiddle, newLength, nullptr, &options, nullptr, nullptr,
                         collect, nullptr, &hunks)
        != 0)
        return {};
    if (hunks.empty())
        return {};
    for (Hunk &h : hunks) {
        // Hunk lines count from the start of the middle; adding prefixLines makes them count from
        // the top of the full text.
        h.oldStart += trim.prefixLines;
        h.newStart += trim.prefixLines;
    }

    const std::vector<qsizetype> oldStarts = lineStarts(oldBytes);
    const std::vector<qsizetype> newStarts = lineStarts(newBytes);
    const auto at = [](const std::vector<qsizetype> &starts, int line) {
        // Clamping maps a line past the table onto its last entry, which is the text's size.
        return starts[size_t(std::clamp<qsizetype>(line, 0, qsizetype(starts.size()) - 1))];
    };
    // Editor line of a Git line: a lone CR ends an editor line too.
    std::vector<int> editorLine;
    if (newBytes.contains('\r')) {
        editorLine.reserve(newStarts.size());
        int extra = 0;
        qsizetype scanned = 0;
        const char *bytes = newBytes.constData();
        const qsizetype size = newBytes.size();
        for (size_t i = 0; i < newStarts.size(); ++i) {
            for (; scanned < newStarts[i]; ++scanned)
                if (bytes[scanned] == '\r' && (scanned + 1 == size || bytes[scanned + 1] != '\n'))
                    ++extra;
            editorLine.push_back(int(i) + extra);
        }
    }
    const auto toEditor = [&](int gitLine) {
        if (editorLine.empty())
            return gitLine;
        const size_t i = size_t(std::clamp<qsizetype>(gitLine, 0, qsizetype(editorLine.size()) - 1));
        // Past the end of the table, Git lines map one for one after the last entry.
        return editorLine[i] + (gitLine - int(i));
    };

    QList<LineChange> out;
    out.reserve(qsizetype(hunks.size()));
    for (const Hunk &h : hunks) {
        // With no lines on one side, its start is the line before the block.
        const int oldFirst = h.oldLines == 0 ? h.oldStart : h.oldStart - 1;
        const int newFirst = h.newLines == 0 ? h.newStart : h.newStart - 1;
        LineChange c;
        c.kind = h.oldLines == 0 ? LineChange::Added : h.newLines == 0 ? LineChange::Deleted : LineChange::Changed;
        c.firstLine = toEditor(newFirst);
        // A deleted block spans no lines. Other blocks span editor lines, so lone CRs inside the
        // block add to the count.
        c.lineCount = h.newLines == 0 ? 0 : toEditor(newFirst + h.newLines) - c.firstLine;
        c.newBegin = at(newStarts, newFirst);
        c.newEnd = at(newStarts, newFirst + h.newLines);
        const qsizetype oldBegin = at(oldStarts, oldFirst);
        // The old version's lines for this block; empty for an added block.
        c.oldBytes = oldBytes.mid(oldBegin, at(oldStarts, oldFirst + h.oldLines) - oldBegin);
        out.append(c);
    }
    return out;
}

int markedLine(const LineChange &change)
{
    if (change.kind == LineChange::Deleted)
        return change.firstLine > 0 ? change.firstLine - 1 : 0;
    return change.firstLine;
}

int changeAtLine(const QList<LineChange> &changes, int line)
{
    for (int i = 0; i < changes.size(); ++i) {
        const LineChange &c = changes[i];
        // A deleted block matches only its marked line; the other kinds match any line in their
        // range.
        if (c.kind == LineChange::Deleted ? markedLine(c) == line
                                          : line >= c.firstLine && line < c.firstLine + c.lineCount)
            return i;
    }
    return -1;
}

int nextChangeLine(const QList<LineChange> &changes, int line)
{
    if (changes.isEmpty())
        return -1;
    const int current = changeAtLine(changes, line);
    for (const LineChange &c : changes)
        if (markedLine(c) > line && (current < 0 || markedLine(c) != markedLine(changes[current])))
            return markedLine(c);
    return markedLine(changes.first());
}

int previousChangeLine(const QList<LineChange> &changes, int line)
{
    if (changes.isEmpty())
        return -1;
    const int current = changeAtLine(changes, line);
    // Starts from the marked line of the block under the cursor, so from inside a block it steps
    // to the block before, not to the block's own start.
    const int from = current >= 0 ? markedLine(changes[current]) : line;
    for (auto it = changes.crbegin(); it != changes.crend(); ++it)
        if (markedLine(*it) < from)
            return markedLine(*it);
    // Nothing earlier was found, so it wraps round to the last block.
    return markedLine(changes.last());
}

} // namespace tavrel::vcs
