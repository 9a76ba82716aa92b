/*
 * Keeps one running language client per server name, command and project root, created on first
 * request and stored under those three values joined by newlines. Keys whose program is missing or
 * whose client failed go into a set and are refused until forgetFailures clears it. A crashed
 * client is replaced under the same key and given back the documents it had open, until that key's
 * restart count passes maxRestarts. Diagnostics from each client are passed on tagged with the
 * server name; failures and crashes are passed on as messages.
 */
#include "language/languageservice.h"

namespace tavrel::language {

LanguageService::LanguageService(QObject *parent)
    : QObject(parent)
{
}

LanguageService::~LanguageService()
{
    stopAll();
}

void LanguageService::stopAll()
{
    // The table is copied and emptied first, so the loop works on a snapshot and the table is
    // already empty while clients are torn down.
    const QList<LanguageClient *> all = m_clients.values();
    m_clients.clear();
    for (LanguageClient *client : all) {
        // Disconnected before stopping, so a failed or crashed signal raised by the stop cannot
        // reach the handlers below, which would record a failure or start a replacement.
        client->disconnect(this);
        client->stopNow();
        delete client;
    }
}

LanguageClient *LanguageService::client(const ServerConfig &config, const QString &root)
{
    // The same server under two roots gets two keys, and so two clients.
    const QString key = config.name + QLatin1Char('\n') + config.command + QLatin1Char('\n') + root;
    if (m_givenUp.contains(key))
        return nullptr;
    if (LanguageClient *existing = m_clients.value(key))
        return existing;
    // A missing program is recorded as given up, so later calls return nullptr without searching
    // again.
    if (findServerProgram(config.command).isEmpty()) {
        m_givenUp.insert(key);
        return nullptr;
    }
    return make(config, root, key);
}

LanguageClient *LanguageService::make(const ServerConfig &config, const QString &root, const QString &key)
{
    auto *client = new LanguageClient(config, root, this);
    m_clients.insert(key, client);
    connect(client, &LanguageClient::diagnostics, this, [this, name = config.name](const QString &uri, const QJsonArray &items) {
        emit diagnostics(uri, items, name);
    });
    connect(client, &LanguageClient::failed, this, [this, key, client](const QString &text) {
        m_givenUp.insert(key);
        // Removes the entry only while it still points at this client, because a newer client may
        // already be stored under the key.
        if (m_clients.value(key) == client)
            m_clients.remove(key);
        client->deleteLater();
        emit message(text);
    });
    connect(client, &LanguageClient::crashed, this, [this, key, client, config, root](const QString &text) {
        if (m_clients.value(key) == client)
            m_clients.remove(key);
        const auto documents = client->openDocuments();
        client->deleteLater();
        // Counts per key and only forgetFailures resets it: with maxRestarts 3, crashes 1 to 3
        // restart the server and crash 4 gives up.
        const int count = ++m_restarts[key];
        if (count > maxRestarts) {
            m_givenUp.insert(key);
            emit message(text + QStringLiteral(" Il ne sera plus relancé."));
            return;
        }
        emit message(text + QStringLiteral(" Relance (%1 sur %2).").arg(count).arg(maxRestarts));
        LanguageClient *next = make(config, root, key);
        for (auto it = documents.cbegin(); it != documents.cend(); ++it)
            next->openDocument(it.key(), it->first, it->second);
    });
    if (!client->start())
        return nullptr;
    emit clientStarted(client);
    // Returns what the table holds rather than client, which is nullptr if the failed handler
    // removed the entry during start.
    return m_clients.value(key);
}

} // namespace tavrel::language
