/*
 * Builds the SQL keyword sets from the base lexer's words plus the built-in JSON lists, and names
 * and colours two styles that QsciLexerSQL leaves without: keyword set 2 and the overlay's
 * bind-variable style. Both lists are function statics, built on the first call and shared by
 * every SqlLexer. Set 2 is built from set 1 because it drops any word already there.
 */
#include "documents/sqllexer.h"

#include "core/builtindata.h"
#include "documents/styleoverlay.h"

#include <QSet>

namespace tavrel {

namespace {

QStringList listed(const char *key)
{
    // Returns the string array stored under `key` ("keywords" or "plsql") in the built-in file.
    return jsonStrings(builtInJson(QStringLiteral(":/data/highlighting/sql.json")).value(QLatin1String(key)));
}

} // namespace

const char *SqlLexer::keywords(int set) const
{
    // The base set 1 followed by each listed word it does not already hold. A null base list
    // starts from empty.
    static const QByteArray reserved = [this] {
        const char *own = QsciLexerSQL::keywords(1);
        QByteArray words = own ? QByteArray(own) : QByteArray();
        const QList<QByteArray> known = words.split(' ');
        for (const QString &w : listed("keywords"))
            if (!known.contains(w.toUtf8()))
                words += ' ' + w.toUtf8();
        // Trimming removes the leading space left when the base list was empty.
        return words.trimmed();
    }();
    // A word of the first set is coloured as such first: leave those out.
    static const QByteArray plsql = [] {
        // A set gives fast lookup while each PL/SQL word is checked against set 1.
        const QList<QByteArray> first = reserved.split(' ');
        const QSet<QByteArray> known(first.begin(), first.end());
        QByteArray words;
        for (const QString &w : listed("plsql"))
            if (!known.contains(w.toUtf8()))
                words += w.toUtf8() + ' ';
        return words.trimmed();
    }();
    if (set == 1)
        return reserved.constData();
    if (set == 2)
        return plsql.constData();
    // Sets other than 1 and 2 stay as the base lexer has them.
    return QsciLexerSQL::keywords(set);
}

QString SqlLexer::description(int style) const
{
    if (style == PlSqlKeyword)
        return QStringLiteral("PL/SQL keyword");
    if (style == overlay::kSqlVariable)
        return QStringLiteral("Variable");
    return QsciLexerSQL::description(style);
}

QColor SqlLexer::defaultColor(int style) const
{
    // The colour variables take in the other languages' schemes.
    if (style == overlay::kSqlVariable)
        return QColor(0x00, 0x80, 0xC0);
    return QsciLexerSQL::defaultColor(style);
}

} // namespace tavrel
