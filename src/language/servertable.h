#pragma once
// Which language server runs for which document kind: a table kept as data
// (data/language/servers.json), which the user may replace in the options.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrel::language {

struct ServerConfig
{
    QString name;          // "html", "css", "javascript", "php"
    QStringList kinds;     // document kinds it serves
    QString languageId;    // the protocol's language identifier
    QString command;       // program name or absolute path
    QStringList arguments;
    QStringList packages;  // npm packages that bring the command
    QJsonObject settings;  // answered to the server's configuration requests
    QJsonObject initializationOptions;
};

// Parses a table; entries without a name or a command are left out.
QList<ServerConfig> parseServerTable(const QByteArray &json, QString *error = nullptr);
// The built-in table.
QByteArray builtInServerTable();
// The table in force: the options' replacement when it parses, else the built-in one.
QList<ServerConfig> serverTable();
// The entry serving a kind; nullptr when none.
const ServerConfig *serverForKind(const QList<ServerConfig> &table, const QString &kind);

// The table in its stored form (the keys of data/language/servers.json);
// parseServerTable reads it back to the same entries.
QByteArray serverTableJson(const QList<ServerConfig> &table);
// `kind` served by the entry named `server`, or by none when `server` is
// empty: the kind leaves every other entry. False when no entry has that name.
bool assignKind(QList<ServerConfig> &table, const QString &kind, const QString &server);
// The program and arguments of the entry named `name` (arguments split at
// spaces, "..." keeps spaces). False when no entry has that name.
bool setServerCommand(QList<ServerConfig> &table, const QString &name, const QString &command, const QString &arguments);
// The arguments as setServerCommand reads them.
QString argumentsText(const QStringList &arguments);
// What the options store in `serveurs_langage`: empty when the table is the
// built-in one (so that a newer program's table applies), else its JSON.
// `error` gets a French message (and nothing is to be stored) when an entry
// serving a kind has no command.
QString storedServerTable(const QList<ServerConfig> &table, QString *error = nullptr);

// Where "Installer les serveurs de langage..." puts the servers:
// $XDG_DATA_HOME/Tavrel/serveurs.
QString installFolder();
// The program for a command: an absolute path as it is; else the PATH, then
// the install folder's node_modules/.bin. Empty when not found.
QString findServerProgram(const QString &command);
// Replaces "${modules}" in the strings of `options` by the node_modules folder
// that holds `program` (links followed); a string naming a path that does
// not exist is left out, so that the server looks on its own.
QJsonObject expandModulePaths(const QJsonObject &options, const QString &program);
// Every npm package of the table, once each, in order.
QStringList allPackages(const QList<ServerConfig> &table);

} // namespace tavrel::language
