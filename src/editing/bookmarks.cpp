/*
 * Keeps numbered bookmarks as Scintilla markers. Bookmark k is marker 10 + k on its line, and its
 * column is stored apart in the editor's EditorCompanion, keyed by k. placeBookmark prepares the
 * markers on first use, moves the marker and records the column. bookmarkPosition finds the
 * marker's line and pairs it with the stored column, and jumpToBookmark moves the caret there. The
 * line follows the marker as text is edited, while the column stays the one recorded.
 */
#include "editing/bookmarks.h"

#include "documents/editor.h"

#include "editing/editorcompanion.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>

#include <algorithm>

namespace tavrel {

namespace {
// Bookmarks belong to the document: both views of it keep their columns in the first one.
EditorCompanion *bookmarkHolder(QsciScintilla *editor)
{
    // For a second view of a document the columns live with its first view, so both views read and
    // write one table; any other editor uses its own companion.
    auto *view = qobject_cast<Editor *>(editor);
    return EditorCompanion::of(view && view->firstView() ? view->firstView() : editor);
}
} // namespace

namespace {

// Markers 10 to 19: clear of QScintilla's folding markers (25 to 31) and of
// the low numbers that markerDefine() hands out by default.
constexpr int kFirstBookmarkMarker = 10;
constexpr int kBookmarkMargin = 1;

int marker(int k)
{
    return kFirstBookmarkMarker + k;
}

// One bit per bookmark marker, bits 10 to 19, for the margin's marker mask.
unsigned maskOfBookmarks()
{
    unsigned mask = 0;
    for (int k = 0; k < kBookmarkCount; ++k)
        mask |= 1u << marker(k);
    return mask;
}

bool valid(QsciScintilla *editor, int k)
{
    // A null editor or k outside 0 to 9 makes every public function here do nothing.
    return editor && k >= 0 && k < kBookmarkCount;
}

} // namespace

void prepareBookmarks(QsciScintilla *editor)
{
    // The dynamic property marks an editor as prepared, so the call made on each placed bookmark
    // defines nothing twice.
    if (!editor || editor->property("tavrelMarques").toBool())
        return;
    editor->setProperty("tavrelMarques", true);
    for (int k = 0; k < kBookmarkCount; ++k) {
        // A character marker: the box in the margin shows the digit '0' to '9'.
        editor->markerDefine(char('0' + k), marker(k));
        editor->setMarkerForegroundColor(QColor(Qt::white), marker(k));
        editor->setMarkerBackgroundColor(QColor(0x1F, 0x5F, 0xAF), marker(k));
    }
    editor->setMarginType(kBookmarkMargin, QsciScintilla::SymbolMargin);
    editor->setMarginWidth(kBookmarkMargin, 16);
    // The bookmark bits are ORed into the margin's existing mask, so markers already shown there
    // stay.
    editor->setMarginMarkerMask(kBookmarkMargin, int(editor->marginMarkerMask(kBookmarkMargin) | maskOfBookmarks()));
}

void placeBookmark(QsciScintilla *editor, int k)
{
    if (!valid(editor, k))
        return;
    prepareBookmarks(editor);
    int line = 0;
    int column = 0;
    editor->getCursorPosition(&line, &column);
    // Clearing the marker from every line first keeps each bookmark on a single line.
    editor->markerDeleteAll(marker(k));
    editor->markerAdd(line, marker(k));
    bookmarkHolder(editor)->bookmarkColumns().insert(k, column);
    editor->viewport()->update();
}

std::optional<BookmarkPosition> bookmarkPosition(QsciScintilla *editor, int k)
{
    if (!valid(editor, k))
        return std::nullopt;
    const int line = editor->markerFindNext(0, 1u << marker(k));
    if (line < 0)
        return std::nullopt;
    return BookmarkPosition{line, bookmarkHolder(editor)->bookmarkColumns().value(k)};
}

bool jumpToBookmark(QsciScintilla *editor, int k)
{
    const std::optional<BookmarkPosition> position = bookmarkPosition(editor, k);
    if (!position)
        return false;
    // The line may have become shorter since the bookmark was set.
    const long lineEnd = editor->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                               static_cast<unsigned long>(position->line));
    // Example: with a bookmark at column 30 on a line now 12 characters long, the computed
    // position may lie beyond the line, so the line end wins and the caret lands after its last
    // character.
    const long target = std::min<long>(editor->positionFromLineIndex(position->line, position->column), lineEnd);
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(target));
    return true;
}

} // namespace tavrel
