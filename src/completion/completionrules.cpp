/*
 * Decides, from plain text alone, what the editor proposes as completions, which closing tag
 * typing ">" inserts, and which tag pairs with the one under the caret. A hand-written scanner
 * walks the text before the caret. It records each complete tag and notes whether the text ends
 * inside a comment, a server block, a script or style body, or an unfinished tag. The markup
 * proposer uses that end state to hand off to the CSS or word proposers, or to offer element,
 * closing-tag or attribute names. Element, attribute and CSS tables are read once from resources
 * into function-local statics, and every proposer filters its candidates through `matching`.
 */
#include "completion/completionrules.h"

#include "objects/objectlists.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tavrel::completion {

namespace {

// Returns an empty object when the resource cannot be opened or does not parse to an object, so
// the tables built from it come out empty instead of failing.
QJsonObject readJson(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A non-array value yields an empty list, and non-string elements become empty strings, which
// `matching` later skips.
QStringList strings(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : value.toArray())
        out << v.toString();
    return out;
}

struct MarkupData
{
    QStringList elements;
    QHash<QString, QStringList> attributes;
    QStringList global;
    QSet<QString> voids;
};

// Built on the first call and kept for the program's life; function-local static initialisation
// runs once even across threads. "elements" maps each element to its own attributes, "global"
// lists the attributes offered on every element, and "void" lists the elements that take no
// closing tag.
const MarkupData &markupData()
{
    static const MarkupData data = [] {
        MarkupData d;
        const QJsonObject root = readJson(QStringLiteral(":/data/completion/html.json"));
        const QJsonObject elements = root.value(QLatin1String("elements")).toObject();
        for (auto it = elements.begin(); it != elements.end(); ++it) {
            d.elements << it.key();
            d.attributes.insert(it.key(), strings(it.value()));
        }
        d.global = strings(root.value(QLatin1String("global")));
        for (const QString &name : strings(root.value(QLatin1String("void"))))
            d.voids.insert(name);
        return d;
    }();
    return data;
}

struct CssData
{
    QStringList properties;
    QHash<QString, QStringList> values;
    QStringList common;
};

// Built once in the same way: "properties" maps each property to its keyword values, and "common"
// lists the values offered for any property.
const CssData &cssData()
{
    static const CssData data = [] {
        CssData d;
        const QJsonObject root = readJson(QStringLiteral(":/data/completion/css.json"));
        const QJsonObject properties = root.value(QLatin1String("properties")).toObject();
        for (auto it = properties.begin(); it != properties.end(); ++it) {
            d.properties << it.key();
            d.values.insert(it.key(), strings(it.value()));
        }
        d.common = strings(root.value(QLatin1String("common")));
        return d;
    }();
    return data;
}

// Depth-first, keeping only the text of non-group nodes, so group headings never become words.
void collectLeaves(const QList<objects::TreeNode> &nodes, QStringList &out)
{
    for (const objects::TreeNode &node : nodes) {
        if (node.isGroup())
            collectLeaves(node.children, out);
        else
            out << node.text;
    }
}

// The object list that serves a script language ("Php", "Sql", "Javascript").
const QStringList &objectWords(const QString &type)
{
    // Filled per type on first request and never cleared; a type with no built-in list is cached
    // as an empty list.
    static QHash<QString, QStringList> cache;
    auto it = cache.find(type);
    if (it == cache.end()) {
        QStringList words;
        // A type with a tree contributes the tree's leaves; otherwise its flat word list is used.
        if (const auto builtIn = objects::findBuiltInType(type)) {
            if (!builtIn->tree.isEmpty())
                collectLeaves(objects::loadTree(builtIn->tree), words);
            else
                words = objects::loadWords(*builtIn);
        }
        it = cache.insert(type, words);
    }
    return *it;
}

// Sorted without case, duplicates gone, keeping those that start with the prefix.
QStringList matching(const QStringList &words, const QString &prefix, bool dropExact = false)
{
    // Duplicates are removed by exact spelling, so "Div" and "div" both survive. With `dropExact`,
    // only the word spelled exactly like the prefix is dropped: typing "foo" still offers "Foo".
    QStringList out;
    QSet<QString> seen;
    for (const QString &w : words) {
        if (w.isEmpty() || !w.startsWith(prefix, Qt::CaseInsensitive) || seen.contains(w))
            continue;
        if (dropExact && w == prefix)
            continue;
        seen.insert(w);
        out << w;
    }
    // Case-insensitive order with ties broken by a case-sensitive compare, so the result is
    // deterministic: {"b", "a", "A"} sorts to "A", "a", "b".
    std::stable_sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

const QRegularExpression &nameAtEnd()
{
    // The run may be empty, so a match always succeeds; after the colon of "color: bl" it captures
    // "bl".
    static const QRegularExpression re(QStringLiteral("[A-Za-z0-9_:.-]*\\z"));
    return re;
}

// Only an ASCII letter may follow "<" or "</", so "< div" and "<1" are literal text.
bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'_' || c == u':' || c == u'.' || c == u'-';
}

// Where the end of a scanned text lies.
enum class End { Text, Comment, Server, Raw, Tag };

// Result of `scan`: the complete tags in order and the state in which the text stops.
struct Scan
{
    QList<Tag> tags;
    End end = End::Text;
    QString rawElement; // "script" or "style" when the text ends inside one
    int rawStart = 0;   // where that element's content starts
};

// Index after the closing quote-aware ">" of a tag opened at `from`, or -1
// when the tag is unfinished (another "<" or the end of the text comes first).
int tagEnd(const QString &text, int from)
{
    // Quotes hide ">" and "<", so `<a title="x>y">` ends after its last ">". A bare "<" means this
    // tag was never closed.
    QChar quote;
    for (int i = from; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return i + 1;
        } else if (c == u'<') {
            return -1;
        }
    }
    return -1;
}

// Each round jumps to the next "<". Comments and server blocks are skipped whole; when their
// closer is missing, `end` records where the text stops and the loop finishes.
Scan scan(const QString &text)
{
    Scan s;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const int lt = int(text.indexOf(u'<', i));
        if (lt < 0)
            break;
        const QStringView rest = QStringView(text).mid(lt);
        const auto skipTo = [&](QStringView close, End end) {
            // Searching from two characters past "<" keeps the opener from closing itself: "<?>"
            // stays an open server block.
            const int at = int(text.indexOf(close, lt + 2));
            if (at < 0) {
                s.end = end;
                return n;
            }
            return at + int(close.size());
        };
        if (rest.startsWith(u"<!--")) {
            i = skipTo(u"-->", End::Comment);
            continue;
        }
        if (rest.startsWith(u"<?")) {
            i = skipTo(u"?>", End::Server);
            continue;
        }
        if (rest.startsWith(u"<%")) {
            i = skipTo(u"%>", End::Server);
            continue;
        }
        const bool closing = rest.size() > 1 && rest.at(1) == u'/';
        const int nameStart = lt + (closing ? 2 : 1);
        // The "<" is literal text, and the scan resumes one character later.
        if (nameStart >= n || !isNameStart(text.at(nameStart))) {
            i = lt + 1;
            continue;
        }
        int nameEnd = nameStart;
        while (nameEnd < n && isNameChar(text.at(nameEnd)))
            ++nameEnd;
        const int end = tagEnd(text, nameEnd);
        // An unfinished tag marks `End::Tag` only when no later "<" exists, that is, when the text
        // ends inside it; otherwise that "<" is ignored.
        if (end < 0) {
            if (text.indexOf(u'<', lt + 1) < 0)
                s.end = End::Tag;
            i = lt + 1;
            continue;
        }
        Tag tag;
        tag.start = lt;
        tag.end = end;
        tag.name = text.mid(nameStart, nameEnd - nameStart).toLower();
        tag.closing = closing;
        // Self-closing when the character before ">" is "/": for "<br/>" end is 5 and index 3
        // holds "/".
        tag.selfClosing = !closing && end >= 2 && text.at(end - 2) == u'/';
        s.tags << tag;
        i = end;
        // Script and style contents are not read for tags: the scan jumps to the matching
        // "</script" or "</style", found case-insensitively, and reads that closing tag next.
        // Without one, the text ends inside the element, `rawStart` marks its content and scanning
        // stops.
        if (!closing && !tag.selfClosing && (tag.name == u"script" || tag.name == u"style")) {
            const int close = int(text.indexOf(QStringLiteral("</") + tag.name, end, Qt::CaseInsensitive));
            if (close < 0) {
                s.end = End::Raw;
                s.rawElement = tag.name;
                s.rawStart = end;
                break;
            }
            i = close;
        }
    }
    return s;
}

// A stack of open names. A closing tag pops back to its last matching opener, dropping anything
// left unclosed inside it, so "<div><p></div>" leaves nothing open; a closing tag with no opener
// is ignored.
QStringList openOf(const QList<Tag> &tags)
{
    QStringList open;
    for (const Tag &tag : tags) {
        if (tag.closing) {
            const int at = int(open.lastIndexOf(tag.name));
            if (at >= 0)
                open.erase(open.begin() + at, open.end());
        } else if (!tag.selfClosing && !isVoidElement(tag.name)) {
            open << tag.name;
        }
    }
    return open;
}

// Works only inside a rule block: no "{", or a "}" after the last one, gives no proposals.
Proposal cssProposal(const QString &before)
{
    const int open = int(before.lastIndexOf(u'{'));
    if (open < 0 || open < before.lastIndexOf(u'}'))
        return {};
    // The segment starts after whichever comes later, the "{" or the last ";". For "a { color: re"
    // the segment is " color: re", the property is "color" and the prefix is "re".
    const int start = int(std::max(open, int(before.lastIndexOf(u';')))) + 1;
    const QString segment = before.mid(start);
    const int colon = int(segment.indexOf(u':'));
    const CssData &css = cssData();
    Proposal p;
    if (colon >= 0) {
        const QString property = segment.left(colon).trimmed().toLower();
        const QString prefix = nameAtEnd().match(segment.mid(colon + 1)).captured();
        // Only a property the table knows gets values.
        if (!css.values.contains(property))
            return {};
        p.kind = Proposal::Value;
        p.prefixLength = int(prefix.size());
        p.words = matching(css.values.value(property) + css.common, prefix);
        return p;
    }
    const QString prefix = segment.trimmed();
    static const QRegularExpression propertyName(QStringLiteral("^[A-Za-z-]*\\z"));
    // Without a colon the segment must be letters and hyphens only. A space after a started name
    // means the name is finished, so " colo " proposes nothing. An empty segment, right after "{"
    // or ";", lists every property.
    if (!propertyName.match(prefix).hasMatch() || (!prefix.isEmpty() && segment.back().isSpace()))
        return {};
    p.kind = Proposal::Property;
    p.prefixLength = int(prefix.size());
    p.words = matching(css.properties, prefix);
    return p;
}

// The prefix may contain dots ("obj.me"), while document words never do, so a dotted prefix
// matches only list words holding that dot. Document words need three or more characters, and the
// whole document is rescanned on each call. `dropExact` keeps the word being typed from proposing
// itself.
Proposal wordProposal(const QString &type, const QString &before, const QString &document)
{
    static const QRegularExpression wordAtEnd(QStringLiteral("[A-Za-z_$][A-Za-z0-9_$.]*\\z"));
    const QString prefix = wordAtEnd.match(before).captured();
    if (prefix.isEmpty())
        return {};
    QStringList words = objectWords(type);
    static const QRegularExpression documentWord(QStringLiteral("[A-Za-z_$][A-Za-z0-9_$]{2,}"));
    QSet<QString> own;
    for (auto it = documentWord.globalMatch(document); it.hasNext();)
        own.insert(it.next().captured());
    words += QStringList(own.begin(), own.end());
    Proposal p;
    p.kind = Proposal::Word;
    p.prefixLength = int(prefix.size());
    p.words = matching(words, prefix, true);
    return p;
}

// The scan's end state decides first. A comment proposes nothing; a server block proposes PHP
// words in a Php document and nothing otherwise. A style body gets CSS proposals on its own
// content, and a script body gets Javascript words.
Proposal markupProposal(const QString &kind, const QString &before, const QString &document)
{
    const Scan s = scan(before);
    if (s.end == End::Comment)
        return {};
    if (s.end == End::Server)
        return kind == u"Php" ? wordProposal(QStringLiteral("Php"), before, document) : Proposal{};
    if (s.end == End::Raw) {
        if (s.rawElement == u"style")
            return cssProposal(before.mid(s.rawStart));
        return wordProposal(QStringLiteral("Javascript"), before, document);
    }
    // Outside those, the text from the last "<" is matched in turn as an element name, a closing
    // tag, or an attribute inside an opening tag.
    const int lt = int(before.lastIndexOf(u'<'));
    if (lt < 0)
        return {};
    const QString rest = before.mid(lt);
    const MarkupData &markup = markupData();
    static const QRegularExpression element(QStringLiteral("^<([A-Za-z][A-Za-z0-9_:.-]*)?\\z"));
    static const QRegularExpression closing(QStringLiteral("^</([A-Za-z][A-Za-z0-9_:.-]*)?\\z"));
    static const QRegularExpression inside(QStringLiteral("^<([A-Za-z][A-Za-z0-9_:.-]*)\\s(.*)\\z"),
                                           QRegularExpression::DotMatchesEverythingOption);
    Proposal p;
    if (const auto m = element.match(rest); m.hasMatch()) {
        p.kind = Proposal::Element;
        p.prefixLength = int(m.capturedLength(1));
        p.words = matching(markup.elements, m.captured(1));
        return p;
    }
    if (const auto m = closing.match(rest); m.hasMatch()) {
        p.kind = Proposal::ClosingTag;
        p.prefixLength = int(m.capturedLength(1));
        // Only the innermost element still open before this "</" is offered, and only if it fits
        // the prefix; with none open, every element is offered.
        const QStringList open = openOf(scan(before.left(lt)).tags);
        p.words = open.isEmpty() ? matching(markup.elements, m.captured(1))
                                 : matching({open.last()}, m.captured(1));
        return p;
    }
    if (const auto m = inside.match(rest); m.hasMatch()) {
        static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"|'[^']*'"));
        QString attributes = m.captured(2);
        // After quoted values are removed, a quote left over means the caret is inside an
        // unfinished value, and a ">" means the tag has ended. For `<a href="x" ti` what remains
        // is `href= ti`, so "ti" is completed.
        attributes.remove(quoted);
        if (attributes.contains(u'"') || attributes.contains(u'\'') || attributes.contains(u'>'))
            return {};
        // The name being typed must follow whitespace or start the attributes: `href=x` does not
        // match.
        static const QRegularExpression attributeAtEnd(QStringLiteral("(?:^|\\s)([A-Za-z0-9_:-]*)\\z"));
        const auto a = attributeAtEnd.match(attributes);
        if (!a.hasMatch())
            return {};
        // Lower-cased for the lookup, so `<DIV ` finds the div attributes; an unknown element gets
        // only the global ones.
        const QString name = m.captured(1).toLower();
        p.kind = Proposal::Attribute;
        p.prefixLength = int(a.capturedLength(1));
        p.words = matching(markup.attributes.value(name) + markup.global, a.captured(1));
        return p;
    }
    return {};
}

} // namespace

// Document kinds are matched by exact, case-sensitive name.
Language languageOf(const QString &kind)
{
    static const QSet<QString> markup{QStringLiteral("Html"), QStringLiteral("Xhtml"), QStringLiteral("Php"),
                                      QStringLiteral("Asp"),  QStringLiteral("Jsp"),   QStringLiteral("Cfml"),
                                      QStringLiteral("Inc")};
    if (markup.contains(kind))
        return Language::Markup;
    if (kind == u"Css")
        return Language::Css;
    if (kind == u"Script" || kind == u"Sql")
        return Language::Words;
    return Language::None;
}

Proposal proposalsFor(const QString &kind, const QString &before, const QString &document)
{
    switch (languageOf(kind)) {
    case Language::Markup:
        return markupProposal(kind, before, document);
    case Language::Css:
        return cssProposal(before);
    case Language::Words:
        // Any "Script" document takes the Javascript list.
        return wordProposal(kind == u"Sql" ? QStringLiteral("Sql") : QStringLiteral("Javascript"), before, document);
    case Language::None:
        break;
    }
    return {};
}

Acceptance acceptedText(Proposal::Kind kind, const QString &word)
{
    switch (kind) {
    case Proposal::ClosingTag:
        return {word + u'>', 0};
    case Proposal::Attribute:
        // The caret goes back one, between the quotes: "href" becomes `href=""` with the caret
        // before the last quote.
        return {word + QStringLiteral("=\"\""), 1};
    case Proposal::Property:
        return {word + QStringLiteral(": "), 0};
    default:
        return {word, 0};
    }
}

bool isVoidElement(const QString &name)
{
    // The void names are compared as stored in the JSON, against the lower-cased name.
    return markupData().voids.contains(name.toLower());
}

QStringList openElements(const QString &text)
{
    const Scan s = scan(text);
    return openOf(s.tags);
}

std::optional<QString> closingTagFor(const QString &kind, const QString &before, const QString &after)
{
    if (languageOf(kind) != Language::Markup || !before.endsWith(u'>'))
        return std::nullopt;
    // Applies only when the ">" just typed ends an opening tag at the very end of `before`. The
    // scan must stop in plain text, or in the content of a script or style that this tag itself
    // opened.
    const Scan s = scan(before);
    // A script or style opened by this very tag leaves the scan in its content.
    const bool rawJustOpened = s.end == End::Raw && s.rawStart == before.size();
    if ((s.end != End::Text && !rawJustOpened) || s.tags.isEmpty())
        return std::nullopt;
    const Tag &tag = s.tags.last();
    if (tag.end != before.size() || tag.closing || tag.selfClosing || isVoidElement(tag.name))
        return std::nullopt;
    // A script or style just opened is closed; one already open is raw text.
    const QStringList open = openOf(s.tags.mid(0, s.tags.size() - 1));
    if (!open.isEmpty() && (open.last() == u"script" || open.last() == u"style"))
        return std::nullopt;
    // Uses the name as typed, so `<DIV>` gets `</DIV>` while `tag.name` is lower case.
    const QString original = before.mid(tag.nameStart(), tag.name.size());
    const QString closing = QStringLiteral("</") + original + u'>';
    if (after.startsWith(closing, Qt::CaseInsensitive))
        return std::nullopt;
    return closing;
}

int repeatedClosingTag(const QString &before, const QString &after)
{
    // Whitespace is allowed before ">" on both sides: `before` ending "</div>" with `after`
    // starting "</DIV >x" returns 7.
    static const QRegularExpression typed(QStringLiteral("</([A-Za-z][A-Za-z0-9_:.-]*)\\s*>\\z"));
    static const QRegularExpression next(QStringLiteral("^</([A-Za-z][A-Za-z0-9_:.-]*)\\s*>"));
    const QRegularExpressionMatch t = typed.match(before);
    const QRegularExpressionMatch n = next.match(after);
    if (!t.hasMatch() || !n.hasMatch() || t.captured(1).compare(n.captured(1), Qt::CaseInsensitive) != 0)
        return 0;
    return int(n.capturedLength());
}

QList<Tag> tagsOf(const QString &text)
{
    return scan(text).tags;
}

std::optional<TagPair> partnerTag(const QString &text, int position)
{
    const QList<Tag> tags = tagsOf(text);
    int at = -1;
    for (int i = 0; i < tags.size(); ++i) {
        // The position may range from the name's first character to just past its last, so for
        // "<div>" it spans 1 to 4; the first tag whose span holds the position is taken.
        if (tags[i].nameStart() <= position && position <= tags[i].nameEnd()) {
            at = i;
            break;
        }
    }
    if (at < 0)
        return std::nullopt;
    const Tag &here = tags[at];
    if (here.selfClosing || (!here.closing && isVoidElement(here.name)))
        return std::nullopt;
    const auto opens = [](const Tag &t, const QString &name) {
        return !t.closing && !t.selfClosing && t.name == name;
    };
    // `depth` counts same-name elements nested in between. In "<b><b></b></b>", starting from the
    // first <b>, the second raises depth to 1, the first </b> only lowers it, and the second </b>
    // is the partner. Tags of other names are ignored.
    int depth = 0;
    if (!here.closing) {
        for (int i = at + 1; i < tags.size(); ++i) {
            if (opens(tags[i], here.name))
                ++depth;
            else if (tags[i].closing && tags[i].name == here.name && depth-- == 0)
                return TagPair{here, tags[i]};
        }
    } else {
        for (int i = at - 1; i >= 0; --i) {
            if (tags[i].closing && tags[i].name == here.name)
                ++depth;
            else if (opens(tags[i], here.name) && depth-- == 0)
                return TagPair{here, tags[i]};
        }
    }
    return std::nullopt;
}

} // namespace tavrel::completion
