/*
 * Each HTML fragment is built by plain string concatenation of the values passed in. An optional
 * attribute is dropped when its text is empty or its number is not positive. The fixed choices
 * come from choices::data(), and list() looks its kind up by caption through choices::listKind.
 */
#include "generators/markup.h"
#include "generators/choices.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tavrel::markup {

namespace {
// Shared by textAreaTag, selectTag, comment and list to join or end lines.
const QString kCrLf = QStringLiteral("\r\n");
}

QString formTag(const QString &action, Method method, Encoding encoding)
{
    // Every method other than Post gives GET.
    const QString methodPiece = method == Method::Post ? QStringLiteral("method=\"POST\"") : QStringLiteral("method=\"GET\"");
    QString encodingPiece;
    // Encoding::None leaves the piece empty, so formTag("a.php", Post, None) gives <FORM
    // ACTION="a.php" method="POST" > with a space before the bracket.
    if (encoding == Encoding::Mime)
        encodingPiece = QStringLiteral("ENCTYPE=\"application/x-www-form-urlencoded\"");
    else if (encoding == Encoding::Text)
        encodingPiece = QStringLiteral("ENCTYPE=\"text/plain\"");
    // The three newlines leave two empty lines between the opening and closing tags for the form's
    // contents.
    return QStringLiteral("<FORM ACTION=\"%1\" %2 %3>\n\n\n</FORM>").arg(action, methodPiece, encodingPiece);
}

QString buttonTag(ButtonType type, const QString &fieldValue, const QString &fieldName)
{
    // ButtonType::Normal falls through to "button".
    const char *kind = type == ButtonType::Submit ? "submit" : type == ButtonType::Reset ? "reset" : "button";
    return QStringLiteral("<input type=\"") + QLatin1String(kind) + QStringLiteral("\" value=\"") + fieldValue
           + QStringLiteral("\" name=\"") + fieldName + QStringLiteral("\">");
}

QString choiceTag(bool checkbox, const QString &fieldName, const QString &fieldValue, bool checked)
{
    return QStringLiteral("<INPUT TYPE=\"") + (checkbox ? QStringLiteral("checkbox") : QStringLiteral("radio"))
           + QStringLiteral("\" NAME=\"") + fieldName + QStringLiteral("\" VALUE=\"") + fieldValue
           + (checked ? QStringLiteral("\" CHECKED>") : QStringLiteral("\">"));
}

QString optionLine(const QString &shownText, const QString &fieldValue)
{
    // With no value attribute, HTML submits the option's shown text instead.
    if (fieldValue.isEmpty())
        return QStringLiteral("<option>") + shownText + QStringLiteral("</option>");
    return QStringLiteral("<option value=\"") + fieldValue + QStringLiteral("\">") + shownText + QStringLiteral("</option>");
}

QString selectTag(const QString &size, const QString &formName, const QStringList &options)
{
    // The opening tag ends with a bare \n, while each option, the last one included, is followed
    // by CR LF before </select>.
    QString text = QStringLiteral("<select size=\"") + size + QStringLiteral("\" name=\"") + formName + QStringLiteral("\">\n");
    for (const QString &line : options)
        text += line + kCrLf;
    return text + QStringLiteral("</select>");
}

QString textFieldTag(bool password, const QString &fieldName, const QString &shownText, const QString &size)
{
    // The value attribute appears only for non-empty text: textFieldTag(false, "nom", "", "20")
    // gives <input type="text" name="nom" size="20">.
    const QString valuePiece = shownText.isEmpty() ? QString() : QStringLiteral(" value=\"") + shownText + u'"';
    return QStringLiteral("<input type=\"") + (password ? QStringLiteral("password") : QStringLiteral("text"))
           + QStringLiteral("\" name=\"") + fieldName + u'"' + valuePiece + QStringLiteral(" size=\"") + size
           + QStringLiteral("\">");
}

QString textAreaTag(const QString &rows, const QString &fieldName, const QString &cols, const QStringList &lines)
{
    return QStringLiteral("<textarea rows=\"") + rows + QStringLiteral("\" name=\"") + fieldName + QStringLiteral("\" cols=\"")
           + cols + QStringLiteral("\">") + lines.join(kCrLf) + QStringLiteral("</textarea>");
}

QStringList memoLines(const QString &plainText)
{
    // QString::split of an empty string would return one empty line, so an empty memo gives no
    // lines instead.
    if (plainText.isEmpty())
        return {};
    // CR LF comes first in the alternation, so it counts as one break, not two. U+2029, the
    // paragraph separator, is also treated as a break.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n|\u2029"));
    return plainText.split(breaks);
}

QString linkError(bool email, const QString &linkAddress, const QString &title)
{
    // The checks run in order, so with both fields empty only the missing-link message is
    // returned.
    if (!email && linkAddress.isEmpty())
        return QStringLiteral("Veuillez entrer un lien");
    if (!email && title.isEmpty())
        return QStringLiteral("Veuillez entrer un titre pour le lien");
    if (email && linkAddress.isEmpty())
        return QStringLiteral("Veuillez entrer un E-mail");
    if (email && title.isEmpty())
        return QStringLiteral("Veuillez entrer un titre pour l'E-mail");
    return {};
}

QString urlLink(const QString &linkAddress, const QString &title, const QString &linkTarget)
{
    // Both an empty target and "Aucune" leave out the target attribute.
    const QString target = linkTarget.isEmpty() || linkTarget == QStringLiteral("Aucune")
                               ? QString()
                               : QStringLiteral(" target=\"") + linkTarget + u'"';
    return QStringLiteral("<a href=\"") + linkAddress + u'"' + target + u'>' + title + QStringLiteral("</a>");
}

QString mailLink(const QString &linkAddress, const QString &title)
{
    return QStringLiteral("<a href=\"mailto:") + linkAddress + QStringLiteral("\">") + title + QStringLiteral("</a>");
}

QString horizontalLine(Alignment alignment, const QString &colourField, const QString &widthValue, const QString &heightValue)
{
    // Any alignment other than Left and Right gives "center".
    const char *align = alignment == Alignment::Left ? "left" : alignment == Alignment::Right ? "right" : "center";
    const QString colour = colourField.isEmpty() ? QString() : QStringLiteral(" color=\"") + colourField + u'"';
    // The width is written as a percentage: widthValue "50" gives width="50%".
    return QStringLiteral("<hr align=\"") + QLatin1String(align) + u'"' + colour + QStringLiteral(" width=\"") + widthValue
           + QStringLiteral("%\" size=\"") + heightValue + QStringLiteral("\">");
}

QString comment(const QStringList &lines)
{
    if (lines.isEmpty())
        return {};
    return QStringLiteral("<!--\n") + lines.join(kCrLf) + QStringLiteral("\n-->");
}

QString imagePath(const QString &imagePathText, PathDisplay display, const QString &previous)
{
    switch (display) {
    case PathDisplay::FileName:
        return QFileInfo(imagePathText).fileName();
    case PathDisplay::Unchanged:
        return imagePathText;
    case PathDisplay::FromRoot: {
        // This system's absolute paths start at "/"; a path written with a
        // drive ("C:\...") is also understood, as files from elsewhere carry it.
        static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:\\\\"));
        // "C:\img\a.gif" becomes "C:/img/a.gif" and then, after the first three characters are
        // dropped, "img/a.gif".
        if (drive.match(imagePathText).hasMatch())
            return QString(imagePathText).replace(u'\\', u'/').mid(3);
        // "/home/a.gif" gives "home/a.gif".
        if (imagePathText.startsWith(u'/'))
            return imagePathText.mid(1);
        // A relative path does not change the shown value.
        return previous;
    }
    }
    // Reached only for a value outside the three enumerators.
    return previous;
}

QString imageTag(const ImageFields &f)
{
    if (f.src.isEmpty())
        return {};
    QString text = QStringLiteral("<img src=\"") + f.src + u'"';
    // Zero and negative numbers leave their attribute out entirely.
    const auto number = [&text](const char *name, int value) {
        if (value > 0)
            text += u' ' + QLatin1String(name) + QStringLiteral("=\"") + QString::number(value) + u'"';
    };
    number("width", f.width);
    number("height", f.height);
    number("hspace", f.hspace);
    number("vspace", f.vspace);
    number("border", f.border);
    if (!f.align.isEmpty())
        text += QStringLiteral(" align=\"") + f.align + u'"';
    if (!f.alt.isEmpty())
        text += QStringLiteral(" alt=\"") + f.alt + u'"';
    return text + u'>';
}

QString listItem(const QString &shownText)
{
    return QStringLiteral("<li>") + shownText + QStringLiteral("</li>");
}

QString list(const QString &kind, const QStringList &items)
{
    if (items.isEmpty())
        return {};
    // An unknown caption also gives an empty string.
    const ListKind *k = choices::listKind(kind);
    if (!k)
        return {};
    // The type attribute is added only when the kind has one. For a kind with tag ul and no type,
    // items {"<li>a</li>"} give <ul>\n<li>a</li>\r\n</ul>.
    const QString typePiece = k->type.isEmpty() ? QString() : QStringLiteral(" type=\"") + k->type + u'"';
    QString text = u'<' + k->tag + typePiece + QStringLiteral(">\n");
    for (const QString &item : items)
        text += item + kCrLf;
    return text + QStringLiteral("</") + k->tag + u'>';
}

QStringList linkTargets()
{
    return choices::data().linkTargetChoices;
}

QStringList imageAlignments()
{
    return choices::data().imageAlignmentChoices;
}

QStringList listKinds()
{
    // Captions keep the order of the choices data.
    QStringList captions;
    for (const ListKind &k : choices::data().lists)
        captions << k.caption;
    return captions;
}

} // namespace tavrel::markup
