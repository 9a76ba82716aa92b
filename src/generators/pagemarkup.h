#pragma once
// The texts of the table generator, the SQL table creator, the page wizard,
// the meta-tag and the roll-over generators, built from the fields' texts.
// Nothing is escaped.

#include <QString>
#include <QStringList>

namespace tavrel::markup {

// --- HTML table ----------------------------------------------------------
struct TableFields
{
    int rowCount = 2;
    int columnCount = 2;
    bool widthGiven = true;
    bool pixels = false;          // else percent
    int widthValue = 100;            // `tail`
    QString alignment = QStringLiteral("Défaut");
    QString border = QStringLiteral("1");
    QString margin = QStringLiteral("0");
    QString spacing = QStringLiteral("0");
    QString borderColour;       // `cbor`
    QString backgroundColour;          // `carr`
};
// The pieces inserted one after another; joined they give the table.
QStringList tablePieces(const TableFields &fields);

// Above this many cells the user is asked first; above this many characters
// of text no table is made (it would not fit a document).
inline constexpr qint64 kTableAskAboveCells = 10000;
inline constexpr qint64 kTableMaxChars = 64LL * 1024 * 1024;

// The same text as the joined pieces, built a few rows at a time so that a
// large table leaves the window responsive and can be cancelled.
class TableText
{
public:
    explicit TableText(const TableFields &fields);
    qint64 cells() const;
    // Characters of the whole text, known before it is built.
    qint64 size() const;
    // Appends whole rows until about `budget` characters were added (at
    // least one row); true once the text is complete.
    bool build(qint64 budget);
    int rowsDone() const { return m_done; }
    int rows() const { return m_rows; }
    QString take() { return std::move(m_text); }

private:
    QString m_head;
    QString m_tail;
    QString m_row;
    int m_rows = 0;
    int m_columns = 0;
    int m_done = 0;
    bool m_started = false;
    bool m_complete = false;
    QString m_text;
};
// "20 000": groups of three digits.
QString groupedCount(qint64 n);
QString tableQuestion(qint64 cells);
QString tableTooLargeMessage(qint64 cells, qint64 chars);

// Bounds applied when a field loses the focus.
int boundedCount(int value);                 // rows, columns: at least 1
int boundedSize(int value);                  // border, padding, spacing: at least 0
int boundedWidth(int value, bool percent);   // at least 0, at most 100 in percent

// --- SQL CREATE TABLE -------------------------------------------------------
QStringList sqlTypes();
bool sqlTypeTakesSize(const QString &type);
QStringList sqlNullChoices();

enum class SqlField { None, Name, Type, Value };
struct SqlCheck
{
    SqlField field = SqlField::None; // where the focus goes
    QString message;
};
SqlCheck checkSqlColumn(const QString &fieldName, const QString &type, const QString &fieldValue);
QString sqlColumn(const QString &fieldName, const QString &type, const QString &fieldValue, const QString &null,
                  bool autoIncrement, bool unique);
QString sqlPrimaryKey(const QString &fieldName);
SqlCheck checkSqlTable(const QString &table, int columnCount);
// The statement as inserted into a document.
QString createTableInserted(const QString &table, const QStringList &columns, const QString &primaryKey);
// The statement as saved: every line break a CR LF, `);` on its own line.
QByteArray createTableFile(const QString &table, const QStringList &columns, const QString &primaryKey);

// --- page wizard -----------------------------------------------------------
struct PageFields
{
    QString title, background;
    bool fixedBackground = false, noScrolling = false;
    QString bcolor, tcolor, lcolor, vcolor, acolor;
    QString barColour, arrowColour, border, trackColour, shadowColour; // scroll-bar colours
};
QString wizardPage(const PageFields &fields);

// --- meta tags and roll-over -------------------------------------------------
struct MetaFields
{
    QString description, keywords, author, lang, dateText, url = QStringLiteral("http://"), email, revisitDays, category;
};
// Nothing when there is nothing to write.
QString metaTags(const MetaFields &fields);

// The message for missing input, or an empty string.
QString rollOverError(const QString &img1, const QString &img2, const QString &urldes);
QString rollOver(const QString &img1, const QString &urldes, const QString &img2, const QString &target);

} // namespace tavrel::markup
