#pragma once
// The formatting of the print preview: the style and size lists and what a
// choice does to a rich-text cursor. Only the preview's copy of the text is
// formatted; the document is never touched.

#include <QStringList>
#include <QTextCharFormat>

class QTextCursor;

namespace tavrel::printformat {

// The entries of `style` and `tail`.
QStringList styleNames();
QStringList sizeNames();

// The change a `style` entry makes: bold and italic set or cleared; other
// properties (underline, strike-through) are left alone.
QTextCharFormat styleChange(const QString &style);
QTextCharFormat familyChange(const QString &family);
// Nothing for a text that is not a positive size.
QTextCharFormat sizeChange(const QString &size);

// Whether every character of the cursor's selection is struck through or
// underlined; without a selection, the format at the cursor.
bool selectionStruck(const QTextCursor &cursor);
bool selectionUnderlined(const QTextCursor &cursor);

} // namespace tavrel::printformat
