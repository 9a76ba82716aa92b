/*
 * Decides, from plain text alone, whether an abbreviation can be expanded at the caret and which
 * text it is. syntaxAt first maps the document kind to markup or CSS. It then turns expansion off
 * inside comments, server blocks, scripts and open tags by comparing the last opening and closing
 * markers before the caret, and it switches to CSS inside a <style> block. abbreviationLength
 * scans the caret's line backwards to find where the abbreviation starts. tabAbbreviation combines
 * both with checks on the text around the caret and, for CSS, on insideCssRule.
 */
#include "abbreviations/abbreviationrules.h"

#include "abbreviations/expansion.h"

#include <QRegularExpression>
#include <QSet>

namespace tavrel::abbreviations {

namespace {

// Whether the last `open` comes after the last `close` (both searched without case).
bool opensLast(const QString &text, QLatin1String open, QLatin1String close)
{
    const qsizetype o = text.lastIndexOf(open, -1, Qt::CaseInsensitive);
    return o >= 0 && o > text.lastIndexOf(close, -1, Qt::CaseInsensitive);
}

// Characters a markup abbreviation may hold outside brackets; "[", "]", "{", "}" and ">" are not
// listed because abbreviationLength handles them itself.
bool markupCharacter(QChar c)
{
    static const QString signs = QStringLiteral("#.+^*()$@!:-_%");
    return c.isLetterOrNumber() || signs.contains(c);
}

bool cssCharacter(QChar c)
{
    static const QString signs = QStringLiteral("#.:!%+-");
    return c.isLetterOrNumber() || signs.contains(c);
}

// Whether the ">" at `index` of `line` ends a tag rather than being the child
// operator. Looks back only to the previous "<" or ">", so that a long run of
// ">" is read in one pass.
bool endsTag(const QString &line, int index)
{
    // Reaching another ">" first, as in "ul>li>a", or reaching the line start, means the current
    // ">" is an operator.
    for (int i = index - 1; i >= 0; --i) {
        if (line.at(i) == u'<')
            return true;
        if (line.at(i) == u'>')
            return false;
    }
    return false;
}

// Longer text before the caret is not taken for an abbreviation.
constexpr int maxLength = 64 * 1024;

} // namespace

Syntax syntaxOfKind(const QString &kind)
{
    // Kinds are compared exactly, so case matters.
    static const QSet<QString> markup{QStringLiteral("Html"), QStringLiteral("Xhtml"), QStringLiteral("Php"),
                                      QStringLiteral("Asp"),  QStringLiteral("Jsp"),   QStringLiteral("Cfml"),
                                      QStringLiteral("Inc")};
    if (markup.contains(kind))
        return Syntax::Markup;
    if (kind == u"Css")
        return Syntax::Css;
    return Syntax::None;
}

Syntax syntaxAt(const QString &kind, const QString &before)
{
    switch (syntaxOfKind(kind)) {
    case Syntax::None:
        return Syntax::None;
    case Syntax::Css:
        return opensLast(before, QLatin1String("/*"), QLatin1String("*/")) ? Syntax::None : Syntax::Css;
    case Syntax::Markup:
        break;
    }
    // Any of these still open at the caret turns expansion off, even inside an open <style>.
    if (opensLast(before, QLatin1String("<!--"), QLatin1String("-->"))
        || opensLast(before, QLatin1String("<?"), QLatin1String("?>"))
        || opensLast(before, QLatin1String("<%"), QLatin1String("%>"))
        || opensLast(before, QLatin1String("<script"), QLatin1String("</script")))
        return Syntax::None;
    if (opensLast(before, QLatin1String("<style"), QLatin1String("</style"))) {
        // The style tag's own attributes are skipped: only text after its ">" is searched for an
        // open CSS comment, and with no ">" yet the caret is still inside the tag.
        const qsizetype open = before.lastIndexOf(QLatin1String("<style"), -1, Qt::CaseInsensitive);
        const qsizetype end = before.indexOf(u'>', open);
        if (end < 0)
            return Syntax::None;
        return opensLast(QStringView(before).mid(end).toString(), QLatin1String("/*"), QLatin1String("*/"))
                   ? Syntax::None
                   : Syntax::Css;
    }
    if (before.lastIndexOf(u'<') > before.lastIndexOf(u'>'))
        return Syntax::None; // inside a tag
    return Syntax::Markup;
}

bool isXhtml(const QString &kind, const QString &documentStart)
{
    if (kind == u"Xhtml")
        return true;
    static const QRegularExpression doctype(QStringLiteral("<!DOCTYPE[^>]*XHTML"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Only the first 4096 characters are searched for "<?xml" or the doctype.
    const QString head = documentStart.left(4096);
    return head.startsWith(QLatin1String("<?xml")) || doctype.match(head).hasMatch();
}

int abbreviationLength(const QString &line, Syntax syntax)
{
    const int size = int(line.size());
    // At most maxLength characters are scanned; reaching limit on a longer line means the
    // abbreviation would not fit, so 0 is returned.
    const int limit = std::max(0, size - maxLength);
    int i = size;
    if (syntax == Syntax::Css) {
        while (i > limit && cssCharacter(line.at(i - 1)))
            --i;
        if (i == limit && limit > 0)
            return 0;
        // Leading "+", "!" and ":" are dropped: the line " +m10" stops the scan at the space, then
        // skips "+", giving 3.
        while (i < size && (line.at(i) == u'+' || line.at(i) == u'!' || line.at(i) == u':'))
            ++i;
        return size - i;
    }
    if (syntax != Syntax::Markup)
        return 0;
    // depth counts closing brackets met while scanning backwards; inside them any character,
    // spaces and ">" included, belongs to the abbreviation. An opening bracket at depth 0 has no
    // partner in the abbreviation and ends it. For `<p>a[title="x y"]`, the scan reads the bracket
    // and "a", then stops at the ">" that closes "<p>", giving 14.
    int depth = 0;
    while (i > limit) {
        const QChar c = line.at(i - 1);
        if (c == u']' || c == u'}') {
            ++depth;
        } else if (c == u'[' || c == u'{') {
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0) {
            if (c == u'>') {
                if (endsTag(line, i - 1))
                    break;
            } else if (!markupCharacter(c)) {
                break;
            }
        }
        --i;
    }
    // A closing bracket with no opening one in reach means the text is not an abbreviation.
    if (depth > 0 || (i == limit && limit > 0))
        return 0;
    // An abbreviation does not start with an operator.
    while (i < size && (line.at(i) == u'+' || line.at(i) == u'>' || line.at(i) == u'^' || line.at(i) == u'*'
                        || line.at(i) == u')'))
        ++i;
    return size - i;
}

bool insideCssRule(const QString &css)
{
    // Scans from the start, counting braces outside comments and quoted strings; extra "}" never
    // bring depth below zero.
    int depth = 0;
    const int size = int(css.size());
    for (int i = 0; i < size; ++i) {
        const QChar c = css.at(i);
        if (c == u'/' && i + 1 < size && css.at(i + 1) == u'*') {
            const qsizetype end = css.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed comment holds the caret, which is then never inside a rule.
            if (end < 0)
                return false;
            i = int(end) + 1;
        } else if (c == u'"' || c == u'\'') {
            const qsizetype end = css.indexOf(c, i + 1);
            // An unclosed string holds the caret, so the answer is whether a brace is still open
            // before it.
            if (end < 0)
                return depth > 0;
            i = int(end);
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            depth = std::max(0, depth - 1);
        }
    }
    return depth > 0;
}

QString tabAbbreviation(const QString &kind, const QString &before, const QString &lineAfter)
{
    const Syntax syntax = syntaxAt(kind, before);
    if (syntax == Syntax::None)
        return {};
    // lastIndexOf gives -1 with no line break, so the line starts at 0; "\r" is checked as well so
    // CR-only line ends work.
    const qsizetype lineStart = std::max(before.lastIndexOf(u'\n'), before.lastIndexOf(u'\r')) + 1;
    const QString line = before.mid(lineStart);
    const int length = abbreviationLength(line, syntax);
    if (length == 0)
        return {};
    const QString abbreviation = line.right(length);
    const QString prefix = line.left(line.size() - length);
    const QString after = lineAfter.trimmed();
    // The rest of the line may only be blank or begin a tag: "ul" followed by "</div>" expands,
    // "ul" followed by "x" keeps Tab.
    if (!after.isEmpty() && !after.startsWith(u'<'))
        return {};
    const QString trimmedPrefix = prefix.trimmed();
    if (syntax == Syntax::Markup) {
        // The untrimmed prefix must end with ">": "<p>ul" qualifies, "<p> ul" does not; a prefix
        // of indentation alone trims to empty and passes.
        if (!trimmedPrefix.isEmpty() && !prefix.endsWith(u'>'))
            return {};
        // Words that isPlainUnknownWord accepts are left to an ordinary Tab.
        if (isPlainUnknownWord(abbreviation))
            return {};
        return abbreviation;
    }
    if (!trimmedPrefix.isEmpty() && !trimmedPrefix.endsWith(u'{') && !trimmedPrefix.endsWith(u';'))
        return {};
    QString css = before;
    // In a markup document the CSS starts after the ">" of the last "<style", which syntaxAt has
    // already found for it to return Css.
    if (syntaxOfKind(kind) == Syntax::Markup) {
        const qsizetype open = before.lastIndexOf(QLatin1String("<style"), -1, Qt::CaseInsensitive);
        css = before.mid(before.indexOf(u'>', open) + 1);
    }
    return insideCssRule(css) ? abbreviation : QString();
}

} // namespace tavrel::abbreviations
