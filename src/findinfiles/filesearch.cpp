#include "findinfiles/filesearch.h"

#include "core/textcodec.h"
#include "documents/documentfile.h"
#include "core/systemerror.h"

#include <Qsci/qsciscintilla.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace tavrel::findinfiles {

namespace {

constexpr qsizetype kBinaryProbe = 8192;
constexpr qsizetype kExcerptBefore = 80;
constexpr qsizetype kExcerptAfter = 200;

// (*ANYCRLF): ^, $ and . know CR LF and CR line ends as well as LF.
const QString kPatternHead = QStringLiteral("(*ANYCRLF)");
// A match may not continue a word: at each edge, one side is not a word character.
const QString kWordEdge = QStringLiteral("(?:(?<!\\w)|(?!\\w))");

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

} // namespace

// --- name filter ------------------------------------------------------------

NameFilter::NameFilter(const QString &filter)
{
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    for (QString pattern : filter.split(separators, Qt::SkipEmptyParts)) {
        const bool exclude = pattern.startsWith(u'!');
        if (exclude)
            pattern.remove(0, 1);
        if (pattern.isEmpty())
            continue;
        QRegularExpression re = QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
        re.optimize();
        (exclude ? m_exclude : m_include) << re;
    }
}

bool NameFilter::matches(const QString &fileName) const
{
    for (const QRegularExpression &re : m_exclude)
        if (re.match(fileName).hasMatch())
            return false;
    if (m_include.isEmpty())
        return true;
    for (const QRegularExpression &re : m_include)
        if (re.match(fileName).hasMatch())
            return true;
    return false;
}

// --- matcher ----------------------------------------------------------------

Matcher::Matcher(const SearchOptions &options) : m_regex(options.regularExpression)
{
    if (options.text.isEmpty()) {
        m_error = QStringLiteral("Veuillez entrer le texte à rechercher.");
        return;
    }
    QString body = m_regex ? options.text : QRegularExpression::escape(options.text);
    QString pattern = kPatternHead;
    qsizetype bodyOffset = pattern.size();
    if (options.wholeWord) {
        pattern += kWordEdge + QStringLiteral("(?:");
        bodyOffset = pattern.size();
        pattern += body + QStringLiteral(")") + kWordEdge;
    } else {
        pattern += body;
    }
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption
                                               | QRegularExpression::MultilineOption;
    if (!options.matchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    m_expression = QRegularExpression(pattern, flags);
    if (!m_expression.isValid()) {
        const qsizetype offset = qBound<qsizetype>(0, m_expression.patternErrorOffset() - bodyOffset, body.size());
        m_error = QStringLiteral("L'expression régulière « %1 » n'est pas valide : %2 (position %3).")
                      .arg(options.text, m_expression.errorString())
                      .arg(offset + 1);
        return;
    }
    m_expression.optimize();
    if (!m_regex && options.matchCase)
        m_required = options.text.toUtf8();
}

void Matcher::forEach(const QString &text, const std::function<bool(const QRegularExpressionMatch &)> &visit) const
{
    if (!isValid())
        return;
    QRegularExpressionMatchIterator it = m_expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength() == 0)
            continue;  // an empty match finds nothing a user could see or replace
        if (!visit(match))
            return;
    }
}

QString Matcher::replacementFor(const QRegularExpressionMatch &match, const QString &replacement) const
{
    if (!m_regex || !replacement.contains(u'\\'))
        return replacement;
    QString out;
    out.reserve(replacement.size() + 16);
    const qsizetype n = replacement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replacement.at(i);
        if (c != u'\\' || i + 1 == n) {
            out += c;
            continue;
        }
        const QChar next = replacement.at(i + 1);
        if (next.isDigit() && next.unicode() < 128) {
            int group = next.unicode() - '0';
            ++i;
            if (i + 1 < n && replacement.at(i + 1).isDigit() && replacement.at(i + 1).unicode() < 128) {
                const int two = group * 10 + (replacement.at(i + 1).unicode() - '0');
                if (two <= match.lastCapturedIndex()) {
                    group = two;
                    ++i;
                }
            }
            out += match.captured(group);
        } else if (next == u'\\') {
            out += u'\\';
            ++i;
        } else if (next == u'n') {
            out += u'\n';
            ++i;
        } else if (next == u't') {
            out += u'\t';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// --- places -----------------------------------------------------------------

FileHits findHits(const Matcher &matcher, const QString &text, const std::atomic_bool *stop)
{
    FileHits out;
    const QChar *d = text.constData();
    const qsizetype n = text.size();
    int line = 0;
    qsizetype lineStart = 0;
    qsizetype scanned = 0;
    matcher.forEach(text, [&](const QRegularExpressionMatch &match) {
        const qsizetype start = match.capturedStart();
        for (; scanned < start; ++scanned) {
            const QChar c = d[scanned];
            if (c == u'\n' || (c == u'\r' && !(scanned + 1 < n && d[scanned + 1] == u'\n'))) {
                ++line;
                lineStart = scanned + 1;
            }
        }
        ++out.total;
        if (out.hits.size() < kMaxHitsPerFile) {
            const qsizetype length = match.capturedLength();
            // Bounded look-ahead: a one-line minified file with many matches stays linear.
            const qsizetype limit = qMin(n, start + length + kExcerptAfter);
            qsizetype end = start;
            while (end < limit && !isLineBreak(d[end]))
                ++end;
            qsizetype begin = qMax(lineStart, start - kExcerptBefore);
            const bool cutBefore = begin > lineStart;
            if (!cutBefore)
                while (begin < start && (d[begin] == u' ' || d[begin] == u'\t'))
                    ++begin;
            const bool cutAfter = end == limit && end < n && !isLineBreak(d[end]);
            Hit hit;
            hit.line = line;
            hit.column = start - lineStart;
            hit.length = qMin(length, end - start);
            hit.excerpt = QString(d + begin, end - begin).replace(u'\t', u' ');
            hit.excerptStart = start - begin;
            if (cutBefore) {
                hit.excerpt.prepend(QChar(0x2026));
                ++hit.excerptStart;
            }
            if (cutAfter)
                hit.excerpt.append(QChar(0x2026));
            hit.excerptLength = hit.length;
            out.hits << hit;
        }
        return !(stop && (out.total & 255) == 0 && stop->load(std::memory_order_relaxed));
    });
    return out;
}

bool looksBinary(const QByteArray &bytes)
{
    return std::memchr(bytes.constData(), '\0', size_t(qMin(bytes.size(), kBinaryProbe))) != nullptr;
}

void walkFiles(const SearchOptions &options, const std::atomic_bool &stop,
               const std::function<void(const QString &path)> &visit)
{
    const NameFilter filter(options.nameFilter);
    if (!options.files.isEmpty()) {
        for (const QString &path : options.files) {
            if (stop.load(std::memory_order_relaxed))
                return;
            if (filter.matches(QFileInfo(path).fileName()))
                visit(path);
        }
        return;
    }
    if (options.folder.isEmpty())
        return;
    QStringList folders{QDir::cleanPath(options.folder)};
    while (!folders.isEmpty()) {
        if (stop.load(std::memory_order_relaxed))
            return;
        const QString folder = folders.takeLast();
        QStringList files;
        QStringList subfolders;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            if (info.isDir()) {
                // A link to a folder is not followed: no loop, no file twice.
                static const QStringList versionControl{QStringLiteral(".git"), QStringLiteral(".svn"),
                                                        QStringLiteral(".hg")};
                // The kernel's pseudo-files (a read of /proc/kmsg never returns) are no one's pages.
                static const QStringList systemFolders{QStringLiteral("/proc"), QStringLiteral("/sys"),
                                                       QStringLiteral("/dev")};
                if (options.subfolders && !info.isSymLink() && !versionControl.contains(info.fileName())
                    && !systemFolders.contains(info.filePath()))
                    subfolders << info.filePath();
            } else if (info.isFile() && filter.matches(info.fileName())) {
                files << info.filePath();
            }
        }
        files.sort();
        for (const QString &path : std::as_const(files)) {
            if (stop.load(std::memory_order_relaxed))
                return;
            visit(path);
        }
        // Depth first, in name order.
        subfolders.sort();
        for (auto i = subfolders.size(); i > 0; --i)
            folders << subfolders.at(i - 1);
    }
}

SearchSummary searchFiles(const SearchOptions &options, const Matcher &matcher, const std::atomic_bool &stop,
                          const std::function<void(FileHits &&)> &onFile)
{
    SearchSummary summary;
    if (!matcher.isValid())
        return summary;
    walkFiles(options, stop, [&](const QString &path) {
        QByteArray utf8;
        const auto open = options.openTexts.constFind(path);
        if (open != options.openTexts.constEnd()) {
            utf8 = open.value();
            if (looksBinary(utf8)) {
                ++summary.binarySkipped;
                return;
            }
        } else {
            QFile file(path);
            errno = 0;
            if (!file.open(QIODevice::ReadOnly)) {
                summary.unreadable << QStringLiteral("Impossible de lire le fichier %1 : %2.")
                                          .arg(shown(path), systemErrorText(errno, file.errorString()));
                return;
            }
            if (file.size() > options.sizeLimit) {
                ++summary.largeSkipped;
                return;
            }
            if (file.size() == 0) {
                // Nothing to find; and pseudo-files that claim no size are not read.
                ++summary.filesSearched;
                return;
            }
            QByteArray bytes = file.readAll();
            if (file.error() != QFileDevice::NoError) {
                summary.unreadable << QStringLiteral("Impossible de lire le fichier %1 : %2.")
                                          .arg(shown(path), file.errorString());
                return;
            }
            if (looksBinary(bytes)) {
                ++summary.binarySkipped;
                return;
            }
            const TextFormat format = detectFormat(bytes);
            utf8 = decodeToUtf8(std::move(bytes), format);
        }
        ++summary.filesSearched;
        if (!matcher.requiredBytes().isEmpty() && !utf8.contains(matcher.requiredBytes()))
            return;
        FileHits hits = findHits(matcher, QString::fromUtf8(utf8), &stop);
        if (hits.total == 0)
            return;
        ++summary.filesWithHits;
        summary.hits += hits.total;
        hits.path = path;
        onFile(std::move(hits));
    });
    summary.stopped = stop.load();
    return summary;
}

// --- replacing ----------------------------------------------------------------

qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80)
            bytes += 1;
        else if (c < 0x800)
            bytes += 2;
        else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            bytes += 4;
            ++i;
        } else
            bytes += 3;
    }
    return bytes;
}

QList<ByteEdit> replacementEdits(const Matcher &matcher, const QByteArray &utf8, const QString &replacement,
                                 const QByteArray &lineEnd)
{
    QList<ByteEdit> edits;
    const QString text = QString::fromUtf8(utf8);
    const QStringView view(text);
    qsizetype at16 = 0;
    qsizetype at8 = 0;
    matcher.forEach(text, [&](const QRegularExpressionMatch &match) {
        at8 += utf8Length(view.mid(at16, match.capturedStart() - at16));
        at16 = match.capturedStart();
        const qsizetype length8 = utf8Length(view.mid(at16, match.capturedLength()));
        QString with = matcher.replacementFor(match, replacement);
        if (with.contains(u'\n') || with.contains(u'\r'))
            with = adaptLineBreaks(with, lineEnd);
        edits << ByteEdit{at8, length8, with.toUtf8()};
        at16 = match.capturedEnd();
        at8 += length8;
        return true;
    });
    return edits;
}

QByteArray applyEdits(const QByteArray &utf8, const QList<ByteEdit> &edits)
{
    QByteArray out;
    qsizetype grow = 0;
    for (const ByteEdit &e : edits)
        grow += e.bytes.size() - e.length;
    out.reserve(utf8.size() + qMax<qsizetype>(0, grow));
    qsizetype at = 0;
    for (const ByteEdit &e : edits) {
        out.append(utf8.constData() + at, e.start - at);
        out.append(e.bytes);
        at = e.start + e.length;
    }
    out.append(utf8.constData() + at, utf8.size() - at);
    return out;
}

FileReplacement replaceInFile(const QString &path, const Matcher &matcher, const QString &replacement,
                              qint64 sizeLimit)
{
    FileReplacement r;
    if (!matcher.isValid()) {
        r.error = matcher.error();
        return r;
    }
    if (QFileInfo(path).size() > sizeLimit) {
        r.error = QStringLiteral("Le fichier %1 est trop gros pour être modifié ici (plus de %2 Mo).")
                      .arg(shown(path))
                      .arg(sizeLimit / (1024 * 1024));
        return r;
    }
    const LoadResult loaded = loadTextFile(path);
    if (loaded.status != LoadResult::Ok) {
        r.error = loaded.error;
        return r;
    }
    if (looksBinary(loaded.utf8)) {
        r.error = QStringLiteral("Le fichier %1 est un fichier binaire : il n'a pas été modifié.").arg(shown(path));
        return r;
    }
    const QList<ByteEdit> edits = replacementEdits(matcher, loaded.utf8, replacement, loaded.format.lineEnd);
    if (edits.isEmpty())
        return r;
    const SaveResult saved = saveTextFile(path, applyEdits(loaded.utf8, edits), loaded.format);
    if (saved.status != SaveResult::Ok) {
        r.error = saved.error;
        return r;
    }
    r.count = int(edits.size());
    return r;
}

int replaceInEditor(QsciScintilla *editor, const Matcher &matcher, const QString &replacement)
{
    using Sci = QsciScintillaBase;
    const long mode = editor->SendScintilla(Sci::SCI_GETEOLMODE);
    const QByteArray lineEnd = mode == Sci::SC_EOL_CRLF ? QByteArrayLiteral("\r\n")
                               : mode == Sci::SC_EOL_CR ? QByteArrayLiteral("\r")
                                                        : QByteArrayLiteral("\n");
    const QList<ByteEdit> edits = replacementEdits(matcher, editorText(editor), replacement, lineEnd);
    if (edits.isEmpty())
        return 0;
    editor->beginUndoAction();
    // From the end, so that earlier places stay valid.
    for (auto i = edits.size(); i > 0; --i) {
        const ByteEdit &e = edits.at(i - 1);
        editor->SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(e.start), long(e.start + e.length));
        editor->SendScintilla(Sci::SCI_REPLACETARGET, static_cast<unsigned long>(e.bytes.size()), e.bytes.constData());
    }
    editor->endUndoAction();
    return int(edits.size());
}

QString summaryText(const SearchSummary &summary)
{
    QString text;
    if (summary.hits == 0)
        text = QStringLiteral("Aucune occurrence");
    else
        text = QStringLiteral("%1 %2 dans %3 %4")
                   .arg(summary.hits)
                   .arg(summary.hits == 1 ? QStringLiteral("occurrence") : QStringLiteral("occurrences"))
                   .arg(summary.filesWithHits)
                   .arg(summary.filesWithHits == 1 ? QStringLiteral("fichier") : QStringLiteral("fichiers"));
    text += QStringLiteral(" (%1 %2 parcouru%3)")
                .arg(summary.filesSearched)
                .arg(summary.filesSearched == 1 ? QStringLiteral("fichier") : QStringLiteral("fichiers"))
                .arg(summary.filesSearched == 1 ? QString() : QStringLiteral("s"));
    QStringList skipped;
    if (summary.binarySkipped)
        skipped << QStringLiteral("%1 binaire%2").arg(summary.binarySkipped).arg(summary.binarySkipped == 1 ? "" : "s");
    if (summary.largeSkipped)
        skipped << QStringLiteral("%1 trop gros").arg(summary.largeSkipped);
    if (!summary.unreadable.isEmpty())
        skipped << QStringLiteral("%1 illisible%2")
                       .arg(summary.unreadable.size())
                       .arg(summary.unreadable.size() == 1 ? "" : "s");
    if (!skipped.isEmpty())
        text += QStringLiteral(", ignorés : ") + skipped.join(QStringLiteral(", "));
    if (summary.stopped)
        text += QStringLiteral(" — recherche arrêtée");
    return text + u'.';
}

} // namespace tavrel::findinfiles
