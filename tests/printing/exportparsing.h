/*
 * Reads the RTF and HTML exported by the application back into plain values so the tests can
 * compare them with the document. parseRtf walks the bytes once, keeping one destination name per
 * open group; every character it yields goes through a single routine that sends it to the body
 * text, the title, the font list or the colour table according to the innermost destination.
 * htmlPreText and htmlSpans pick their parts out with regular expressions, and both hand the text
 * to unescapeHtml.
 */
#pragma once
// Readers of the exported files for the tests, written from the RTF and HTML
// rules: what a reader of those formats would get out of them.

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace tavrel::test {

// What parseRtf collected; text holds only the characters of groups that have no named
// destination.
struct RtfContent
{
    QString text;
    QString title;
    QList<QColor> colours; // the colour table, entry 0 (automatic) left out
    QStringList fonts;
    // Only \cf words met in the body text are listed, with 0 when the word has no number.
    QList<int> colourUses; // every \cfN of the text
};

// Groups, control words with their delimiter, \uN with one skipped fallback
// character, \'hh, escaped symbols; the destinations fonttbl, colortbl and
// info are read apart from the text.
inline RtfContent parseRtf(const QByteArray &rtf)
{
    RtfContent out;
    // One entry per open group, starting with the empty name that stands for the body text; '{'
    // pushes a copy of the current top, so a group inherits its parent's destination, and '}' pops
    // it.
    QStringList destinations{QString()};
    QString fontName;
    // -1 means that component has not been given since the last ';' of the colour table.
    int red = -1, green = -1, blue = -1;
    // The first entry of the colour table is dropped only when it has no \red, which is how the
    // automatic colour is written.
    bool firstColour = true;
    int skip = 0;
    const auto emitChar = [&](QChar c) {
        if (skip > 0) {
            --skip;
            return;
        }
        const QString &d = destinations.last();
        if (d.isEmpty())
            out.text += c;
        else if (d == u"title")
            out.title += c;
        else if (d == u"fonttbl") {
            // Each ';' ends a font name; "{\f0 Arial;}" gives "Arial", because \f0 is ignored and
            // its delimiting space is consumed.
            if (c == u';') {
                out.fonts << fontName.trimmed();
                fontName.clear();
            } else {
                fontName += c;
            }
        } else if (d == u"colortbl" && c == u';') {
            // For "{\colortbl;\red255\green0\blue0;}" the first ';' is skipped and the second adds
            // QColor(255, 0, 0).
            if (firstColour && red < 0)
                firstColour = false;
            else
                out.colours << QColor(red, green, blue);
            firstColour = false;
            red = green = blue = -1;
        }
    };
    for (qsizetype i = 0; i < rtf.size();) {
        const char c = rtf.at(i);
        if (c == '{') {
            destinations << destinations.last();
            ++i;
        } else if (c == '}') {
            destinations.removeLast();
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (c == '\\') {
            // A backslash at the very end reads as '\0', which falls through to the control-word
            // branch with an empty word.
            const char n = i + 1 < rtf.size() ? rtf.at(i + 1) : '\0';
            if (n == '\\' || n == '{' || n == '}') {
                emitChar(QLatin1Char(n));
                i += 2;
            } else if (n == '\'') {
                // Two hex digits give a Latin-1 code: \'e9 gives U+00E9.
                emitChar(QChar(rtf.mid(i + 2, 2).toInt(nullptr, 16)));
                i += 4;
            } else {
                // A control word is its letters, then an optional '-' and digits as its parameter,
                // then at most one space, which is its delimiter and not text.
                qsizetype j = i + 1;
                while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf.at(j))))
                    ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < rtf.size() && rtf.at(k) == '-')
                    ++k;
                while (k < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf.at(k))))
                    ++k;
                // True as soon as a '-' or a digit follows the letters; param is 0 when there are
                // no digits.
                const bool hasParam = k > j;
                const int param = rtf.mid(j, k - j).toInt();
                if (k < rtf.size() && rtf.at(k) == ' ')
                    ++k;
                i = k;
                if (word == "par")
                    emitChar(u'\n');
                else if (word == "tab")
                    emitChar(u'\t');
                else if (word == "u" && hasParam) {
                    emitChar(QChar(char16_t(param < 0 ? param + 65536 : param)));
                    // Set after the character is emitted, so the one fallback character that
                    // follows is the one dropped.
                    skip = 1;
                } else if (word == "fonttbl" || word == "colortbl" || word == "info" || word == "title")
                    destinations.last() = QString::fromLatin1(word);
                else if (word == "red")
                    red = param;
                else if (word == "green")
                    green = param;
                else if (word == "blue")
                    blue = param;
                else if (word == "cf" && destinations.last().isEmpty())
                    out.colourUses << param;
            }
        } else {
            // Any other byte is taken as a single Latin-1 character.
            emitChar(QLatin1Char(c));
            ++i;
        }
    }
    return out;
}

// Numeric references are replaced first, one match at a time from the start of the text; &amp;
// comes last, so "&amp;lt;" yields "&lt;" and not "<".
inline QString unescapeHtml(QString text)
{
    static const QRegularExpression numeric(QStringLiteral("&#(\\d+);"));
    QRegularExpressionMatch m;
    while ((m = numeric.match(text)).hasMatch())
        text.replace(m.capturedStart(), m.capturedLength(), QChar(m.captured(1).toInt()));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// The text inside <pre>, tags removed and references resolved; the one line
// break right after the start tag belongs to the markup.
inline QString htmlPreText(const QByteArray &html)
{
    const QString page = QString::fromUtf8(html);
    // The greedy capture with dot-matches-everything runs from the first <pre> start tag to the
    // last </pre>; without a match the result is empty.
    static const QRegularExpression pre(QStringLiteral("<pre[^>]*>\\n?(.*)</pre>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    QString body = pre.match(page).captured(1);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // Tags are removed before references are resolved, so an escaped "&lt;b&gt;" survives as the
    // text "<b>".
    body.remove(tag);
    return unescapeHtml(body);
}

// One coloured run of the HTML: colour as lowercase "#rrggbb", text with its references resolved.
struct HtmlSpan
{
    QString colour;
    QString text;
};

inline QList<HtmlSpan> htmlSpans(const QByteArray &html)
{
    QList<HtmlSpan> spans;
    // Only spans whose style begins with "color: #rrggbb;" and that hold no nested tag are found;
    // any other span is passed over.
    static const QRegularExpression span(QStringLiteral("<span style=\"color: (#[0-9a-fA-F]{6});[^\"]*\">([^<]*)</span>"));
    for (auto it = span.globalMatch(QString::fromUtf8(html)); it.hasNext();) {
        const auto m = it.next();
        // Lowercased so it compares equal to QColor::name(), which writes lowercase hex.
        spans.append({m.captured(1).toLower(), unescapeHtml(m.captured(2))});
    }
    return spans;
}

} // namespace tavrel::test
