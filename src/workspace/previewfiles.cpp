/*
 * Chooses, writes and removes preview files. choose picks the file and address without touching
 * anything written: a free tmp name in the local server's folder with a web address, a fixed name
 * in a private per-user folder for untitled documents, or a free tmp name beside the document.
 * write puts the bytes there and records the path with the modification time and size it finds on
 * disk. isOurs compares that record with the disk, and deleteLast and deleteAll remove only files
 * that still match. A file changed after write is therefore left in place.
 */
#include "workspace/previewfiles.h"

#include "core/savefile.h"

#include "core/settings.h"
#include "core/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <optional>
#include <QStandardPaths>

namespace tavrel {

namespace {

// The names a document bears before its first save.
bool isUntitledName(const QString &path)
{
    // Built once: the bare "Sans Titre" plus that name with each of the 15 extensions. The match
    // is exact and case-sensitive, so a path with folders never counts as untitled.
    static const QStringList names = [] {
        QStringList list{QStringLiteral("Sans Titre")};
        for (const char *ext : {"htm", "asp", "php", "java", "pl", "wml", "xml", "sql", "txt", "js",
                                "jsp", "cfml", "css", "vbs", "xhtml"})
            list << QStringLiteral("Sans Titre.") + QLatin1String(ext);
        return list;
    }();
    return names.contains(path);
}

// Resolves relative paths against the current directory and removes "..", so one file always gives
// one key in m_written.
QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// A dangling symbolic link does not "exist" for QFileInfo, yet writing through
// it would create its target: count it as taken.
bool isTaken(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Bounds the search to tmp, tmp-1 … tmp-99.
constexpr int kMaxNameTries = 100;

QString privateFolderPath()
{
    // Runtime location first, cache location second. If both are empty the result is empty, which
    // privateFolder treats as failure. The result ends in "/", which the prefix test in write
    // relies on.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return base.isEmpty() ? QString() : QDir::cleanPath(base) + QStringLiteral("/Tavrel/");
}

} // namespace

PreviewSettings PreviewSettings::fromStore()
{
    PreviewSettings s;
    s.serverMode = Settings::raw(setting::useLocalServer) == QLatin1String("1");
    s.serverFolder = Settings::raw(setting::serverFolder);
    s.serverAddress = Settings::raw(setting::serverAddress);
    s.serverType = Settings::raw(setting::serverType);
    return s;
}

QString PreviewFiles::privateFolder(QString *error)
{
    const QString folder = privateFolderPath();
    // A symbolic link in the folder's place fails before mkpath is called. The 0700 mode is
    // applied on every call, so it is also reset on a folder that already existed.
    const bool ok = !folder.isEmpty() && !QFileInfo(folder.chopped(1)).isSymLink() && QDir().mkpath(folder)
                    && QFileInfo(folder).isDir()
                    && QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner
                                                         | QFile::ExeOwner);
    if (!ok) {
        if (error)
            *error = QStringLiteral("Impossible de créer le dossier des aperçus « %1 ».").arg(folder);
        return {};
    }
    return folder;
}

QString PreviewFiles::freeName(const QString &folder, const QString &base, const QString &suffix,
                               QString *error) const
{
    for (int i = 0; i < kMaxNameTries; ++i) {
        // Example: base "tmp" and suffix ".htm" try tmp.htm, then tmp-1.htm, then tmp-2.htm. A
        // name this run wrote that is still unchanged is reused, so repeated previews overwrite
        // one file instead of piling up.
        const QString name = i == 0 ? base + suffix : QStringLiteral("%1-%2%3").arg(base).arg(i).arg(suffix);
        const QString path = cleanAbsolute(QDir(folder).filePath(name));
        if (!isTaken(path) || isOurs(path))
            return path;
    }
    *error = QStringLiteral("Aucun nom libre pour le fichier d'aperçu dans le dossier « %1 ».").arg(folder);
    return {};
}

PreviewTarget PreviewFiles::choose(const PreviewSettings &settings, const QString &documentPath,
                                   UntitledRule rule, const QString &localSuffix) const
{
    PreviewTarget target;
    // fail resets the whole target, so file and address are empty whenever error is set.
    auto fail = [&target](const QString &message) {
        target = PreviewTarget{};
        target.error = message;
        return target;
    };

    if (settings.serverMode) {
        // serverType becomes the file extension, lower-cased: "PHP" gives tmp.php. An empty type
        // fails too, because the pattern needs at least one character.
        static const QRegularExpression typeRule(QStringLiteral("^[A-Za-z0-9]+$"));
        if (!typeRule.match(settings.serverType).hasMatch())
            return fail(QStringLiteral("Le type de fichiers du serveur local « %1 » n'est pas valide : "
                                       "il ne doit contenir que des lettres et des chiffres.")
                            .arg(settings.serverType));
        if (settings.serverFolder.trimmed().isEmpty())
            return fail(QStringLiteral("Le chemin d'enregistrement des fichiers du serveur local n'est pas indiqué."));
        if (settings.serverAddress.trimmed().isEmpty())
            return fail(QStringLiteral("L'adresse d'exécution des scripts du serveur local n'est pas indiquée."));

        QString error;
        // In server mode the name is searched in the server folder; the document path and the
        // untitled rule play no part.
        target.file = freeName(settings.serverFolder, QStringLiteral("tmp"),
                               QLatin1Char('.') + settings.serverType.toLower(), &error);
        if (target.file.isEmpty())
            return fail(error);
        // Example: "localhost/site" becomes "localhost/site/tmp.php". QUrl::fromUserInput then
        // completes an address given without a scheme.
        QString address = settings.serverAddress.trimmed();
        if (!address.endsWith(QLatin1Char('/')))
            address += QLatin1Char('/');
        address += QFileInfo(target.file).fileName();
        target.address = QUrl::fromUserInput(address);
        // An address that resolves to a local file, such as a folder path, or that has no host is
        // refused.
        if (!target.address.isValid() || target.address.isLocalFile() || target.address.host().isEmpty())
            return fail(QStringLiteral("L'adresse d'exécution des scripts du serveur local « %1 » n'est pas valide.")
                            .arg(settings.serverAddress));
        target.server = true;
        return target;
    }

    // Under ByName, "Sans Titre.php" is untitled even if such a file exists. Under NoFileOnDisk,
    // any path with no file on disk is untitled.
    const bool untitled = documentPath.isEmpty()
                          || (rule == UntitledRule::ByName ? isUntitledName(documentPath)
                                                           : !QFileInfo::exists(documentPath));
    QString error;
    if (untitled) {
        QString folder = privateFolder(&error);
        if (folder.isEmpty())
            return fail(error);
        // Only ".htm" goes straight into the private folder. Any other suffix, such as ".php",
        // goes into its "pages/" subfolder, with the same link check and 0700 mode.
        if (localSuffix != QLatin1String(".htm")) {
            // A page run by a web server gets a folder of its own: the server
            // publishes that whole folder.
            folder += QStringLiteral("pages/");
            if (QFileInfo(folder.chopped(1)).isSymLink() || !QDir().mkpath(folder)
                || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
                return fail(QStringLiteral("Impossible de créer le dossier des aperçus « %1 ».").arg(folder));
        }
        // The private folder is the program's own: its tmp.htm is always ours.
        target.file = folder + QStringLiteral("tmp") + localSuffix;
    } else {
        target.file = freeName(QFileInfo(documentPath).absolutePath(), QStringLiteral("tmp"),
                               localSuffix, &error);
        if (target.file.isEmpty())
            return fail(error);
    }
    // Outside server mode the address is always the file URL of the chosen file.
    target.address = QUrl::fromLocalFile(target.file);
    return target;
}

bool PreviewFiles::isOurs(const QString &file) const
{
    // Looked up by the cleaned absolute path that write stores. The file is ours only while it
    // exists, is not a link, and both its size and its modification time equal the recorded stamp.
    const auto it = m_written.constFind(cleanAbsolute(file));
    if (it == m_written.constEnd())
        return false;
    const QFileInfo info(it.key());
    return info.exists() && !info.isSymLink() && info.size() == it->size
           && info.lastModified() == it->modified;
}

QString PreviewFiles::write(const QString &file, const QByteArray &bytes, const QString &documentPath)
{
    // The copy of a private page stays as private as the page itself.
    constexpr auto kBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                           | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                           | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileInfo document(documentPath);
    // The document's permission bits plus owner read and write. Example: a 0600 document gives a
    // 0600 preview, and a 0444 document gives 0644. With no document file, Qt's default
    // permissions apply.
    const std::optional<QFileDevice::Permissions> like =
        !documentPath.isEmpty() && document.isFile()
            ? std::optional((document.permissions() & kBits) | QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            : std::nullopt;
    const QString path = cleanAbsolute(file);
    const QString privateRoot = privateFolderPath();
    // Because privateRoot ends in "/", a sibling folder that merely shares the prefix does not
    // match.
    const bool inPrivateFolder = !privateRoot.isEmpty() && path.startsWith(privateRoot);
    auto failure = [&path](const QString &reason) {
        return QStringLiteral("Impossible d'écrire le fichier d'aperçu « %1 » : %2").arg(path, reason);
    };

    // An existing file is replaced only if this run wrote it and it is unchanged, or if it lies in
    // the private folder. Anything else goes through NewOnly, which fails on an existing file.
    if (isTaken(path) && (isOurs(path) || inPrivateFolder)) {
        // Replaced in one step, so a web server never serves half a page.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return failure(out.errorString());
        // The permissions are set before commit, so the file appears with them already applied.
        if (like)
            out.setPermissions(*like);
        if (const QString why = commitBytes(out, bytes); !why.isEmpty())
            return failure(why);
    } else {
        // NewOnly: a file that appeared since the name was chosen is not ours.
        QFile out(path);
        const bool opened = like ? out.open(QIODevice::WriteOnly | QIODevice::NewOnly, *like)
                                 : out.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        if (!opened)
            return failure(out.errorString());
        // The error text is taken before close and remove, which could overwrite it. A short write
        // or failed flush removes the partial file.
        const bool written = out.write(bytes) == bytes.size() && out.flush();
        const QString reason = out.errorString();
        out.close();
        if (!written) {
            out.remove();
            return failure(reason);
        }
    }
    // The stamp is read back from disk after writing, so isOurs compares with what the file system
    // reports. Writing a path again replaces its stamp.
    const QFileInfo info(path);
    m_written.insert(path, Stamp{info.lastModified(), info.size()});
    m_last = path;
    return {};
}

void PreviewFiles::deleteLast()
{
    // Does nothing before the first write or after an earlier delete.
    if (m_last.isEmpty())
        return;
    if (isOurs(m_last))
        QFile::remove(m_last);
    // The entry is forgotten even when the file was not removed, so a file someone changed is
    // never considered again.
    m_written.remove(m_last);
    m_last.clear();
}

void PreviewFiles::deleteAll()
{
    // Files no longer ours stay on disk, but every record is dropped after the loop.
    for (auto it = m_written.constBegin(); it != m_written.constEnd(); ++it) {
        if (isOurs(it.key()))
            QFile::remove(it.key());
    }
    m_written.clear();
    m_last.clear();
}

} // namespace tavrel
