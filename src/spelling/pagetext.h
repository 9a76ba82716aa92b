#pragma once
// What a reader of a page reads, as words to check: the text between tags,
// the values of alt, title and placeholder and the content of a meta
// description, comments when asked; never tag or attribute names, scripts,
// styles, server blocks, URLs, e-mail addresses, numbers or code elements.
// Entities are decoded before a word is taken. Each word carries the language
// of the innermost element with a lang attribute (empty: none).
//
// The scan can stop and start again: a large page is read in slices, each
// starting in the state where the previous one stopped.

#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

namespace tavrel::spelling {

enum class TextMode {
    Markup, // a page: only what the reader reads
    Plain,  // the whole text (text files)
    None,   // code only: nothing is checked
};

// How a document of that kind (status panel 3: "Html", "Txt", "Css"…) is read.
TextMode textModeForKind(const QString &kind);

struct WordRange
{
    qsizetype position = 0; // in the text scanned, UTF-16 units
    qsizetype length = 0;   // in the text (an entity counts whole)
    QString word;           // decoded
    QString language;       // the lang attribute in force, as written; empty: none

    bool operator==(const WordRange &) const = default;
};

// Where a scan stands between two slices.
struct ScanState
{
    enum Block : unsigned char {
        Text,    // between tags
        Comment, // <!-- … -->
        Script,  // contents of <script> (up to </script>)
        Style,   // contents of <style>
        Php,     // <? … ?>
        Asp,     // <% … %> (ASP, JSP)
        Cdata,   // <![CDATA[ … ]]>
    };
    struct Element
    {
        QString name;     // lower case
        QString language; // empty: the one of the enclosing element
        bool quiet = false; // code shown as such (<code>, <kbd>, <samp>)
        int depth = 1;    // open elements of that name from this one in
        bool operator==(const Element &) const = default;
    };

    Block block = Text;
    QList<Element> elements; // the elements that matter, innermost last

    QString language() const;
    bool quiet() const;
    bool operator==(const ScanState &) const = default;
};

struct ScanOptions
{
    TextMode mode = TextMode::Markup;
    bool comments = false; // check the text of comments
};

struct ScanEnd
{
    ScanState state;
    // Where the next slice starts: the end of the text, or the start of a tag
    // or entity cut off by it (its words were not given).
    qsizetype resume = 0;
};

using WordSink = std::function<void(const WordRange &)>;

// Scans `text` from `state`; gives each word (positions in `text`) to `sink`
// (an empty sink: only the state is followed, which is much faster).
// A tag cut off at the end is left for the next slice (see ScanEnd::resume)
// unless `last` says nothing follows.
ScanEnd scanText(QStringView text, const ScanState &state, const ScanOptions &options, const WordSink &sink,
                 bool last = true);

// The whole text at once.
QList<WordRange> extractWords(QStringView text, const ScanOptions &options = {});

// Words of a run of text (no markup): URLs, e-mail addresses, words with
// digits, acronyms and mixed-case names are left out.
void splitWords(QStringView text, qsizetype offset, const QString &language, const WordSink &sink);

// The character of a named (&eacute;) or numeric (&#233; &#xE9;) entity,
// without "&" and ";"; empty when unknown.
QString decodeEntity(QStringView name);

} // namespace tavrel::spelling
