#pragma once
// Searching and replacing across files, without any widget: which files are
// looked at (a folder walk or a given list, a name filter), how a text is
// matched (plain or expression, case, whole word), where each match sits
// (line, column, a short piece of its line) and how a whole text or file gets
// its replacements.
//
// Files are read as the program opens them (document-file module): valid
// UTF-8 with or without BOM, else Windows-1252; replacing writes them back
// through the same module, so every byte outside a match stays as it was.
// Searching runs on the UTF-8 bytes (plain text with case: a memmem scan;
// otherwise PCRE2 with its JIT); only the lines of matches are decoded.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QsciScintilla;

namespace tavrel::findinfiles {

struct SearchOptions
{
    QString text;                 // what to find
    bool matchCase = false;
    bool wholeWord = false;
    bool regularExpression = false;

    // Where: the files of `files` when not empty (a project), else `folder`.
    QString folder;
    QStringList files;
    bool subfolders = true;
    QString nameFilter = QStringLiteral("*");
    qint64 sizeLimit = 64LL * 1024 * 1024;

    // Texts of open documents (UTF-8) by path: searched instead of the disk.
    QHash<QString, QByteArray> openTexts;
};

// Wildcard patterns separated by ';', ',' or spaces; "!pattern" excludes.
// Case-insensitive; an empty filter takes every file.
class NameFilter
{
public:
    explicit NameFilter(const QString &filter);
    bool matches(const QString &fileName) const;

private:
    QList<QRegularExpression> m_include;
    QList<QRegularExpression> m_exclude;
};

// The text to find as an expression (plain text is escaped). Whole word: the
// match may not continue a word on either side.
class Matcher
{
public:
    explicit Matcher(const SearchOptions &options);
    bool isValid() const { return m_error.isEmpty(); }
    // French message for an empty text or an invalid expression.
    QString error() const { return m_error; }
    const QRegularExpression &expression() const { return m_expression; }
    bool isRegularExpression() const { return m_regex; }
    // For plain text matched with case: its UTF-8 bytes, which a text must
    // contain to match (a quick test before decoding); empty otherwise.
    QByteArray requiredBytes() const { return m_required; }

    // Searching UTF-8 bytes. One scratch per thread and text.
    class Scratch;
    std::unique_ptr<Scratch, void (*)(Scratch *)> scratch() const;
    // The first non-empty match starting at or after `from`: its byte range.
    // `data` may hold invalid UTF-8 (its bad bytes never match).
    bool findIn(Scratch &scratch, const char *data, qsizetype size, qsizetype from, qsizetype *start,
                qsizetype *end) const;

    // Every non-empty match, in order; `visit` returns false to stop.
    void forEach(const QString &text, const std::function<bool(const QRegularExpressionMatch &)> &visit) const;
    // The replacement for one match: plain text as typed; with an expression
    // \0 to \99 are the groups, \\ a backslash, \n and \t a line end and a tab.
    QString replacementFor(const QRegularExpressionMatch &match, const QString &replacement) const;

private:
    struct Compiled;
    QRegularExpression m_expression;
    bool m_regex = false;
    bool m_wholeWord = false;
    QByteArray m_required;
    QString m_error;
    std::shared_ptr<const Compiled> m_compiled;  // the byte matcher when not m_required
};

struct Hit
{
    int line = 0;          // 0-based; CR LF, LF and CR each end a line
    qsizetype column = 0;  // UTF-16 units from the start of the line
    qsizetype length = 0;  // UTF-16 units (cut at the end of the line for display)
    qsizetype excerptStart = 0;   // the match inside the excerpt (UTF-16 units)
    qsizetype excerptLength = 0;
    // The piece of the line around the match, as UTF-8 in FileHits::excerpts
    // (decoded when shown), and whether it was cut before or after.
    quint32 excerptAt = 0;
    quint32 excerptBytes = 0;
    bool cutBefore = false;
    bool cutAfter = false;
};

struct FileHits
{
    QString path;
    QList<Hit> hits;       // at most kMaxHitsPerFile kept
    int total = 0;         // every match of the file
    QByteArray excerpts;   // the excerpts of `hits`, one after the other

    // The piece of the line around hit `i`: tabs as spaces, "…" where it was cut.
    QString excerpt(qsizetype i) const;
};
constexpr int kMaxHitsPerFile = 5000;

// The matches of one text with their places. `stop` is polled between matches.
FileHits findHits(const Matcher &matcher, const QString &text, const std::atomic_bool *stop = nullptr);
// The same on UTF-8 bytes; columns and lengths still count UTF-16 units.
FileHits findHitsInUtf8(const Matcher &matcher, const QByteArray &utf8, const std::atomic_bool *stop = nullptr);

struct SearchSummary
{
    int filesSearched = 0;
    int filesWithHits = 0;
    qint64 hits = 0;
    int binarySkipped = 0;
    int largeSkipped = 0;
    QStringList unreadable;  // French messages
    bool stopped = false;
};

// True when the first 8 KB hold a NUL byte.
bool looksBinary(const QByteArray &bytes);

// The files the options name, in a stable order (names sorted per folder).
// Folder links are not followed (no loop), version-control folders (.git,
// .svn, .hg) are left out.
void walkFiles(const SearchOptions &options, const std::atomic_bool &stop,
               const std::function<void(const QString &path)> &visit);

// Searches every file; `onFile` gets each file with matches, in the walk's
// order, on the caller's thread (files are read and searched by a few worker
// threads meanwhile); `stop` ends it between files (and inside long files).
SearchSummary searchFiles(const SearchOptions &options, const Matcher &matcher, const std::atomic_bool &stop,
                          const std::function<void(FileHits &&)> &onFile);

// One replacement in UTF-8 bytes: `length` bytes at `start` become `bytes`.
struct ByteEdit
{
    qsizetype start = 0;
    qsizetype length = 0;
    QByteArray bytes;
};
// The replacements of every match of a UTF-8 text, in order; line breaks of
// the replacement take `lineEnd`.
QList<ByteEdit> replacementEdits(const Matcher &matcher, const QByteArray &utf8, const QString &replacement,
                                 const QByteArray &lineEnd);
// The text with the edits made; the bytes between them are copied as they are.
QByteArray applyEdits(const QByteArray &utf8, const QList<ByteEdit> &edits);

struct FileReplacement
{
    int count = 0;
    QString error;  // French; the file is untouched when set
};
// Reads, replaces and writes one file atomically, keeping its encoding, BOM,
// line ends, mode and owner. A file without matches is not written.
FileReplacement replaceInFile(const QString &path, const Matcher &matcher, const QString &replacement,
                              qint64 sizeLimit = 64LL * 1024 * 1024);

// Every match of an open editor replaced in one undo step (the document is
// left modified); the number of replacements.
int replaceInEditor(QsciScintilla *editor, const Matcher &matcher, const QString &replacement);

// UTF-8 length of a piece of text (to turn UTF-16 places into editor bytes).
qsizetype utf8Length(QStringView text);

// "1 occurrence dans 1 fichier", "N occurrences dans M fichiers" and what was skipped.
QString summaryText(const SearchSummary &summary);

} // namespace tavrel::findinfiles

Q_DECLARE_METATYPE(tavrel::findinfiles::FileHits)
Q_DECLARE_METATYPE(tavrel::findinfiles::SearchSummary)
