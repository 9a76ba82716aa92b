/*
 * Implements the selection transforms and the text-file-to-page conversion as plain string
 * functions with no shared state. Every line-based result goes through splitIntoLines, which
 * accepts CR LF, LF and CR alike, and then joinLines, which ends each line with CR LF. The line
 * endings of the output therefore never depend on those of the input.
 */
#include "search/transforms.h"

#include <algorithm>

namespace tavrel {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

bool withinLimit(const QString &selection)
{
    return !selection.isEmpty() && selection.size() < 300000;
}

QStringList splitIntoLines(const QString &text)
{
    QStringList lines;
    // begin marks the start of the current line. At a CR LF pair the extra increment makes the LF
    // part of the same break, so "a\r\nb" gives "a" and "b" rather than an empty line between
    // them.
    qsizetype begin = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(begin, i - begin));
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        begin = i + 1;
    }
    // Only a non-empty tail is added: "a\n" yields just "a", and an empty text yields an empty
    // list.
    if (begin < n)
        lines.append(text.mid(begin));
    return lines;
}

QString joinLines(const QStringList &lines)
{
    QString out;
    for (const QString &line : lines)
        out += line + kCrLf;
    return out;
}

QString convertToList(const QString &selection, ListShape kind, bool sortRows)
{
    QStringList lines = splitIntoLines(selection);
    // stable_sort keeps lines that compare equal without regard to case in their first order, so
    // "b", "A", "a" becomes "A", "a", "b".
    if (sortRows)
        std::stable_sort(lines.begin(), lines.end(),
                         [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const bool table = kind == ListShape::Table;
    const QString before = table ? QStringLiteral("\t<tr><td>") : QStringLiteral("\t<li>");
    const QString after = table ? QStringLiteral("</td></tr>") : QStringLiteral("</li>");
    QStringList out;
    // Two extra slots hold the opening and closing lines.
    out.reserve(lines.size() + 2);
    out << (kind == ListShape::Bullets ? QStringLiteral("<ul>")
            : kind == ListShape::Numbered ? QStringLiteral("<ol>")
                                        : QStringLiteral("<table border=\"1\">"));
    for (const QString &line : std::as_const(lines))
        out << before + line + after;
    out << (kind == ListShape::Bullets ? QStringLiteral("</ul>")
            : kind == ListShape::Numbered ? QStringLiteral("</ol>")
                                        : QStringLiteral("</table>"));
    return joinLines(out);
}

QString addLineBreaks(const QString &selection)
{
    QStringList lines = splitIntoLines(selection);
    for (QString &line : lines)
        line += QStringLiteral("<br>");
    return joinLines(lines);
}

QString escapeWith(const QString &selection, QChar c)
{
    QString out;
    // Enough for the worst case, where every character is c and the length doubles.
    out.reserve(selection.size() * 2);
    for (const QChar ch : selection) {
        if (ch == c)
            out += u'\\';
        out += ch;
    }
    return out;
}

QString toUpperText(const QString &text, const QLocale &locale)
{
    return locale.toUpper(text);
}

QString toLowerText(const QString &text, const QLocale &locale)
{
    return locale.toLower(text);
}

QString pageFromPlainText(const QString &fileText)
{
    QStringList lines{QStringLiteral("<html>"), QStringLiteral("<head>"), QStringLiteral("      <title></title>"),
                      QStringLiteral("</head>"), QString(), QStringLiteral("<body>"), QString()};
    // An empty file text still gives the full page skeleton, with no "<br>" lines in the body.
    for (const QString &line : splitIntoLines(fileText))
        lines << line + QStringLiteral("<br>");
    lines << QString() << QStringLiteral("</body>") << QString() << QStringLiteral("</html>");
    return joinLines(lines);
}

} // namespace tavrel
