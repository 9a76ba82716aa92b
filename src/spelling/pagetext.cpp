/*
 * Finds the words to spell-check in page text and reports each to a sink with its raw position and
 * length, its text with soft hyphens and zero-width marks removed, and its language. scanText
 * chooses by TextMode: nothing, plain word splitting, or a markup walk over tags, comments, CDATA,
 * script, style and server blocks. In that walk, open elements that carry a language or are code,
 * kbd or samp are kept in a ScanState. The returned state and end position let a caller scan in
 * slices. Entities are decoded first, and positions are mapped back to the raw text.
 */
#include "spelling/pagetext.h"

#include "core/builtindata.h"
#include "editing/snippets.h"

#include <QHash>
#include <QJsonArray>

#include <algorithm>
#include <vector>

namespace tavrel::spelling {

namespace {

const QHash<QString, QString> &namedEntities()
{
    // Built once on first use by a static initialiser. The built-in characters go in first, then
    // the JSON rows, and QHash::insert lets a JSON row replace an earlier entry of the same name.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const SpecialCharacter &c : SnippetLibrary::builtIn().characters()) {
            QStringView e(c.entity);
            if (!e.startsWith(u'&') || !e.endsWith(u';'))
                continue;
            // The tool shows "_" for the non-breaking space.
            const QString shown = c.shown == QLatin1String("_") ? QString(QChar(0x00A0)) : c.shown;
            // "&" and ";" are stripped, so "&eacute;" is stored under "eacute", the form
            // decodeEntity looks up.
            t.insert(e.mid(1, e.size() - 2).toString(), shown);
        }
        const QJsonArray rows = builtInJson(QStringLiteral(":/data/spelling/entities.json")).value(u"entities").toArray();
        for (const QJsonValue &row : rows) {
            const QJsonArray pair = row.toArray();
            // Each JSON row is a two-element array: the entity name, then its text.
            t.insert(pair.at(0).toString(), pair.at(1).toString());
        }
        return t;
    }();
    return table;
}

bool isIgnorable(QChar c)
{
    // Soft hyphen and zero-width marks: inside a word, not part of it.
    const char16_t u = c.unicode();
    // isWordChar counts these as word characters so a word is not cut at them, and splitWords then
    // drops them from the reported word.
    return u == 0x00AD || (u >= 0x200B && u <= 0x200F) || u == 0x2060 || u == 0xFEFF;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_' || isIgnorable(c);
}

bool isJoiner(QChar c)
{
    // A joiner links two parts of one word only when a word character follows it, as in
    // "aujourd'hui" or "peut-être". A trailing "'" or "-" ends the word.
    switch (c.unicode()) {
    case u'\'':
    case u'-':
    case 0x2019: // ’
    case 0x02BC: // ʼ
    case 0x2011: // non-breaking hyphen
    case 0x00B7: // ·
        return true;
    default:
        return false;
    }
}

// A chunk between blanks that names something rather than says it.
bool isAddress(QStringView chunk)
{
    // These tests run on the whole chunk, with its punctuation.
    if (chunk.contains(u"://") || chunk.contains(u'@'))
        return true;
    qsizetype start = 0;
    while (start < chunk.size() && !chunk.at(start).isLetterOrNumber())
        ++start;
    const QStringView core = chunk.mid(start);
    if (core.startsWith(u"www.", Qt::CaseInsensitive) || core.startsWith(u"mailto:", Qt::CaseInsensitive))
        return true;
    // A dot between two letters or digits: a host or file name (exemple.fr, index.html).
    for (qsizetype i = 1; i + 1 < chunk.size(); ++i)
        if (chunk.at(i) == u'.' && chunk.at(i - 1).isLetterOrNumber() && chunk.at(i + 1).isLetterOrNumber())
            return true;
    return false;
}

// Words that are not prose: with digits or "_", acronyms, mixed-case names.
bool isProse(QStringView word)
{
    // Any digit or "_" rejects the word. So does an upper-case letter right after a lower-case one
    // ("iPhone"), fewer than two letters, or all letters upper case ("ONU"). A non-letter resets
    // previousLower, so "jean-Pierre" passes, and "Paris" (5 letters, 1 upper) is prose.
    int letters = 0, upper = 0;
    bool previousLower = false;
    for (QChar c : word) {
        if (c.isNumber() || c == u'_')
            return false;
        if (!c.isLetter()) {
            previousLower = false;
            continue;
        }
        ++letters;
        if (c.isUpper()) {
            ++upper;
            if (previousLower)
                return false;
        }
        previousLower = c.isLower();
    }
    if (letters < 2)
        return false;
    return !(upper == letters);
}

// Text with its entities decoded, and where each decoded unit came from.
struct Decoded
{
    // The text with the entities that decodeEntity accepts replaced by their characters.
    QString text;
    // For each unit of text, the offset in the raw run where it came from. The final entry is
    // run.size(), so the end of a word that reaches the end of the run maps too.
    std::vector<qsizetype> source; // text.size() + 1 entries
};

Decoded decode(QStringView run)
{
    Decoded d;
    d.text.reserve(run.size());
    d.source.reserve(run.size() + 1);
    qsizetype i = 0;
    while (i < run.size()) {
        if (run.at(i) == u'&') {
            const qsizetype semi = run.indexOf(u';', i + 1);
            // The name between "&" and ";" must hold 1 to 11 characters. A missing ";" gives -1
            // and fails this test, and an unknown name makes decodeEntity return empty. In both
            // cases the "&" is copied as plain text.
            if (semi > i + 1 && semi - i <= 12) {
                const QString c = decodeEntity(run.mid(i + 1, semi - i - 1));
                if (!c.isEmpty()) {
                    for (QChar u : c) {
                        d.text.append(u);
                        // Every unit of a decoded entity maps to its "&", so a word never starts
                        // or ends inside the raw entity.
                        d.source.push_back(i);
                    }
                    i = semi + 1;
                    continue;
                }
            }
        }
        d.text.append(run.at(i));
        d.source.push_back(i);
        ++i;
    }
    d.source.push_back(run.size());
    return d;
}

// Words of a run of page text, entities decoded.
void emitText(QStringView text, qsizetype from, qsizetype to, const QString &language, const WordSink &sink)
{
    const QStringView run = text.mid(from, to - from);
    // Without "&" nothing is decoded, and positions only need the from offset.
    if (!run.contains(u'&')) {
        splitWords(run, from, language, sink);
        return;
    }
    const Decoded d = decode(run);
    splitWords(d.text, 0, language, [&](const WordRange &w) {
        // Example: the run "caf&eacute; noir" decodes to "café noir". The word "café" sits at 0
        // with length 4. source[0] is 0 and source[4] is 11, the raw space, so the word is
        // reported with length 11 and covers the whole entity.
        const qsizetype start = d.source[std::size_t(w.position)];
        // The end is where the unit after the word starts.
        const qsizetype end = d.source[std::size_t(w.position + w.length)];
        sink({from + start, end - start, w.word, w.language});
    });
}

// An attribute value's text, server blocks left out.
void emitValue(QStringView text, qsizetype from, qsizetype to, const QString &language, const WordSink &sink)
{
    qsizetype i = from;
    while (i < to) {
        qsizetype open = -1;
        QStringView close;
        // The earlier of the two openers wins. Its closer is then searched from the opener, and an
        // unclosed block hides the rest of the value.
        for (const auto &[o, c] : {std::pair{u"<?", u"?>"}, std::pair{u"<%", u"%>"}}) {
            const qsizetype at = text.mid(i, to - i).indexOf(QStringView(o));
            if (at >= 0 && (open < 0 || i + at < open)) {
                open = i + at;
                close = QStringView(c);
            }
        }
        if (open < 0) {
            emitText(text, i, to, language, sink);
            return;
        }
        emitText(text, i, open, language, sink);
        const qsizetype end = text.mid(open, to - open).indexOf(close);
        i = end < 0 ? to : open + end + close.size();
    }
}

struct Attribute
{
    QString name; // lower case
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
};

struct Tag
{
    // False when the text ended before the tag's ">". end is set only when the tag is complete.
    bool complete = false;
    bool closing = false;
    bool selfClosing = false;
    bool declaration = false;
    QString name; // lower case
    QList<Attribute> attributes;
    qsizetype end = 0; // after ">"
};

// Skips a server block opened at `at`; returns the position after it, or -1.
qsizetype skipServerBlock(QStringView text, qsizetype at)
{
    // Callers check opensServerBlock first, so at + 1 is in range and holds "?" or "%".
    const QStringView close = text.at(at + 1) == u'?' ? QStringView(u"?>") : QStringView(u"%>");
    const qsizetype end = text.indexOf(close, at + 2);
    return end < 0 ? -1 : end + 2;
}

bool opensServerBlock(QStringView text, qsizetype at)
{
    return at + 1 < text.size() && text.at(at) == u'<' && (text.at(at + 1) == u'?' || text.at(at + 1) == u'%');
}

Tag parseTag(QStringView text, qsizetype lt)
{
    Tag tag;
    const qsizetype n = text.size();
    qsizetype j = lt + 1;
    // "<!" tags such as a doctype are skipped whole up to the next ">". Comments and CDATA are
    // recognised earlier, in scanText.
    if (j < n && text.at(j) == u'!') {
        const qsizetype gt = text.indexOf(u'>', j);
        tag.declaration = true;
        tag.complete = gt >= 0;
        tag.end = gt + 1;
        return tag;
    }
    if (j < n && text.at(j) == u'/') {
        tag.closing = true;
        ++j;
    }
    const qsizetype nameStart = j;
    while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == u'-' || text.at(j) == u':' || text.at(j) == u'_'
                     || text.at(j) == u'.'))
        ++j;
    tag.name = text.mid(nameStart, j - nameStart).toString().toLower();
    for (;;) {
        while (j < n && text.at(j).isSpace())
            ++j;
        // The text ended inside the tag. It is returned incomplete so that scanText can wait for
        // more text.
        if (j >= n)
            return tag;
        const QChar c = text.at(j);
        if (c == u'>') {
            tag.complete = true;
            tag.end = j + 1;
            return tag;
        }
        if (c == u'/' && j + 1 < n && text.at(j + 1) == u'>') {
            tag.complete = true;
            tag.selfClosing = true;
            tag.end = j + 2;
            return tag;
        }
        // A server block in attribute position, as in <img <?php echo $a ?>>, is skipped whole.
        if (opensServerBlock(text, j)) {
            j = skipServerBlock(text, j);
            if (j < 0)
                return tag;
            continue;
        }
        const qsizetype attrStart = j;
        while (j < n && !text.at(j).isSpace() && text.at(j) != u'=' && text.at(j) != u'>' && text.at(j) != u'/'
               && text.at(j) != u'<')
            ++j;
        if (j == attrStart) { // a stray "/", "=" or "<"
            ++j;
            continue;
        }
        Attribute attribute;
        attribute.name = text.mid(attrStart, j - attrStart).toString().toLower();
        qsizetype k = j;
        while (k < n && text.at(k).isSpace())
            ++k;
        // An attribute without "=" keeps the empty range 0..0, so applyTag never reads it.
        if (k < n && text.at(k) == u'=') {
            ++k;
            while (k < n && text.at(k).isSpace())
                ++k;
            if (k >= n)
                return tag;
            const QChar quote = text.at(k);
            // Server blocks inside a quoted value are skipped, so a quote inside them does not end
            // the value. An unterminated quote leaves the tag incomplete.
            if (quote == u'"' || quote == u'\'') {
                qsizetype m = k + 1;
                while (m < n && text.at(m) != quote) {
                    if (opensServerBlock(text, m)) {
                        m = skipServerBlock(text, m);
                        if (m < 0)
                            return tag;
                    } else {
                        ++m;
                    }
                }
                if (m >= n)
                    return tag;
                attribute.valueStart = k + 1;
                attribute.valueEnd = m;
                j = m + 1;
            } else {
                // An unquoted value ends at whitespace or ">". A "/" stays in it, so href=a/b>
                // keeps "a/b".
                qsizetype m = k;
                while (m < n && !text.at(m).isSpace() && text.at(m) != u'>')
                    ++m;
                attribute.valueStart = k;
                attribute.valueEnd = m;
                j = m;
            }
        }
        tag.attributes.append(attribute);
    }
}

bool isVoidElement(const QString &name)
{
    static const QStringList names = {QStringLiteral("area"), QStringLiteral("base"), QStringLiteral("br"), QStringLiteral("col"), QStringLiteral("embed"), QStringLiteral("hr"),
                                      QStringLiteral("img"), QStringLiteral("input"), QStringLiteral("keygen"), QStringLiteral("link"), QStringLiteral("meta"), QStringLiteral("param"),
                                      QStringLiteral("source"), QStringLiteral("track"), QStringLiteral("wbr")};
    return names.contains(name);
}

bool isQuietElement(const QString &name)
{
    return name == u"code" || name == u"kbd" || name == u"samp";
}

// Elements that an opening tag of the same name closes (<p>…<p>).
bool closesItsLike(const QString &name)
{
    static const QStringList names = {QStringLiteral("p"), QStringLiteral("li"), QStringLiteral("dt"), QStringLiteral("dd"), QStringLiteral("option"), QStringLiteral("tr"), QStringLiteral("td"), QStringLiteral("th")};
    return names.contains(name);
}

qsizetype innermost(const QList<ScanState::Element> &elements, const QString &name)
{
    // The search runs from the end, so the innermost tracked element of that name is found.
    for (qsizetype k = elements.size() - 1; k >= 0; --k)
        if (elements.at(k).name == name)
            return k;
    return -1;
}

void applyTag(QStringView text, const Tag &tag, ScanState &state, const WordSink &sink)
{
    if (tag.declaration || tag.name.isEmpty())
        return;
    // A closing tag lowers the depth of the innermost tracked element of its name. At zero, resize
    // drops that element and every element opened inside it. A closing tag whose name is not
    // tracked changes nothing.
    if (tag.closing) {
        const qsizetype k = innermost(state.elements, tag.name);
        if (k >= 0 && --state.elements[k].depth == 0)
            state.elements.resize(k);
        return;
    }
    QString language;
    bool description = false;
    for (const Attribute &a : tag.attributes) {
        const QStringView value = text.mid(a.valueStart, a.valueEnd - a.valueStart);
        if (a.name == u"lang" || a.name == u"xml:lang")
            language = decode(value).text.trimmed();
        else if (a.name == u"name" && tag.name == u"meta")
            description = decode(value).text.trimmed().compare(u"description", Qt::CaseInsensitive) == 0;
    }
    // With <p lang="en">a<p>b, the second <p> closes the tracked first one, but only when it is
    // the last tracked element.
    if (!state.elements.isEmpty() && closesItsLike(tag.name) && state.elements.constLast().name == tag.name
        && --state.elements.last().depth == 0)
        state.elements.removeLast();
    const QString wordsLanguage = language.isEmpty() ? state.language() : language;
    for (const Attribute &a : tag.attributes) {
        // Only alt, title and placeholder are read, plus content when the tag is <meta
        // name="description">. Words in any other attribute value are never reported.
        const bool read = a.name == u"alt" || a.name == u"title" || a.name == u"placeholder"
                          || (description && a.name == u"content");
        if (read && sink && a.valueEnd > a.valueStart)
            emitValue(text, a.valueStart, a.valueEnd, wordsLanguage, sink);
    }
    // Script and style switch the scan to a raw block and are never tracked as elements.
    if (tag.name == u"script") {
        if (!tag.selfClosing)
            state.block = ScanState::Script;
        return;
    }
    if (tag.name == u"style") {
        if (!tag.selfClosing)
            state.block = ScanState::Style;
        return;
    }
    // Void and self-closing elements are never pushed, because no closing tag would pop them.
    if (tag.selfClosing || isVoidElement(tag.name))
        return;
    const bool quiet = isQuietElement(tag.name);
    if (!language.isEmpty() || quiet) {
        // A quiet element without lang gets an empty language, which language() skips.
        state.elements.append({tag.name, language, quiet, 1});
        return;
    }
    // An untracked tag of a tracked name raises that element's depth. So <span
    // lang="en"><span></span></span> keeps "en" until the outer close.
    const qsizetype k = innermost(state.elements, tag.name);
    if (k >= 0)
        ++state.elements[k].depth;
}

// Where the raw block ends (the position of its closing text), or -1.
qsizetype blockEnd(QStringView text, qsizetype from, ScanState::Block block, qsizetype *after)
{
    QStringView close;
    bool toTag = false;
    switch (block) {
    case ScanState::Comment:
        close = u"-->";
        break;
    case ScanState::Script:
        close = u"</script";
        toTag = true;
        break;
    case ScanState::Style:
        close = u"</style";
        toTag = true;
        break;
    case ScanState::Php:
        close = u"?>";
        break;
    case ScanState::Asp:
        close = u"%>";
        break;
    case ScanState::Cdata:
        close = u"]]>";
        break;
    case ScanState::Text:
        return from;
    }
    // Case-insensitive, so "</SCRIPT" ends a script block. When nothing is found, *after is left
    // untouched.
    const qsizetype at = text.indexOf(close, from, Qt::CaseInsensitive);
    if (at >= 0)
        *after = toTag ? at : at + close.size(); // the closing tag itself is read as a tag
    return at;
}

} // namespace

QString ScanState::language() const
{
    // The innermost tracked element with a language wins. The result is empty when none has one.
    for (qsizetype k = elements.size() - 1; k >= 0; --k)
        if (!elements.at(k).language.isEmpty())
            return elements.at(k).language;
    return {};
}

bool ScanState::quiet() const
{
    // Words are quiet inside any open code, kbd or samp element, however deeply nested.
    return std::any_of(elements.begin(), elements.end(), [](const Element &e) { return e.quiet; });
}

TextMode textModeForKind(const QString &kind)
{
    static const QStringList plain = {QStringLiteral("Txt"), QStringLiteral("Log")};
    static const QStringList code = {QStringLiteral("Cgi"),  QStringLiteral("Perl"),   QStringLiteral("C/C++"), QStringLiteral("Java"), QStringLiteral("Sql"),
                                     QStringLiteral("Script"), QStringLiteral("Css"), QStringLiteral("Vbs"),   QStringLiteral("Vrml")};
    // Any kind not in either list, an unknown one included, is scanned as markup.
    if (plain.contains(kind))
        return TextMode::Plain;
    if (code.contains(kind))
        return TextMode::None;
    return TextMode::Markup;
}

QString decodeEntity(QStringView name)
{
    // "#233" is read as decimal and "#xE9" as hexadecimal. Zero, anything above 0x10FFFF,
    // surrogate values and a failed parse such as "#x" give an empty result, so decode keeps the
    // raw text.
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X') ? name.mid(2).toUInt(&ok, 16)
                                                                                      : name.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return {};
        const char32_t c = code;
        // A code point above 0xFFFF becomes two UTF-16 units, and decode maps both to the "&".
        return QString::fromUcs4(&c, 1);
    }
    // An unknown name gives an empty string, QHash::value's default.
    return namedEntities().value(name.toString());
}

void splitWords(QStringView text, qsizetype offset, const QString &language, const WordSink &sink)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        qsizetype end = i;
        while (end < n && !text.at(end).isSpace())
            ++end;
        // Whitespace-separated chunks are tested whole, so an address is skipped entirely before
        // any word is cut from it.
        const QStringView chunk = text.mid(i, end - i);
        if (chunk.isEmpty() || isAddress(chunk)) {
            i = end;
            continue;
        }
        qsizetype j = i;
        while (j < end) {
            // A word never starts with punctuation or an ignorable mark.
            if (!isWordChar(text.at(j)) || isIgnorable(text.at(j))) {
                ++j;
                continue;
            }
            const qsizetype start = j;
            while (j < end) {
                if (isWordChar(text.at(j))) {
                    ++j;
                } else if (isJoiner(text.at(j)) && j + 1 < end && isWordChar(text.at(j + 1))
                           && !isIgnorable(text.at(j + 1))) {
                    ++j;
                } else {
                    break;
                }
            }
            qsizetype stop = j;
            // Ignorable marks at the end fall outside the range, so "mot" followed by a soft
            // hyphen is reported with length 3. Marks inside the word stay in the range but are
            // dropped from the word's text.
            while (stop > start && isIgnorable(text.at(stop - 1)))
                --stop;
            QString word;
            word.reserve(stop - start);
            for (qsizetype k = start; k < stop; ++k)
                if (!isIgnorable(text.at(k)))
                    word.append(text.at(k));
            // Words that are not prose are dropped, and scanning goes on after them.
            if (isProse(word))
                sink({offset + start, stop - start, word, language});
        }
        i = end;
    }
}

ScanEnd scanText(QStringView text, const ScanState &start, const ScanOptions &options, const WordSink &sink, bool last)
{
    const qsizetype n = text.size();
    if (options.mode == TextMode::None)
        return {start, n};
    if (options.mode == TextMode::Plain) {
        if (sink)
            splitWords(text, 0, QString(), sink);
        return {start, n};
    }
    ScanState state = start;
    qsizetype i = 0;
    while (i < n) {
        if (state.block != ScanState::Text) {
            qsizetype after = n;
            const qsizetype at = blockEnd(text, i, state.block, &after);
            const qsizetype stop = at < 0 ? n : at;
            // Comment words are reported only when options.comments is set and no quiet element is
            // open. Script, style, CDATA and server blocks are never read.
            if (sink && state.block == ScanState::Comment && options.comments && !state.quiet())
                emitText(text, i, stop, state.language(), sink);
            // The block is not closed in this text. The returned state keeps the block, so the
            // next slice goes on inside it.
            if (at < 0)
                return {state, n};
            state.block = ScanState::Text;
            i = after;
            continue;
        }
        const qsizetype lt = text.indexOf(u'<', i);
        const qsizetype runEnd = lt < 0 ? n : lt;
        if (sink && runEnd > i && !state.quiet())
            emitText(text, i, runEnd, state.language(), sink);
        if (lt < 0)
            break;
        const QStringView rest = text.mid(lt);
        // "<!--" and "<![CDATA[" are tested before the generic "<!" branch below, so parseTag
        // never treats them as declarations.
        if (rest.startsWith(u"<!--")) {
            state.block = ScanState::Comment;
            i = lt + 4;
        } else if (rest.startsWith(u"<![CDATA[")) {
            state.block = ScanState::Cdata;
            i = lt + 9;
        } else if (rest.startsWith(u"<?")) {
            state.block = ScanState::Php;
            i = lt + 2;
        } else if (rest.startsWith(u"<%")) {
            state.block = ScanState::Asp;
            i = lt + 2;
        } else if (rest.size() >= 2 && (rest.at(1).isLetter() || rest.at(1) == u'/' || rest.at(1) == u'!')) {
            const Tag tag = parseTag(text, lt);
            // The tag is cut off. Unless this is the last slice, the scan stops at its "<" with
            // the state from before the tag, so the tag is read again with more text. In the last
            // slice the rest is dropped.
            if (!tag.complete)
                return {state, last ? n : lt};
            applyTag(text, tag, state, sink);
            i = tag.end;
        } else if (rest.size() < 2 && !last) {
            return {state, lt}; // the next slice tells what it opens
        } else {
            i = lt + 1;
        }
    }
    return {state, n};
}

QList<WordRange> extractWords(QStringView text, const ScanOptions &options)
{
    QList<WordRange> words;
    // The whole text is scanned in one call from a default-constructed state, collecting every
    // reported word in order.
    scanText(text, {}, options, [&words](const WordRange &w) { words.append(w); });
    return words;
}

} // namespace tavrel::spelling
