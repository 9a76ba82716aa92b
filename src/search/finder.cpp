#include "search/finder.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>

namespace tavrel {

namespace {

using Sci = QsciScintillaBase;

long send(QsciScintilla *editor, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return editor->SendScintilla(message, wParam, lParam);
}

QByteArray editorBytes(QsciScintilla *editor, const QString &text)
{
    return editor->isUtf8() ? text.toUtf8() : text.toLatin1();
}

} // namespace

bool Finder::search(const QByteArray &pattern, int flags, long from, long to, long *start, long *end)
{
    send(m_editor, Sci::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
    send(m_editor, Sci::SCI_SETTARGETSTART, static_cast<unsigned long>(from));
    send(m_editor, Sci::SCI_SETTARGETEND, static_cast<unsigned long>(to));
    send(m_editor, Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
    const long found = m_editor->SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<unsigned long>(pattern.size()),
                                               pattern.constData());
    if (found < 0) {
        if (send(m_editor, Sci::SCI_GETSTATUS) == Sci::SC_STATUS_WARNREGEX)
            m_error = QStringLiteral("L'expression régulière n'est pas valide.");
        send(m_editor, Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
        return false;
    }
    *start = send(m_editor, Sci::SCI_GETTARGETSTART);
    *end = send(m_editor, Sci::SCI_GETTARGETEND);
    return true;
}

int Finder::chercherRemplacer(const QString &text, const QString &replacement, const SearchOptions &options)
{
    m_error.clear();
    if (!m_editor || text.isEmpty())
        return 0;
    const bool changes = options.replace || options.replaceAll;
    if (changes && m_editor->isReadOnly())
        return 0;

    int flags = 0;
    if (options.matchCase)
        flags |= Sci::SCFIND_MATCHCASE;
    QByteArray pattern = editorBytes(m_editor, text);
    if (options.regularExpression) {
        flags |= Sci::SCFIND_REGEXP | Sci::SCFIND_CXX11REGEX;
        // The editor applies its word rule to plain text only.
        if (options.wholeWord)
            pattern = "\\b(?:" + pattern + ")\\b";
    } else if (options.wholeWord) {
        flags |= Sci::SCFIND_WHOLEWORD;
    }
    const QByteArray replacementBytes = editorBytes(m_editor, replacement);

    const long length = send(m_editor, Sci::SCI_GETLENGTH);
    const long selStart = send(m_editor, Sci::SCI_GETSELECTIONSTART);
    const long selEnd = send(m_editor, Sci::SCI_GETSELECTIONEND);
    const long caret = send(m_editor, Sci::SCI_GETCURRENTPOS);
    const bool inSelection = options.selectedOnly && selStart != selEnd;
    const long scopeStart = inSelection ? selStart : 0;
    const long scopeEnd = inSelection ? selEnd : length;
    // From the caret: past the selection, so that the selected match is not
    // found again; within a selected scope, from the caret inside it.
    long origin = options.backwards ? selStart : selEnd;
    if (inSelection)
        origin = std::clamp(caret, scopeStart, scopeEnd);

    if (options.replaceAll) {
        const long from = options.entireScope || options.backwards ? scopeStart : origin;
        const long to = options.entireScope || !options.backwards ? scopeEnd : origin;
        return replaceAll(pattern, replacementBytes, flags, options.regularExpression, from, to);
    }

    const long from = options.entireScope ? (options.backwards ? scopeEnd : scopeStart) : origin;
    const long to = options.backwards ? scopeStart : scopeEnd;
    long start = 0, end = 0;
    if (!search(pattern, flags, from, to, &start, &end))
        return 0;

    const long line = send(m_editor, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(start));
    send(m_editor, Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
    if (options.replace) {
        m_editor->beginUndoAction();
        const unsigned int message = options.regularExpression ? Sci::SCI_REPLACETARGETRE : Sci::SCI_REPLACETARGET;
        const long written = m_editor->SendScintilla(message, static_cast<unsigned long>(replacementBytes.size()),
                                                     replacementBytes.constData());
        m_editor->endUndoAction();
        send(m_editor, Sci::SCI_GOTOPOS, static_cast<unsigned long>(options.backwards ? start : start + written));
        return 1;
    }
    const long anchor = options.backwards ? end : start;
    const long caretAfter = options.backwards ? start : end;
    send(m_editor, Sci::SCI_SETSEL, static_cast<unsigned long>(anchor), caretAfter);
    send(m_editor, Sci::SCI_SCROLLRANGE, static_cast<unsigned long>(anchor), caretAfter);
    return 1;
}

int Finder::replaceAll(const QByteArray &pattern, const QByteArray &replacement, int flags, bool regex, long from,
                       long to)
{
    const unsigned int message = regex ? Sci::SCI_REPLACETARGETRE : Sci::SCI_REPLACETARGET;
    int count = 0;
    long position = from;
    long end = to;
    long caretAfter = -1;
    long start = 0, matchEnd = 0;
    long previousEnd = -1;
    bool grouped = false;
    while (position <= end && search(pattern, flags, position, end, &start, &matchEnd)) {
        // An empty match right after a replaced one is not a match of its own.
        if (matchEnd == start && start == previousEnd) {
            if (start >= end)
                break;
            position = send(m_editor, Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(start));
            continue;
        }
        if (!grouped) {
            m_editor->beginUndoAction();
            grouped = true;
        }
        const long written = m_editor->SendScintilla(message, static_cast<unsigned long>(replacement.size()),
                                                     replacement.constData());
        ++count;
        end += written - (matchEnd - start);
        position = previousEnd = caretAfter = start + written;
        // An empty match would be found again at the same place.
        if (matchEnd == start) {
            if (position >= end)
                break;
            position = send(m_editor, Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(position));
        }
    }
    if (grouped) {
        m_editor->endUndoAction();
        send(m_editor, Sci::SCI_GOTOPOS, static_cast<unsigned long>(caretAfter));
    }
    return count;
}

bool addToHistory(QStringList &history, const QString &text)
{
    if (text.isEmpty() || history.contains(text, Qt::CaseSensitive))
        return false;
    history.prepend(text);
    return true;
}

int clampLine(int requested, int lineCount)
{
    return std::clamp(requested, 1, std::max(1, lineCount));
}

void goToLine(QsciScintilla *editor, int line)
{
    if (!editor)
        return;
    const long target = clampLine(line, editor->lines()) - 1;
    const long caret = send(editor, Sci::SCI_GETCURRENTPOS);
    const long column = send(editor, Sci::SCI_GETCOLUMN, static_cast<unsigned long>(caret));
    const long position = send(editor, Sci::SCI_FINDCOLUMN, static_cast<unsigned long>(target), column);
    send(editor, Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(target));
    send(editor, Sci::SCI_GOTOPOS, static_cast<unsigned long>(position));
}

} // namespace tavrel
