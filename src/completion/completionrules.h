#pragma once
// What the editor proposes or inserts while the user types, decided on plain
// text: the completion list for the text before the caret, the closing tag
// that typing `>` adds, and the partner of the tag under the caret. The
// element, attribute and CSS tables are data (:/data/completion/), the word
// lists those of the object lists.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel::completion {

// How a document kind is completed.
enum class Language { None, Markup, Css, Words };
Language languageOf(const QString &kind);

struct Proposal
{
    QStringList words;     // in the order shown
    int prefixLength = 0;  // characters before the caret that an accepted word replaces
    enum Kind { Element, ClosingTag, Attribute, Property, Value, Word } kind = Word;
    bool isEmpty() const { return words.isEmpty(); }
};

// The proposals for `before` (the document's text up to the caret) in a
// document of that kind; `document` is the whole text, whose words are
// offered in script kinds. Empty when nothing fits there.
Proposal proposalsFor(const QString &kind, const QString &before, const QString &document = QString());

// The text an accepted word inserts in place of the prefix, and where the
// caret goes afterwards (characters back from the end of that text).
struct Acceptance
{
    QString text;
    int caretBack = 0;
};
Acceptance acceptedText(Proposal::Kind kind, const QString &word);

bool isVoidElement(const QString &name);

// The elements left open at the end of `text`, outermost first (names in
// lower case). Comments, server-side blocks and script/style contents are skipped.
QStringList openElements(const QString &text);

// The closing tag to insert after the `>` that ends `before` in a markup
// kind, or nothing: not for a void or self-closed element, not inside a
// server-side block, a script or a style, not when `after` already starts
// with that closing tag.
std::optional<QString> closingTagFor(const QString &kind, const QString &before, const QString &after = QString());

// When `before` ends with a closing tag the user has just finished and
// `after` starts with the same closing tag (names compared without case): the
// length of that one in `after`, to be stepped over rather than doubled; else 0.
int repeatedClosingTag(const QString &before, const QString &after);

struct Tag
{
    int start = 0;   // index of its "<"
    int end = 0;     // index after its ">"
    QString name;    // lower case
    bool closing = false;
    bool selfClosing = false;
    // The span of the name itself.
    int nameStart() const { return start + (closing ? 2 : 1); }
    int nameEnd() const { return nameStart() + int(name.size()); }
};
// Every tag of the text, in order (same skipping rules as openElements).
QList<Tag> tagsOf(const QString &text);

struct TagPair
{
    Tag here;
    Tag partner;
};
// When `position` lies in (or just after) a tag's name: that tag and its
// partner, if it has one.
std::optional<TagPair> partnerTag(const QString &text, int position);

} // namespace tavrel::completion
