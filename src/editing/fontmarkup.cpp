/*
 * Supplies the fixed item lists of the font tool's boxes and turns the chosen items into a tag
 * pair. For example, the font "Arial", style "Gras", size "3 (12pts)" and colour "#FF0000" give
 * the opening tag <font face="Arial" size="3" color=#FF0000><b> and the closing tag </b></font>.
 */
#include "editing/fontmarkup.h"

namespace tavrel {

QString defaultFontName()
{
    return QStringLiteral(" Défaut");
}

const QStringList &fontStyleNames()
{
    static const QStringList styles{QStringLiteral("Normal"), QStringLiteral("Italique"), QStringLiteral("Gras"),
                                    QStringLiteral("Italique Gras")};
    return styles;
}

const QStringList &fontSizeNames()
{
    static const QStringList sizes{QStringLiteral("Normal"),    QStringLiteral("1 (8pts)"),
                                   QStringLiteral("2 (10pts)"), QStringLiteral("3 (12pts)"),
                                   QStringLiteral("4 (14pts)"), QStringLiteral("5 (18pts)"),
                                   QStringLiteral("6 (24pts)"), QStringLiteral("7 (36pts)")};
    return sizes;
}

FontMarkup fontMarkup(const QString &fontName, const QString &style, const QString &sizeText,
                            const QString &colourText)
{
    QString attributes;
    // A blank face would give face="" and change nothing in a browser.
    if (fontName != defaultFontName() && !fontName.trimmed().isEmpty())
        attributes += QStringLiteral(" face=\"%1\"").arg(fontName);
    // The index doubles as the HTML size, from 1 to 7. "Normal" at index 0 and unknown text at -1
    // both add nothing.
    const qsizetype size = fontSizeNames().indexOf(sizeText);
    if (size > 0)
        attributes += QStringLiteral(" size=\"%1\"").arg(size);
    // The colour text goes in as typed, without quotes.
    if (!colourText.isEmpty())
        attributes += QStringLiteral(" color=") + colourText;

    QString open;
    QString close;
    // Index 0 ("Normal") and -1 (unknown) fall to the default case and add no style tags.
    switch (fontStyleNames().indexOf(style)) {
    case 1:
        open = QStringLiteral("<i>");
        close = QStringLiteral("</i>");
        break;
    case 2:
        open = QStringLiteral("<b>");
        close = QStringLiteral("</b>");
        break;
    case 3:
        // The closing tags are in reverse order so the two tags nest properly.
        open = QStringLiteral("<b><i>");
        close = QStringLiteral("</i></b>");
        break;
    default:
        break;
    }
    return {QStringLiteral("<font") + attributes + u'>' + open, close + QStringLiteral("</font>")};
}

} // namespace tavrel
