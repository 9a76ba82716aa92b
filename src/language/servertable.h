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
