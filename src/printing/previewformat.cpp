/*
 * Builds the character formats that the print preview's style, font and size choices apply, and
 * tests whether a selection is wholly struck through or underlined. Each change function sets only
 * the properties it names, so merging its format into a cursor leaves everything else as it was.
 */
#include "printing/previewformat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>

namespace tavrel::printformat {

QStringList styleNames()
{
    return {QStringLiteral("Normal"), QStringLiteral("Italique"), QStringLiteral("Gras"), QStringLiteral("Italique Gras")};
}

QStringList sizeNames()
{
    return {QStringLiteral("8"),  QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("18"),
            QStringLiteral("24"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};
}

QTextCharFormat styleChange(const QString &style)
{
    QTextCharFormat f;
    // "Italique Gras" sets both; any other name, including "Normal" or an unknown one, clears
    // both.
    const bool bold = style == u"Gras" || style == u"Italique Gras";
    const bool italic = style == u"Italique" || style == u"Italique Gras";
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(italic);
    return f;
}

QTextCharFormat familyChange(const QString &family)
{
    QTextCharFormat f;
    f.setFontFamilies({family});
    return f;
}

QTextCharFormat sizeChange(const QString &size)
{
    QTextCharFormat f;
    bool ok = false;
    const int points = size.toInt(&ok);
    // Example: "12" sets 12 points; "0", "-3" or "abc" give an empty format, which changes nothing
    // when merged.
    if (ok && points > 0)
        f.setFontPointSize(points);
    return f;
}

namespace {

bool everyCharacter(const QTextCursor &cursor, const std::function<bool(const QTextCharFormat &)> &test)
{
    if (!cursor.hasSelection())
        return test(cursor.charFormat());
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    const QTextDocument *document = cursor.document();
    // Walks the blocks from the one holding start until a block begins at or after end.
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const int from = fragment.position();
            const int to = from + fragment.length();
            // Fragments wholly outside the selection are skipped; a fragment that only partly
            // overlaps it is still tested.
            if (to <= start || from >= end)
                continue;
            if (!test(fragment.charFormat()))
                return false;
        }
    }
    // Also true when no fragment overlaps the selection.
    return true;
}

} // namespace

bool selectionStruck(const QTextCursor &cursor)
{
    return everyCharacter(cursor, [](const QTextCharFormat &f) { return f.fontStrikeOut(); });
}

bool selectionUnderlined(const QTextCursor &cursor)
{
    return everyCharacter(cursor, [](const QTextCharFormat &f) { return f.fontUnderline(); });
}

} // namespace tavrel::printformat
