/*
 * Adds styles on top of those a Scintilla lexer has already written into a style buffer. For
 * pages, PageStyler scans the text once and reads the lexer's styles to tell real tags and server
 * sections from plain text. It paints `<%-- --%>` comments in one style and re-styles the body of
 * each style element with CSS styles offset by kCssBase. At every line end it reports a packed
 * State, from which the next call resumes. For SQL, restyleSql marks @, @@, : and $ variables only
 * where the lexer left plain text.
 */
#include "documents/styleoverlay.h"

#include <Qsci/qscilexercss.h>

#include <QByteArray>
#include <QSet>

namespace tavrel::overlay {

namespace {

// The words the CSS lexer knows, so that a property reads the same in a
// style element as in a .css file.
struct CssWords
{
    QSet<QByteArray> css1, css2, pseudoClasses;
};

const CssWords &cssWords()
{
    // The temporary CSS lexer is consulted once; the word sets outlive it for the program's life.
    static const CssWords words = [] {
        QsciLexerCSS lexer;
        const auto set = [&lexer](int n) {
            QSet<QByteArray> s;
            // A null list gives an empty set, and the empty pieces left by doubled spaces are
            // dropped.
            if (const char *list = lexer.keywords(n))
                for (const QByteArray &w : QByteArray(list).split(' '))
                    if (!w.isEmpty())
                        s.insert(w);
            return s;
        };
        // Set 1 fills css1, set 3 fills css2 and set 2 fills pseudoClasses, matching CssWords'
        // field order rather than the set numbers.
        return CssWords{set(1), set(3), set(2)};
    }();
    return words;
}

bool isEol(char c) { return c == '\n' || c == '\r'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool isWordByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up count as word bytes, so a UTF-8 letter inside a name does not split it.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u >= 0x80;
}
bool isCssNameByte(char c) { return isWordByte(c) || c == '-'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// With anyCase only the text is lowered, never `word`, so `word` must be written in lower case.
// Running past the end is a mismatch.
bool matches(QByteArrayView text, qsizetype at, const char *word, bool anyCase = false)
{
    for (qsizetype k = 0; word[k]; ++k) {
        if (at + k >= text.size())
            return false;
        const char c = anyCase ? lower(text[at + k]) : text[at + k];
        if (c != word[k])
            return false;
    }
    return true;
}

// After a tag name: the name ends there.
bool endsTagName(QByteArrayView text, qsizetype at)
{
    // The end of the buffer also ends a name, so "<style" as the last bytes still starts the tag.
    return at >= text.size() || isSpace(text[at]) || isEol(text[at]) || text[at] == '>' || text[at] == '/';
}

bool isServerStyle(int style)
{
    return style == kHtmlAsp || style == kHtmlAspAt || style == kHtmlQuestion
           || (style >= kHtmlFirstScript && style <= kHtmlLastScript);
}

enum Mode { Statement = 0, Selector = 1, Property = 2, Value = 3 };

// The bits of the state kept at line ends.
struct State
{
    bool jsp = false;      // in a <%-- --%> comment
    bool inStyle = false;  // in the text of a style element
    bool inTag = false;    // in the start tag of a style element
    Mode mode = Selector;
    bool comment = false;  // in a CSS comment
    bool atPrelude = false; // after an at-keyword, before its block or ";"
    int depth = 0;         // CSS blocks open

    static State from(int bits)
    {
        State s;
        // Bit layout: 0 jsp, 1 inStyle, 2 inTag, 3–4 mode, 5 comment, 6 atPrelude, 7–9 depth. For
        // example, inStyle in Property mode at depth 1 packs to 2 + 16 + 128 = 146.
        s.jsp = bits & 1;
        s.inStyle = bits & 2;
        s.inTag = bits & 4;
        s.mode = Mode((bits >> 3) & 3);
        s.comment = bits & 32;
        s.atPrelude = bits & 64;
        s.depth = (bits >> 7) & 7;
        return s;
    }
    int bits() const
    {
        // Depth is capped at 7 to fit three bits, so deeper nesting resumes as 7 on the next line.
        return (jsp ? 1 : 0) | (inStyle ? 2 : 0) | (inTag ? 4 : 0) | (int(mode) << 3) | (comment ? 32 : 0)
               | (atPrelude ? 64 : 0) | (std::min(depth, 7) << 7);
    }
    void leaveCss()
    {
        inStyle = inTag = comment = atPrelude = false;
        mode = Selector;
        depth = 0;
    }
    // Inside a block the next thing may be a rule or a declaration. At the top level only a
    // selector can follow.
    Mode afterStatement() const { return depth > 0 ? Statement : Selector; }
};

// Inside a block, whether what starts here is a nested rule (its selector runs
// into a "{") or a declaration (it ends at ";" or "}").
bool startsRule(QByteArrayView text, qsizetype at)
{
    // Skips quoted strings and comments while looking for the first '{', ';', '}' or '<'. For
    // example, "a:hover {" gives true and "color: red;" gives false. An unclosed comment gives
    // false.
    char quote = 0;
    for (qsizetype k = at; k < text.size(); ++k) {
        const char c = text[k];
        if (quote) {
            // A backslash skips the byte after it, so an escaped quote does not end the string.
            if (c == '\\')
                ++k;
            else if (c == quote || isEol(c))
                quote = 0;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '/' && k + 1 < text.size() && text[k + 1] == '*') {
            const qsizetype end = QByteArrayView(text).indexOf("*/", k + 2);
            if (end < 0)
                return false;
            k = end + 1;
        } else if (c == '{')
            return true;
        else if (c == ';' || c == '}' || c == '<')
            return false;
    }
    return false;
}

class PageStyler
{
public:
    // `n` bounds the painting, while look-ahead checks use the full view `t`, which may reach past
    // `n`.
    PageStyler(QByteArrayView text, qsizetype length, unsigned char *styles, int context)
        : t(text), n(length), st(styles), s(State::from(context))
    {
    }

    int run(const std::function<void(qsizetype, int)> &lineEnd)
    {
        const CssWords &words = cssWords();
        const char *raw = t.data();
        qsizetype i = 0;
        while (i < n) {
            // Page text outside the spans: only a "<" or a line end matters.
            if (!s.jsp && !s.inStyle && !s.inTag) {
                // Outside every span only '<' and line ends can change the state, so the scan
                // jumps straight to them.
                while (i < n && raw[i] != '<' && raw[i] != '\n' && raw[i] != '\r')
                    ++i;
                if (i >= n)
                    break;
            }
            const char c = raw[i];
            if (isEol(c)) {
                // Line ends inside the comment take the lexer's server comment style, since paint
                // skips line-end bytes.
                if (s.jsp)
                    st[i] = static_cast<unsigned char>(kHtmlAspJsComment);
                // Strings, brackets and the previous tag character end with the line.
                quote = 0;
                bracket = false;
                tagSlash = false;
                // A "\r\n" pair reports once, at the "\n". A lone "\r" reports itself, and a "\r"
                // whose "\n" lies beyond `length` waits for it.
                if (c == '\n' || i + 1 >= t.size() || t[i + 1] != '\n')
                    lineEnd(i, s.bits());
                ++i;
                continue;
            }
            if (s.jsp) {
                if (matches(t, i, "--%>")) {
                    paint(i, 4, kJspComment);
                    i += 4;
                    s.jsp = false;
                } else {
                    paint(i, 1, kJspComment);
                    ++i;
                }
                continue;
            }
            // "<%--" counts only where the lexer styled the '<' as a server section, or an earlier
            // pass already marked it as a comment. Text inside strings or script is left alone.
            if (c == '<' && matches(t, i, "<%--") && (st[i] == kHtmlAsp || st[i] == kJspComment)) {
                paint(i, 4, kJspComment);
                i += 4;
                s.jsp = true;
                continue;
            }
            if (s.inTag) {
                i = styleTag(i);
                continue;
            }
            if (!s.inStyle) {
                // Only a '<' that the lexer took as a tag counts, matched in any case. endsTagName
                // keeps "<styles" out, and the skip of 6 passes "<style".
                if (c == '<' && (st[i] == kHtmlTag || st[i] == kHtmlUnknownTag) && matches(t, i + 1, "style", true)
                    && endsTagName(t, i + 6)) {
                    s.inTag = true;
                    tagSlash = false;
                    i += 6;
                } else {
                    ++i;
                }
                continue;
            }
            // Only the '<' is consumed. The closing tag and the text after it go back to being
            // plain page text that keeps the lexer's styles.
            if (c == '<' && matches(t, i, "</style", true) && endsTagName(t, i + 7)) {
                s.leaveCss();
                ++i;
                continue;
            }
            // Server sections inside a style element keep the lexer's styles and do not change the
            // CSS state.
            if (isServerStyle(st[i])) {
                ++i;
                continue;
            }
            i = styleCss(i, words);
        }
        return s.bits();
    }

private:
    void paint(qsizetype from, qsizetype count, int style)
    {
        // Painting stops at `n` and passes over line-end bytes, which keep the style set for them
        // elsewhere.
        for (qsizetype k = from; k < from + count && k < n; ++k)
            if (!isEol(t[k]))
                st[k] = static_cast<unsigned char>(style);
    }
    void css(qsizetype from, qsizetype count, int style) { paint(from, count, kCssBase + style); }

    qsizetype nameEnd(qsizetype from) const
    {
        qsizetype k = from;
        while (k < t.size() && isCssNameByte(t[k]))
            ++k;
        return k;
    }

    // The start tag keeps the lexer's styles; its ">" opens the CSS text
    // unless the tag closes itself.
    qsizetype styleTag(qsizetype i)
    {
        const char c = t[i];
        // Quoted attribute values are skipped, so a '>' inside them does not end the tag.
        if (quote) {
            if (c == quote)
                quote = 0;
            return i + 1;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            s.inTag = false;
            if (!tagSlash) {
                s.inStyle = true;
                s.mode = Selector;
                s.depth = 0;
                s.comment = s.atPrelude = false;
            }
        } else if (!isSpace(c)) {
            // tagSlash holds whether the last non-space byte before '>' was '/', so `<style/>`
            // opens no CSS text.
            tagSlash = c == '/';
        }
        return i + 1;
    }

    qsizetype styleCss(qsizetype i, const CssWords &words)
    {
        const char c = t[i];
        const char next = i + 1 < t.size() ? t[i + 1] : '\0';
        // The order matters: an open comment, then a string, then an attribute bracket each
        // swallow bytes before any CSS syntax is looked at.
        if (s.comment) {
            if (c == '*' && next == '/') {
                css(i, 2, css::Comment);
                s.comment = false;
                return i + 2;
            }
            css(i, 1, css::Comment);
            return i + 1;
        }
        if (quote) {
            css(i, 1, quote == '"' ? css::DoubleQuoted : css::SingleQuoted);
            if (c == '\\') {
                if (i + 1 < n && !isEol(next))
                    css(i + 1, 1, quote == '"' ? css::DoubleQuoted : css::SingleQuoted);
                return i + 2;
            }
            if (c == quote)
                quote = 0;
            return i + 1;
        }
        if (bracket) {
            css(i, 1, css::Attribute);
            if (c == ']')
                bracket = false;
            return i + 1;
        }
        if (c == '/' && next == '*') {
            css(i, 2, css::Comment);
            s.comment = true;
            return i + 2;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            css(i, 1, c == '"' ? css::DoubleQuoted : css::SingleQuoted);
            return i + 1;
        }
        if (isSpace(c)) {
            css(i, 1, css::Default);
            return i + 1;
        }
        if (c == '{') {
            css(i, 1, css::Operator);
            ++s.depth;
            s.atPrelude = false;
            s.mode = Statement;
            return i + 1;
        }
        if (c == '}') {
            css(i, 1, css::Operator);
            s.depth = std::max(0, s.depth - 1);
            s.atPrelude = false;
            s.mode = s.afterStatement();
            return i + 1;
        }
        // In an at-rule prelude such as "@media screen and (…)", everything up to '{' or ';' is
        // value or operator. The '{' itself is handled above.
        if (s.atPrelude) {
            if (c == ';') {
                css(i, 1, css::Operator);
                s.atPrelude = false;
                s.mode = s.afterStatement();
            } else {
                css(i, 1, (c == '(' || c == ')' || c == ':' || c == ',') ? css::Operator : css::Value);
            }
            return i + 1;
        }
        if (c == '@' && (s.mode == Statement || s.mode == Selector)) {
            const qsizetype end = nameEnd(i + 1);
            // Only a name of exactly five bytes equal to "media" is a media rule, so "@medias"
            // stays a plain at-rule.
            const bool media = (end - i - 1 == 5) && matches(t, i + 1, "media", true);
            css(i, end - i, media ? css::MediaRule : css::AtRule);
            s.atPrelude = true;
            return end;
        }
        // Inside a block, each new statement is classified by looking ahead for '{'.
        if (s.mode == Statement)
            s.mode = startsRule(t, i) ? Selector : Property;
        switch (s.mode) {
        case Statement:
        case Selector: return styleSelector(i, words);
        case Property: {
            if (isCssNameByte(c)) {
                const qsizetype end = nameEnd(i);
                // Names are looked up in lower case. Custom properties starting with "--" are
                // variables whatever their spelling.
                QByteArray name = t.sliced(i, end - i).toByteArray().toLower();
                int style = css::UnknownProperty;
                if (name.startsWith("--"))
                    style = css::Variable;
                else if (words.css1.contains(name))
                    style = css::Property;
                else if (words.css2.contains(name))
                    style = css::Css2Property;
                css(i, end - i, style);
                return end;
            }
            css(i, 1, css::Operator);
            if (c == ':')
                s.mode = Value;
            else if (c == ';')
                s.mode = s.afterStatement();
            return i + 1;
        }
        case Value:
            if (c == ';') {
                css(i, 1, css::Operator);
                s.mode = s.afterStatement();
                return i + 1;
            }
            // Spaces between '!' and "important" are allowed. "!  important" paints 1 + 2 + 9 = 12
            // bytes as Important.
            if (c == '!') {
                qsizetype k = i + 1;
                while (k < n && isSpace(t[k]))
                    ++k;
                if (matches(t, k, "important", true)) {
                    css(i, k + 9 - i, css::Important);
                    return k + 9;
                }
            }
            css(i, 1, css::Value);
            return i + 1;
        }
        return i + 1;
    }

    qsizetype styleSelector(qsizetype i, const CssWords &words)
    {
        const char c = t[i];
        const char next = i + 1 < t.size() ? t[i + 1] : '\0';
        // A '.' or '#' not followed by a name byte falls through and is styled as an operator.
        if (c == '.' && isCssNameByte(next)) {
            const qsizetype end = nameEnd(i + 1);
            css(i, end - i, css::ClassSelector);
            return end;
        }
        if (c == '#' && isCssNameByte(next)) {
            const qsizetype end = nameEnd(i + 1);
            css(i, end - i, css::IdSelector);
            return end;
        }
        // A ':' with no name after it gives an empty name, which is not in the set, so that one
        // byte becomes UnknownPseudoClass.
        if (c == ':') {
            if (next == ':') {
                const qsizetype end = nameEnd(i + 2);
                css(i, end - i, css::PseudoElement);
                return end;
            }
            const qsizetype end = nameEnd(i + 1);
            const QByteArray name = t.sliced(i + 1, end - i - 1).toByteArray().toLower();
            css(i, end - i, words.pseudoClasses.contains(name) ? css::PseudoClass : css::UnknownPseudoClass);
            return end;
        }
        if (c == '[') {
            bracket = true;
            css(i, 1, css::Attribute);
            return i + 1;
        }
        if (c == '*') {
            css(i, 1, css::Tag);
            return i + 1;
        }
        if (isCssNameByte(c)) {
            const qsizetype end = nameEnd(i);
            css(i, end - i, css::Tag);
            return end;
        }
        css(i, 1, css::Operator);
        return i + 1;
    }

    QByteArrayView t;
    qsizetype n;
    unsigned char *st;
    State s;
    // These three are not part of State and are reset at every line end, so strings, brackets and
    // the slash never carry over to the next line.
    char quote = 0;
    bool bracket = false;
    bool tagSlash = false;
};

} // namespace

bool isOverlayStyle(int style)
{
    return style == kJspComment || (style >= kCssBase && style <= kCssLast) || style == kSqlVariable;
}

bool insideServerComment(int context)
{
    // Bit 0 of the packed State is the `<%-- --%>` flag.
    return context & 1;
}

int lineStateInServerComment(int lexerLineState)
{
    // The hypertext lexer's line state: bits 0-1 where the line ends (0 page,
    // 1 client script, 2 server section, 3 server section in client script),
    // 2-3 tag flags, 4-11 script languages, 12-19 the state to return to after
    // the server section.
    const int where = lexerLineState & 3;
    // A line already ending in a server section (2 or 3) keeps the state under
    // kLexerLineStateMask.
    if (where >= 2)
        return lexerLineState & int(kLexerLineStateMask);
    const int returnTo = where == 1 ? 41 /* client script */ : 0 /* page text */;
    // Otherwise bits 4–11 are kept, page text (0) becomes 2 and client script (1) becomes 3, and
    // the return state goes into bits 12–19. For example, a where of 1 gives (state & 0xFF0) | 3 |
    // (41 << 12).
    return (lexerLineState & 0xFF0) | (where == 1 ? 3 : 2) | (returnTo << 12);
}

int restylePage(QByteArrayView text, qsizetype length, unsigned char *styles, int context,
                const std::function<void(qsizetype, int)> &lineEnd)
{
    // The length is clamped to the view so painting never runs past the text.
    return PageStyler(text, std::min(length, text.size()), styles, context).run(lineEnd);
}

void restyleSql(QByteArrayView view, qsizetype length, unsigned char *styles)
{
    length = std::min(length, view.size());
    const char *text = view.data();
    // The lexer's default, operator and variable styles: not in a string, a
    // comment or a quoted name.
    const auto outside = [&](qsizetype k) { return styles[k] == 0 || styles[k] == 10 || styles[k] == kSqlVariable; };
    for (qsizetype i = 0; i < length; ++i) {
        const char c = text[i];
        if (c != '@' && c != ':' && c != '$')
            continue;
        if (!outside(i))
            continue;
        // A sigil directly after a word byte, after the same sigil, or ':' after ':' starts no
        // variable. This covers "a@b", the second '@' of "@@", and "x::int".
        if (i > 0 && (isWordByte(text[i - 1]) || text[i - 1] == c || (c == ':' && text[i - 1] == ':')))
            continue;
        qsizetype k = i + 1;
        if (c == '@' && k < length && text[k] == '@')
            ++k; // @@ROWCOUNT, a server variable
        if (c == ':' && k < length && text[k] == ':')
            continue; // a :: cast
        const qsizetype nameStart = k;
        // '$' takes only digits and the other sigils take word bytes. "$1" is marked, while "$tag"
        // and "$1a" are rejected by the check below.
        while (k < length && (c == '$' ? (text[k] >= '0' && text[k] <= '9') : isWordByte(text[k])))
            ++k;
        if (k == nameStart || (c == '$' && k < length && isWordByte(text[k])))
            continue;
        for (qsizetype m = i; m < k; ++m)
            styles[m] = static_cast<unsigned char>(kSqlVariable);
        // Scanning resumes after the name, so its bytes are not tested again as sigils.
        i = k - 1;
    }
}

} // namespace tavrel::overlay
