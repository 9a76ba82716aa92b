#pragma once
// The colour editor's tables (elements, sample lines, the changes made to the
// highlighters it starts from) and the edits it makes on a highlighter.

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class QObject;
class QsciLexer;

namespace tavrel {
struct ColourScheme;
}

namespace tavrel::options {

struct AttributeChange
{
    QString attribute;
    std::optional<QColor> foreground;
    std::optional<int> fontStyle;
};

struct ColourLanguage
{
    QString name;                               // "Asp" … "Sql"
    QList<QPair<QString, QString>> elements;    // shown name, attribute
    QStringList sample;
    QList<QPair<QString, int>> fontStyles;      // the highlighter's own styles
    QList<AttributeChange> working;
    QList<AttributeChange> defaults;
};

// From :/data/options/colours.json, in the tree's order.
const QList<ColourLanguage> &colourLanguages();
const ColourLanguage *colourLanguage(const QString &name);
// The 16 colours of the grid (name for the accessible name, colour).
const QList<QPair<QString, QColor>> &gridColours();

// A colour from its file value 0x00BBGGRR.
QColor colourFromValue(quint32 value);

// A new highlighter of the language: the editor's own, the language's font
// styles, then the working or the default changes.
QsciLexer *createEditorLexer(const ColourLanguage &language, bool working, QObject *parent);

// The element's attribute gets the style bit set or cleared; the others stay.
bool setStyleBit(QsciLexer *lexer, const ColourScheme &scheme, const QString &attribute, int bit, bool on);
// The element's attribute gets both colours.
bool setColours(QsciLexer *lexer, const ColourScheme &scheme, const QString &attribute, const QColor &foreground,
                const QColor &background);

} // namespace tavrel::options
