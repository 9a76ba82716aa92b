/*
 * Reads the table of language servers from JSON with French keys. The user's own table from
 * settings is used when it yields at least one entry; otherwise the built-in resource is used.
 * Each entry names a server, the document kinds it serves, its command and arguments, its packages
 * and its option objects. Lookups find the first entry for a kind and find a command's program on
 * the path or in the install folder's node_modules/.bin. They also fill ${modules} markers in
 * options with the nearest node_modules folder above the program.
 */
#include "language/servertable.h"

#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>

namespace tavrel::language {

namespace {
QStringList strings(const QJsonValue &value)
{
    QStringList out;
    // Items that are not strings are skipped; a value that is not an array gives an empty list.
    for (const QJsonValue &item : value.toArray())
        if (item.isString())
            out.append(item.toString());
    return out;
}
} // namespace

QList<ServerConfig> parseServerTable(const QByteArray &json, QString *error)
{
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Rejected when the JSON does not parse, is not an object, or has no array under "serveurs";
    // the message gives the parse error and offset only when parsing failed.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()
        || !doc.object().value(QLatin1String("serveurs")).isArray()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError
                ? QStringLiteral("Table des serveurs illisible : %1 (position %2).").arg(parseError.errorString()).arg(parseError.offset)
                : QStringLiteral("Table des serveurs illisible : la liste « serveurs » manque.");
        return {};
    }
    QList<ServerConfig> table;
    for (const QJsonValue &value : doc.object().value(QLatin1String("serveurs")).toArray()) {
        // An entry that is not an object reads as empty and is dropped by the name and command
        // check below.
        const QJsonObject o = value.toObject();
        ServerConfig config;
        config.name = o.value(QLatin1String("nom")).toString();
        config.kinds = strings(o.value(QLatin1String("types")));
        // The language id defaults to the server's name.
        config.languageId = o.value(QLatin1String("langage")).toString(config.name);
        config.command = o.value(QLatin1String("commande")).toString();
        config.arguments = strings(o.value(QLatin1String("arguments")));
        config.packages = strings(o.value(QLatin1String("paquets")));
        config.settings = o.value(QLatin1String("reglages")).toObject();
        config.initializationOptions = o.value(QLatin1String("initialisation")).toObject();
        // Entries with no name or no command are skipped without an error.
        if (!config.name.isEmpty() && !config.command.isEmpty())
            table.append(config);
    }
    return table;
}

QByteArray builtInServerTable()
{
    QFile file(QStringLiteral(":/data/language/servers.json"));
    // An unreadable resource gives empty bytes, which parse to an empty table.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<ServerConfig> serverTable()
{
    const QString own = Settings::raw(setting::languageServers);
    // Settings holding only whitespace count as absent. A table that fails to parse or keeps no
    // entry also falls back to the built-in one, and the error is not reported.
    if (!own.trimmed().isEmpty()) {
        const QList<ServerConfig> table = parseServerTable(own.toUtf8());
        if (!table.isEmpty())
            return table;
    }
    return parseServerTable(builtInServerTable());
}

const ServerConfig *serverForKind(const QList<ServerConfig> &table, const QString &kind)
{
    // Case-insensitive, and the first match wins, so entry order decides when two servers list the
    // same kind.
    for (const ServerConfig &config : table)
        if (config.kinds.contains(kind, Qt::CaseInsensitive))
            return &config;
    return nullptr;
}

QString installFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavrel/serveurs");
}

QString findServerProgram(const QString &command)
{
    if (command.isEmpty())
        return {};
    // An absolute command is only checked for being executable; no search is made.
    if (QDir::isAbsolutePath(command))
        return QFileInfo(command).isExecutable() ? command : QString();
    const QString onPath = QStandardPaths::findExecutable(command);
    if (!onPath.isEmpty())
        return onPath;
    // The install folder is searched only when the path search finds nothing.
    return QStandardPaths::findExecutable(command, {installFolder() + QStringLiteral("/node_modules/.bin")});
}

QJsonObject expandModulePaths(const QJsonObject &options, const QString &program)
{
    QString modules;
    // Walks up from the program's canonical path to the nearest folder named node_modules; when
    // none is found before the root, modules stays empty.
    for (QDir dir = QFileInfo(QFileInfo(program).canonicalFilePath()).dir(); !dir.isRoot(); dir.cdUp())
        if (dir.dirName() == QLatin1String("node_modules")) {
            modules = dir.absolutePath();
            break;
        }
    const QString marker = QStringLiteral("${modules}");
    QJsonObject out;
    for (auto it = options.begin(); it != options.end(); ++it) {
        if (it->isObject()) {
            // Nested objects are expanded recursively; arrays and other values are copied
            // unchanged.
            out.insert(it.key(), expandModulePaths(it->toObject(), program));
        } else if (it->isString() && it->toString().contains(marker)) {
            const QString path = QString(it->toString()).replace(marker, modules);
            // A string with the marker is kept only when a node_modules folder was found and the
            // filled path exists; otherwise its key is left out.
            if (!modules.isEmpty() && QFileInfo::exists(path))
                out.insert(it.key(), path);
        } else {
            out.insert(it.key(), it.value());
        }
    }
    return out;
}

QStringList allPackages(const QList<ServerConfig> &table)
{
    QStringList out;
    for (const ServerConfig &config : table)
        for (const QString &package : config.packages)
            if (!out.contains(package))
                out.append(package);
    return out;
}

} // namespace tavrel::language
