#pragma once
// What the editors do beside QScintilla that a test may look at: a huge
// selection is kept out of X11's primary selection when it is made (offered
// there without a copy), and the caret stops blinking after a while without
// input.

class QsciScintillaBase;

namespace tavrel {

// Whether more than a large document's worth of text is selected.
bool hasHugeSelection(const QsciScintillaBase *editor);
// Whether the editor making a selection now (the one with the keyboard focus,
// else any editor) holds a huge one.
bool hugeSelectionClaimed();
// Whether the caret of `editor` blinks (it rests, shown, 10 s after the last input).
bool caretBlinking(const QsciScintillaBase *editor);

} // namespace tavrel
