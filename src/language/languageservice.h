#pragma once
// The running language servers: one per server entry and project root,
// started on first use, restarted after a crash (three times at most), all
// ended with the service.

#include "language/languageclient.h"

#include <QHash>
#include <QSet>
#include <QObject>

namespace tavrel::language {

class LanguageService : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxRestarts = 3;

    explicit LanguageService(QObject *parent = nullptr);
    ~LanguageService() override;

    // The client for this entry and root, started when new; nullptr when the
    // server cannot run (its program is missing, or it crashed too often).
    LanguageClient *client(const ServerConfig &config, const QString &root);
    QList<LanguageClient *> clients() const { return m_clients.values(); }
    void stopAll();
    // Servers given up on may be tried again (after an install, a new table).
    void forgetFailures() { m_givenUp.clear(); m_restarts.clear(); }

signals:
    void diagnostics(const QString &uri, const QJsonArray &items, const QString &serverName);
    // A French message for the problems list (missing server, crash, restart).
    void message(const QString &text);
    void clientStarted(tavrel::language::LanguageClient *client);

private:
    LanguageClient *make(const ServerConfig &config, const QString &root, const QString &key);

    QHash<QString, LanguageClient *> m_clients;
    QHash<QString, int> m_restarts;
    QSet<QString> m_givenUp;
};

} // namespace tavrel::language
