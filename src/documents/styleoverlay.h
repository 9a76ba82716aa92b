#pragma once
// What Scintilla's lexers leave uncoloured, restyled after them: the
// `<%-- --%>` server comments and the CSS of `<style>` elements in pages,
// and the bind variables of SQL (@name, @@name, :name, $1). The overlay uses
// style numbers the lexers never emit, works on the range the lexer has just
// styled, and keeps the line ends in the lexer's own styles, which is where
// the lexer resumes from.

#include <QByteArrayView>

#include <functional>

namespace tavrel::overlay {

// Scintilla's hypertext styles the overlay looks at.
inline constexpr int kHtmlTag = 1;
inline constexpr int kHtmlUnknownTag = 2;
inline constexpr int kHtmlAsp = 15;      // <% and %>
inline constexpr int kHtmlAspAt = 16;    // <%@
inline constexpr int kHtmlQuestion = 18; // <? and ?>
inline constexpr int kHtmlFirstScript = 40;
inline constexpr int kHtmlAspJsComment = 57; // a /* */ comment in server JavaScript
inline constexpr int kHtmlLastScript = 127;

// Spare style numbers of the page lexer and of the SQL lexer.
inline constexpr int kJspComment = 150;
inline constexpr int kCssBase = 160; // + the CSS lexer's style number (0 to 23)
inline constexpr int kCssLast = kCssBase + 23;
inline constexpr int kSqlVariable = 64;

// The CSS lexer's style numbers.
namespace css {
inline constexpr int Default = 0, Tag = 1, ClassSelector = 2, PseudoClass = 3, UnknownPseudoClass = 4, Operator = 5,
                     Property = 6, UnknownProperty = 7, Value = 8, Comment = 9, IdSelector = 10, Important = 11,
                     AtRule = 12, DoubleQuoted = 13, SingleQuoted = 14, Css2Property = 15, Attribute = 16,
                     PseudoElement = 18, MediaRule = 22, Variable = 23;
}

bool isOverlayStyle(int style);

// The page overlay's state at a line end: 12 bits, kept by the caller (in the
// bits of Scintilla's line state above the hypertext lexer's twenty).
inline constexpr int kContextShift = 20;
inline constexpr unsigned kLexerLineStateMask = 0x000FFFFFu;

// Restyles a page from a line start. `text` holds at least `length` bytes (more
// may follow, read ahead but not restyled); `styles` holds the lexer's styles of
// the first `length` bytes (or the overlay's, from an earlier pass) and receives
// the new ones. `context` is the state at the end of the line before; lineEnd
// gets the offset of each line end in the range and the state there.
// Returns the state at the end of the range.
int restylePage(QByteArrayView text, qsizetype length, unsigned char *styles, int context,
                const std::function<void(qsizetype, int)> &lineEnd);

// The hypertext lexer forgets, when it resumes inside a multi-line <%-- --%>
// comment, that the comment ends at "%>": it would take the rest of the page
// for the comment. So the line ends inside one get the style of a comment of
// server script (kHtmlAspJsComment, which "%>" does end, and where quotes open
// nothing), and their line state is made the one of server script: this
// returns the lexer's line state so amended.
int lineStateInServerComment(int lexerLineState);
bool insideServerComment(int context);

// Restyles SQL from a line start: the bind variables outside strings and comments.
void restyleSql(QByteArrayView text, qsizetype length, unsigned char *styles);

} // namespace tavrel::overlay
