#pragma once
// The text transforms of the "Sélection" menus as plain functions: each takes
// the selected text and returns the text that replaces it. Line-based results
// end every line with CR LF; the insertion gives them the document's style.

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tavrel {

// Line-based transforms and escapes act on 1 … 299,999 characters only.
bool withinLimit(const QString &selection);

// Cut at every CR LF, LF or CR; a break at the very end adds no empty line.
QStringList splitIntoLines(const QString &text);
// CR LF after every line, the last one included.
QString joinLines(const QStringList &lines);

enum class ListShape { Bullets, Numbered, Table };
// "<ul>", "<ol>" or "<table border="1">", a tab-indented item for each line
// (sorted without regard to case, duplicates kept, when asked), the closing line.
QString convertToList(const QString &selection, ListShape kind, bool sortRows);
// "<br>" at the end of each line.
QString addLineBreaks(const QString &selection);
// A backslash before each occurrence of c; each character is examined once.
QString escapeWith(const QString &selection, QChar c);

QString toUpperText(const QString &text, const QLocale &locale = QLocale());
QString toLowerText(const QString &text, const QLocale &locale = QLocale());

// The HTML page made from a text file's text: each line followed by "<br>"
// inside the body of a bare page.
QString pageFromPlainText(const QString &fileText);

} // namespace tavrel
