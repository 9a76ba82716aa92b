#pragma once
// The lines of a text that differ from an older version: blocks of added,
// changed and deleted lines, as the editor's margin shows them. Both versions
// are bytes as stored on disk (same encoding and line ends); libgit2 finds the
// blocks (no context lines), this maps them onto the editor's lines, where a
// lone CR also ends a line.

#include <QByteArray>
#include <QList>

namespace tavrel::vcs {

struct LineChange
{
    enum Kind { Added, Changed, Deleted };
    Kind kind = Added;
    // Editor lines (0-based) of the new text the block covers; for a deleted
    // block, firstLine is the line before which the old lines were, and
    // lineCount is 0 (firstLine may equal the line count: deleted at the end).
    int firstLine = 0;
    int lineCount = 0;
    // Bytes of the block in each version: putting oldBytes in place of
    // newBegin..newEnd gives the old version's lines back.
    qsizetype newBegin = 0;
    qsizetype newEnd = 0;
    QByteArray oldBytes;

    bool operator==(const LineChange &) const = default;
};

QList<LineChange> lineChanges(const QByteArray &oldBytes, const QByteArray &newBytes);

// The block that the margin shows on `line` (a deleted block shows on the
// line before it, or on the first line when nothing is before it); -1 when none.
int changeAtLine(const QList<LineChange> &changes, int line);
// The line where the next block after `line` starts (wrapping round); -1 when none.
int nextChangeLine(const QList<LineChange> &changes, int line);
int previousChangeLine(const QList<LineChange> &changes, int line);
// The editor line the margin marks for a block.
int markedLine(const LineChange &change);

} // namespace tavrel::vcs
