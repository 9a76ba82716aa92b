#include "language/servertable.h"

#include "core/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace tavrel::language {

namespace {
QStringList strings(const QJsonValue &value)
{
    QStringList out;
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
        const QJsonObject o = value.toObject();
        ServerConfig config;
        config.name = o.value(QLatin1String("nom")).toString();
        config.kinds = strings(o.value(QLatin1String("types")));
        config.languageId = o.value(QLatin1String("langage")).toString(config.name);
        config.command = o.value(QLatin1String("commande")).toString();
        config.arguments = strings(o.value(QLatin1String("arguments")));
        config.packages = strings(o.value(QLatin1String("paquets")));
        config.settings = o.value(QLatin1String("reglages")).toObject();
        config.initializationOptions = o.value(QLatin1String("initialisation")).toObject();
        if (!config.name.isEmpty() && !config.command.isEmpty())
            table.append(config);
    }
    return table;
}

QByteArray builtInServerTable()
{
    QFile file(QStringLiteral(":/data/language/servers.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<ServerConfig> serverTable()
{
    const QString own = Settings::raw(setting::languageServers);
    if (!own.trimmed().isEmpty()) {
        const QList<ServerConfig> table = parseServerTable(own.toUtf8());
        if (!table.isEmpty())
            return table;
    }
    return parseServerTable(builtInServerTable());
}

const ServerConfig *serverForKind(const QList<ServerConfig> &table, const QString &kind)
{
    for (const ServerConfig &config : table)
        if (config.kinds.contains(kind, Qt::CaseInsensitive))
            return &config;
    return nullptr;
}

QByteArray serverTableJson(const QList<ServerConfig> &table)
{
    QJsonArray entries;
    for (const ServerConfig &c : table)
        entries.append(QJsonObject{
            {QStringLiteral("nom"), c.name},
            {QStringLiteral("types"), QJsonArray::fromStringList(c.kinds)},
            {QStringLiteral("langage"), c.languageId},
            {QStringLiteral("commande"), c.command},
            {QStringLiteral("arguments"), QJsonArray::fromStringList(c.arguments)},
            {QStringLiteral("paquets"), QJsonArray::fromStringList(c.packages)},
            {QStringLiteral("reglages"), c.settings},
            {QStringLiteral("initialisation"), c.initializationOptions},
        });
    return QJsonDocument(QJsonObject{{QStringLiteral("serveurs"), entries}}).toJson(QJsonDocument::Compact);
}

bool assignKind(QList<ServerConfig> &table, const QString &kind, const QString &server)
{
    const bool known = server.isEmpty()
        || std::any_of(table.cbegin(), table.cend(), [&](const ServerConfig &c) { return c.name == server; });
    if (!known)
        return false;
    const auto same = [&](const QString &k) { return k.compare(kind, Qt::CaseInsensitive) == 0; };
    for (ServerConfig &c : table) {
        // An entry that serves the kind already keeps it where it is.
        if (c.name == server && std::any_of(c.kinds.cbegin(), c.kinds.cend(), same))
            continue;
        c.kinds.removeIf(same);
        if (c.name == server)
            c.kinds.append(kind);
    }
    return true;
}

bool setServerCommand(QList<ServerConfig> &table, const QString &name, const QString &command, const QString &arguments)
{
    for (ServerConfig &c : table)
        if (c.name == name) {
            c.command = command.trimmed();
            c.arguments = QProcess::splitCommand(arguments);
            return true;
        }
    return false;
}

QString argumentsText(const QStringList &arguments)
{
    QStringList parts;
    for (const QString &a : arguments)
        parts.append(a.isEmpty() || a.contains(QLatin1Char(' ')) ? QLatin1Char('"') + a + QLatin1Char('"') : a);
    return parts.join(QLatin1Char(' '));
}

QString storedServerTable(const QList<ServerConfig> &table, QString *error)
{
    for (const ServerConfig &c : table)
        if (c.command.trimmed().isEmpty() && !c.kinds.isEmpty()) {
            if (error)
                *error = QStringLiteral("Le serveur « %1 » n'a pas de commande.").arg(c.name);
            return {};
        }
    const QByteArray json = serverTableJson(table);
    // Compared as parsed: the built-in file's layout does not count.
    if (json == serverTableJson(parseServerTable(builtInServerTable())))
        return {};
    return QString::fromUtf8(json);
}

QString installFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavrel/serveurs");
}

QString findServerProgram(const QString &command)
{
    if (command.isEmpty())
        return {};
    if (QDir::isAbsolutePath(command))
        return QFileInfo(command).isExecutable() ? command : QString();
    const QString onPath = QStandardPaths::findExecutable(command);
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(command, {installFolder() + QStringLiteral("/node_modules/.bin")});
}

QJsonObject expandModulePaths(const QJsonObject &options, const QString &program)
{
    QString modules;
    for (QDir dir = QFileInfo(QFileInfo(program).canonicalFilePath()).dir(); !dir.isRoot(); dir.cdUp())
        if (dir.dirName() == QLatin1String("node_modules")) {
            modules = dir.absolutePath();
            break;
        }
    const QString marker = QStringLiteral("${modules}");
    QJsonObject out;
    for (auto it = options.begin(); it != options.end(); ++it) {
        if (it->isObject()) {
            out.insert(it.key(), expandModulePaths(it->toObject(), program));
        } else if (it->isString() && it->toString().contains(marker)) {
            const QString path = QString(it->toString()).replace(marker, modules);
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
