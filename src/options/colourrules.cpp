/*
 * Reads the colour editor's tables from the built-in colours.json and applies colour and style
 * edits to QScintilla lexers. colourLanguages and gridColours each parse the file once into a
 * function static, and colourLanguage finds a language by name. createEditorLexer builds a lexer
 * for a language's scheme and applies, in order, the font styles and then either the working or
 * the default changes. setStyleBit and setColours each edit one attribute of a lexer and report
 * whether that attribute was found with styles.
 */
#include "options/colourrules.h"

#include "core/builtindata.h"

#include "documents/colourschemes.h"
#include "documents/highlighters.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qscilexerhtml.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavrel::options {

namespace {

// The page's lexer seen as PHP from the first character, so that the sample
// lines, which hold no "<?", show the PHP colours being edited. Its styles are
// those of the window's page lexer.
class PhpScriptLexer : public QsciLexerHTML
{
public:
    using QsciLexerHTML::QsciLexerHTML;
    const char *lexer() const override { return "phpscript"; }
};

QJsonObject coloursRoot()
{
    // Each call parses the resource again. The static tables below keep the results.
    return builtInJson(QStringLiteral(":/data/options/colours.json"));
}

QList<AttributeChange> changes(const QJsonValue &v)
{
    QList<AttributeChange> list;
    // A missing or non-array value gives an empty list.
    for (const QJsonValue &c : v.toArray()) {
        const QJsonObject o = c.toObject();
        AttributeChange change{o.value(QStringLiteral("attribute")).toString(), std::nullopt, std::nullopt};
        // A key absent from the object leaves that part unset, and applyChange then keeps the
        // lexer's current value for it.
        if (o.contains(QStringLiteral("foreground")))
            change.foreground = colourFromValue(quint32(o.value(QStringLiteral("foreground")).toInteger()));
        if (o.contains(QStringLiteral("style")))
            change.fontStyle = o.value(QStringLiteral("style")).toInt();
        list.append(change);
    }
    return list;
}

QList<ColourLanguage> readLanguages()
{
    QList<ColourLanguage> list;
    for (const QJsonValue &l : coloursRoot().value(QStringLiteral("languages")).toArray()) {
        const QJsonObject o = l.toObject();
        ColourLanguage lang;
        lang.name = o.value(QStringLiteral("name")).toString();
        // Each element is a two-item array: the shown name first, then the attribute. Missing
        // items become empty strings.
        for (const QJsonValue &e : o.value(QStringLiteral("elements")).toArray())
            lang.elements.append({e.toArray().at(0).toString(), e.toArray().at(1).toString()});
        for (const QJsonValue &s : o.value(QStringLiteral("sample")).toArray())
            lang.sample << s.toString();
        for (const QJsonValue &s : o.value(QStringLiteral("styles")).toArray())
            lang.fontStyles.append({s.toArray().at(0).toString(), s.toArray().at(1).toInt()});
        lang.working = changes(o.value(QStringLiteral("working")));
        lang.defaults = changes(o.value(QStringLiteral("default")));
        list.append(lang);
    }
    return list;
}

void applyChange(QsciLexer *lexer, const ColourScheme &scheme, const AttributeChange &change)
{
    const ColourAttribute *a = findAttribute(scheme, change.attribute);
    // An attribute the scheme does not know is skipped without an error.
    if (!a)
        return;
    if (change.foreground)
        setAttributeForeground(lexer, *a, *change.foreground);
    if (change.fontStyle)
        setAttributeFontStyle(lexer, *a, *change.fontStyle);
}

} // namespace

const QList<ColourLanguage> &colourLanguages()
{
    // The list is built on the first call and kept for the program's life, so the pointers that
    // colourLanguage returns stay valid.
    static const QList<ColourLanguage> languages = readLanguages();
    return languages;
}

const ColourLanguage *colourLanguage(const QString &name)
{
    for (const ColourLanguage &l : colourLanguages())
        if (l.name == name)
            return &l;
    return nullptr;
}

const QList<QPair<QString, QColor>> &gridColours()
{
    static const QList<QPair<QString, QColor>> colours = [] {
        QList<QPair<QString, QColor>> list;
        // Each grid entry is a name and a colour string that QColor parses.
        for (const QJsonValue &c : coloursRoot().value(QStringLiteral("grid")).toArray())
            list.append({c.toArray().at(0).toString(), QColor(c.toArray().at(1).toString())});
        return list;
    }();
    return colours;
}

QColor colourFromValue(quint32 value)
{
    // The low byte is red. For example, 0x0000FF80 gives red 0x80, green 0xFF and blue 0x00.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QsciLexer *createEditorLexer(const ColourLanguage &language, bool working, QObject *parent)
{
    const ColourScheme *scheme = colourSchemeForLanguage(language.name);
    if (!scheme)
        return nullptr;
    QsciLexer *lexer = nullptr;
    // PHP gets the PHP-from-the-start subclass. Its default font is applied here because the lexer
    // does not come from createLexer.
    if (scheme->highlighter == Highlighter::Php) {
        lexer = new PhpScriptLexer(parent);
        Highlighters::applyFont(lexer, Highlighters::kDefaultFontSize);
    } else {
        lexer = Highlighters::createLexer(scheme->highlighter, parent);
    }
    if (!lexer)
        return nullptr;
    // Font styles are applied before the changes, so a change's style overrides the table's.
    for (const auto &[attribute, bits] : language.fontStyles)
        applyChange(lexer, *scheme, {attribute, std::nullopt, bits});
    for (const AttributeChange &change : working ? language.working : language.defaults)
        applyChange(lexer, *scheme, change);
    return lexer;
}

bool setStyleBit(QsciLexer *lexer, const ColourScheme &scheme, const QString &attribute, int bit, bool on)
{
    const ColourAttribute *a = findAttribute(scheme, attribute);
    // An attribute with no style numbers has nothing to edit, so the call returns false.
    if (!lexer || !a || a->styles.isEmpty())
        return false;
    // The current bits are read first so that only the one bit changes. For example, with bits 1,
    // bit 2 and on set, the result is 3.
    const int bits = attributeStyle(lexer, *a).fontStyle;
    setAttributeFontStyle(lexer, *a, on ? (bits | bit) : (bits & ~bit));
    return true;
}

bool setColours(QsciLexer *lexer, const ColourScheme &scheme, const QString &attribute, const QColor &foreground,
                const QColor &background)
{
    const ColourAttribute *a = findAttribute(scheme, attribute);
    if (!lexer || !a || a->styles.isEmpty())
        return false;
    setAttributeForeground(lexer, *a, foreground);
    setAttributeBackground(lexer, *a, background);
    return true;
}

} // namespace tavrel::options
