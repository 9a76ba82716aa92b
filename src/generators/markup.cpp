#include "generators/markup.h"
#include "generators/choices.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace tavrel::markup {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

QString formTag(const QString &action, Method method, Encoding encoding)
{
    const QString methodPiece = method == Method::Post ? QStringLiteral("method=\"POST\"") : QStringLiteral("method=\"GET\"");
    QString encodingPiece;
    if (encoding == Encoding::Mime)
        encodingPiece = QStringLiteral("ENCTYPE=\"application/x-www-form-urlencoded\"");
    else if (encoding == Encoding::Text)
        encodingPiece = QStringLiteral("ENCTYPE=\"text/plain\"");
    return QStringLiteral("<FORM ACTION=\"%1\" %2 %3>\n\n\n</FORM>").arg(action, methodPiece, encodingPiece);
}

QString buttonTag(ButtonType type, const QString &valeur, const QString &nom)
{
    const char *kind = type == ButtonType::Submit ? "submit" : type == ButtonType::Reset ? "reset" : "button";
    return QStringLiteral("<input type=\"") + QLatin1String(kind) + QStringLiteral("\" value=\"") + valeur
           + QStringLiteral("\" name=\"") + nom + QStringLiteral("\">");
}

QString choiceTag(bool checkbox, const QString &nom, const QString &valeur, bool checked)
{
    return QStringLiteral("<INPUT TYPE=\"") + (checkbox ? QStringLiteral("checkbox") : QStringLiteral("radio"))
           + QStringLiteral("\" NAME=\"") + nom + QStringLiteral("\" VALUE=\"") + valeur
           + (checked ? QStringLiteral("\" CHECKED>") : QStringLiteral("\">"));
}

QString optionLine(const QString &texte, const QString &valeur)
{
    if (valeur.isEmpty())
        return QStringLiteral("<option>") + texte + QStringLiteral("</option>");
    return QStringLiteral("<option value=\"") + valeur + QStringLiteral("\">") + texte + QStringLiteral("</option>");
}

QString selectTag(const QString &size, const QString &nomform, const QStringList &options)
{
    QString text = QStringLiteral("<select size=\"") + size + QStringLiteral("\" name=\"") + nomform + QStringLiteral("\">\n");
    for (const QString &line : options)
        text += line + kCrLf;
    return text + QStringLiteral("</select>");
}

QString textFieldTag(bool password, const QString &nom, const QString &texte, const QString &size)
{
    const QString valuePiece = texte.isEmpty() ? QString() : QStringLiteral(" value=\"") + texte + u'"';
    return QStringLiteral("<input type=\"") + (password ? QStringLiteral("password") : QStringLiteral("text"))
           + QStringLiteral("\" name=\"") + nom + u'"' + valuePiece + QStringLiteral(" size=\"") + size
           + QStringLiteral("\">");
}

QString textAreaTag(const QString &rows, const QString &nom, const QString &cols, const QStringList &lines)
{
    return QStringLiteral("<textarea rows=\"") + rows + QStringLiteral("\" name=\"") + nom + QStringLiteral("\" cols=\"")
           + cols + QStringLiteral("\">") + lines.join(kCrLf) + QStringLiteral("</textarea>");
}

QStringList memoLines(const QString &plainText)
{
    if (plainText.isEmpty())
        return {};
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n|\u2029"));
    return plainText.split(breaks);
}

QString linkError(bool email, const QString &lien, const QString &titre)
{
    if (!email && lien.isEmpty())
        return QStringLiteral("Veuillez entrer un lien");
    if (!email && titre.isEmpty())
        return QStringLiteral("Veuillez entrer un titre pour le lien");
    if (email && lien.isEmpty())
        return QStringLiteral("Veuillez entrer un E-mail");
    if (email && titre.isEmpty())
        return QStringLiteral("Veuillez entrer un titre pour l'E-mail");
    return {};
}

QString urlLink(const QString &lien, const QString &titre, const QString &cible)
{
    const QString target = cible.isEmpty() || cible == QStringLiteral("Aucune")
                               ? QString()
                               : QStringLiteral(" target=\"") + cible + u'"';
    return QStringLiteral("<a href=\"") + lien + u'"' + target + u'>' + titre + QStringLiteral("</a>");
}

QString mailLink(const QString &lien, const QString &titre)
{
    return QStringLiteral("<a href=\"mailto:") + lien + QStringLiteral("\">") + titre + QStringLiteral("</a>");
}

QString horizontalLine(Alignment alignment, const QString &couleur, const QString &largeur, const QString &hauteur)
{
    const char *align = alignment == Alignment::Left ? "left" : alignment == Alignment::Right ? "right" : "center";
    const QString colour = couleur.isEmpty() ? QString() : QStringLiteral(" color=\"") + couleur + u'"';
    return QStringLiteral("<hr align=\"") + QLatin1String(align) + u'"' + colour + QStringLiteral(" width=\"") + largeur
           + QStringLiteral("%\" size=\"") + hauteur + QStringLiteral("\">");
}

QString comment(const QStringList &lines)
{
    if (lines.isEmpty())
        return {};
    return QStringLiteral("<!--\n") + lines.join(kCrLf) + QStringLiteral("\n-->");
}

QString imagePath(const QString &chemin, PathDisplay display, const QString &previous)
{
    switch (display) {
    case PathDisplay::FileName:
        return QFileInfo(chemin).fileName();
    case PathDisplay::Unchanged:
        return chemin;
    case PathDisplay::FromRoot: {
        // This system's absolute paths start at "/"; a path written with a
        // drive ("C:\...") is also understood, as files from elsewhere carry it.
        static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:\\\\"));
        if (drive.match(chemin).hasMatch())
            return QString(chemin).replace(u'\\', u'/').mid(3);
        if (chemin.startsWith(u'/'))
            return chemin.mid(1);
        return previous;
    }
    }
    return previous;
}

QString imageTag(const ImageFields &f)
{
    if (f.src.isEmpty())
        return {};
    QString text = QStringLiteral("<img src=\"") + f.src + u'"';
    const auto number = [&text](const char *name, int value) {
        if (value > 0)
            text += u' ' + QLatin1String(name) + QStringLiteral("=\"") + QString::number(value) + u'"';
    };
    number("width", f.largeur);
    number("height", f.hauteur);
    number("hspace", f.hspace);
    number("vspace", f.vspace);
    number("border", f.border);
    if (!f.align.isEmpty())
        text += QStringLiteral(" align=\"") + f.align + u'"';
    if (!f.alt.isEmpty())
        text += QStringLiteral(" alt=\"") + f.alt + u'"';
    return text + u'>';
}

QString listItem(const QString &texte)
{
    return QStringLiteral("<li>") + texte + QStringLiteral("</li>");
}

QString list(const QString &kind, const QStringList &items)
{
    if (items.isEmpty())
        return {};
    const ListKind *k = choices::listKind(kind);
    if (!k)
        return {};
    const QString typePiece = k->type.isEmpty() ? QString() : QStringLiteral(" type=\"") + k->type + u'"';
    QString text = u'<' + k->tag + typePiece + QStringLiteral(">\n");
    for (const QString &item : items)
        text += item + kCrLf;
    return text + QStringLiteral("</") + k->tag + u'>';
}

QStringList linkTargets()
{
    return choices::data().cibles;
}

QStringList imageAlignments()
{
    return choices::data().alignementsImage;
}

QStringList listKinds()
{
    QStringList captions;
    for (const ListKind &k : choices::data().listes)
        captions << k.caption;
    return captions;
}

} // namespace tavrel::markup
