#include "explorer/projectfile.h"

#include "core/savefile.h"

#include "core/builtindata.h"
#include "core/statefile.h"

#include "core/textcodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace tavrel::explorer {

namespace {
const QString kSection = QStringLiteral("Fichiers");
const QString kMissing = QStringLiteral("default");
// Far above any real project; a larger file is refused unread.
constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

struct Line
{
    QString text;
    QString end; // "\r\n", "\n", "\r", or empty for a last line without one
};

struct Content
{
    QList<Line> lines;
    TextFormat format;               // how the file is written back
    QString lineEnd = QStringLiteral("\r\n"); // of the lines the program adds
};

bool isAscii(const QByteArray &bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QList<Line> splitLines(const QString &text)
{
    QList<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        const bool crlf = c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
        lines.append({text.mid(start, i - start), crlf ? QStringLiteral("\r\n") : QString(c)});
        if (crlf)
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append({text.mid(start), QString()});
    return lines;
}

// The file as lines; a missing file is empty (a new file: Windows-1252, CR LF).
std::optional<Content> readContent(const QString &path, QString *error)
{
    Content content;
    content.format.encoding = TextEncoding::Windows1252;
    content.format.lineEnd = "\r\n";
    // Read through the bounded reader: a FIFO, a device or a huge file is
    // refused unread, and the user is told once, naming the file.
    const StateFileRead read = readStateFile(path, kMaxBytes);
    if (read.status == StateFileRead::Absent)
        return content;
    if (!read.ok()) {
        *error = read.message;
        return std::nullopt;
    }
    const QByteArray &bytes = read.bytes;
    content.format = detectFormat(bytes);
    // Plain ASCII stays Windows-1252, as a new file is.
    if (content.format.encoding == TextEncoding::Utf8 && !content.format.bom && isAscii(bytes))
        content.format.encoding = TextEncoding::Windows1252;
    if (bytes.contains('\n') || bytes.contains('\r'))
        content.lineEnd = QString::fromLatin1(content.format.lineEnd);
    content.lines = splitLines(QString::fromUtf8(decodeToUtf8(bytes, content.format)));
    return content;
}

// The name of the section a header line opens.
std::optional<QString> sectionOf(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (!t.startsWith(QLatin1Char('[')) || close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

// The key a line of the program's own section holds: a decimal number
// without sign or leading zero; -1 for any other line.
int ownedKey(const QString &text, QString *value = nullptr)
{
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return -1;
    const QString key = text.left(equals).trimmed();
    static const QRegularExpression decimal(QStringLiteral("^(0|[1-9][0-9]{0,8})$"));
    if (!decimal.match(key).hasMatch())
        return -1;
    if (value)
        *value = text.mid(equals + 1).trimmed();
    return key.toInt();
}

// Where the program's keys are: their lines, the first header of the section.
struct Owned
{
    QList<int> lines;        // line indexes, in file order
    QMap<int, int> firstLine; // key -> first line holding it
    int header = -1;
};

Owned ownedLines(const Content &content)
{
    Owned owned;
    bool inside = false;
    for (int i = 0; i < content.lines.size(); ++i) {
        const QString &text = content.lines[i].text;
        if (const auto section = sectionOf(text)) {
            inside = section->compare(kSection, Qt::CaseInsensitive) == 0;
            if (inside && owned.header < 0)
                owned.header = i;
            continue;
        }
        if (!inside)
            continue;
        const int key = ownedKey(text);
        if (key < 0)
            continue;
        owned.lines << i;
        if (!owned.firstLine.contains(key))
            owned.firstLine.insert(key, i);
    }
    return owned;
}

QString lineValue(const Content &content, int line)
{
    QString value;
    ownedKey(content.lines[line].text, &value);
    return value;
}

// Every line gets a line end while lines are moved about; the file's last
// line gets its own back (none when the file ended without one).
bool endedWithoutLineEnd(Content &content)
{
    const bool endless = !content.lines.isEmpty() && content.lines.last().end.isEmpty();
    if (endless)
        content.lines.last().end = content.lineEnd;
    return endless;
}

void restoreLastEnd(Content &content, bool endless)
{
    if (endless && !content.lines.isEmpty())
        content.lines.last().end.clear();
}

} // namespace

QStringList ProjectFile::entries(QList<bool> *present) const
{
    QString error;
    const std::optional<Content> content = readContent(m_path, &error);
    QStringList out;
    if (!content)
        return out;
    const Owned owned = ownedLines(*content);
    // One row per key; a key missing below the count reads "default".
    const qsizetype n = owned.firstLine.size();
    for (int i = 0; i < n; ++i) {
        out << (owned.firstLine.contains(i) ? lineValue(*content, owned.firstLine[i]) : kMissing);
        if (present)
            present->append(owned.firstLine.contains(i));
    }
    return out;
}

QString ProjectFile::entry(int i) const
{
    const QString v = value(i);
    return v.isNull() ? kMissing : v;
}

QString ProjectFile::value(int i) const
{
    QString error;
    const std::optional<Content> content = readContent(m_path, &error);
    if (!content)
        return QString();
    const Owned owned = ownedLines(*content);
    if (!owned.firstLine.contains(i))
        return QString();
    const QString v = lineValue(*content, owned.firstLine[i]);
    // An empty value is present: "" (not null) tells it from a missing key.
    return v.isNull() ? QStringLiteral("") : v;
}

namespace {

bool writeContent(const QString &path, Content &content, QString *error)
{
    // A folder that went away is not made again behind the user's back.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        *error = movedAwayMessage(QFileInfo(path).absolutePath(), false);
        return false;
    }
    QString text;
    for (const Line &line : std::as_const(content.lines))
        text += line.text + line.end;
    const QByteArray utf8 = text.toUtf8();
    EncodeResult encoded = encodeFromUtf8(utf8, content.format);
    if (!encoded.ok) {
        // Never a "?": the whole file becomes UTF-8 when a path needs it.
        content.format.encoding = TextEncoding::Utf8;
        content.format.bom = false;
        encoded = encodeFromUtf8(utf8, content.format);
    }
    if (const QString why = replaceFileWith(path, encoded.bytes); !why.isEmpty()) {
        *error = QStringLiteral("Impossible d'écrire le projet %1 (%2).").arg(QDir::toNativeSeparators(path), why);
        return false;
    }
    return true;
}

} // namespace

bool ProjectFile::add(int index, const QString &file)
{
    m_error.clear();
    if (!canHold(file)) {
        m_error = QStringLiteral("Un nom de fichier sur plusieurs lignes ne peut pas entrer dans un projet.");
        return false;
    }
    std::optional<Content> content = readContent(m_path, &m_error);
    if (!content)
        return false;
    const bool endless = endedWithoutLineEnd(*content);
    const Owned owned = ownedLines(*content);
    if (owned.firstLine.contains(index)) {
        // The key's own spelling stays; only its value changes.
        Line &line = content->lines[owned.firstLine[index]];
        line.text = line.text.left(line.text.indexOf(QLatin1Char('=')) + 1) + file;
    } else {
        int at = !owned.lines.isEmpty() ? owned.lines.last() + 1 : owned.header >= 0 ? owned.header + 1 : -1;
        if (at < 0) {
            content->lines.append({QLatin1Char('[') + kSection + QLatin1Char(']'), content->lineEnd});
            at = int(content->lines.size());
        }
        content->lines.insert(at, {QString::number(index) + QLatin1Char('=') + file, content->lineEnd});
    }
    restoreLastEnd(*content, endless);
    return writeContent(m_path, *content, &m_error);
}

bool ProjectFile::rewrite(const QStringList &files)
{
    m_error.clear();
    std::optional<Content> content = readContent(m_path, &m_error);
    if (!content)
        return false; // what cannot be read is not replaced
    const bool endless = endedWithoutLineEnd(*content);
    const Owned owned = ownedLines(*content);
    const auto entryLine = [&](int i) { return Line{QString::number(i) + QLatin1Char('=') + files[i], content->lineEnd}; };
    // The keys take the places of the old ones, so that a note between two
    // keys stays between them; extra old lines go, extra entries follow.
    const int kept = int(qMin(owned.lines.size(), files.size()));
    for (int i = 0; i < kept; ++i)
        content->lines[owned.lines[i]].text = entryLine(i).text;
    for (qsizetype i = owned.lines.size() - 1; i >= kept; --i)
        content->lines.removeAt(owned.lines[i]);
    if (files.size() > kept) {
        int at = kept > 0 ? owned.lines[kept - 1] + 1 : owned.header >= 0 ? owned.header + 1 : -1;
        if (at < 0) {
            content->lines.append({QLatin1Char('[') + kSection + QLatin1Char(']'), content->lineEnd});
            at = int(content->lines.size());
        }
        for (int i = kept; i < files.size(); ++i)
            content->lines.insert(at++, entryLine(i));
    }

    // Nothing but the section's header and blank lines left: no file remains.
    if (files.isEmpty()) {
        const bool foreign = std::any_of(content->lines.cbegin(), content->lines.cend(), [](const Line &line) {
            const auto section = sectionOf(line.text);
            return !line.text.trimmed().isEmpty() && !(section && section->compare(kSection, Qt::CaseInsensitive) == 0);
        });
        if (!foreign) {
            if (!QFileInfo::exists(m_path) || QFile::remove(m_path))
                return true;
            m_error = QStringLiteral("Impossible de supprimer le projet %1.").arg(QDir::toNativeSeparators(m_path));
            return false;
        }
    }
    restoreLastEnd(*content, endless);
    return writeContent(m_path, *content, &m_error);
}

bool ProjectFile::canHold(const QString &file)
{
    return !file.contains(QLatin1Char('\n')) && !file.contains(QLatin1Char('\r'));
}

QString resolvedEntry(const QString &projectPath, const QString &entry)
{
    if (entry.isEmpty() || QFileInfo(entry).isAbsolute())
        return entry;
    return QDir::cleanPath(QFileInfo(projectPath).absoluteDir().filePath(entry));
}

QString projectPath(const QString &folder, const QString &name)
{
    QString f = folder;
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f + name + QStringLiteral(".ptv");
}

bool isProjectFileName(const QString &path)
{
    return QFileInfo(path).fileName().toLower().endsWith(QLatin1String(".ptv"));
}

bool isProjectNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

QString projectNameFromText(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (isProjectNameCharacter(c))
            out += c;
    return out;
}

NewProjectCheck checkNewProject(const QString &name, const QString &folder)
{
    if (name.isEmpty())
        return {QStringLiteral("Veuillez entrer un nom de projet"), NewProjectCheck::Name};
    if (folder.isEmpty())
        return {QStringLiteral("Veuillez entrer le chemin du projet"), NewProjectCheck::Folder};
    if (!QFileInfo(folder).isDir())
        return {QStringLiteral("L'emplacement specifié n'est pas accessible"), NewProjectCheck::Folder};
    return {};
}

QString movedAwayMessage(const QString &path, bool file)
{
    return QStringLiteral("%1 %2 n'existe plus : il a été déplacé ou supprimé. Rien n'a été écrit ; rouvrez le projet "
                          "là où il se trouve maintenant.")
        .arg(file ? QStringLiteral("Le fichier du projet") : QStringLiteral("Le dossier du projet"),
             QDir::toNativeSeparators(path));
}

QString reuseQuestion(const QString &path)
{
    return QStringLiteral("Le projet %1 existe déjà.\n\n"
                          "Oui : le remplacer par un projet vide (sa liste de fichiers sera perdue).\n"
                          "Non : ouvrir ce projet tel qu'il est.\n"
                          "Annuler : choisir un autre nom.")
        .arg(QDir::toNativeSeparators(path));
}

QString projectFilesFilter()
{
    static const QString filter =
        builtInJson(QStringLiteral(":/data/explorer/filters.json")).value(QLatin1String("projectFilter")).toString();
    return filter;
}

QStringList qtNameFilters(const QString &windowsFilter)
{
    const QStringList parts = windowsFilter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out;
}

} // namespace tavrel::explorer
