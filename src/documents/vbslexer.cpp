/*
 * Describes Scintilla's VB lexer, in its VBScript mode, to QScintilla. It gives the lexer name to
 * ask Scintilla for and three keyword lists to feed that lexer. For each style number it gives a
 * name, colour, background, font and line-end fill. None of the methods keeps state, so every
 * answer depends only on its argument. Style numbers with no case of their own fall back to
 * QsciLexer's defaults.
 */
#include "documents/vbslexer.h"

#include <QColor>
#include <QFont>

namespace tavrel {

VbsLexer::VbsLexer(QObject *parent)
    : QsciLexer(parent)
{
}

const char *VbsLexer::language() const
{
    // The name QScintilla shows for this language; the Scintilla lexer itself is chosen by
    // lexer().
    return "VBScript";
}

const char *VbsLexer::lexer() const
{
    // The VB lexer in VBScript mode: no "#" preprocessor lines, "#...#" dates.
    return "vbscript";
}

bool VbsLexer::caseSensitive() const
{
    // VBScript ignores the case of its words, which is why every list below is written in lower
    // case.
    return false;
}

const char *VbsLexer::keywords(int set) const
{
    // The lexer lower-cases each word before looking it up.
    switch (set) {
    // Set 1 holds the language's keywords, styled Keyword (3).
    case 1:
        return "and byref byval call case class const default dim do each else elseif empty end eqv erase "
               "error exit explicit false for function get goto if imp in is let loop mod new next not "
               "nothing null on option or preserve private property public randomize redim rem resume "
               "select set step sub then to true until wend while with xor";
    // Set 2 holds the built-in functions, styled Function (10).
    case 2:
        return "abs array asc atn cbool cbyte ccur cdate cdbl chr cint clng cos createobject csng cstr date "
               "dateadd datediff datepart dateserial datevalue day escape eval exp filter fix formatcurrency "
               "formatdatetime formatnumber formatpercent getlocale getobject getref hex hour inputbox instr "
               "instrrev int isarray isdate isempty isnull isnumeric isobject join lbound lcase left len "
               "loadpicture log ltrim mid minute month monthname msgbox now oct replace rgb right rnd round "
               "rtrim scriptengine second setlocale sgn sin space split sqr strcomp string strreverse tan time "
               "timer timeserial timevalue trim typename ubound ucase unescape vartype weekday weekdayname year";
    // Set 3 holds the ASP objects and their members, styled AspObject (11).
    case 3:
        // The lexer reads "Response.Write" as one word, dots included.
        return "application asperror objectcontext request response server session err wscript "
               "response.write response.redirect response.end response.flush response.clear "
               "response.cookies response.buffer response.contenttype response.expires "
               "request.form request.querystring request.cookies request.servervariables "
               "server.createobject server.mappath server.urlencode server.htmlencode server.scripttimeout "
               "session.abandon session.sessionid session.timeout application.lock application.unlock "
               "err.number err.description err.clear err.raise wscript.echo wscript.quit";
    // nullptr means no list for that set, set 4 included, so KeywordSet4 has no words to match.
    default:
        return nullptr;
    }
}

// An empty result marks a style number this lexer does not use, such as 14 and 15, which fall
// between Constant and Error.
QString VbsLexer::description(int style) const
{
    switch (style) {
    case Default: return tr("Default");
    case Comment: return tr("Comment");
    case Number: return tr("Number");
    case Keyword: return tr("Keyword");
    case String: return tr("String");
    case Preprocessor: return tr("Preprocessor");
    case Operator: return tr("Operator");
    case Identifier: return tr("Identifier");
    case Date: return tr("Date");
    case UnclosedString: return tr("Unclosed string");
    case Function: return tr("Function");
    case AspObject: return tr("ASP object");
    case KeywordSet4: return tr("Keyword set 4");
    case Constant: return tr("Constant");
    case Error: return tr("Error");
    case HexNumber: return tr("Hexadecimal number");
    case BinNumber: return tr("Binary number");
    default: return {};
    }
}

QColor VbsLexer::defaultColor(int style) const
{
    // Related styles share a colour: the three kinds of number, both kinds of string, Preprocessor
    // with Date, and KeywordSet4 with Constant.
    switch (style) {
    case Comment: return QColor(0x00, 0x7f, 0x00);
    case Number:
    case HexNumber:
    case BinNumber: return QColor(0x00, 0x7f, 0x7f);
    case Keyword: return QColor(0x00, 0x00, 0x7f);
    case String:
    case UnclosedString: return QColor(0x7f, 0x00, 0x7f);
    case Preprocessor:
    case Date: return QColor(0x7f, 0x7f, 0x00);
    case Function: return QColor(0x00, 0x00, 0xc0);
    case AspObject: return QColor(0x80, 0x00, 0x00);
    case KeywordSet4:
    case Constant: return QColor(0x80, 0x40, 0x00);
    case Error: return QColor(0xff, 0x00, 0x00);
    // Default, Operator, Identifier and any unused number take the base class's colour.
    default: return QsciLexer::defaultColor(style);
    }
}

QColor VbsLexer::defaultPaper(int style) const
{
    // Only an unclosed string gets its own background, so a missing closing quote stands out.
    if (style == UnclosedString)
        return QColor(0xe0, 0xc0, 0xe0);
    return QsciLexer::defaultPaper(style);
}

QFont VbsLexer::defaultFont(int style) const
{
    // Starting from the base font means comments differ only by italics and keywords only by bold.
    QFont f = QsciLexer::defaultFont(style);
    if (style == Comment)
        f.setItalic(true);
    else if (style == Keyword)
        f.setBold(true);
    return f;
}

bool VbsLexer::defaultEolFill(int style) const
{
    // Only UnclosedString fills past the last character to the window edge, carrying its
    // background across the rest of the line.
    return style == UnclosedString;
}

} // namespace tavrel
