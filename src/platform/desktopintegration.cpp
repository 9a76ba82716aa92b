#include "platform/desktopintegration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace tavrel {

namespace {

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeIfChanged(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo::exists(path) && readAll(path) == bytes)
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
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
        QStringLiteral("text/html"),        QStringLiteral("application/xhtml+xml"),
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
    QString quoted = QStringLiteral("\"");
    for (QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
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

QByteArray desktopEntryContent(const QString &programPath)
{
    QString text = QStringLiteral(
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Version=1.0\n"
        "Name=Tavrel\n"
        "GenericName=Éditeur de pages web\n"
        "Comment=Éditeur de pages web et de scripts serveur\n");
    text += QStringLiteral("Exec=") + desktopExecArgument(programPath) + QStringLiteral(" %f\n");
    text += QStringLiteral("Icon=tavrel\n"
                           "Terminal=false\n"
                           "StartupNotify=true\n"
                           "Categories=Development;TextEditor;WebDevelopment;\n");
    text += QStringLiteral("MimeType=") + handledMimeTypes().join(QLatin1Char(';')) + QStringLiteral(";\n");
    return text.toUtf8();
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

    const QByteArray icon = readAll(QStringLiteral(":/data/icons/tavrel.svg"));
    if (!icon.isEmpty() && writeIfChanged(paths.icon, icon))
        written << paths.icon;

    if (writeIfChanged(paths.desktopEntry, desktopEntryContent(programPath))) {
        written << paths.desktopEntry;
        run(QStringLiteral("update-desktop-database"), {QFileInfo(paths.desktopEntry).absolutePath()});
    }

    const QString mimeRoot = dataHome() + QStringLiteral("/mime");
    const bool mimeChanged = writeIfChanged(paths.mimePackage, mimePackageContent());
    if (mimeChanged)
        written << paths.mimePackage;
    // Also when the tool came after the package: the database was never built.
    if (mimeChanged || !QFileInfo::exists(mimeRoot + QStringLiteral("/mime.cache")))
        run(QStringLiteral("update-mime-database"), {mimeRoot});

    return written;
}

} // namespace tavrel
