/*
 * Moves documents between the disk and a QScintilla editor. loadTextFile and loadOwnTextFile read
 * raw bytes, detect their TextFormat and decode them to UTF-8. setEditorText then puts that UTF-8
 * into the editor and sets its line-end mode from the format. editorText gives back the editor's
 * UTF-8 bytes, and saveTextFile encodes them with the same TextFormat and writes them to the final
 * target of a symbolic link. Messages are built in French, with the path in its native form.
 */
#include "documents/documentfile.h"

#include "platform/filewrite.h"
#include "core/statefile.h"
#include "core/systemerror.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tavrel {

namespace {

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
    // At most 40 hops; symLinkTarget gives an absolute path, so a relative link resolves against
    // its own folder. Example: with a -> b -> c, where c is a regular or absent file, the result
    // is c; with a -> b -> a, the path is still a link after 40 hops and the result is empty.
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? QString() : info.filePath();
}

// Any other value, including an empty one, falls back to LF.
int eolMode(const QByteArray &lineEnd)
{
    if (lineEnd == "\r\n")
        return QsciScintillaBase::SC_EOL_CRLF;
    if (lineEnd == "\r")
        return QsciScintillaBase::SC_EOL_CR;
    return QsciScintillaBase::SC_EOL_LF;
}

} // namespace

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
    // Directories and other special files are refused before open, so they are never opened.
    if (info.isDir())
        reason = QStringLiteral("C'est un dossier");
    else if (!info.isFile())
        reason = QStringLiteral("Ce n'est pas un fichier ordinaire");
    QFile file(path);
    if (reason.isEmpty()) {
        // Cleared so that systemErrorText sees only the errno set by this open, not a stale one.
        errno = 0;
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            reason = systemErrorText(errno, file.errorString());
    }
    QByteArray bytes;
    if (reason.isEmpty()) {
        errno = 0;
        bytes = file.readAll();
        // readAll reports failure only through error(), because an empty result is also what an
        // empty file gives.
        if (file.error() != QFileDevice::NoError)
            reason = systemErrorText(errno, file.errorString());
    }
    if (!reason.isEmpty()) {
        r.status = LoadResult::Unreadable;
        r.error = readError(path, reason);
        return r;
    }
    r.format = detectFormat(bytes);
    r.utf8 = decodeToUtf8(std::move(bytes), r.format);
    return r;
}

LoadResult loadOwnTextFile(const QString &path)
{
    LoadResult r;
    // Own files go through the state-file reader, which applies kStateFileLimit and returns a
    // finished message on refusal; that message is used as is.
    StateFileRead read = readStateFile(path, kStateFileLimit, ReadProblems::Returned);
    if (read.status == StateFileRead::Absent) {
        r.status = LoadResult::Missing;
        r.error = QStringLiteral("Le fichier %1 n'existe pas.").arg(shown(path));
        return r;
    }
    if (read.status == StateFileRead::Refused) {
        r.status = LoadResult::Unreadable;
        r.error = read.message;
        return r;
    }
    r.format = detectFormat(read.bytes);
    r.utf8 = decodeToUtf8(std::move(read.bytes), r.format);
    return r;
}

SaveResult saveTextFile(const QString &path, const QByteArray &utf8, const TextFormat &format)
{
    SaveResult r;
    const EncodeResult encoded = encodeFromUtf8(utf8, format);
    if (!encoded.ok) {
        r.status = SaveResult::Unencodable;
        // value(0) yields 0 for an empty string. toUcs4 joins surrogate pairs, so U+1F600 prints
        // as 1F600, while é prints as 00E9 after padding to four digits.
        const char32_t cp = encoded.offendingCharacter.toUcs4().value(0);
        r.error = QStringLiteral("Le caractère « %1 » (U+%2) ne peut pas être enregistré dans le codage "
                                 "Windows-1252 du fichier %3.")
                      .arg(encoded.offendingCharacter,
                           QString::number(uint(cp), 16).toUpper().rightJustified(4, u'0'), shown(path));
        return r;
    }

    // The message names the path as given, while the write goes to the resolved target.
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
    const FileWriteResult written = writeFileKeepingIdentity(target, encoded.bytes);
    if (!written.ok)
        return fail(written.reason);
    return r;
}

QString adaptLineBreaks(const QString &text, const QByteArray &lineEnd)
{
    // An empty lineEnd means LF. Each CR LF, lone CR and lone LF becomes one eol: with CR LF
    // wanted, a CR LF b CR c LF gives a CR LF b CR LF c CR LF.
    const QString eol = lineEnd.isEmpty() ? QStringLiteral("\n") : QString::fromLatin1(lineEnd);
    // Fast path: the text already uses LF only and LF is wanted, so it is returned without
    // building a new string.
    if (eol == u"\n" && !text.contains(u'\r'))
        return text;
    QString out;
    // Reserves one extra sixteenth for line ends that grow from one character to two.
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
    // The bytes are handed to Scintilla unchanged, so the editor must read them as UTF-8.
    if (!editor->isUtf8())
        editor->setUtf8(true);
    const long readOnly = editor->SendScintilla(QsciScintillaBase::SCI_GETREADONLY);
    const long collectUndo = editor->SendScintilla(QsciScintillaBase::SCI_GETUNDOCOLLECTION);
    // A read-only document would reject the replacement, so read-only is lifted here and restored
    // afterwards.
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
    // Restored in reverse order of the changes, so the editor keeps its earlier event mask, undo
    // setting and read-only state.
    editor->SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, static_cast<unsigned long>(eventMask));
    editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, static_cast<unsigned long>(collectUndo));
    editor->SendScintilla(QsciScintillaBase::SCI_SETREADONLY, static_cast<unsigned long>(readOnly));
    // Sets the line end that Scintilla inserts for new lines to the file's first line end;
    // existing line ends are not converted.
    editor->SendScintilla(QsciScintillaBase::SCI_SETEOLMODE, eolMode(format.lineEnd));
    // Drops any history of the previous text and marks the document as unmodified.
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    editor->SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
}

QByteArray editorText(QsciScintilla *editor)
{
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Pointer to Scintilla's contiguous buffer; it is copied at once because a later change to the
    // document can move it. Exactly length bytes are copied, so no terminator is needed.
    const auto *text = static_cast<const char *>(
        editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QByteArray(text, length);
}

} // namespace tavrel
