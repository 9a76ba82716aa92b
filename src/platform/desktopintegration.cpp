#include "platform/desktopintegration.h"

#include "core/savefile.h"

#include "core/statefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace tavrel {

namespace {

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// Built-in resources through Qt, files through the bounded reader.
QByteArray readAll(const QString &path)
{
    if (path.startsWith(QLatin1Char(':'))) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    return readStateFile(path).bytes;
}

bool writeIfChanged(const QString &path, const QByteArray &bytes)
{
    // Something else than a file of ours at that name (a FIFO, a link to a
    // device) is neither read for ever nor written through.
    const StateFileRead read = readStateFile(path);
    if (read.status == StateFileRead::Refused || (read.ok() && read.bytes == bytes))
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return replaceFileWith(path, bytes).isEmpty();
}

bool launchIfInstalled(const QString &program, const QStringList &arguments)
{
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return false;
    QProcess process;
    process.setProgram(found);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace

DesktopPaths desktopPaths()
{
    const QString home = dataHome();
    return {home + QStringLiteral("/applications/tavrel.desktop"),
            home + QStringLiteral("/mime/packages/tavrel.xml"),
            home + QStringLiteral("/icons/hicolor/scalable/apps/tavrel.svg")};
}

const QStringList &handledMimeTypes()
{
    static const QStringList types = {
        // Not text/html nor application/xhtml+xml: the first entry claiming a
        // type becomes its default where the user chose none, and pages the
        // desktop opens (the preview in the default browser) would come back
        // here. The associations page makes it the default when asked.
        QStringLiteral("text/vnd.wap.wml"), QStringLiteral("application/xml"),
        QStringLiteral("text/xml"),         QStringLiteral("text/css"),
        QStringLiteral("application/javascript"), QStringLiteral("text/javascript"),
        QStringLiteral("text/vbscript"),    QStringLiteral("application/x-php"),
        QStringLiteral("application/x-asp"), QStringLiteral("application/x-perl"),
        QStringLiteral("text/x-java"),      QStringLiteral("application/sql"),
        QStringLiteral("text/plain"),       kProjectMimeType,
    };
    return types;
}

QString desktopExecArgument(const QString &argument)
{
    // Quoted only when needed: xdg-open's own reading of Exec takes the first
    // word as it stands, quotes included, and then cannot start the program.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    const bool needsQuotes = argument.isEmpty() || std::any_of(argument.begin(), argument.end(), [](QChar c) {
        return reserved.contains(c);
    });
    QString quoted;
    if (needsQuotes) {
        quoted = QStringLiteral("\"");
        for (QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted += QLatin1Char('"');
    } else {
        quoted = argument;
    }
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The Exec value is itself a string value of the file: its escapes apply first.
    QString escaped;
    for (QChar c : quoted) {
        switch (c.unicode()) {
        case '\\': escaped += QStringLiteral("\\\\"); break;
        case '\n': escaped += QStringLiteral("\\n"); break;
        case '\t': escaped += QStringLiteral("\\t"); break;
        case '\r': escaped += QStringLiteral("\\r"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

namespace {

QByteArray entryWithExec(const QString &execToken)
{
    QString text = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.0\n"
        "Name=Tavrel\n"
        "GenericName=Éditeur de pages web\n"
        "Comment=Éditeur de pages web et de scripts serveur\n");
    text += QStringLiteral("Exec=") + execToken + QStringLiteral(" %F\n");
    text += QStringLiteral("Icon=tavrel\n"
                           "Terminal=false\n"
                           "StartupNotify=true\n"
                           "Categories=Development;TextEditor;WebDevelopment;\n");
    text += QStringLiteral("MimeType=") + handledMimeTypes().join(QLatin1Char(';')) + QStringLiteral(";\n");
    return text.toUtf8();
}

// What this program last wrote into each per-user file, as SHA-1 sums, so that
// a file a user edited since is recognised and left alone.
QString recordPath()
{
    return dataHome() + QStringLiteral("/Tavrel/fichiers-bureau.sha1");
}

QByteArray checksum(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

QByteArray recordedSum(const QString &path)
{
    for (const QByteArray &line : readAll(recordPath()).split('\n'))
        if (line.size() > 41 && line.mid(41) == path.toUtf8())
            return line.left(40);
    return QByteArray();
}

void recordSum(const QString &path, const QByteArray &bytes)
{
    QByteArray out;
    for (const QByteArray &line : readAll(recordPath()).split('\n'))
        if (line.size() > 41 && line.mid(41) != path.toUtf8())
            out += line + '\n';
    out += checksum(bytes) + ' ' + path.toUtf8() + '\n';
    writeIfChanged(recordPath(), out);
}

// Writes a per-user copy. A file is replaced only when this program wrote it
// (its recorded sum, or exactly the form `regenerate` gives it back) and
// nobody edited it since.
bool writeOwned(const QString &path, const QByteArray &content, const std::function<QByteArray(const QByteArray &)> &regenerate)
{
    const StateFileRead read = readStateFile(path);
    if (read.status == StateFileRead::Refused)
        return false;
    if (read.ok()) {
        const QByteArray &current = read.bytes;
        if (current == content)
            return false;
        const bool ours = recordedSum(path) == checksum(current) || regenerate(current) == current;
        if (!ours)
            return false;
    }
    if (!writeIfChanged(path, content))
        return false;
    recordSum(path, content);
    return true;
}

QString canonicalProgram(const QString &token)
{
    const QString found = QFileInfo(token).isAbsolute() ? token : QStandardPaths::findExecutable(token);
    return found.isEmpty() ? QString() : QFileInfo(found).canonicalFilePath();
}

// The first word of an Exec value, unquoted.
QString execProgram(const QByteArray &entry)
{
    for (const QByteArray &line : entry.split('\n')) {
        if (!line.startsWith("Exec="))
            continue;
        QString value = QString::fromUtf8(line.mid(5)).trimmed();
        // The value's own string escapes come first: "\\" stands for "\".
        value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
        if (!value.startsWith(QLatin1Char('"')))
            return value.section(QLatin1Char(' '), 0, 0).replace(QStringLiteral("%%"), QStringLiteral("%"));
        QString word;
        for (int i = 1; i < value.size(); ++i) {
            const QChar c = value.at(i);
            if (c == QLatin1Char('\\') && i + 1 < value.size())
                word += value.at(++i);
            else if (c == QLatin1Char('"'))
                break;
            else
                word += c;
        }
        return word.replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
    return QString();
}

} // namespace

QByteArray desktopEntryContent(const QString &programPath)
{
    return entryWithExec(desktopExecArgument(programPath));
}

QByteArray installedDesktopEntryContent()
{
    return entryWithExec(QStringLiteral("tavrel"));
}

bool installedEntryNames(const QString &programPath)
{
    const QString home = QDir::cleanPath(dataHome());
    const QString program = QFileInfo(programPath).canonicalFilePath();
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        if (QDir::cleanPath(dir) == home)
            continue;
        const QString entry = dir + QStringLiteral("/applications/tavrel.desktop");
        if (!QFileInfo::exists(entry))
            continue;
        const QString named = canonicalProgram(execProgram(readAll(entry)));
        return !named.isEmpty() && named == program;
    }
    return false;
}

QByteArray mimePackageContent()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-tavrel-project\">\n"
        "    <comment>Tavrel project</comment>\n"
        "    <comment xml:lang=\"fr\">Projet Tavrel</comment>\n"
        "    <sub-class-of type=\"text/plain\"/>\n"
        "    <icon name=\"tavrel\"/>\n"
        "    <glob pattern=\"*.ptv\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
}

QStringList integrateDesktop(const QString &programPath, const DetachedLauncher &launch)
{
    const DetachedLauncher run = launch ? launch : DetachedLauncher(launchIfInstalled);
    const DesktopPaths paths = desktopPaths();
    QStringList written;

    // An installed program brings its own entry, type and icon: the user's
    // folder only gets copies when those are missing or name another program.
    if (installedEntryNames(programPath))
        return written;

    const QByteArray icon = readAll(QStringLiteral(":/data/icons/tavrel.svg"));
    if (!icon.isEmpty() && !QFileInfo::exists(paths.icon) && writeIfChanged(paths.icon, icon))
        written << paths.icon;

    const auto sameEntryForItsProgram = [](const QByteArray &current) { return desktopEntryContent(execProgram(current)); };
    if (writeOwned(paths.desktopEntry, desktopEntryContent(programPath), sameEntryForItsProgram)) {
        written << paths.desktopEntry;
        run(QStringLiteral("update-desktop-database"), {QFileInfo(paths.desktopEntry).absolutePath()});
    }

    const QString mimeRoot = dataHome() + QStringLiteral("/mime");
    const bool mimeChanged = writeOwned(paths.mimePackage, mimePackageContent(), [](const QByteArray &) { return mimePackageContent(); });
    if (mimeChanged)
        written << paths.mimePackage;
    // Also when the tool came after the package: the database was never built.
    if (mimeChanged || !QFileInfo::exists(mimeRoot + QStringLiteral("/mime.cache")))
        run(QStringLiteral("update-mime-database"), {mimeRoot});

    return written;
}

} // namespace tavrel
