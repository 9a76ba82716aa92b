#pragma once
// VBScript colouring (Asp and Vbs documents) on Scintilla's VB lexer in its
// VBScript mode; QScintilla ships no class for it.

#include <Qsci/qscilexer.h>

namespace tavrel {

class VbsLexer : public QsciLexer
{
    Q_OBJECT
public:
    // Scintilla's SCE_B_* style numbers.
    enum {
        Default = 0,
        Comment = 1,
        Number = 2,
        Keyword = 3,
        String = 4,
        Preprocessor = 5,
        Operator = 6,
        Identifier = 7,
        Date = 8,
        UnclosedString = 9,
        Function = 10,  // keyword set 2
        AspObject = 11, // keyword set 3
        KeywordSet4 = 12,
        Constant = 13,
        Error = 16,
        HexNumber = 17,
        BinNumber = 18,
    };

    explicit VbsLexer(QObject *parent = nullptr);

    const char *language() const override;
    const char *lexer() const override;
    bool caseSensitive() const override;
    const char *keywords(int set) const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    bool defaultEolFill(int style) const override;
};

} // namespace tavrel
