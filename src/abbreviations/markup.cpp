/*
 * Turns a markup abbreviation into indented text in three passes. Parser reads the abbreviation
 * into a Tree of Nodes whose index 0 is an implicit root group. Builder expands repetitions,
 * numbering, aliases, implicit names and table defaults into a flat list of Out nodes. Writer
 * prints that list with line breaks, indentation and the offsets of empty spots. Both node lists
 * keep children as indices into their own vector, so nodes are reached by index across appends;
 * run chains the passes and rejects void elements that got content before anything is written.
 */
#include "abbreviations/expansion.h"

#include "core/builtindata.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>

#include <vector>

namespace tavrel::abbreviations {

namespace {

// The element tables read from the built-in html.json; every lookup goes through data(), which
// builds them once.
struct MarkupData
{
    // Known element names; only isPlainUnknownWord consults this set.
    QSet<QString> elements;
    // Names written without a closing tag and refused any content by checkVoids; looked up
    // lowercased when building and writing.
    QSet<QString> voids;
    // Names that may stay on one line with their content in Writer, and whose unnamed children
    // take implicitInInline.
    QSet<QString> inlines;
    // Lowercased parent name to the name an unnamed child takes; checked before the inline rule.
    QHash<QString, QString> implicit;
    QString implicitInInline;
    QString implicitDefault;
    // Keyed by lowercased element name and applied before the attributes written in the
    // abbreviation, so those replace them.
    QHash<QString, QStringList> defaults; // "name" or "name=value", in order
    // Elements whose block content stays at their own depth instead of one level deeper.
    QSet<QString> unindented;
    // Empty elements whose cursor stop goes on its own indented line between the tags.
    QSet<QString> openWhenEmpty;
    // Name to the abbreviation it expands to, which may contain ${lang} and ${charset}.
    QHash<QString, QString> aliases;
};

// The strings jsonStrings reads from the value, as a set; duplicates collapse into one entry.
QSet<QString> setOf(const QJsonValue &value)
{
    const QStringList list = jsonStrings(value);
    return QSet<QString>(list.begin(), list.end());
}

// Builds the tables on the first call in a function-local static, so later calls share one
// instance; the language runs that initialisation once even across threads.
const MarkupData &data()
{
    static const MarkupData d = [] {
        MarkupData m;
        const QJsonObject root = builtInJson(QStringLiteral(":/data/abbreviations/html.json"));
        m.elements = setOf(root.value(QLatin1String("elements")));
        m.voids = setOf(root.value(QLatin1String("void")));
        m.inlines = setOf(root.value(QLatin1String("inline")));
        // Each key maps to its value as a string; a value that is not a JSON string becomes an
        // empty string.
        const QJsonObject implicit = root.value(QLatin1String("implicit")).toObject();
        for (auto it = implicit.begin(); it != implicit.end(); ++it)
            m.implicit.insert(it.key(), it.value().toString());
        m.implicitInInline = root.value(QLatin1String("implicitInInline")).toString();
        m.implicitDefault = root.value(QLatin1String("implicitDefault")).toString();
        const QJsonObject defaults = root.value(QLatin1String("defaults")).toObject();
        for (auto it = defaults.begin(); it != defaults.end(); ++it)
            m.defaults.insert(it.key(), jsonStrings(it.value()));
        m.unindented = setOf(root.value(QLatin1String("unindented")));
        m.openWhenEmpty = setOf(root.value(QLatin1String("openWhenEmpty")));
        const QJsonObject aliases = root.value(QLatin1String("aliases")).toObject();
        for (auto it = aliases.begin(); it != aliases.end(); ++it)
            m.aliases.insert(it.key(), it.value().toString());
        return m;
    }();
    return d;
}

// A name with its value; an empty value is written as an empty pair of quotes and marks a cursor
// stop.
struct Attribute
{
    QString name;
    QString value;
};

// Sets an attribute in the order of first appearance; classes add up.
void setAttribute(QList<Attribute> &attributes, const QString &name, const QString &value)
{
    for (Attribute &a : attributes) {
        if (a.name != name)
            continue;
        // An empty added class leaves a non-empty one unchanged, and an empty existing class is
        // simply replaced.
        if (name == u"class" && !a.value.isEmpty())
            a.value = value.isEmpty() ? a.value : a.value + u' ' + value;
        else
            a.value = value;
        return;
    }
    attributes.append(Attribute{name, value});
}

// One parsed item: an element whose name may be empty and implied later, a text run, or a
// parenthesised group; children are indices into Tree::nodes.
struct Node
{
    enum Kind { Element, Text, Group } kind = Element;
    QString name;
    QList<Attribute> attributes;
    QString text;
    // From "*N", between 1 and maxElements; ignored when perLine is set.
    int repeat = 1;
    bool perLine = false; // "*" without a number, when wrapping
    std::vector<int> children;
};

struct Tree
{
    // nodes[0] is the root group whose children are the top-level items.
    std::vector<Node> nodes{Node{Node::Group, {}, {}, {}, 1, false, {}}};
};

// Adds a 1-based character position to the reason: a failure at offset 4 reports character 5.
QString positioned(const QString &reason, int position)
{
    return QStringLiteral("Abréviation non valide : %1 (caractère %2).").arg(reason).arg(position + 1);
}

// Carries no position, since the limits can also be exceeded while building; %L writes the numbers
// with the locale's digit grouping.
QString tooLarge()
{
    return QStringLiteral("Abréviation trop grande : plus de %L1 éléments ou de %L2 caractères.")
        .arg(maxElements)
        .arg(maxCharacters);
}

// Recursive-descent reader of one abbreviation into a Tree; it stops at the first error and keeps
// its message. allowPerLine lets a single "*" without a number through, for wrapping only.
class Parser
{
public:
    Parser(const QString &text, bool allowPerLine)
        : m_s(text)
        , m_allowPerLine(allowPerLine)
    {
    }

    bool parse(Tree &tree)
    {
        m_tree = &tree;
        // An empty input fails at once; otherwise the top-level sequence must consume the whole
        // string.
        if (m_s.isEmpty())
            return fail(QStringLiteral("Abréviation vide."));
        if (!sequence(0, false))
            return false;
        return true;
    }

    QString error() const { return m_error; }

private:
    bool atEnd() const { return m_pos >= m_s.size(); }
    // Returns a null QChar at the end, so every comparison with an operator fails there.
    QChar peek() const { return atEnd() ? QChar() : m_s.at(m_pos); }

    bool fail(const QString &message)
    {
        m_error = message;
        return false;
    }
    bool failAt(const QString &reason) { return fail(positioned(reason, m_pos)); }

    // Characters that end a name or class word; "$", "@" and "-" are not among them, so "item$@-3"
    // stays one word for numbering later.
    static bool stops(QChar c)
    {
        static const QString stopChars = QStringLiteral(".#[]{}()>+^*\"'=,;<!");
        return c.isSpace() || stopChars.contains(c);
    }

    // Returns an empty string when the current character already stops a word.
    QString word()
    {
        const int start = m_pos;
        while (!atEnd() && !stops(peek()))
            ++m_pos;
        return m_s.mid(start, m_pos - start);
    }

    // Appends the node and links it to its parent; push_back may reallocate, so callers keep
    // indices, not references.
    int add(Node &&node, int parent)
    {
        m_tree->nodes.push_back(std::move(node));
        const int index = int(m_tree->nodes.size()) - 1;
        m_tree->nodes[size_t(parent)].children.push_back(index);
        return index;
    }

    // Reads items joined by operators while keeping the chain of open parents: ">" pushes the last
    // item, "^" pops, "+" keeps the level. inGroup makes ")" end the sequence and makes the end of
    // input an error.
    bool sequence(int root, bool inGroup)
    {
        std::vector<int> parents{root};
        while (true) {
            int last = -1;
            if (peek() == u'(') {
                ++m_pos;
                last = add(Node{Node::Group, {}, {}, {}, 1, false, {}}, parents.back());
                // m_depth counts the levels open outside this group; the check stops runaway
                // nesting before recursing.
                m_depth += int(parents.size());
                if (m_depth > maxDepth)
                    return failAt(QStringLiteral("imbrication trop profonde"));
                const bool parsed = sequence(last, true);
                m_depth -= int(parents.size());
                if (!parsed)
                    return false;
                if (peek() != u')')
                    return failAt(QStringLiteral("« ) » attendu"));
                ++m_pos;
                // A multiplier may follow ")"; the group is re-read by index because the recursive
                // call appended nodes.
                if (peek() == u'*' && !multiplier(m_tree->nodes[size_t(last)]))
                    return false;
            } else {
                Node node;
                if (!element(node))
                    return false;
                last = add(std::move(node), parents.back());
            }
            // At the end of input a group is still unclosed, while the top level is complete.
            if (atEnd())
                return inGroup ? failAt(QStringLiteral("« ) » attendu")) : true;
            const QChar c = peek();
            if (c == u')') {
                if (inGroup)
                    return true;
                return failAt(QStringLiteral("« ) » sans « ( »"));
            }
            if (c == u'>') {
                // Only elements take children: a group must be followed by "+", and text has
                // nothing to nest into.
                const Node::Kind kind = m_tree->nodes[size_t(last)].kind;
                if (kind == Node::Group)
                    return failAt(QStringLiteral("un groupe ne prend pas d'enfant, « + » attendu"));
                if (kind == Node::Text)
                    return failAt(QStringLiteral("un texte ne prend pas d'enfant"));
                ++m_pos;
                parents.push_back(last);
                // Counts levels both outside and within this sequence, so long ">" chains reach
                // maxDepth too.
                if (m_depth + int(parents.size()) > maxDepth)
                    return failAt(QStringLiteral("imbrication trop profonde"));
            } else if (c == u'+') {
                ++m_pos;
            } else if (c == u'^') {
                // Climbing past the root stays at the root.
                while (peek() == u'^') {
                    ++m_pos;
                    if (parents.size() > 1)
                        parents.pop_back();
                }
            } else {
                return failAt(QStringLiteral("caractère « %1 » inattendu").arg(c));
            }
            // An operator must be followed by an item, so "ul>" fails.
            if (atEnd())
                return failAt(QStringLiteral("élément attendu après « %1 »").arg(c));
        }
    }

    // Reads a name or "!", then any mix of id, class, attribute and text parts; a multiplier ends
    // the element. Without a name or attributes, only non-empty text makes a Text node, so a lone
    // "{}" or a stray operator fails.
    bool element(Node &node)
    {
        if (peek() == u'!') {
            ++m_pos;
            node.name = QStringLiteral("!");
        } else {
            // May be empty, leaving the name to be implied from the parent when building.
            node.name = word();
        }
        bool hasText = false;
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u'#' || c == u'.') {
                ++m_pos;
                const QString value = word();
                if (value.isEmpty())
                    return failAt(QStringLiteral("nom attendu après « %1 »").arg(c));
                // Through setAttribute, "#a#b" keeps id b while ".a.b" keeps both classes.
                setAttribute(node.attributes, c == u'#' ? QStringLiteral("id") : QStringLiteral("class"), value);
            } else if (c == u'[') {
                ++m_pos;
                if (!attributes(node))
                    return false;
            } else if (c == u'{') {
                ++m_pos;
                if (!text(node))
                    return false;
                hasText = true;
            } else if (c == u'*') {
                if (!multiplier(node))
                    return false;
                // Nothing may follow "*N" within the same element.
                break;
            } else {
                break;
            }
        }
        if (node.name.isEmpty() && node.attributes.isEmpty()) {
            if (!hasText || node.text.isEmpty()) {
                if (atEnd())
                    return failAt(QStringLiteral("élément attendu"));
                return failAt(QStringLiteral("élément attendu avant « %1 »").arg(peek()));
            }
            node.kind = Node::Text;
        }
        return true;
    }

    // Reads space-separated entries up to "]"; a bare name gets an empty value, which later
    // becomes a cursor stop.
    bool attributes(Node &node)
    {
        while (true) {
            while (!atEnd() && peek().isSpace())
                ++m_pos;
            if (atEnd())
                return failAt(QStringLiteral("« ] » attendu"));
            if (peek() == u']') {
                ++m_pos;
                return true;
            }
            const int start = m_pos;
            while (!atEnd() && !peek().isSpace() && peek() != u'=' && peek() != u']' && peek() != u'"'
                   && peek() != u'\'' && peek() != u'[')
                ++m_pos;
            const QString name = m_s.mid(start, m_pos - start);
            if (name.isEmpty())
                return failAt(QStringLiteral("nom d'attribut attendu"));
            QString value;
            if (peek() == u'=') {
                ++m_pos;
                const QChar quote = peek();
                // A quoted value runs to the next identical quote, with no escape; an unquoted one
                // runs to a space or "]", so it may contain "=" or quotes.
                if (quote == u'"' || quote == u'\'') {
                    const int close = int(m_s.indexOf(quote, m_pos + 1));
                    if (close < 0)
                        return failAt(QStringLiteral("guillemet fermant attendu"));
                    value = m_s.mid(m_pos + 1, close - m_pos - 1);
                    m_pos = close + 1;
                } else {
                    const int valueStart = m_pos;
                    while (!atEnd() && !peek().isSpace() && peek() != u']')
                        ++m_pos;
                    value = m_s.mid(valueStart, m_pos - valueStart);
                }
            }
            setAttribute(node.attributes, name, value);
        }
    }

    // Reads to the matching "}", counting nested braces, so "{a{b}}" gives "a{b}". A backslash
    // escapes the next character, except that "\$" keeps its backslash for numbered to turn into a
    // literal dollar; a trailing backslash stays as it is.
    bool text(Node &node)
    {
        int depth = 1;
        QString t;
        while (!atEnd()) {
            const QChar c = peek();
            if (c == u'\\' && m_pos + 1 < m_s.size()) {
                const QChar next = m_s.at(m_pos + 1);
                if (next == u'$')
                    t += u'\\';
                t += next;
                m_pos += 2;
                continue;
            }
            if (c == u'{')
                ++depth;
            if (c == u'}' && --depth == 0) {
                ++m_pos;
                // Several text parts on one element add up.
                node.text += t;
                return true;
            }
            t += c;
            ++m_pos;
        }
        return failAt(QStringLiteral("« } » attendu"));
    }

    // Without digits, marks the one per-line repetition allowed when wrapping; a second one, or
    // one outside wrapping, fails.
    bool multiplier(Node &node)
    {
        ++m_pos; // "*"
        const int start = m_pos;
        while (!atEnd() && peek().isDigit())
            ++m_pos;
        const QString digits = m_s.mid(start, m_pos - start);
        if (digits.isEmpty()) {
            if (!m_allowPerLine)
                return failAt(QStringLiteral("nombre attendu après « * »"));
            if (m_perLineSeen)
                return failAt(QStringLiteral("une seule multiplication sans nombre"));
            m_perLineSeen = true;
            node.perLine = true;
            return true;
        }
        // More than six digits is refused before toInt, so the conversion cannot overflow; this
        // error carries no position.
        if (digits.size() > 6 || digits.toInt() > maxElements)
            return fail(tooLarge());
        node.repeat = digits.toInt();
        // "*0" would build nothing, so it is refused.
        if (node.repeat == 0)
            return failAt(QStringLiteral("multiplication par zéro"));
        return true;
    }

    QString m_s;
    bool m_allowPerLine;
    // Set by the first "*" without a number, so that a second one is refused.
    bool m_perLineSeen = false;
    int m_pos = 0;
    int m_depth = 0; // levels open around the sequence being read
    QString m_error;
    Tree *m_tree = nullptr;
};

// The 1-based position of the current repetition and the repetition count, used by "$"; the
// default 1 of 1 numbers an unrepeated element as 1.
struct Numbering
{
    int index = 1;
    int count = 1;
};

// "$" runs become the number of the repetition; "\$" is a dollar.
QString numbered(const QString &s, Numbering n)
{
    // A run of n "$" is padded with zeros to n digits; "@N" sets the first number (up to six
    // digits) and "@-" counts down. For index 2 of 5, "$$@-" gives 1 + 5 - 2 = 4, written "04",
    // and "$@3" gives 3 + 2 - 1 = 4.
    if (!s.contains(u'$'))
        return s;
    QString out;
    out.reserve(s.size() + 4);
    const int size = int(s.size());
    for (int i = 0; i < size;) {
        const QChar c = s.at(i);
        if (c == u'\\' && i + 1 < size && s.at(i + 1) == u'$') {
            out += u'$';
            i += 2;
            continue;
        }
        if (c != u'$') {
            out += c;
            ++i;
            continue;
        }
        int width = 0;
        while (i < size && s.at(i) == u'$') {
            ++width;
            ++i;
        }
        bool reverse = false;
        int base = 1;
        // An "@" followed by neither "-" nor a digit is not consumed and stays in the output as a
        // plain character.
        if (i < size && s.at(i) == u'@') {
            int j = i + 1;
            if (j < size && s.at(j) == u'-') {
                reverse = true;
                ++j;
            }
            const int digitsStart = j;
            while (j < size && s.at(j).isDigit() && j - digitsStart < 6)
                ++j;
            // "@-" without digits keeps base 1, so the last repetition gets 1.
            if (j > digitsStart)
                base = s.mid(digitsStart, j - digitsStart).toInt();
            if (reverse || j > digitsStart)
                i = j;
        }
        const int value = reverse ? base + n.count - n.index : base + n.index - 1;
        out += QString::number(value).rightJustified(width, u'0');
    }
    return out;
}

// One built node, ready to print; for text, name holds the text. Children are indices into the
// Builder's list and always come after their parent.
struct Out
{
    bool isText = false;
    QString name;     // element name, or the text
    QList<Attribute> attributes;
    std::vector<int> children;
};

// Expands a Tree into the flat Out list whose index 0 is an invisible root, counting elements and
// an estimate of characters so that the limits stop it early. m_lines holds the wrapped lines only
// when the abbreviation has a per-line repetition.
class Builder
{
public:
    Builder(const Style &style, const QStringList &lines)
        : m_style(style)
        , m_lines(lines)
    {
        m_out.push_back(Out{}); // the root
    }

    bool build(const Tree &tree)
    {
        // Each top-level item goes under the root with the default numbering and alias depth 0.
        for (int child : tree.nodes[0].children)
            if (!expand(tree, child, 0, Numbering{}, 0))
                return false;
        return true;
    }

    // The lines go into the innermost last element.
    void addBlock(const QStringList &lines) { addText(deepestLast(0), lines.join(u'\n')); }

    QString error() const { return m_error; }
    const std::vector<Out> &out() const { return m_out; }

private:
    bool fail(const QString &message)
    {
        m_error = message;
        return false;
    }

    void addText(int parent, const QString &text)
    {
        // Empty text adds no node, so an element written with "{}" stays empty and gets a cursor
        // stop.
        if (text.isEmpty())
            return;
        m_characters += text.size();
        m_out.push_back(Out{true, text, {}, {}});
        m_out[size_t(parent)].children.push_back(int(m_out.size()) - 1);
    }

    // Follows the last child while it is an element, stopping at a leaf or at a last child that is
    // text; for a>b>c, starting from a it returns c.
    int deepestLast(int from) const
    {
        int at = from;
        while (!m_out[size_t(at)].children.empty()) {
            const int last = m_out[size_t(at)].children.back();
            if (m_out[size_t(last)].isText)
                break;
            at = last;
        }
        return at;
    }

    // At the root the default name applies; otherwise the parent's lowercased name is looked up in
    // the implicit table first, then an inline parent gives implicitInInline and any other the
    // default.
    QString implicitName(int parent) const
    {
        const MarkupData &d = data();
        if (parent == 0)
            return d.implicitDefault;
        const QString name = m_out[size_t(parent)].name.toLower();
        if (const auto it = d.implicit.constFind(name); it != d.implicit.cend())
            return *it;
        return d.inlines.contains(name) ? d.implicitInInline : d.implicitDefault;
    }

    int newElement(int parent, const QString &name)
    {
        // The estimate counts the name plus a fixed 16 per element.
        m_characters += name.size() + 16;
        m_out.push_back(Out{false, name, {}, {}});
        const int index = int(m_out.size()) - 1;
        m_out[size_t(parent)].children.push_back(index);
        ++m_elements;
        return index;
    }

    // Builds one node count times under parent, count being the number of lines for a per-line
    // node, else repeat. Only a repeated or per-line node starts new numbering; the others
    // inherit, so in "li*3>a{$}" each a shows its li's number.
    bool expand(const Tree &tree, int index, int parent, Numbering numbering, int aliasDepth)
    {
        const Node &node = tree.nodes[size_t(index)];
        const int count = node.perLine ? int(m_lines.size()) : node.repeat;
        for (int i = 1; i <= count; ++i) {
            const Numbering here = (count > 1 || node.perLine) ? Numbering{i, count} : numbering;
            // Checked before each repetition, so a large product of multipliers stops early
            // instead of filling memory.
            if (m_elements > maxElements || m_characters > maxCharacters)
                return fail(tooLarge());
            switch (node.kind) {
            // A group has no element of its own: its items go straight into parent, and a per-line
            // group puts its line into the innermost last element just built.
            case Node::Group:
                for (int child : node.children)
                    if (!expand(tree, child, parent, here, aliasDepth))
                        return false;
                if (node.perLine)
                    addText(deepestLast(parent), m_lines.at(i - 1));
                break;
            case Node::Text:
                // A per-line text node writes its text followed by the line.
                addText(parent, numbered(node.text, here) + (node.perLine ? m_lines.at(i - 1) : QString()));
                break;
            case Node::Element: {
                // The name is numbered before the alias lookup, so a numbered name can match an
                // alias.
                const QString name = numbered(node.name, here);
                int element = -1;
                if (const auto alias = data().aliases.constFind(name); alias != data().aliases.cend()) {
                    if (!expandAlias(*alias, parent, here, aliasDepth, element))
                        return false;
                } else {
                    element = newElement(parent, name.isEmpty() ? implicitName(parent) : name);
                    const QString lower = m_out[size_t(element)].name.toLower();
                    // A default without "=" makes left(-1) return the whole string, with an empty
                    // value.
                    for (const QString &attribute : data().defaults.value(lower)) {
                        const int equals = int(attribute.indexOf(u'='));
                        setAttribute(m_out[size_t(element)].attributes, attribute.left(equals),
                                     equals < 0 ? QString() : attribute.mid(equals + 1));
                    }
                }
                for (const Attribute &a : node.attributes) {
                    const QString value = numbered(a.value, here);
                    // The attributes written in the abbreviation count toward the character
                    // estimate as well.
                    m_characters += a.name.size() + value.size();
                    setAttribute(m_out[size_t(element)].attributes, numbered(a.name, here), value);
                }
                // Text and children go into the innermost last element: for a plain element that
                // is the element itself, for an alias the deepest element the alias built.
                const int inner = deepestLast(element);
                addText(inner, numbered(node.text, here));
                for (int child : node.children)
                    if (!expand(tree, child, inner, here, aliasDepth))
                        return false;
                if (node.perLine)
                    addText(deepestLast(element), m_lines.at(i - 1));
                break;
            }
            }
        }
        return true;
    }

    // An alias expands to its own abbreviation; the element written with it
    // gives its attributes to the alias's first element.
    bool expandAlias(const QString &alias, int parent, Numbering numbering, int depth, int &element)
    {
        // An alias depth above 4 is treated as a loop. ${lang} and ${charset} take the Style
        // values with quotes and backslashes removed, then the alias is parsed and expanded
        // straight into parent. element ends up as the first non-text node it added, or parent
        // when it added none.
        if (depth > 4)
            return fail(QStringLiteral("Abréviation non valide : alias en boucle."));
        QString text = alias;
        const auto clean = [](QString value) {
            value.remove(u'"');
            value.remove(u'\\');
            return value.trimmed();
        };
        text.replace(QLatin1String("${lang}"), clean(m_style.lang));
        text.replace(QLatin1String("${charset}"), clean(m_style.charset));
        Tree tree;
        Parser parser(text, false);
        if (!parser.parse(tree))
            return fail(parser.error());
        // Remembers where the alias's output starts among the parent's children.
        const size_t before = m_out[size_t(parent)].children.size();
        for (int child : tree.nodes[0].children)
            if (!expand(tree, child, parent, numbering, depth + 1))
                return false;
        // The reference is taken only after expansion, since appending to m_out may move the
        // vectors.
        const std::vector<int> &children = m_out[size_t(parent)].children;
        for (size_t i = before; i < children.size() && element < 0; ++i)
            if (!m_out[size_t(children[i])].isText)
                element = children[i];
        if (element < 0)
            element = parent;
        return true;
    }

    const Style &m_style;
    QStringList m_lines;
    std::vector<Out> m_out;
    int m_elements = 0;
    qsizetype m_characters = 0;
    QString m_error;
};

// Prints the Out list. Text without a line break is inline, and so is an inline element whose
// children are all inline. Inline runs stay on one line; otherwise each child goes on its own
// indented line. Stops are recorded at each empty attribute value and inside each empty non-void
// element.
class Writer
{
public:
    Writer(const std::vector<Out> &out, const Style &style)
        : m_out(out)
        , m_style(style)
        , m_inline(out.size(), false)
    {
        const MarkupData &d = data();
        // Children always come after their parent.
        for (size_t i = out.size(); i-- > 1;) {
            const Out &o = out[i];
            if (o.isText) {
                m_inline[i] = !o.name.contains(u'\n');
                continue;
            }
            bool in = d.inlines.contains(o.name.toLower());
            for (int c : o.children)
                in = in && m_inline[size_t(c)];
            m_inline[i] = in;
        }
    }

    Expansion write()
    {
        // Reserves a rough 24 characters per node.
        m_text.reserve(int(m_out.size()) * 24);
        content(0, 0, true);
        Expansion e;
        // node stops writing once past the limit, so a refused result is never returned in part.
        if (m_text.size() > maxCharacters) {
            e.error = tooLarge();
            return e;
        }
        e.ok = true;
        e.text = m_text;
        e.stops = m_stops;
        return e;
    }

private:
    // Caches one string per depth: depth 0 is baseIndent and each next depth adds one unit, so
    // with a two-space base and a tab unit, depth 2 is two spaces and two tabs.
    const QString &indent(int depth)
    {
        while (int(m_indents.size()) <= depth)
            m_indents.push_back(m_indents.empty() ? m_style.baseIndent : m_indents.back() + m_style.indent);
        return m_indents[size_t(depth)];
    }

    // Also true for a node without children.
    bool allInline(const Out &o) const
    {
        for (int c : o.children)
            if (!m_inline[size_t(c)])
                return false;
        return true;
    }

    // The children of a node; at the root, the first one starts where the text goes.
    void content(int index, int depth, bool root)
    {
        // Children that are all inline run together; otherwise each starts on a new line at depth,
        // except the first at the root, which continues the line the text goes into.
        const Out &o = m_out[size_t(index)];
        if (allInline(o)) {
            for (int c : o.children)
                node(c, depth);
            return;
        }
        bool first = true;
        for (int c : o.children) {
            if (!(root && first)) {
                m_text += u'\n';
                m_text += indent(depth);
            }
            first = false;
            node(c, depth);
        }
    }

    void node(int index, int depth)
    {
        if (m_text.size() > maxCharacters)
            return; // refused once written
        const Out &o = m_out[size_t(index)];
        if (o.isText) {
            // Multi-line text is re-indented: each break is followed by the indentation of the
            // current depth.
            if (o.name.contains(u'\n')) {
                QString lines = o.name;
                lines.replace(u'\n', u'\n' + indent(depth));
                m_text += lines;
            } else {
                m_text += o.name;
            }
            return;
        }
        const MarkupData &d = data();
        const QString lower = o.name.toLower();
        m_text += u'<';
        m_text += o.name;
        for (const Attribute &a : o.attributes) {
            m_text += u' ';
            m_text += a.name;
            m_text += QLatin1String("=\"");
            // An empty value records a stop between the quotes.
            if (a.value.isEmpty())
                m_stops.append(int(m_text.size()));
            QString value = a.value;
            // Only double quotes are escaped, because the value is written between double quotes.
            value.replace(u'"', QLatin1String("&quot;"));
            m_text += value;
            m_text += u'"';
        }
        // A void element ends with its opening tag, written ">" or, in XHTML, " />".
        if (d.voids.contains(lower)) {
            m_text += m_style.xhtml ? QLatin1String(" />") : QLatin1String(">");
            return;
        }
        m_text += u'>';
        if (o.children.empty()) {
            // The stop sits on its own line one level deeper, between the opening and the closing
            // tags.
            if (d.openWhenEmpty.contains(lower)) {
                m_text += u'\n';
                m_text += indent(depth + 1);
                m_stops.append(int(m_text.size()));
                m_text += u'\n';
                m_text += indent(depth);
            } else {
                m_stops.append(int(m_text.size()));
            }
        } else if (allInline(o)) {
            content(index, depth, false);
        } else {
            // Block content goes one level deeper unless the element is unindented; the closing
            // tag then gets its own line at the element's depth.
            content(index, d.unindented.contains(lower) ? depth : depth + 1, false);
            m_text += u'\n';
            m_text += indent(depth);
        }
        m_text += QLatin1String("</");
        m_text += o.name;
        m_text += u'>';
    }

    const std::vector<Out> &m_out;
    const Style &m_style;
    std::vector<bool> m_inline;
    std::vector<QString> m_indents;
    QString m_text;
    QList<int> m_stops;
};

// A not-ok Expansion carrying only the message.
Expansion failure(const QString &message)
{
    Expansion e;
    e.error = message;
    return e;
}

// Fails on the first void element given any content, text included, as "br{x}" or "img>span" would
// build.
bool checkVoids(const std::vector<Out> &out, QString &error)
{
    const MarkupData &d = data();
    for (const Out &o : out) {
        if (!o.isText && !o.children.empty() && d.voids.contains(o.name.toLower())) {
            error = QStringLiteral("Abréviation non valide : « %1 » ne peut rien contenir.").arg(o.name);
            return false;
        }
    }
    return true;
}

// Parses, builds, checks and writes. lines is null for plain expansion, which also forbids "*"
// without a number. When wrapping, the lines go to the Builder only if some node is per-line;
// otherwise they become one text block in the innermost last element after building.
Expansion run(const QString &abbreviation, const Style &style, const QStringList *lines)
{
    Tree tree;
    Parser parser(abbreviation, lines != nullptr);
    if (!parser.parse(tree))
        return failure(parser.error());
    bool perLine = false;
    for (const Node &n : tree.nodes)
        perLine = perLine || n.perLine;
    Builder builder(style, lines && perLine ? *lines : QStringList());
    if (!builder.build(tree))
        return failure(builder.error());
    if (lines && !perLine)
        builder.addBlock(*lines);
    QString error;
    if (!checkVoids(builder.out(), error))
        return failure(error);
    return Writer(builder.out(), style).write();
}

} // namespace

Expansion expandMarkup(const QString &abbreviation, const Style &style)
{
    return run(abbreviation, style, nullptr);
}

Expansion wrapMarkup(const QString &abbreviation, const QStringList &lines, const Style &style)
{
    // Each line an item: trimmed, blank ones left out. One block: the lines
    // keep their indentation relative to the least indented one.
    QStringList items;
    // items feed a per-line repetition, block a single wrap.
    QStringList block;
    // The smallest leading whitespace among non-blank lines; -1 while none has been seen, then
    // used as 0.
    int common = -1;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) {
            items << trimmed;
            int lead = 0;
            while (lead < line.size() && line.at(lead).isSpace())
                ++lead;
            common = common < 0 ? lead : std::min(common, lead);
        }
    }
    for (const QString &line : lines) {
        QString kept = line;
        while (!kept.isEmpty() && kept.back().isSpace())
            kept.chop(1);
        // With "  a" and "    b", common is 2 and the block holds "a" and "  b"; blank lines
        // become empty, and only those at either end are dropped.
        block << kept.mid(std::max(common, 0));
    }
    while (!block.isEmpty() && block.back().isEmpty())
        block.removeLast();
    while (!block.isEmpty() && block.front().isEmpty())
        block.removeFirst();

    Tree tree;
    // Parsed here only to learn whether a per-line "*" is present; run parses the abbreviation
    // again.
    Parser parser(abbreviation, true);
    if (!parser.parse(tree))
        return failure(parser.error());
    bool perLine = false;
    for (const Node &n : tree.nodes)
        perLine = perLine || n.perLine;
    return run(abbreviation, style, perLine ? &items : &block);
}

bool isPlainUnknownWord(const QString &abbreviation)
{
    // Only letters, digits, "-", "_" and ":" count as plain; the name lookup below is
    // case-sensitive, unlike the lowercased lookups used when building and writing.
    for (const QChar c : abbreviation)
        if (!(c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':'))
            return false;
    const MarkupData &d = data();
    return !d.elements.contains(abbreviation) && !d.aliases.contains(abbreviation);
}

} // namespace tavrel::abbreviations
