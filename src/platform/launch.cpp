/*
 * Starts other programs and opens addresses through Qt's process and desktop-services classes.
 * startDetachedProgram and openWithDefaultHandler are thin wrappers. openInDefaultBrowser first
 * checks that xdg-open is on PATH. It then asks defaultHtmlHandler, which runs xdg-mime through
 * runQuietly, which desktop entry opens HTML. entryStartsThisProgram and execProgramOf refuse when
 * that entry's Exec program is this very executable. Only then is xdg-open started in a
 * heap-allocated QProcess, whose signals report any failure to the caller's callback.
 */
#include "platform/launch.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace tavrel::platform {

bool startDetachedProgram(const QString &program, const QStringList &arguments)
{
    // An empty program name is refused before any QProcess exists.
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Standard input is the null device, so the started program reads end-of-file at once instead
    // of sharing this program's input.
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

bool openWithDefaultHandler(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

namespace {

QString runQuietly(const QString &program, const QStringList &arguments)
{
    // The program is looked up on PATH first; when it is not found, the result is empty, the same
    // as a failed run.
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return {};
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(found, arguments);
    // Waits at most 5 seconds. On a timeout the child is killed and given 1 more second, and the
    // result is empty, so a hung helper holds the caller for about 6 seconds at worst.
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The program an entry's Exec line starts (first word, quotes removed).
QString execProgramOf(const QString &entryPath)
{
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only keys inside "[Desktop Entry]" count; each later group header resets this flag, so an
    // Exec= line in an action group is skipped.
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.startsWith(QLatin1String("Exec="))) {
            // Doubled backslashes collapse first. Example: Exec=gedit %U gives "gedit";
            // Exec="/opt/my app/run" %U takes the quoted branch and gives /opt/my app/run.
            QString value = line.mid(5).trimmed().replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            if (!value.startsWith(QLatin1Char('"')))
                return value.section(QLatin1Char(' '), 0, 0);
            QString word;
            // Inside the quotes a backslash takes the next character literally, so \" keeps a
            // quote in the name; the loop stops at the first unescaped quote or at the end of the
            // value.
            for (qsizetype i = 1; i < value.size() && value.at(i) != QLatin1Char('"'); ++i)
                word += value.at(i) == QLatin1Char('\\') && i + 1 < value.size() ? value.at(++i) : value.at(i);
            return word;
        }
    }
    return {};
}

} // namespace

QString defaultHtmlHandler()
{
    // Keeps only the first line of xdg-mime's answer; it is empty when xdg-mime is missing or
    // hangs.
    return runQuietly(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")})
        .section(QLatin1Char('\n'), 0, 0);
}

bool entryStartsThisProgram(const QString &id)
{
    // An empty id, meaning no known default handler, never counts as this program.
    if (id.isEmpty())
        return false;
    if (id == QLatin1String("tavrel.desktop"))
        return true;
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    if (entry.isEmpty())
        return false;
    // "%%" in an Exec value stands for one literal percent sign.
    QString program = execProgramOf(entry).replace(QStringLiteral("%%"), QStringLiteral("%"));
    // A bare name is resolved through PATH, as a launcher would; a value with a slash is used as
    // it is.
    if (!program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    // Both sides are compared as canonical paths, so links to the same executable match; a program
    // that cannot be resolved gives an empty path and false.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return !program.isEmpty() && QFileInfo(program).canonicalFilePath() == self;
}

void openInDefaultBrowser(const QUrl &url, const std::function<void(const QString &)> &failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        failed(QStringLiteral("Le navigateur par défaut ne peut pas être lancé : xdg-open est introuvable "
                              "(sudo apt install xdg-utils)."));
        return;
    }
    // Refused when HTML opens with this program, since xdg-open would then start another instance
    // instead of a browser; `failed` is called synchronously here and above.
    if (const QString handler = defaultHtmlHandler(); entryStartsThisProgram(handler)) {
        failed(QStringLiteral("Les pages HTML s'ouvrent avec Tavrel lui-même (%1) : choisissez un navigateur web "
                              "par défaut, par exemple avec « xdg-mime default firefox-esr.desktop text/html ».")
                   .arg(handler));
        return;
    }
    // Not owned by anything: the opener may wait for the browser it started,
    // which must outlive this program.
    auto *process = new QProcess;
    // Standard output is discarded, while standard error is kept so that the finished handler can
    // quote it.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    // Only FailedToStart is reported here; any other error leaves reporting and deletion to the
    // finished handler.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        failed(QStringLiteral("Le navigateur par défaut ne peut pas être lancé : %1.").arg(process->errorString()));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, failed](int code, QProcess::ExitStatus status) {
        // deleteLater defers the deletion, so readAllStandardError below still reads the live
        // object.
        process->deleteLater();
        if (status == QProcess::NormalExit && code == 0)
            return;
        const QString said = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        failed(QStringLiteral("Le navigateur par défaut n'a pas pu ouvrir la page (xdg-open, code %1)%2")
                   .arg(code)
                   .arg(said.isEmpty() ? QStringLiteral(".") : QStringLiteral(" : ") + said));
    });
    // A local file is passed as a plain path and any other address fully percent-encoded, as one
    // argument with no shell in between.
    process->start(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
}

} // namespace tavrel::platform
