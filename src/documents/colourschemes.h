#pragma once
// Colour schemes of the highlighters: the files couleurs/<Language>.ctv, one
// INI section per attribute (Background, Foreground, Style), as the colour
// editor of the options writes them and Windows versions wrote them.

#include "documents/filekinds.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QsciLexer;

namespace tavrel {

class Highlighters;

// Pseudo style number of an attribute list: the editor's own background and
// font (the lexer's defaults, Scintilla's STYLE_DEFAULT). Changing its
// background also changes every style that had the old one, as styles with
// "no colour" show the editor's. Its text colour is fixed: "no colour" always
// means the same foreground.
inline constexpr int kEditorStyle = 32;

// Font style bits of the Style key.
enum FontStyleBit { FontBold = 1, FontItalic = 2, FontUnderline = 4, FontStrikeOut = 8 };

// Colour values: 0x00BBGGRR, or one of these.
inline constexpr quint32 kNoColourValue = 0x1FFFFFFF;     // no colour of its own
inline constexpr quint32 kSystemColourBase = 0x80000000; // + system colour index

struct ColourAttribute
{
    QString name;      // section name
    QList<int> styles; // lexer styles it stands for; the first is read back. Empty: not shown
                       // by this lexer (read and ignored, written as no colour)
    int unmappedFontStyle = 0; // Style written for an attribute without styles
};

struct ColourScheme
{
    QString language;  // node of the colour editor: "Asp", "Css", "Html", "Perl", "Php", "Sql"
    QString fileName;  // "Asp.ctv" …
    Highlighter highlighter;
    QList<ColourAttribute> attributes; // sections, in the order they are written
};

// In loading order: Asp, Php, Html, Css, Perl, Sql.
const QList<ColourScheme> &colourSchemes();
const ColourScheme *colourSchemeForLanguage(const QString &language);
const ColourAttribute *findAttribute(const ColourScheme &scheme, const QString &name);

// An attribute as the lexer holds it (from its first style).
struct AttributeStyle
{
    QColor foreground;
    QColor background;
    int fontStyle = 0; // FontStyleBit mask
};
AttributeStyle attributeStyle(const QsciLexer *lexer, const ColourAttribute &attribute);
void setAttributeForeground(QsciLexer *lexer, const ColourAttribute &attribute, const QColor &colour);
void setAttributeBackground(QsciLexer *lexer, const ColourAttribute &attribute, const QColor &colour);
void setAttributeFontStyle(QsciLexer *lexer, const ColourAttribute &attribute, int fontStyle);

// Colour value of a file → colour; nullopt for "no colour of its own" (the
// caller's default applies). Accepts decimal (signed or not), "$hex" and "0xhex".
// Invalid text gives ok = false.
std::optional<QColor> colourFromText(const QString &text, bool *ok);
quint32 colourValue(const QColor &colour);

// <data folder>/Tavrel/couleurs, and creating it when missing.
QString colourFolder();
bool ensureColourFolder();

// A missing or empty section leaves its attribute; a present key replaces its
// part. False when the file is missing or unreadable (the lexer is unchanged);
// for an unreadable one (also a FIFO, a device or an oversized file), error
// receives the French reason.
bool loadColourScheme(QsciLexer *lexer, const ColourScheme &scheme, const QString &path, QString *error = nullptr);
// Writes all three keys of every attribute; other sections of the file stay.
bool saveColourScheme(const QsciLexer *lexer, const ColourScheme &scheme, const QString &path,
                      QString *error = nullptr);

// Creates the folder when missing and loads each existing file into its
// highlighter. Returns the messages for the files that could not be read.
QStringList loadColours(Highlighters &highlighters);

} // namespace tavrel
