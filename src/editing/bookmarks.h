#pragma once
// Ten numbered bookmarks per editor (0 to 9), each a line and a column,
// shown in the gutter as a box with the bookmark's digit.

#include <optional>

class QsciScintilla;

namespace tavrel {

inline constexpr int kBookmarkCount = 10;

// Defines the markers and the gutter margin that shows them. Setting a
// bookmark does it too, so calling it first only shows the margin at once.
void prepareBookmarks(QsciScintilla *editor);

// Sets bookmark k at the caret (moving it if it was set elsewhere).
void placeBookmark(QsciScintilla *editor, int k);
// Moves the caret to bookmark k; false (nothing done) when it is not set.
bool jumpToBookmark(QsciScintilla *editor, int k);

struct BookmarkPosition
{
    int line;
    int column;
};
std::optional<BookmarkPosition> bookmarkPosition(QsciScintilla *editor, int k);

} // namespace tavrel
