#include "search/finder.h"

#include <Qsci/qsciscintilla.h>

#include <QHash>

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

// The other cases of a letter beyond ASCII (the editor folds ASCII only).
QList<char32_t> otherCases(char32_t c)
{
    QList<char32_t> out;
    if (c < 0x80)
        return out;
    for (const char32_t v : {QChar::toLower(c), QChar::toUpper(c), QChar::toTitleCase(c), QChar::toCaseFolded(c)})
        if (v != c && !out.contains(v))
            out << v;
    return out;
}

QString fromCodePoint(char32_t c) { return QString::fromUcs4(&c, 1); }

// Whether a search without case needs the letters beyond ASCII spelt out.
bool needsFolding(const QString &text)
{
    for (const char32_t c : text.toUcs4())
        if (!otherCases(c).isEmpty())
            return true;
    return false;
}

// A plain text as an expression that finds it in any case: each letter
// beyond ASCII becomes the class of its cases, the rest is taken literally.
QString foldedText(const QString &text)
{
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}/");
    QString out;
    for (const char32_t c : text.toUcs4()) {
        const QList<char32_t> others = otherCases(c);
        if (!others.isEmpty()) {
            out += u'[' + fromCodePoint(c);
            for (const char32_t v : others)
                out += fromCodePoint(v);
            out += u']';
        } else {
            if (c < 0x80 && special.contains(QChar(c)))
                out += u'\\';
            out += fromCodePoint(c);
        }
    }
    return out;
}

// The same for an expression: a letter beyond ASCII outside a class becomes
// the class of its cases; inside a class its cases (and those of a range's
// ends) are added. Escapes are kept as they are.
QString foldedExpression(const QString &pattern)
{
    const QList<uint> p = pattern.toUcs4();
    QString out;
    bool inClass = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char32_t c = char32_t(p.at(i));
        if (c == u'\\' && i + 1 < p.size()) {
            out += fromCodePoint(c) + fromCodePoint(p.at(++i));
            continue;
        }
        if (!inClass && c == u'[') {
            inClass = true;
            out += u'[';
            if (i + 1 < p.size() && p.at(i + 1) == u'^')
                out += fromCodePoint(p.at(++i));
            continue;
        }
        if (inClass && c == u']') {
            inClass = false;
            out += u']';
            continue;
        }
        const QList<char32_t> others = otherCases(c);
        if (!inClass) {
            if (others.isEmpty()) {
                out += fromCodePoint(c);
            } else {
                out += u'[' + fromCodePoint(c);
                for (const char32_t v : others)
                    out += fromCodePoint(v);
                out += u']';
            }
            continue;
        }
        if (i + 2 < p.size() && p.at(i + 1) == u'-' && p.at(i + 2) != u']' && p.at(i + 2) != u'\\') {
            const char32_t last = char32_t(p.at(i + 2));
            i += 2;
            out += fromCodePoint(c) + u'-' + fromCodePoint(last);
            for (const bool upper : {false, true}) {
                const char32_t a = upper ? QChar::toUpper(c) : QChar::toLower(c);
                const char32_t b = upper ? QChar::toUpper(last) : QChar::toLower(last);
                if ((a != c || b != last) && a <= b && a >= 0x80)
                    out += fromCodePoint(a) + u'-' + fromCodePoint(b);
            }
            continue;
        }
        out += fromCodePoint(c);
        for (const char32_t v : others)
            out += fromCodePoint(v);
    }
    return out;
}

} // namespace

bool Finder::search(const QByteArray &pattern, int flags, long from, long to, long *start, long *end)
{
    const bool regex = flags & Sci::SCFIND_REGEXP;
    const long length = send(m_editor, Sci::SCI_GETLENGTH);
    for (;;) {
        send(m_editor, Sci::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(flags));
        send(m_editor, Sci::SCI_SETTARGETSTART, static_cast<unsigned long>(from));
        send(m_editor, Sci::SCI_SETTARGETEND, static_cast<unsigned long>(to));
        send(m_editor, Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
        const long found = m_editor->SendScintilla(Sci::SCI_SEARCHINTARGET,
                                                   static_cast<unsigned long>(pattern.size()), pattern.constData());
        if (found < 0) {
            if (send(m_editor, Sci::SCI_GETSTATUS) == Sci::SC_STATUS_WARNREGEX)
                m_error = QStringLiteral("L'expression régulière n'est pas valide.");
            send(m_editor, Sci::SCI_SETSTATUS, Sci::SC_STATUS_OK);
            return false;
        }
        *start = send(m_editor, Sci::SCI_GETTARGETSTART);
        *end = send(m_editor, Sci::SCI_GETTARGETEND);
        bool refused = false;
        if (regex && *start == *end && *start == length && length > 0) {
            // Past the last line end there is no line: "^" and "$" have nothing to match there.
            const int last = int(send(m_editor, Sci::SCI_GETCHARAT, static_cast<unsigned long>(length - 1)));
            refused = last == '\n' || last == '\r';
        }
        if (!refused && m_wholeWords)
            refused = !send(m_editor, Sci::SCI_ISRANGEWORD, static_cast<unsigned long>(*start), *end);
        if (!refused)
            return true;
        // Look on past the refused match.
        if (from <= to) {
            if (*start >= to)
                return false;
            from = send(m_editor, Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(*start));
        } else {
            const long before = send(m_editor, Sci::SCI_POSITIONBEFORE, static_cast<unsigned long>(*end));
            if (*end <= to || before >= from)
                return false;
            from = before;
        }
    }
}

int Finder::findOrReplace(const QString &text, const QString &replacement, const SearchOptions &options)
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
    m_wholeWords = false;
    QByteArray pattern = editorBytes(m_editor, text);
    // The editor folds the case of ASCII letters only: a text with other
    // letters is searched as an expression that spells their cases out.
    const bool folded = !options.matchCase && m_editor->isUtf8() && needsFolding(text);
    if (options.regularExpression || folded) {
        flags |= Sci::SCFIND_REGEXP | Sci::SCFIND_CXX11REGEX;
        if (folded)
            pattern = (options.regularExpression ? foldedExpression(text) : foldedText(text)).toUtf8();
        // The editor applies its word rule to plain text only; it is checked on each match.
        m_wholeWords = options.wholeWord;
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
        const QByteArray text = substitution(replacementBytes, options.regularExpression, start, end);
        m_editor->beginUndoAction();
        const long written = m_editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(text.size()),
                                                     text.constData());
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

QByteArray Finder::substitution(const QByteArray &replacement, bool regex, long start, long end)
{
    if (!regex)
        return replacement;
    // The editor's own rules for expressions: \0 the match, \1 … \9 its
    // groups, \a \b \f \n \r \t \v control characters, \\ a backslash.
    QByteArray out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const char c = replacement.at(i);
        if (c != '\\' || i + 1 == replacement.size()) {
            out += c;
            continue;
        }
        const char next = replacement.at(++i);
        if (next == '0') {
            out += rangeBytes(start, end);
        } else if (next >= '1' && next <= '9') {
            const long length = m_editor->SendScintilla(Sci::SCI_GETTAG, static_cast<unsigned long>(next - '0'), 0L);
            QByteArray tag(length + 1, '\0');
            m_editor->SendScintilla(Sci::SCI_GETTAG, static_cast<unsigned long>(next - '0'), tag.data());
            tag.truncate(length);
            out += tag;
        } else {
            static const char kEscapes[] = "a\ab\bf\fn\nr\rt\tv\v\\\\";
            const char *found = nullptr;
            for (const char *e = kEscapes; *e; e += 2)
                if (*e == next)
                    found = e + 1;
            if (found) {
                out += *found;
            } else {
                out += '\\';
                out += next;
            }
        }
    }
    return out;
}

QByteArray Finder::rangeBytes(long start, long end) const
{
    if (end <= start)
        return QByteArray();
    const auto *bytes = reinterpret_cast<const char *>(
        m_editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    return QByteArray(bytes, end - start);
}

// Every match is found first and the new text built beside the document;
// then the span from the first match to the last is replaced at once. One
// change, however many matches: the editor's per-change work (its change
// signals, and undoing) stays proportional to one change, not to the count.
int Finder::replaceAll(const QByteArray &pattern, const QByteArray &replacement, int flags, bool regex, long from,
                       long to)
{
    int count = 0;
    long position = from;
    long first = -1;
    long copied = from;
    long previousEnd = -1;
    long start = 0, end = 0;
    QByteArray out;
    while (position <= to && search(pattern, flags, position, to, &start, &end)) {
        // An empty match right after another match is not a match of its own.
        if (end == start && start == previousEnd) {
            if (start >= to)
                break;
            position = send(m_editor, Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(start));
            continue;
        }
        if (first < 0)
            first = copied = start;
        out += rangeBytes(copied, start);
        out += substitution(replacement, regex, start, end);
        copied = previousEnd = end;
        ++count;
        position = end;
        if (end == start) {
            if (start >= to)
                break;
            position = send(m_editor, Sci::SCI_POSITIONAFTER, static_cast<unsigned long>(start));
        }
    }
    if (count == 0)
        return 0;

    // Replacing the span would gather the markers of its lines (bookmarks) on
    // its first line: they are put back where they were.
    const long firstLine = send(m_editor, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(first));
    const long lastLine = send(m_editor, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(copied));
    const auto markedLines = [this, firstLine, lastLine] {
        QHash<long, long> masks;
        for (long line = send(m_editor, Sci::SCI_MARKERNEXT, static_cast<unsigned long>(firstLine), -1);
             line >= 0 && line <= lastLine;
             line = send(m_editor, Sci::SCI_MARKERNEXT, static_cast<unsigned long>(line + 1), -1))
            masks.insert(line, send(m_editor, Sci::SCI_MARKERGET, static_cast<unsigned long>(line)));
        return masks;
    };
    const QHash<long, long> markers = markedLines();
    const long linesBefore = send(m_editor, Sci::SCI_GETLINECOUNT);

    m_editor->beginUndoAction();
    send(m_editor, Sci::SCI_SETTARGETSTART, static_cast<unsigned long>(first));
    send(m_editor, Sci::SCI_SETTARGETEND, static_cast<unsigned long>(copied));
    m_editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(out.size()), out.constData());
    m_editor->endUndoAction();

    if (send(m_editor, Sci::SCI_GETLINECOUNT) == linesBefore) {
        QHash<long, long> now = markedLines();
        for (auto it = markers.cbegin(); it != markers.cend(); ++it)
            now.insert(it.key(), now.value(it.key()));
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const long wanted = markers.value(it.key());
            for (int marker = 0; marker < 32; ++marker) {
                const long bit = 1L << marker;
                if ((it.value() & bit) && !(wanted & bit)) {
                    // A merged line may hold the same marker more than once.
                    while (send(m_editor, Sci::SCI_MARKERGET, static_cast<unsigned long>(it.key())) & bit)
                        send(m_editor, Sci::SCI_MARKERDELETE, static_cast<unsigned long>(it.key()), marker);
                } else if (!(it.value() & bit) && (wanted & bit))
                    send(m_editor, Sci::SCI_MARKERADD, static_cast<unsigned long>(it.key()), marker);
            }
        }
    }
    send(m_editor, Sci::SCI_GOTOPOS, static_cast<unsigned long>(first + out.size()));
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
