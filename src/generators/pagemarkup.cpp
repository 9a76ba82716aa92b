/*
 * Builds the generators' HTML and SQL texts by concatenating field values, with nothing escaped.
 * tablePieces returns a table as a list, while TableText yields the same characters incrementally:
 * it cuts an empty table into head and tail and appends a prepared row between them, one budget at
 * a time. The SQL helpers check fields in a fixed order and shape the column lines that the CREATE
 * TABLE builders join.
 */
#include "generators/pagemarkup.h"
#include "generators/choices.h"

namespace tavrel::markup {

namespace {
// Empty values give no attribute. Otherwise the result is a leading space and the quoted value, so
// attribute("bgcolor", "#FFFFFF") yields bgcolor="#FFFFFF" preceded by a space.
QString attribute(const char *name, const QString &value)
{
    return value.isEmpty() ? QString() : u' ' + QLatin1String(name) + QStringLiteral("=\"") + value + u'"';
}
} // namespace

QStringList tablePieces(const TableFields &f)
{
    QStringList pieces;
    // Any other text, such as the default "Défaut", leaves align empty and writes no opening div.
    const QString align = f.alignment == QStringLiteral("Gauche") ? QStringLiteral("left")
                          : f.alignment == QStringLiteral("Centre") ? QStringLiteral("center")
                          : f.alignment == QStringLiteral("Droite") ? QStringLiteral("right")
                                                                     : QString();
    if (!align.isEmpty())
        pieces << QStringLiteral("<div align=\"") + align + QStringLiteral("\">\n");
    QString width;
    if (f.widthGiven)
        width = QStringLiteral(" width=\"") + QString::number(f.widthValue) + (f.pixels ? QString() : QStringLiteral("%"))
                + u'"';
    pieces << QStringLiteral("  <table border=\"") + f.border + QStringLiteral("\" cellpadding=\"") + f.margin
                  + QStringLiteral("\" cellspacing=\"") + f.spacing + u'"' + width
                  + attribute("bordercolor", f.borderColour) + attribute("bgcolor", f.backgroundColour)
                  + QStringLiteral(">\n");
    // No column, no cell: the width per cell is never computed then.
    const int cellWidth = f.columnCount >= 1 ? f.widthValue / f.columnCount : 0;
    // Each cell gets the integer share of widthValue whatever its unit, even when no width was
    // given: 100 over 3 columns writes width="33". A rowCount of 0 or less writes no row, which
    // tableHead relies on.
    for (int row = 0; row < f.rowCount; ++row) {
        pieces << QStringLiteral("    <tr>\n");
        for (int col = 0; col < f.columnCount; ++col)
            pieces << QStringLiteral("      <td width=\"") + QString::number(cellWidth)
                          + QStringLiteral("\">&nbsp;</td>\n");
        pieces << QStringLiteral("    </tr>\n");
    }
    pieces << QStringLiteral("  </table>\n");
    if (f.alignment != QStringLiteral("Défaut"))
        pieces << QStringLiteral("</div>");
    return pieces;
}

namespace {
// Taken by value so rowCount can be zeroed on the copy, giving the table with every wrapper but no
// row.
QString tableHead(TableFields f)
{
    f.rowCount = 0;
    return tablePieces(f).join(QString());
}

QString cellText(const TableFields &f)
{
    const int cellWidth = f.columnCount >= 1 ? f.widthValue / f.columnCount : 0;
    return QStringLiteral("      <td width=\"") + QString::number(cellWidth) + QStringLiteral("\">&nbsp;</td>\n");
}

const QString kRowOpen = QStringLiteral("    <tr>\n");
const QString kRowClose = QStringLiteral("    </tr>\n");
} // namespace

TableText::TableText(const TableFields &fields)
    : m_rows(qMax(fields.rowCount, 0))
    , m_columns(qMax(fields.columnCount, 0))
{
    // The text without rows, cut where the rows go.
    const QString empty = tableHead(fields);
    const QString tableEnd = QStringLiteral("  </table>\n");
    // The head ends just before the only "  </table>\n" and the tail starts at it, keeping any
    // closing div, so head, rows and tail join in the order tablePieces writes them.
    const qsizetype cut = empty.lastIndexOf(tableEnd);
    m_head = empty.left(cut);
    m_tail = empty.mid(cut);
    m_row = cellText(fields); // one cell until the first build
}

// Multiplied in 64 bits: 100 000 rows by 100 000 columns gives 10 000 000 000, beyond an int.
qint64 TableText::cells() const
{
    return qint64(m_rows) * m_columns;
}

// With 2 columns of 50-wide cells a cell is 33 characters, so each row adds 9 + 10 + 2 × 33 = 85
// to head and tail.
qint64 TableText::size() const
{
    // Until the first build m_row holds one cell, then the whole row.
    const qint64 row = m_started ? m_row.size() : kRowOpen.size() + kRowClose.size() + qint64(m_columns) * m_row.size();
    return m_head.size() + m_tail.size() + qint64(m_rows) * row;
}

// The total is read before m_started is set and m_row replaced, since size reads m_row as one cell
// only until then. The reserve avoids reallocating as rows are appended.
bool TableText::build(qint64 budget)
{
    if (!m_started) {
        const qint64 whole = size();
        const QString cell = m_row;
        m_row = kRowOpen + cell.repeated(m_columns) + kRowClose;
        m_started = true;
        m_text.reserve(qsizetype(whole));
        m_text += m_head;
    }
    qint64 added = 0;
    // The first row always goes in, then rows stop once the added characters reach the budget:
    // with 85-character rows and a budget of 200, three rows are added. A budget of zero or less
    // still adds one row per call.
    while (m_done < m_rows && (added == 0 || added < budget)) {
        m_text += m_row;
        added += m_row.size();
        ++m_done;
    }
    if (m_done < m_rows)
        return false;
    // Keeps later calls from appending the tail again. With no rows, the first call writes head
    // and tail and returns true.
    if (!m_complete) {
        m_text += m_tail;
        m_complete = true;
    }
    return true;
}

// Spaces go every three digits from the right, never after the sign: 1234567 gives "1 234 567" and
// -1234 gives "-1 234".
QString groupedCount(qint64 n)
{
    QString digits = QString::number(n);
    for (qsizetype i = digits.size() - 3; i > (n < 0 ? 1 : 0); i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return digits;
}

QString tableQuestion(qint64 cells)
{
    return QStringLiteral("Le tableau demandé compte %1 cellules : sa création peut prendre du temps et beaucoup de "
                          "mémoire. Le créer quand même ?")
        .arg(groupedCount(cells));
}

QString tableTooLargeMessage(qint64 cells, qint64 chars)
{
    constexpr qint64 mega = 1024 * 1024;
    return QStringLiteral("Le tableau demandé compte %1 cellules, soit environ %2 Mo de texte : c'est plus que les %3 Mo "
                          "qu'un document peut recevoir en une fois. Réduisez le nombre de lignes ou de colonnes.")
        .arg(groupedCount(cells), groupedCount((chars + mega - 1) / mega), groupedCount(kTableMaxChars / mega));
}

int boundedCount(int value)
{
    return qMax(value, 1);
}

int boundedSize(int value)
{
    return qMax(value, 0);
}

// The upper bound applies only to percentages: (150, true) gives 100, (150, false) stays 150, and
// negatives give 0.
int boundedWidth(int value, bool percent)
{
    const int v = qMax(value, 0);
    return percent ? qMin(v, 100) : v;
}

QStringList sqlTypes()
{
    QStringList types;
    for (const auto &[type, sized] : choices::data().typesSql)
        types << type;
    return types;
}

bool sqlTypeTakesSize(const QString &type)
{
    for (const auto &[name, sized] : choices::data().typesSql)
        if (name == type)
            return sized;
    return false;
}

QStringList sqlNullChoices()
{
    return choices::data().nullSql;
}

// Checks run name, type, then size, and the size only for types that take one. The first failure
// names the field to focus, and success has field None and no message.
SqlCheck checkSqlColumn(const QString &fieldName, const QString &type, const QString &fieldValue)
{
    if (fieldName.isEmpty())
        return {SqlField::Name, QStringLiteral("Veuillez entrer le nom du champ")};
    if (type.isEmpty())
        return {SqlField::Type, QStringLiteral("Veuillez entrer le type du champ")};
    if (sqlTypeTakesSize(type) && fieldValue.isEmpty())
        return {SqlField::Value, QStringLiteral("Veuillez entrer la valeur du champ")};
    return {};
}

// A type without size drops the value, null and auto_increment inputs. A sized type appends null
// as given, with no separator added. Every line ends with a comma, which the PRIMARY KEY clause
// that follows relies on.
QString sqlColumn(const QString &fieldName, const QString &type, const QString &fieldValue, const QString &null,
                  bool autoIncrement, bool unique)
{
    const QString uniquePiece = unique ? QStringLiteral(" UNIQUE") : QString();
    if (!sqlTypeTakesSize(type))
        return fieldName + u' ' + type + uniquePiece + u',';
    return fieldName + u' ' + type + u'(' + fieldValue + u')' + null
           + (autoIncrement ? QStringLiteral(" auto_increment") : QString()) + uniquePiece + u',';
}

QString sqlPrimaryKey(const QString &fieldName)
{
    return QStringLiteral("PRIMARY KEY (") + fieldName + u')';
}

SqlCheck checkSqlTable(const QString &table, int columnCount)
{
    if (table.isEmpty())
        return {SqlField::Name, QStringLiteral("Veuillez entrer le nom de la table")};
    if (columnCount == 0)
        return {SqlField::Value, QStringLiteral("Veuillez entrer des champs dans la table")};
    return {};
}

// Column lines end with CR LF, but the line after the name ends with LF alone, and ");" follows
// the primary key directly.
QString createTableInserted(const QString &table, const QStringList &columns, const QString &primaryKey)
{
    QString text = QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (\n");
    for (const QString &line : columns)
        text += line + QStringLiteral("\r\n");
    return text + primaryKey + QStringLiteral(");");
}

QByteArray createTableFile(const QString &table, const QStringList &columns, const QString &primaryKey)
{
    QString text = QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (\n");
    for (const QString &line : columns)
        text += line + u'\n';
    text += primaryKey + QStringLiteral("\n);");
    // Every LF, including any inside names or columns, becomes CR LF before UTF-8 encoding.
    return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toUtf8();
}

QString wizardPage(const PageFields &f)
{
    QString scroll;
    const std::pair<const char *, const QString *> scrollLines[] = {
        {"scrollbar-face-color", &f.barColour},    {"scrollbar-arrow-color", &f.arrowColour},
        {"scrollbar-3dlight-color", &f.border}, {"scrollbar-track-color", &f.trackColour},
        {"scrollbar-shadow-color", &f.shadowColour}};
    for (const auto &[property, value] : scrollLines)
        if (!value->isEmpty())
            scroll += QLatin1String(property) + QStringLiteral(": ") + *value + QStringLiteral(";\n");
    // The style block exists only if some scroll colour is set: with barColour alone it holds a
    // single scrollbar-face-color line.
    const QString style = scroll.isEmpty() ? QString() : QStringLiteral("<style>\nbody{\n") + scroll + QStringLiteral("}\n</style>");

    QString body = attribute("background", f.background);
    if (f.fixedBackground)
        body += QStringLiteral(" bgproperties=\"fixed\"");
    if (f.noScrolling)
        body += QStringLiteral(" scroll=\"no\"");
    body += attribute("bgcolor", f.bcolor) + attribute("text", f.tcolor) + attribute("link", f.lcolor)
            + attribute("vlink", f.vcolor) + attribute("alink", f.acolor);

    return QStringLiteral("<html>\n<head>\n\t<title>") + f.title + QStringLiteral("</title>") + style
           + QStringLiteral("\n</head>\n\n<body") + body + QStringLiteral(">\n\n\n</body>\n\n</html>");
}

QString metaTags(const MetaFields &f)
{
    // The URL field starts as this text, so Identifier-URL is written only once the URL is
    // changed, even to empty.
    const QString untouchedUrl = QStringLiteral("http://");
    QString text;
    // Writes start, value and end, then the closing quote and bracket: revisitDays "7" gives
    // CONTENT="7 days".
    const auto line = [&text](bool present, const QString &start, const QString &value, const QString &end = QString()) {
        if (present)
            text += start + value + end + QStringLiteral("\">\n");
    };
    line(!f.description.isEmpty(), QStringLiteral("<META NAME=\"DESCRIPTION\" CONTENT=\""), f.description);
    line(!f.keywords.isEmpty(), QStringLiteral("<META NAME=\"KEYWORDS\" CONTENT=\""), f.keywords);
    line(!f.author.isEmpty(), QStringLiteral("<META NAME=\"AUTHOR\" CONTENT=\""), f.author);
    line(!f.lang.isEmpty(), QStringLiteral("<META HTTP-EQUIV=\"CONTENT-LANGAGE\" CONTENT=\""), f.lang);
    line(!f.dateText.isEmpty(), QStringLiteral("<META NAME=\"CREATION_DATE\" CONTENT=\""), f.dateText);
    line(f.url != untouchedUrl, QStringLiteral("<META NAME=\"Identifier-URL\" CONTENT=\""), f.url);
    line(!f.email.isEmpty(), QStringLiteral("<META NAME=\"Reply-to\" CONTENT=\""), f.email);
    line(!f.revisitDays.isEmpty(), QStringLiteral("<META NAME=\"revisit-after\" CONTENT=\""), f.revisitDays, QStringLiteral(" days"));
    line(!f.category.isEmpty(), QStringLiteral("<META NAME=\"Category\" CONTENT=\""), f.category);
    return text;
}

QString rollOverError(const QString &img1, const QString &img2, const QString &urldes)
{
    if (img1.isEmpty() && img2.isEmpty())
        return QStringLiteral("Veuillez choisir des images pour le Roll Over");
    if (urldes.isEmpty())
        return QStringLiteral("Veuillez mettre un lien");
    return {};
}

QString rollOver(const QString &img1, const QString &urldes, const QString &img2, const QString &target)
{
    const QString targetPiece = target.isEmpty() || target == QStringLiteral("Aucun")
                                    ? QString()
                                    : QStringLiteral(" TARGET=\"") + target + u'"';
    // img2 shows while the pointer is over the link and img1 at rest. Both handlers address the
    // image by its fixed name img1.
    return QStringLiteral("<a HREF=\"") + urldes + QStringLiteral("\" onMouseOver=\"img1.src='") + img2
           + QStringLiteral("'\" onMouseOut=\"img1.src='") + img1 + u'\'' + u'"' + targetPiece
           + QStringLiteral(">\n<img NAME=\"img1\" BORDER=\"0\" SRC=\"") + img1 + QStringLiteral("\">\n</a>");
}

} // namespace tavrel::markup
