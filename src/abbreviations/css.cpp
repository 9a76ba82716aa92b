/*
 * Turns a CSS abbreviation into declarations, one for each part split on "+", each on its own line
 * at the caret line's indentation. Property abbreviations, full names, whole snippets, value
 * keywords, unit aliases and default units come from a built-in JSON file read once into CssData.
 * declarationOf matches a snippet or splits a part into property and value, and valueOf rewrites
 * the value token by token. A part with no value leaves a stop after its colon. The first
 * unreadable part ends the expansion, with its message in Expansion::error.
 */
#include "abbreviations/expansion.h"

#include "core/builtindata.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>

namespace tavrel::abbreviations {

namespace {

// Filled once by data(); lookups are exact, so case matters.
struct CssData
{
    QHash<QString, QString> properties; // abbreviation → property
    // Lets a full property name be written instead of its abbreviation.
    QSet<QString> names;                // the properties themselves
    QHash<QString, QString> snippets;   // "d:n" → "display: none"
    QHash<QString, QString> keywords;   // value abbreviations
    // Properties whose bare numbers get no unit, then unit aliases and the units given to bare
    // integers and decimals.
    QSet<QString> unitless;
    QHash<QString, QString> units;
    QString integerUnit;
    QString decimalUnit;
};

QHash<QString, QString> stringsOf(const QJsonValue &value)
{
    QHash<QString, QString> out;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        out.insert(it.key(), it.value().toString());
    return out;
}

const CssData &data()
{
    // Built on first use; a static local is initialised only once, even with several threads.
    static const CssData d = [] {
        CssData c;
        const QJsonObject root = builtInJson(QStringLiteral(":/data/abbreviations/css.json"));
        c.properties = stringsOf(root.value(QLatin1String("properties")));
        for (const QString &name : std::as_const(c.properties))
            c.names.insert(name);
        c.snippets = stringsOf(root.value(QLatin1String("snippets")));
        c.keywords = stringsOf(root.value(QLatin1String("keywords")));
        const QStringList unitless = jsonStrings(root.value(QLatin1String("unitless")));
        c.unitless = QSet<QString>(unitless.begin(), unitless.end());
        c.units = stringsOf(root.value(QLatin1String("units")));
        c.integerUnit = root.value(QLatin1String("integerUnit")).toString();
        c.decimalUnit = root.value(QLatin1String("decimalUnit")).toString();
        return c;
    }();
    return d;
}

QString invalid(const QString &reason)
{
    return QStringLiteral("Abréviation CSS non valide : %1.").arg(reason);
}

std::optional<QString> propertyOf(const QString &abbreviation)
{
    const CssData &d = data();
    // Abbreviations are tried before full names.
    if (const auto it = d.properties.constFind(abbreviation); it != d.properties.cend())
        return *it;
    if (d.names.contains(abbreviation))
        return abbreviation;
    return std::nullopt;
}

bool isHex(QChar c)
{
    return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "10-20" → "10px 20px", "0-a" → "0 auto", "1-s-#000" → "1px solid #000";
// nothing when the value does not read.
std::optional<QString> valueOf(const QString &property, const QString &value)
{
    const CssData &d = data();
    QStringList parts;
    const int size = int(value.size());
    int i = 0;
    while (i < size) {
        const QChar c = value.at(i);
        // Digits are read as long as they are hex; "#" with none is rejected, and three or more
        // digits are kept as written.
        if (c == u'#') {
            int j = i + 1;
            while (j < size && isHex(value.at(j)))
                ++j;
            const QString digits = value.mid(i + 1, j - i - 1);
            if (digits.isEmpty())
                return std::nullopt;
            // "#f" is "#fff", "#e0" is "#e0e0e0".
            parts << u'#' + (digits.size() <= 2 ? digits.repeated(3) : digits);
            i = j;
        } else if (c.isDigit() || c == u'.' || (c == u'-' && i + 1 < size && (value.at(i + 1).isDigit() || value.at(i + 1) == u'.'))) {
            int j = i + (c == u'-' ? 1 : 0);
            const int numberStart = j;
            bool decimal = false;
            // At most one "." is taken: "1.5.2" stops at the second, which then fails as a
            // separator.
            while (j < size && (value.at(j).isDigit() || (value.at(j) == u'.' && !decimal))) {
                decimal = decimal || value.at(j) == u'.';
                ++j;
            }
            const QString number = value.mid(i, j - i);
            // A number ending in ".", such as "5." or "-.", is rejected.
            if (j == numberStart || number.endsWith(u'.'))
                return std::nullopt;
            int k = j;
            while (k < size && (value.at(k).isLetter() || value.at(k) == u'%'))
                ++k;
            QString unit = value.mid(j, k - j);
            if (const auto alias = d.units.constFind(unit); alias != d.units.cend())
                unit = *alias;
            // A number made only of "0", "." and "-", such as "0" or "-0.0", stays without a unit.
            bool zero = true;
            for (const QChar digit : number)
                zero = zero && (digit == u'0' || digit == u'.' || digit == u'-');
            // "10" for a property not in unitless gets integerUnit and "1.5" gets decimalUnit; a
            // written unit such as "10%" is kept after alias lookup.
            if (unit.isEmpty() && !zero && !d.unitless.contains(property))
                unit = decimal ? d.decimalUnit : d.integerUnit;
            parts << number + unit;
            i = k;
        } else if (c.isLetter()) {
            int j = i;
            while (j < size && value.at(j).isLetter())
                ++j;
            const QString word = value.mid(i, j - i);
            // Unknown words are kept as written.
            parts << d.keywords.value(word, word);
            i = j;
        } else {
            return std::nullopt;
        }
        // Tokens are separated by "-", or follow each other when a colour starts.
        if (i < size) {
            if (value.at(i) == u'-') {
                ++i;
                if (i == size)
                    return std::nullopt;
            } else if (value.at(i) != u'#') {
                return std::nullopt;
            }
        }
    }
    return parts.join(u' ');
}

struct Declaration
{
    QString text;
    int stop = -1; // offset of an empty value
};

std::optional<Declaration> declarationOf(QString abbreviation, QString &error)
{
    const CssData &d = data();
    QString important;
    // A trailing "!" becomes " !important", placed before the ";" of whichever declaration
    // follows.
    if (abbreviation.endsWith(u'!')) {
        abbreviation.chop(1);
        important = QStringLiteral(" !important");
    }
    if (abbreviation.isEmpty()) {
        error = invalid(QStringLiteral("propriété attendue"));
        return std::nullopt;
    }
    // Snippets match the whole part once "!" is removed, before any splitting.
    if (const auto snippet = d.snippets.constFind(abbreviation); snippet != d.snippets.cend())
        return Declaration{*snippet + important + u';'};

    QString head;
    QString value;
    if (const int colon = int(abbreviation.indexOf(u':')); colon >= 0) {
        head = abbreviation.left(colon);
        value = abbreviation.mid(colon + 1);
        if (value.isEmpty()) {
            error = invalid(QStringLiteral("valeur attendue après « : »"));
            return std::nullopt;
        }
    } else {
        // The property's letters ("margin-top" included), then the value.
        int end = 0;
        const int size = int(abbreviation.size());
        while (end < size) {
            const QChar c = abbreviation.at(end);
            if (c.isLetter()) {
                ++end;
            } else if (c == u'-' && end > 0 && end + 1 < size && abbreviation.at(end + 1).isLetter()) {
                ++end;
            } else {
                break;
            }
        }
        head = abbreviation.left(end);
        value = abbreviation.mid(end);
    }
    const auto property = propertyOf(head);
    if (!property) {
        error = invalid(QStringLiteral("propriété « %1 » inconnue").arg(head));
        return std::nullopt;
    }
    // With no value the text is the property, ": " and ";", with the stop right after ": " and
    // before any " !important".
    if (value.isEmpty()) {
        const QString start = *property + QLatin1String(": ");
        return Declaration{start + important + u';', int(start.size())};
    }
    const auto written = valueOf(*property, value);
    if (!written) {
        error = invalid(QStringLiteral("valeur « %1 » illisible").arg(value));
        return std::nullopt;
    }
    return Declaration{*property + QLatin1String(": ") + *written + important + u';'};
}

} // namespace

Expansion expandCss(const QString &abbreviation, const Style &style)
{
    Expansion e;
    if (abbreviation.isEmpty()) {
        e.error = invalid(QStringLiteral("abréviation vide"));
        return e;
    }
    // Empty parts are kept, so "m+" fails with "propriété attendue".
    const QStringList parts = abbreviation.split(u'+');
    QString text;
    for (const QString &part : parts) {
        const auto declaration = declarationOf(part, e.error);
        // declarationOf has written its message into e.error; e is returned before ok is set.
        if (!declaration)
            return e;
        // Later parts start on a new line at baseIndent, not at style.indent.
        if (!text.isEmpty()) {
            text += u'\n';
            text += style.baseIndent;
        }
        // A declaration's stop is shifted by the text already built, so stops stay increasing
        // offsets into e.text.
        if (declaration->stop >= 0)
            e.stops.append(int(text.size()) + declaration->stop);
        text += declaration->text;
    }
    e.ok = true;
    e.text = text;
    return e;
}

} // namespace tavrel::abbreviations
