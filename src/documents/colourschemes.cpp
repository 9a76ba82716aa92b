/*
 * Maps the INI colour files of each highlighter onto QScintilla lexer styles and back.
 * colourSchemes lists the attributes (INI sections) of each language and the lexer style numbers
 * each one drives. The setAttribute functions apply one colour or font style to all of an
 * attribute's styles, and attributeStyle reads the first one back. loadColourScheme parses a file
 * with colourFromText and integerFromText and calls the setters, doing the editor's own colours
 * first; saveColourScheme writes colourValue of what attributeStyle reports. loadColours runs
 * every scheme and also feeds the HTML, VBScript and CSS colours into the page lexers that embed
 * those languages.
 */
#include "documents/colourschemes.h"

#include "documents/highlighters.h"
#include "documents/styleoverlay.h"
#include "platform/inifile.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintillabase.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QStandardPaths>

namespace tavrel {

namespace {

// Short alias so the scheme tables below can list the editor pseudo style among ordinary style
// numbers.
constexpr int E = kEditorStyle;

// INI key names shared by loading and saving, so both use the same three keys of a section.
const QString kBackground = QStringLiteral("Background");
const QString kForeground = QStringLiteral("Foreground");
const QString kStyle = QStringLiteral("Style");

// Windows system colour indexes (COLOR_SCROLLBAR = 0 …) and the palette
// colours that play their part here.
struct SystemColour
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};
constexpr QPalette::ColorGroup A = QPalette::Active;
constexpr QPalette::ColorGroup D = QPalette::Disabled;
// Indexed by the low byte of a system colour value in colourFromText; an index of 31 or more is
// past the last entry and gives no colour.
const SystemColour kSystemColours[] = {
    {A, QPalette::Button},          {A, QPalette::Window},          {A, QPalette::Highlight},
    {A, QPalette::Mid},             {A, QPalette::Window},          {A, QPalette::Base},
    {A, QPalette::Shadow},          {A, QPalette::WindowText},      {A, QPalette::Text},
    {A, QPalette::HighlightedText}, {A, QPalette::Window},          {A, QPalette::Window},
    {A, QPalette::Mid},             {A, QPalette::Highlight},       {A, QPalette::HighlightedText},
    {A, QPalette::Button},          {A, QPalette::Dark},            {D, QPalette::Text},
    {A, QPalette::ButtonText},      {D, QPalette::WindowText},      {A, QPalette::Light},
    {A, QPalette::Shadow},          {A, QPalette::Midlight},        {A, QPalette::ToolTipText},
    {A, QPalette::ToolTipBase},     {A, QPalette::Window},          {A, QPalette::Link},
    {A, QPalette::Highlight},       {A, QPalette::Mid},             {A, QPalette::Highlight},
    {A, QPalette::Window},
};

// Sets or clears each of the four attributes from the mask, so a bit missing from it switches that
// attribute off instead of keeping the font's previous value: bits 5 give bold and underline, with
// no italic or strike-out.
QFont withFontStyle(QFont font, int bits)
{
    font.setBold(bits & FontBold);
    font.setItalic(bits & FontItalic);
    font.setUnderline(bits & FontUnderline);
    font.setStrikeOut(bits & FontStrikeOut);
    return font;
}

// Inverse of withFontStyle: a bold italic font gives 1 | 2 = 3.
int fontStyleOf(const QFont &font)
{
    return (font.bold() ? FontBold : 0) | (font.italic() ? FontItalic : 0) | (font.underline() ? FontUnderline : 0)
           | (font.strikeOut() ? FontStrikeOut : 0);
}

// Parses the number notations of the colour files after trimming: " $FF" gives 255, "0x1f" gives
// 31 and "-1" gives -1. Empty or non-numeric text, or a value outside qint64, gives nullopt.
std::optional<qint64> integerFromText(QString text)
{
    text = text.trimmed();
    bool ok = false;
    qint64 v = 0;
    if (text.startsWith(QLatin1Char('$')))
        v = text.mid(1).toLongLong(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = text.mid(2).toLongLong(&ok, 16);
    else
        v = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return v;
}

// A style number with an empty description is not used by the lexer, so loops over every style
// number use this to skip it.
bool describes(const QsciLexer *lexer, int style)
{
    return !lexer->description(style).isEmpty();
}

} // namespace

// Built once on the first call and never modified, so the pointers that colourSchemeForLanguage,
// findAttribute and the page schemes hand out stay valid.
const QList<ColourScheme> &colourSchemes()
{
    // Each attribute of the Windows highlighters and the lexer styles that
    // carry it here. "Space" is the editor's own colours (and the whitespace
    // style where the lexer has one).
    static const QList<ColourScheme> schemes = {
        {"Asp", "Asp.ctv", Highlighter::Vbs,
         {{"Comment", {1}},
          {"Identifier", {7}},
          {"Reserved word", {3, 10, 11, 12}},
          {"Number", {2, 17, 18, 8}},
          {"Space", {0, E}},
          {"String", {4, 9}},
          {"Symbol", {6}}}},
        {"Php", "Php.ctv", Highlighter::Php,
         {{"Comment", {124, 125}},
          {"Identifier", {118}},
          {"Invalid symbol", {}},
          {"Reserved word", {121}},
          {"Number", {122}},
          {"Space", {E}},
          {"String", {119, 120}},
          {"Symbol", {127, 18}},
          {"Variable", {123, 126}}}},
        {"Html", "Html.ctv", Highlighter::Html,
         {{"Asp", {15, 16}},
          {"Comment", {9, 20, 29, overlay::kJspComment}},
          {"Identifier", {3}},
          {"Reserved word", {1}},
          {"Space", {E}},
          {"Symbol", {8, 11, 12, 13}},
          {"Text", {0}},
          {"Unknown word", {2, 4}},
          {"Value", {19, 5, 6, 7}},
          {"Escape ampersand", {10}}}},
        {"Css", "Css.ctv", Highlighter::Css,
         {{"Comment", {9}},
          {"Identifier", {1, 2, 3, 4, 7, 10, 16, 18, 20, 21, 23}},
          {"Key", {6, 15, 17, 19, 11, 12, 22}},
          {"Number", {8}},
          {"Space", {0, E}},
          {"String", {13, 14}},
          {"Symbol", {5}}}},
        {"Perl", "Perl.ctv", Highlighter::Perl,
         {{"Comment", {2, 3, 31}},
          {"Identifier", {11}},
          {"Illegal char", {1}},
          {"Reserved word", {5}},
          {"Number", {4}},
          {"Operator", {}},
          {"Pragma", {}, FontBold},
          {"Space", {0, E}},
          {"String", {6, 7, 17, 18, 20, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
          {"Symbol", {10}},
          {"Variable", {12, 13, 14, 15, 43, 54, 55, 57, 61, 62, 64, 65, 66}}}},
        {"Sql", "Sql.ctv", Highlighter::Sql,
         {{"Comment", {1, 2, 3, 13, 15, 17, 18}},
          {"Data type", {19}},
          {"Default packages", {20}},
          {"Exception", {21}},
          {"Function", {22}},
          {"Identifier", {11}},
          {"Reserved word", {5}},
          {"Number", {4}},
          {"Reserved word (PL/SQL)", {16}, FontBold},
          {"Space", {0, E}},
          {"SQL*Plus command", {8, 9}},
          {"String", {6, 7}},
          {"Symbol", {10, 24}},
          {"Table name", {23}}, // `quoted` names
          {"Variable", {overlay::kSqlVariable}}}},
    };
    return schemes;
}

// Linear search by the colour editor's node name; gives nullptr for an unknown language.
const ColourScheme *colourSchemeForLanguage(const QString &language)
{
    for (const ColourScheme &s : colourSchemes())
        if (s.language == language)
            return &s;
    return nullptr;
}

// Exact, case-sensitive match on the section name; gives nullptr when the scheme has no such
// attribute.
const ColourAttribute *findAttribute(const ColourScheme &scheme, const QString &name)
{
    for (const ColourAttribute &a : scheme.attributes)
        if (a.name == name)
            return &a;
    return nullptr;
}

// Only the first style is read, because the setters write the same value to all of an attribute's
// styles. A null lexer or an attribute without styles gives default-constructed, invalid colours
// and no font bits.
AttributeStyle attributeStyle(const QsciLexer *lexer, const ColourAttribute &attribute)
{
    if (!lexer || attribute.styles.isEmpty())
        return {};
    const int style = attribute.styles.first();
    if (style == kEditorStyle)
        return {lexer->defaultColor(), lexer->defaultPaper(), fontStyleOf(lexer->defaultFont())};
    return {lexer->color(style), lexer->paper(style), fontStyleOf(lexer->font(style))};
}

void setAttributeForeground(QsciLexer *lexer, const ColourAttribute &attribute, const QColor &colour)
{
    // The editor's text colour stays: "no colour" must keep meaning the same
    // colour, and whitespace shows none.
    for (int style : attribute.styles)
        if (style != kEditorStyle)
            lexer->setColor(colour, style);
}

// For the editor pseudo style, the new default paper spreads to every used style whose paper
// equalled the old default. With an old white and a new black, a comment style still on white
// turns black, while a string style set to yellow keeps yellow.
void setAttributeBackground(QsciLexer *lexer, const ColourAttribute &attribute, const QColor &colour)
{
    for (int style : attribute.styles) {
        if (style != kEditorStyle) {
            lexer->setPaper(colour, style);
            continue;
        }
        // Styles without a background of their own show the editor's.
        const QColor old = lexer->defaultPaper();
        lexer->setDefaultPaper(colour);
        // Inclusive bound: STYLE_MAX itself is a valid style number.
        for (int s = 0; s <= QsciScintillaBase::STYLE_MAX; ++s)
            if (describes(lexer, s) && lexer->paper(s) == old)
                lexer->setPaper(colour, s);
    }
}

// Replaces the whole set of bits on each style, while keeping the family and size of that style's
// own font.
void setAttributeFontStyle(QsciLexer *lexer, const ColourAttribute &attribute, int fontStyle)
{
    for (int style : attribute.styles) {
        if (style == kEditorStyle)
            lexer->setDefaultFont(withFontStyle(lexer->defaultFont(), fontStyle));
        else
            lexer->setFont(withFontStyle(lexer->font(style), fontStyle), style);
    }
}

std::optional<QColor> colourFromText(const QString &text, bool *ok)
{
    const std::optional<qint64> number = integerFromText(text);
    // Accepts both the signed and the unsigned 32-bit reading of a value. Anything outside that
    // range is invalid and sets ok to false, rather than being truncated.
    const bool valid = number && *number >= -0x80000000LL && *number <= 0xFFFFFFFFLL;
    if (ok)
        *ok = valid;
    if (!valid)
        return std::nullopt;
    // Windows programs write the 32 bits as a signed integer.
    const auto v = static_cast<quint32>(*number < 0 ? *number + 0x100000000LL : *number);
    if (v == kNoColourValue || v == 0x20000000) // clNone, clDefault
        return std::nullopt;
    // Example: "-2147483643" becomes 0x80000005 after the wrap above, so high is 0x80 and index 5
    // picks the active Base colour. "-1" becomes 0xFFFFFFFF, and its index 255 is past the table,
    // so it gives nullopt while ok stays true.
    const quint32 high = v >> 24;
    if (high == 0x80 || high == 0xFF) { // system colour (older and newer Delphi)
        const quint32 index = v & 0xFF;
        if (index >= std::size(kSystemColours))
            return std::nullopt;
        const SystemColour &sc = kSystemColours[index];
        // The palette is read at load time, so the result is a fixed colour until the file is
        // loaded again.
        return QGuiApplication::palette().color(sc.group, sc.role);
    }
    // Byte order 0x00BBGGRR: 255 (0x0000FF) is pure red and 16711680 (0xFF0000) is pure blue. For
    // any other high byte, that byte is dropped.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Inverse of the plain case of colourFromText, always with a zero top byte, so a saved colour
// never reads back as a system colour: QColor(255, 0, 0) gives 255.
quint32 colourValue(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QString colourFolder()
{
    // Built on the platform's generic data location, so the folder differs between systems and
    // users.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavrel/couleurs");
}

bool ensureColourFolder()
{
    // mkpath also returns true when the folder already exists.
    return QDir().mkpath(colourFolder());
}

bool loadColourScheme(QsciLexer *lexer, const ColourScheme &scheme, const QString &path, QString *error)
{
    // A missing file returns false without touching error; loadColours relies on this to add no
    // message for files that are not there.
    if (!lexer || !QFile::exists(path))
        return false;
    IniFile ini(path);
    // The caller that wants the reason shows it; the others load the same
    // file a second time.
    if (!ini.load(ReadProblems::Returned)) {
        if (error)
            *error = ini.errorString();
        return false;
    }

    // The editor's colours first: attributes without a colour of their own follow them.
    QList<const ColourAttribute *> order;
    for (const ColourAttribute &a : scheme.attributes)
        if (a.styles.contains(kEditorStyle))
            order.append(&a);
    for (const ColourAttribute &a : scheme.attributes)
        if (!a.styles.contains(kEditorStyle))
            order.append(&a);

    // An absent section keeps what the lexer already has. Each key is applied on its own, so a
    // section holding only Style changes the font bits and leaves both colours.
    for (const ColourAttribute *a : order) {
        if (a->styles.isEmpty() || !ini.hasSection(a->name))
            continue;
        bool ok = false;
        if (ini.contains(a->name, kForeground)) {
            const auto c = colourFromText(ini.value(a->name, kForeground), &ok);
            // A valid "no colour" value becomes the lexer's default colour, while invalid text
            // leaves the styles as they were.
            if (ok)
                setAttributeForeground(lexer, *a, c.value_or(lexer->defaultColor()));
        }
        if (ini.contains(a->name, kBackground)) {
            const auto c = colourFromText(ini.value(a->name, kBackground), &ok);
            // Because the editor attribute ran first, defaultPaper here is already the file's
            // editor background, not the lexer's built-in one.
            if (ok)
                setAttributeBackground(lexer, *a, c.value_or(lexer->defaultPaper()));
        }
        if (ini.contains(a->name, kStyle)) {
            // Only the four font bits are kept: Style=17 applies bold alone.
            if (const auto bits = integerFromText(ini.value(a->name, kStyle)))
                setAttributeFontStyle(lexer, *a, int(*bits & 0xF));
        }
    }
    return true;
}

bool saveColourScheme(const QsciLexer *lexer, const ColourScheme &scheme, const QString &path, QString *error)
{
    if (!lexer)
        return false;
    IniFile ini(path);
    ini.load(); // other sections stay; an unreadable file is replaced
    for (const ColourAttribute &a : scheme.attributes) {
        quint32 background = kNoColourValue;
        quint32 foreground = kNoColourValue;
        int fontStyle = a.unmappedFontStyle;
        if (!a.styles.isEmpty()) {
            const AttributeStyle s = attributeStyle(lexer, a);
            // The editor's own colours are "no colour" everywhere but in the
            // attribute that holds them.
            const bool editor = a.styles.contains(kEditorStyle);
            // Writing "no colour" for a value equal to the editor's means a later change of the
            // editor background carries over to this attribute when the file is loaded again.
            if (editor || s.background != lexer->defaultPaper())
                background = colourValue(s.background);
            if (editor || s.foreground != lexer->defaultColor())
                foreground = colourValue(s.foreground);
            fontStyle = s.fontStyle;
        }
        // Written as unsigned decimal, so kNoColourValue appears as 536870911; colourFromText
        // reads it back in either signed or unsigned form.
        ini.setValue(a.name, kBackground, QString::number(background));
        ini.setValue(a.name, kForeground, QString::number(foreground));
        ini.setValue(a.name, kStyle, QString::number(fontStyle));
    }
    const bool saved = ini.save();
    // error is filled only on failure and is left untouched on success.
    if (!saved && error)
        *error = ini.errorString();
    return saved;
}

namespace {

// Scintilla's hypertext styles for VBScript in <% %>: 81 default, 82 comment,
// 83 number, 84 keyword, 85 string, 86 identifier, 87 unclosed string.
const ColourScheme &aspPageScheme()
{
    // Space and Symbol have no styles here, so loading Asp.ctv into the ASP page lexer leaves its
    // background and symbol styles unchanged.
    static const ColourScheme scheme = {QStringLiteral("Asp"), QStringLiteral("Asp.ctv"), Highlighter::Asp,
                                        {{QStringLiteral("Comment"), {82}},
                                         {QStringLiteral("Identifier"), {86}},
                                         {QStringLiteral("Reserved word"), {84}},
                                         {QStringLiteral("Number"), {83}},
                                         {QStringLiteral("Space"), {}},
                                         {QStringLiteral("String"), {85, 87}},
                                         {QStringLiteral("Symbol"), {}}}};
    return scheme;
}

// The CSS of style elements in pages takes the "Css" colours, in the page
// lexer's own styles for it; the page keeps its own background.
const ColourScheme &cssPageScheme()
{
    // Built once: the Css scheme without its Space attribute, with every style number moved by
    // overlay::kCssBase. The lookup is dereferenced directly, which works because "Css" is listed
    // in colourSchemes().
    static const ColourScheme scheme = [] {
        ColourScheme shifted = *colourSchemeForLanguage(QStringLiteral("Css"));
        QList<ColourAttribute> attributes;
        for (ColourAttribute a : shifted.attributes) {
            if (a.name == QLatin1String("Space"))
                continue;
            for (int &style : a.styles)
                style += overlay::kCssBase;
            attributes.append(a);
        }
        shifted.attributes = attributes;
        return shifted;
    }();
    return scheme;
}

} // namespace

// Returns one message per scheme whose load into its own lexer failed with a reason; missing files
// add none. The page lexers load the same file with no error output, so one unreadable file yields
// a single message.
QStringList loadColours(Highlighters &highlighters)
{
    // The result is ignored: a folder that cannot be created simply holds no files to load.
    ensureColourFolder();
    const QString folder = colourFolder();
    QStringList errors;
    for (const ColourScheme &scheme : colourSchemes()) {
        QString error;
        const QString file = folder + QLatin1Char('/') + scheme.fileName;
        if (!loadColourScheme(highlighters.lexer(scheme.highlighter), scheme, file, &error) && !error.isEmpty())
            errors << error;
        // The markup of ASP and JSP pages takes the HTML colours.
        if (scheme.highlighter == Highlighter::Html)
            for (Highlighter page : {Highlighter::Asp, Highlighter::Jsp})
                loadColourScheme(highlighters.lexer(page), scheme, file, nullptr);
        // The VBScript of ASP pages takes the "Asp" colours, in the page
        // lexer's own styles for server script.
        if (scheme.highlighter == Highlighter::Vbs)
            loadColourScheme(highlighters.lexer(Highlighter::Asp), aspPageScheme(), file, nullptr);
        // Style elements in HTML, PHP, ASP and JSP pages get the Css colours through the shifted
        // styles, without the Css editor background.
        if (scheme.highlighter == Highlighter::Css)
            for (Highlighter page : {Highlighter::Html, Highlighter::Php, Highlighter::Asp, Highlighter::Jsp})
                loadColourScheme(highlighters.lexer(page), cssPageScheme(), file, nullptr);
    }
    return errors;
}

} // namespace tavrel
