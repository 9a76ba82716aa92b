/*
 * Runs the HTML Tidy library on a page, either to report its problems or to rewrite it cleaned,
 * while keeping PHP and ASP/JSP server blocks untouched. serverBlocks finds the byte ranges of
 * server code. Validation blanks these ranges out so Tidy sees plain markup at the same lines and
 * columns. Cleaning swaps each range for a numbered token, runs Tidy with the chosen options and
 * then puts the original bytes back. TidyRun owns one Tidy document, feeds it the text through a
 * Source that reports progress and can stop the parse, and collects Tidy's messages as Problems.
 */
#include "validation/pagetidy.h"

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <QRegularExpression>

#include <climits>
#include <mutex>

namespace tavrel::validation {

namespace {

// --- server blocks ------------------------------------------------------------------------

bool startsWith(const QByteArray &text, qsizetype at, const char *word, bool anyCase = false)
{
    // Compares byte by byte and is false when the word would run past the end. With anyCase each
    // byte is lowered as a Latin-1 code point, so "PHP" matches "php".
    const qsizetype n = qsizetype(qstrlen(word));
    if (at + n > text.size())
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[at + i];
        const char w = word[i];
        if (anyCase ? QChar::toLower(uchar(c)) != QChar::toLower(uchar(w)) : c != w)
            return false;
    }
    return true;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where PHP code starting at `from` ends (one past "?>"), skipping strings and comments.
qsizetype phpEnd(const QByteArray &t, qsizetype from)
{
    const qsizetype n = t.size();
    qsizetype i = from;
    while (i < n) {
        const char c = t[i];
        if (c == '?' && i + 1 < n && t[i + 1] == '>')
            return i + 2;
        // A quoted string is skipped to its matching quote, and a backslash skips the byte after
        // it, so in "x\"?>" the escaped quote and the ?> stay inside the string. The final ++i
        // steps past the closing quote.
        if (c == '\'' || c == '"') {
            for (++i; i < n && t[i] != c; ++i)
                if (t[i] == '\\')
                    ++i;
            ++i;
        } else if (c == '/' && i + 1 < n && t[i + 1] == '*') {
            const qsizetype close = t.indexOf("*/", i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == '#' || (c == '/' && i + 1 < n && t[i + 1] == '/')) {
            // A line comment ends at the line's end or at "?>", which still closes the block.
            while (i < n && t[i] != '\n' && t[i] != '\r' && !(t[i] == '?' && i + 1 < n && t[i + 1] == '>'))
                ++i;
        } else {
            ++i;
        }
    }
    // No "?>" was found outside strings and comments, so the block runs to the end of the text.
    return n;
}

// --- Tidy plumbing ------------------------------------------------------------------------

void useFrench()
{
    static std::once_flag once;
    // Tidy's language is global to the process; Tidy writes its own text when it has no French.
    std::call_once(once, [] { tidySetLanguage("fr"); });
}

// Read position over the text handed to Tidy. Once a cancel is seen, stopped stays set, so every
// later read also ends the stream.
struct Source
{
    const QByteArray *text = nullptr;
    qsizetype position = 0;
    TidyProgress *progress = nullptr;
    bool stopped = false;
};

int TIDY_CALL getByte(void *data)
{
    auto *s = static_cast<Source *>(data);
    if (s->stopped || s->position >= s->text->size())
        return int(EndOfStream);
    // Every 4096 bytes, position 0 included, the position is published as progress and the cancel
    // flag is polled.
    if ((s->position & 0xFFF) == 0 && s->progress) {
        s->progress->done.store(s->position, std::memory_order_relaxed);
        if (s->progress->cancel.load(std::memory_order_relaxed)) {
            s->stopped = true;
            return int(EndOfStream);
        }
    }
    return uchar(s->text->at(s->position++));
}

// Tidy pushes back the byte it just read. Stepping the position back rereads that same byte from
// the text, so the pushed value is not needed.
void TIDY_CALL ungetByte(void *data, byte)
{
    auto *s = static_cast<Source *>(data);
    if (s->position > 0)
        --s->position;
}

Bool TIDY_CALL atEnd(void *data)
{
    auto *s = static_cast<Source *>(data);
    return s->stopped || s->position >= s->text->size() ? yes : no;
}

// Warnings and accessibility notes become warnings, and errors, bad-document and fatal messages
// become errors; every other level is dropped. Returning no tells Tidy not to output the message
// itself.
Bool TIDY_CALL collect(TidyMessage message)
{
    // The problems list is reached through the app data that TidyRun's constructor attached to the
    // document.
    auto *problems = static_cast<QList<Problem> *>(tidyGetAppData(tidyGetMessageDoc(message)));
    Severity severity;
    switch (tidyGetMessageLevel(message)) {
    case TidyWarning:
    case TidyAccess:
        severity = Severity::Warning;
        break;
    case TidyError:
    case TidyBadDocument:
    case TidyFatal:
        severity = Severity::Error;
        break;
    default:
        return no;
    }
    Problem p;
    // Negative lines or columns are clamped to 0.
    p.line = qMax(0, tidyGetMessageLine(message));
    p.column = qMax(0, tidyGetMessageColumn(message));
    p.severity = severity;
    p.message = QString::fromUtf8(tidyGetMessage(message)).trimmed();
    problems->append(p);
    return no;
}

// Owns one Tidy document for a single run and releases it in the destructor. Copying is deleted,
// which also rules out moving, so the m_problems address handed to Tidy stays valid. The
// constructor reads UTF-8 and keeps Tidy quiet. It reports warnings and every error, adds no
// generator mark, and parses XML pages as XML.
class TidyRun
{
public:
    explicit TidyRun(PageMode mode)
        : m_doc(tidyCreate())
    {
        tidySetAppData(m_doc, &m_problems);
        tidySetMessageCallback(m_doc, collect);
        tidySetCharEncoding(m_doc, "utf8");
        tidyOptSetBool(m_doc, TidyQuiet, yes);
        tidyOptSetBool(m_doc, TidyShowInfo, no);
        tidyOptSetBool(m_doc, TidyShowWarnings, yes);
        // INT_MAX lifts the cap on how many errors are reported.
        tidyOptSetInt(m_doc, TidyShowErrors, INT_MAX);
        tidyOptSetBool(m_doc, TidyMark, no);
        if (mode == PageMode::Xml)
            tidyOptSetBool(m_doc, TidyXmlTags, yes);
    }
    ~TidyRun() { tidyRelease(m_doc); }
    TidyRun(const TidyRun &) = delete;
    TidyRun &operator=(const TidyRun &) = delete;

    TidyDoc doc() const { return m_doc; }
    QList<Problem> &problems() { return m_problems; }

    // Parses, repairs and diagnoses; false when stopped through `progress`.
    bool run(const QByteArray &text, TidyProgress *progress, int *status)
    {
        Source source{&text, 0, progress, false};
        TidyInputSource input;
        tidyInitSource(&input, &source, getByte, ungetByte, atEnd);
        int rc = tidyParseSource(m_doc, &input);
        // A stop leaves Tidy with a truncated text, so that result is discarded instead of being
        // repaired and diagnosed.
        if (source.stopped)
            return false;
        if (progress)
            progress->done.store(text.size(), std::memory_order_relaxed);
        // Each later step runs only while the status is not negative; Tidy's codes are 0 for
        // clean, 1 for warnings, 2 for errors and negative for failure.
        if (rc >= 0)
            rc = tidyCleanAndRepair(m_doc);
        if (rc >= 0)
            rc = tidyRunDiagnostics(m_doc);
        *status = rc;
        return true;
    }

private:
    TidyDoc m_doc;
    QList<Problem> m_problems;
};

const QString &unusable()
{
    static const QString text = QStringLiteral("Tidy n'a pas pu lire la page.");
    return text;
}

// --- tokens for cleaning ----------------------------------------------------------------

// Where the block sits decides the token: between tags a comment (allowed
// everywhere, even in a list or a table), elsewhere (in a tag, a comment, a
// script) a bare word.
enum class Place { Text, Tag, Comment, Raw };

// Picks a prefix that does not appear in the page, compared in lower case because tokens are later
// matched in any case. It tries "tavrelbloc", then "tavrelbloc0x", "tavrelbloc1x" and so on.
QByteArray tokenPrefix(const QByteArray &text)
{
    const QByteArray lower = text.toLower();
    QByteArray prefix("tavrelbloc");
    for (int k = 0; lower.contains(prefix); ++k)
        prefix = "tavrelbloc" + QByteArray::number(k) + "x";
    return prefix;
}

// `inTag` tells, for each block, whether it stands in a tag where an attribute would.
QByteArray tokenized(const QByteArray &t, const QList<ServerBlock> &blocks, const QByteArray &prefix, QList<bool> *inTag)
{
    // Copies the text while a small state machine tracks whether each byte lies between tags,
    // inside a tag, in a comment, or in the raw content of script, style, textarea or title; that
    // place decides each block's token.
    QByteArray out;
    out.reserve(t.size());
    Place place = Place::Text;
    char quote = 0;
    QByteArray tagName;      // of the tag being read
    bool closingTag = false;
    QByteArray rawName;      // element whose content is raw text
    qsizetype next = 0;      // next block
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n) {
        if (next < blocks.size() && i == blocks[next].start) {
            // Block 3 with prefix "tavrelbloc" gives "tavrelbloc3z". inTag receives one entry per
            // block, in order, and it is true only for a block standing unquoted inside a tag.
            const QByteArray word = prefix + QByteArray::number(next) + "z";
            out += place == Place::Text ? "<!--" + word + "-->" : word;
            *inTag << (place == Place::Tag && quote == 0);
            // The scan resumes after the block, so bytes inside it never change the place or the
            // quote state.
            i = blocks[next].end;
            ++next;
            continue;
        }
        const char c = t[i];
        switch (place) {
        case Place::Text:
            if (c == '<' && startsWith(t, i, "<!--")) {
                place = Place::Comment;
                out += "<!--";
                i += 4;
                continue;
            }
            // A tag starts only when '<' is followed by a letter, '/', '!' or '?', so "a < b"
            // stays text. The name is read in lower case from letters, digits, '-' and ':'.
            if (c == '<' && i + 1 < n && (QChar::isLetter(uchar(t[i + 1])) || t[i + 1] == '/' || t[i + 1] == '!' || t[i + 1] == '?')) {
                place = Place::Tag;
                closingTag = t[i + 1] == '/';
                tagName.clear();
                qsizetype k = i + 1 + (closingTag ? 1 : 0);
                while (k < n && (QChar::isLetterOrNumber(uchar(t[k])) || t[k] == '-' || t[k] == ':'))
                    tagName += char(QChar::toLower(uchar(t[k++])));
            }
            break;
        case Place::Tag:
            // A quoted value is skipped whole, so a '>' inside an attribute value does not end the
            // tag.
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                place = Place::Text;
                // After the opening tag of these elements the content is raw text, where '<'
                // starts neither tags nor comments.
                if (!closingTag && (tagName == "script" || tagName == "style" || tagName == "textarea" || tagName == "title")) {
                    place = Place::Raw;
                    rawName = tagName;
                }
            }
            break;
        case Place::Comment:
            if (startsWith(t, i, "-->")) {
                place = Place::Text;
                out += "-->";
                i += 3;
                continue;
            }
            break;
        case Place::Raw:
            // Raw text ends only at the matching closing tag, in any case, which is then read as
            // an ordinary closing tag.
            if (c == '<' && startsWith(t, i, "</" + rawName, true)) {
                place = Place::Tag;
                closingTag = true;
                tagName = rawName;
            }
            break;
        }
        out += c;
        ++i;
    }
    return out;
}

// Any line end other than CRLF or CR gives LF.
const char *newlineName(const QByteArray &lineEnd)
{
    if (lineEnd == "\r\n")
        return "CRLF";
    if (lineEnd == "\r")
        return "CR";
    return "LF";
}

QString refusal()
{
    return QStringLiteral("Le nettoyage modifierait les blocs de code serveur (<?php ?>, <% %>) : la page n'a pas été "
                          "modifiée.");
}

} // namespace

// SSI pages are treated as HTML. Any other kind gives None, for which serverBlocks finds no
// blocks.
PageMode pageModeForKind(const QString &kind)
{
    if (kind == QLatin1String("Html") || kind == QLatin1String("SSI"))
        return PageMode::Html;
    if (kind == QLatin1String("Xhtml"))
        return PageMode::Xhtml;
    if (kind == QLatin1String("Xml") || kind == QLatin1String("Wap"))
        return PageMode::Xml;
    if (kind == QLatin1String("Php") || kind == QLatin1String("Php3") || kind == QLatin1String("Php4"))
        return PageMode::Php;
    if (kind == QLatin1String("Asp") || kind == QLatin1String("Jsp"))
        return PageMode::Asp;
    return PageMode::None;
}

// Lists server code as [start, end) byte ranges in text order. End is one past the closer, or the
// text's size when the block is unclosed. Only the Php and Asp modes find blocks.
QList<ServerBlock> serverBlocks(const QByteArray &t, PageMode mode)
{
    QList<ServerBlock> blocks;
    const qsizetype n = t.size();
    if (mode == PageMode::Php) {
        for (qsizetype i = t.indexOf("<?"); i >= 0 && i < n; i = t.indexOf("<?", i)) {
            qsizetype code = -1;
            // "<?php" counts only when followed by whitespace or the end of the text, "<?=" always
            // counts, and a bare "<?" counts when followed by whitespace or the end. For example,
            // "<?php echo 1 ?>" has its code start at i+5.
            if (startsWith(t, i + 2, "php", true) && (i + 5 >= n || isSpace(t[i + 5])))
                code = i + 5;
            else if (startsWith(t, i + 2, "="))
                code = i + 3;
            else if (i + 2 >= n || isSpace(t[i + 2]))
                code = i + 2;
            if (code < 0) { // <?xml and other processing instructions
                // Processing instructions such as "<?xml" are stepped over and not listed, so Tidy
                // sees them as markup.
                i += 2;
                continue;
            }
            const qsizetype end = phpEnd(t, code);
            blocks << ServerBlock{i, end};
            // The search resumes after the block, so a "<?" inside PHP strings or comments never
            // starts another block.
            i = end;
        }
    } else if (mode == PageMode::Asp) {
        for (qsizetype i = t.indexOf("<%"); i >= 0 && i < n; i = t.indexOf("<%", i)) {
            // "<%--" opens a server comment that closes only at "--%>", so a "%>" inside it does
            // not end the block.
            const bool comment = startsWith(t, i, "<%--");
            const qsizetype close = comment ? t.indexOf("--%>", i + 4) : t.indexOf("%>", i + 2);
            const qsizetype end = close < 0 ? n : close + (comment ? 4 : 2);
            blocks << ServerBlock{i, end};
            i = end;
        }
    }
    return blocks;
}

QByteArray maskServerBlocks(const QByteArray &utf8, const QList<ServerBlock> &blocks)
{
    if (blocks.isEmpty())
        return utf8;
    QByteArray out;
    out.reserve(utf8.size());
    qsizetype from = 0;
    for (const ServerBlock &b : blocks) {
        out.append(utf8.constData() + from, b.start - from);
        // Each character becomes one space and line breaks are kept, so later lines and columns
        // match the original. For example, "<?= é ?>", 9 bytes and 8 characters, becomes 8 spaces.
        for (qsizetype i = b.start; i < b.end; ++i) {
            const char c = utf8[i];
            if (c == '\n' || c == '\r')
                out += c;
            else if ((uchar(c) & 0xC0) != 0x80) // one blank per character, not per byte
                out += ' ';
        }
        from = b.end;
    }
    out.append(utf8.constData() + from, utf8.size() - from);
    return out;
}

// Returns Cancelled when stopped. On a Tidy failure it returns Failed with a message, and the
// messages collected so far are still returned.
ValidationOutcome validatePage(const QByteArray &utf8, PageMode mode, TidyProgress *progress)
{
    useFrench();
    ValidationOutcome outcome;
    const QByteArray text = maskServerBlocks(utf8, serverBlocks(utf8, mode));
    // The total is the masked size, which can be smaller than utf8 and is what the read position
    // is compared against.
    if (progress)
        progress->total = text.size();
    TidyRun tidy(mode);
    // Columns in characters: a tab counts as one, as in the editor's index.
    tidyOptSetInt(tidy.doc(), TidyTabSize, 1);
    int status = 0;
    if (!tidy.run(text, progress, &status)) {
        outcome.status = ValidationOutcome::Cancelled;
        return outcome;
    }
    if (status < 0) {
        outcome.status = ValidationOutcome::Failed;
        outcome.error = unusable();
    }
    outcome.problems = std::move(tidy.problems());
    return outcome;
}

// Cleans the tokenized page through Tidy and then puts the server blocks back from the original
// bytes. Entities, attribute values, empty elements and paragraphs, URLs and div/span nesting are
// kept as written. Indentation, wrapping, tag case and XHTML or XML output follow the options, and
// non-ASCII characters become entities when the encoding is not kept.
CleanOutcome cleanPage(const QByteArray &utf8, PageMode mode, const CleanOptions &options, const QByteArray &lineEnd,
                       TidyProgress *progress)
{
    useFrench();
    CleanOutcome outcome;
    const QList<ServerBlock> blocks = serverBlocks(utf8, mode);
    // The prefix is taken from the original text, so no token can collide with text already in the
    // page.
    const QByteArray prefix = tokenPrefix(utf8);
    QList<bool> inTag;
    const QByteArray text = tokenized(utf8, blocks, prefix, &inTag);
    if (progress)
        progress->total = text.size();

    TidyRun tidy(mode);
    const TidyDoc doc = tidy.doc();
    tidyOptSetBool(doc, TidyPreserveEntities, yes);
    tidyOptSetBool(doc, TidyLiteralAttribs, yes);
    tidyOptSetBool(doc, TidyDropEmptyElems, no);
    tidyOptSetBool(doc, TidyDropEmptyParas, no);
    tidyOptSetBool(doc, TidyFixUri, no);
    tidyOptSetInt(doc, TidyMergeDivs, TidyNoState);
    tidyOptSetInt(doc, TidyMergeSpans, TidyNoState);
    tidyOptSetInt(doc, TidyBodyOnly, TidyAutoState); // a fragment (an included part) stays a fragment
    tidyOptSetInt(doc, TidyOutputBOM, TidyNoState);
    // Tidy writes the document's own line ending, so cleaning keeps its line-end style.
    tidyOptParseValue(doc, "newline", newlineName(lineEnd));
    tidyOptSetInt(doc, TidyIndentContent, options.indent ? TidyAutoState : TidyNoState);
    tidyOptSetInt(doc, TidyIndentSpaces, 2);
    // A wrap length of 0 turns wrapping off; a chosen column is kept at 1 or more.
    tidyOptSetInt(doc, TidyWrapLen, options.wrap ? qMax(1, options.wrapColumn) : 0);
    tidyOptSetBool(doc, TidyUpperCaseTags, options.tagCase == TagCase::Upper ? yes : no);
    tidyOptParseValue(doc, "uppercase-attributes", options.tagCase == TagCase::Upper ? "yes" : "no");
    if (mode == PageMode::Xml)
        tidyOptSetBool(doc, TidyXmlOut, yes);
    else if (options.xhtml)
        tidyOptSetBool(doc, TidyXhtmlOut, yes);
    if (!options.keepEncoding)
        tidySetOutCharEncoding(doc, "ascii");

    int status = 0;
    if (!tidy.run(text, progress, &status)) {
        outcome.status = CleanOutcome::Cancelled;
        return outcome;
    }
    // A status of 1 means warnings only and still gives output; 2 or a negative status ends the
    // cleaning here.
    if (status < 0 || status > 1) {
        // Tidy writes nothing for a page with errors: report them where they are in the document.
        outcome.status = CleanOutcome::Failed;
        outcome.message = QStringLiteral("Tidy n'a pas nettoyé la page parce qu'elle contient des erreurs. Corrigez-les "
                                         "d'abord (Outils > Valider la page).");
        // The original text is validated, not the tokenized one: masking keeps positions while
        // tokens shift them, so the problems point at the editor's lines.
        const ValidationOutcome check = validatePage(utf8, mode);
        outcome.problems = check.problems;
        return outcome;
    }
    TidyBuffer buffer;
    tidyBufInit(&buffer);
    const int saved = tidySaveBuffer(doc, &buffer);
    // The bytes are copied before the buffer is freed.
    QByteArray cleaned(reinterpret_cast<const char *>(buffer.bp), qsizetype(buffer.size));
    tidyBufFree(&buffer);
    if (saved < 0) {
        outcome.status = CleanOutcome::Failed;
        outcome.message = unusable();
        return outcome;
    }

    if (!blocks.isEmpty()) {
        // Every token once, in order; then the blocks read again from the result must be the same bytes.
        const QRegularExpression token(QStringLiteral("<!--\\s*%1(\\d+)z\\s*-->|%1(\\d+)z").arg(QString::fromLatin1(prefix)),
                                       QRegularExpression::CaseInsensitiveOption);
        const QString asText = QString::fromUtf8(cleaned);
        QByteArray restored;
        restored.reserve(cleaned.size() + utf8.size() / 4);
        qsizetype from = 0;
        qsizetype expected = 0;
        auto it = token.globalMatch(asText);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype index = (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1)).toLongLong();
            // Tokens must come back as 0, 1, 2 and so on, each exactly once; a dropped, repeated
            // or reordered token refuses the cleaning.
            if (index != expected || index >= blocks.size()) {
                outcome.status = CleanOutcome::Refused;
                outcome.message = refusal();
                return outcome;
            }
            // Tidy's text up to the token is kept, and the token is replaced by the block's
            // original bytes.
            restored += asText.mid(from, m.capturedStart() - from).toUtf8();
            restored += utf8.mid(blocks[index].start, blocks[index].end - blocks[index].start);
            from = m.capturedEnd();
            // Tidy gives every attribute a value: a block standing for attributes loses the
            // empty one it was given; any other value would change the page.
            const bool valued = from < asText.size() && asText[from] == QLatin1Char('=');
            const bool hadValue = blocks[index].end < utf8.size() && utf8[blocks[index].end] == '=';
            if (inTag[index] && valued && !hadValue) {
                // For example, <td <?php echo $c ?>> comes back as tavrelbloc0z="", and the ="" is
                // skipped.
                if (!QStringView(asText).sliced(from).startsWith(QLatin1String("=\"\""))) {
                    outcome.status = CleanOutcome::Refused;
                    outcome.message = refusal();
                    return outcome;
                }
                from += 3;
            }
            ++expected;
        }
        restored += asText.mid(from).toUtf8();
        // All tokens must have appeared. The restored text is then scanned for blocks again, and
        // they must equal the originals in number and in bytes, so a block that reads differently
        // in its new surroundings is refused.
        bool same = expected == blocks.size();
        if (same) {
            const QList<ServerBlock> after = serverBlocks(restored, mode);
            same = after.size() == blocks.size();
            for (qsizetype k = 0; same && k < blocks.size(); ++k)
                same = QByteArrayView(restored).sliced(after[k].start, after[k].end - after[k].start)
                       == QByteArrayView(utf8).sliced(blocks[k].start, blocks[k].end - blocks[k].start);
        }
        if (!same) {
            outcome.status = CleanOutcome::Refused;
            outcome.message = refusal();
            return outcome;
        }
        // Only a restoration that passed every check replaces Tidy's output.
        cleaned = restored;
    }
    outcome.text = cleaned;
    return outcome;
}

} // namespace tavrel::validation
