#pragma once
// SQL colouring: QScintilla's SQL lexer with the words it lacks (MySQL's
// EXISTS, UNSIGNED, AUTO_INCREMENT…) and the PL/SQL reserved words, from the
// built-in list data/highlighting/sql.json.

#include <Qsci/qscilexersql.h>

namespace tavrel {

class SqlLexer : public QsciLexerSQL
{
    Q_OBJECT
public:
    // Scintilla's SCE_SQL_WORD2: the words of keyword set 2, which
    // QsciLexerSQL leaves empty and unnamed.
    static constexpr int PlSqlKeyword = 16;

    // MySQL's `name` is a table or column name, not a string.
    explicit SqlLexer(QObject *parent = nullptr) : QsciLexerSQL(parent) { setQuotedIdentifiers(true); }
    const char *keywords(int set) const override;
    QString description(int style) const override;
    // The bind variables the editor's overlay colours (documents/styleoverlay.h).
    using QsciLexerSQL::defaultColor;
    QColor defaultColor(int style) const override;
};

} // namespace tavrel
