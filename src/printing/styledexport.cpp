/*
 * Turns a QScintilla editor's lexer-styled text into runs of equal style, then writes those runs
 * as RTF or HTML. styledRuns forces full styling and reads Scintilla's buffer, which interleaves
 * each text byte with its style byte. It groups bytes by style number, decodes each group, and
 * maps each style number once to a TextStyle taken from the lexer. toRtf first builds font and
 * colour tables from the runs, because RTF refers to them by index. toHtml writes each styled run
 * as an inline-styled span, and escaping helpers keep the text inside the RTF groups and HTML
 * markup.
 */
#include "printing/styledexport.h"

#include "documents/editor.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QHash>

namespace tavrel::exporting {

namespace {

// Drops alpha so equal colours compare equal: (255,0,0,128) becomes (255,0,0,255), one
// colour-table entry.
QColor opaque(const QColor &c)
{
    return QColor(c.red(), c.green(), c.blue());
}

// Point size is ignored. The family is recorded only when it differs from the exporter's font, so
// such runs emit no font switch and can stay plain.
TextStyle styleOf(QsciLexer *lexer, int style)
{
    TextStyle s;
    s.colour = opaque(lexer->color(style));
    const QFont font = lexer->font(style);
    s.bold = font.bold();
    s.italic = font.italic();
    s.underline = font.underline();
    if (font.family() != kFontFamily)
        s.family = font.family();
    return s;
}

// Empty text is skipped. Two style numbers that map to the same TextStyle join into one run.
void append(QList<StyledRun> &runs, const QString &text, const TextStyle &style)
{
    if (text.isEmpty())
        return;
    if (!runs.isEmpty() && runs.last().style == style)
        runs.last().text += text;
    else
        runs.append({text, style});
}

// Length in bytes of the UTF-8 sequence that starts with `lead`.
int sequenceLength(unsigned char lead)
{
    // Continuation bytes fall to 1; they are consumed within their lead's count, so only a stray
    // one is taken alone.
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

QByteArray rtfText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case u'\\': out += "\\\\"; break;
        case u'{': out += "\\{"; break;
        case u'}': out += "\\}"; break;
        case u'\t': out += "\\tab "; break;
        case u'\r':
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += "\\par\n";
            break;
        case u'\n': out += "\\par\n"; break;
        default:
            if (c < 0x20)
                out += "\\'" + QByteArray::number(int(c), 16).rightJustified(2, '0');
            else if (c < 0x80)
                out += char(c);
            else // UTF-16 units, surrogates included, as signed 16-bit values
                out += "\\u" + QByteArray::number(int(qint16(c))) + '?';
        }
    }
    return out;
}

// These five escapes keep text safe inside elements and double-quoted attributes. Control
// characters other than tab, LF and CR become numeric references, so 0x1B gives &#27;.
QByteArray htmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += QLatin1String("&quot;"); break;
        case u'\'': out += QLatin1String("&#39;"); break;
        default:
            if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
                out += QStringLiteral("&#%1;").arg(int(c));
            else
                out += ch;
        }
    }
    return out.toUtf8();
}

// Removes quotes, backslash, semicolon, angle brackets and ampersand so a name cannot close the
// quoted CSS string or the style attribute: O'Brien;x becomes OBrienx.
QString cssFamily(const QString &family)
{
    QString clean;
    for (const QChar c : family)
        if (!QStringLiteral("'\"\\;<>&").contains(c))
            clean += c;
    return clean;
}

} // namespace

QList<StyledRun> styledRuns(QsciScintilla *editor)
{
    QList<StyledRun> runs;
    QsciLexer *lexer = editor->lexer();
    if (!lexer) {
        append(runs, editor->text(), TextStyle{});
        return runs;
    }
    // The length is in bytes, not characters.
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    if (length <= 0)
        return runs;
    // Styling is lazy (only what was shown); style the whole text first.
    if (auto *own = qobject_cast<Editor *>(editor))
        own->colourise();
    else
        editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    // Scintilla writes a character byte and a style byte for each position, plus two terminating
    // zeros: a length of 3 needs 8 bytes.
    QByteArray styled(2 * length + 2, '\0');
    editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEDTEXT, 0L, length, styled.data());

    const bool utf8 = editor->isUtf8();
    QHash<int, TextStyle> styles;
    QByteArray pending;
    int pendingStyle = -1;
    // Decodes the pending bytes once per style change, caching each style number's TextStyle so
    // the lexer is asked once per number.
    const auto flush = [&] {
        if (pending.isEmpty())
            return;
        auto it = styles.find(pendingStyle);
        if (it == styles.end())
            it = styles.insert(pendingStyle, styleOf(lexer, pendingStyle));
        append(runs, utf8 ? QString::fromUtf8(pending) : QString::fromLatin1(pending), *it);
        pending.clear();
    };
    // Steps by whole UTF-8 sequences so a character is never split between groups, using the lead
    // byte's style for all of it. For é as C3 A9, the lead C3 gives a count of 2. The min keeps a
    // truncated sequence at the end inside the length.
    for (long i = 0; i < length;) {
        const auto lead = static_cast<unsigned char>(styled.at(2 * i));
        const int style = static_cast<unsigned char>(styled.at(2 * i + 1));
        const long count = utf8 ? std::min<long>(sequenceLength(lead), length - i) : 1;
        if (style != pendingStyle) {
            flush();
            pendingStyle = style;
        }
        for (long k = 0; k < count; ++k)
            pending += styled.at(2 * (i + k));
        i += count;
    }
    flush();
    return runs;
}

// Font 0 is the exporter's font. The colour table opens with an empty entry, so the colour at list
// index i is \cf(i+1) and black is \cf1. A red seen first after black becomes \cf2.
QByteArray toRtf(const QList<StyledRun> &runs)
{
    QStringList fonts{kFontFamily};
    QList<QColor> colours{QColor(Qt::black)};
    for (const StyledRun &run : runs) {
        if (!run.style.family.isEmpty() && !fonts.contains(run.style.family))
            fonts << run.style.family;
        if (!colours.contains(opaque(run.style.colour)))
            colours << opaque(run.style.colour);
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + (i == 0 ? "\\fmodern" : "\\fnil") + "\\fcharset0 " + rtfText(fonts.at(i))
            + ";}";
    out += "}\n{\\colortbl;";
    for (const QColor &c : colours)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
            + QByteArray::number(c.blue()) + ';';
    // \fs counts half-points, so 10 pt becomes \fs20.
    out += "}\n{\\info{\\title " + rtfText(kTitle) + "}}\n\\f0\\fs" + QByteArray::number(kFontPointSize * 2) + "\\cf1 ";
    for (const StyledRun &run : runs) {
        // Plain runs are written bare and inherit \f0 and \cf1.
        if (run.style.isPlain()) {
            out += rtfText(run.text);
            continue;
        }
        // Each styled run gets its own group, so its attributes end at the closing brace.
        out += '{';
        const qsizetype colour = colours.indexOf(opaque(run.style.colour)) + 1;
        if (colour != 1)
            out += "\\cf" + QByteArray::number(colour);
        if (run.style.bold)
            out += "\\b";
        if (run.style.italic)
            out += "\\i";
        if (run.style.underline)
            out += "\\ul";
        if (!run.style.family.isEmpty())
            out += "\\f" + QByteArray::number(fonts.indexOf(run.style.family));
        out += ' ' + rtfText(run.text) + '}';
    }
    out += "}\n";
    return out;
}

// The <pre> keeps spaces and line breaks. Plain runs are written bare; other runs get a span whose
// colour is #rrggbb, plus weight, style, underline and a cleaned family.
QByteArray toHtml(const QList<StyledRun> &runs)
{
    QByteArray out = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n<title>" + htmlText(kTitle)
        + "</title>\n</head>\n<body>\n<pre style=\"font-family: '" + cssFamily(kFontFamily).toUtf8()
        + "', monospace; font-size: medium; color: #000000;\">\n";
    for (const StyledRun &run : runs) {
        if (run.style.isPlain()) {
            out += htmlText(run.text);
            continue;
        }
        QByteArray style = "color: " + opaque(run.style.colour).name().toLatin1() + ';';
        if (run.style.bold)
            style += " font-weight: bold;";
        if (run.style.italic)
            style += " font-style: italic;";
        if (run.style.underline)
            style += " text-decoration: underline;";
        if (!run.style.family.isEmpty())
            style += " font-family: '" + cssFamily(run.style.family).toUtf8() + "';";
        out += "<span style=\"" + style + "\">" + htmlText(run.text) + "</span>";
    }
    out += "</pre>\n</body>\n</html>\n";
    return out;
}

} // namespace tavrel::exporting
