#pragma once
// Reading and writing documents on disk without losing a byte.
//
// Valid UTF-8 (with or without BOM) is UTF-8; anything else is Windows-1252,
// whose five undefined bytes map to the C1 code points and back. The editor
// always holds UTF-8; the format remembers how to write it back, so opening
// and saving an unchanged file gives the same bytes (NUL bytes and mixed line
// ends included: line ends are kept in the text as they are).

#include "core/textcodec.h"

#include <QByteArray>
#include <QString>

class QsciScintilla;

namespace tavrel {

struct LoadResult
{
    enum Status { Ok, Missing, Unreadable };
    Status status = Ok;
    QByteArray utf8;   // the text for the editor
    TextFormat format;
    QString error;     // French message when status != Ok
};

// Reads a whole file. A path that does not exist gives Missing; a file that
// exists but cannot be read gives Unreadable with a message.
LoadResult loadTextFile(const QString &path);
// The same for a text file the program reads on its own (a model): only a
// regular file, of at most 16 MB, is read; anything else is Unreadable.
LoadResult loadOwnTextFile(const QString &path);

struct SaveResult
{
    enum Status { Ok, Unencodable, WriteError };
    Status status = Ok;
    QString error; // French message
};
// Atomic save: a failed save leaves the old file whole. What the file is stays
// (owner, group, mode, ACLs, extended attributes, hard links; a symbolic link
// stays a link and its target is written), by writing in place where a
// replace could not keep it. A write-protected file is refused, not replaced.
// Unencodable: nothing was written (the caller may ask to switch the format
// to UTF-8 and save again).
SaveResult saveTextFile(const QString &path, const QByteArray &utf8, const TextFormat &format);

// Text inserted by a command may hold LF, CR LF or CR; each is one line break
// and takes the document's line-end style.
QString adaptLineBreaks(const QString &text, const QByteArray &lineEnd);

// Editor bridge: the bytes go to Scintilla directly (no UTF-16 detour), and the
// line-end mode of the editor follows the format.
void setEditorText(QsciScintilla *editor, const QByteArray &utf8, const TextFormat &format);
QByteArray editorText(QsciScintilla *editor);

} // namespace tavrel
