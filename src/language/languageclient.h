#pragma once
// One language server process and the conversation with it: start-up
// handshake, full-text document sync, requests with time limits and
// cancellation, diagnostics, and an orderly end (shutdown, exit, then kill).
// Everything is asynchronous: nothing here waits for the server.

#include "language/jsonrpc.h"
#include "language/servertable.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <functional>

namespace tavrel::language {

class LanguageClient : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Starting, Running, Stopping, Ended };
    // result, or an error text (a timeout, a cancellation, the server's message)
    using Reply = std::function<void(const QJsonValue &result, const QString &error)>;

    LanguageClient(const ServerConfig &config, const QString &rootFolder, QObject *parent = nullptr);
    ~LanguageClient() override;

    const ServerConfig &config() const { return m_config; }
    QString rootFolder() const { return m_root; }
    State state() const { return m_state; }
    QJsonObject serverCapabilities() const { return m_capabilities; }
    qint64 processId() const;

    // Starts the process; false (and `failed`) when the program is missing.
    bool start();
    // Asks the server to end, kills it when it does not within a moment.
    void stop();
    // Ends it now (at program exit): exit notice, a short wait, kill.
    void stopNow();

    // The document's text as it is now, asked for only when needed (a whole
    // text to send, a successor to hand the documents to).
    using TextSource = std::function<QString()>;

    // Documents. A document opened before the server is ready is sent once it is.
    void openDocument(const QString &uri, const QString &languageId, const QString &text, TextSource current = {});
    // The whole text.
    void changeDocument(const QString &uri, const QString &text);
    // The edits since the last change sent (protocol change events, in the
    // order made), when the server takes them; else the whole text from `current`.
    void changeDocument(const QString &uri, const QJsonArray &changes, const TextSource &current);
    // Whether the server takes edits rather than whole texts.
    bool takesEdits() const;
    void closeDocument(const QString &uri);
    bool isOpen(const QString &uri) const { return m_documents.contains(uri); }
    int version(const QString &uri) const { return m_documents.value(uri).version; }
    // uri → (language, text) of the open documents, to hand to a successor.
    QHash<QString, QPair<QString, QString>> openDocuments() const;

    // Returns the request's id (0 when the server is not running). The reply
    // comes once: the answer, the time limit, or a cancellation.
    int request(const QString &method, const QJsonObject &params, Reply reply, int timeoutMs = 5000);
    void cancel(int id);
    void notify(const QString &method, const QJsonValue &params);

    // Whether the server sent a notice of that method (its own ones included,
    // such as the end of a project's indexing).
    bool hasNotified(const QString &method) const { return m_notified.contains(method); }

    static QString uriForPath(const QString &path);
    static QString pathForUri(const QString &uri);

signals:
    void ready();
    void diagnostics(const QString &uri, const QJsonArray &items);
    // The process ended without being asked (a crash or an early exit).
    void crashed(const QString &message);
    void failed(const QString &message);
    void ended();

private:
    void onReadyRead();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void handle(const QJsonObject &message);
    void answerServerRequest(const QJsonObject &message);
    void send(const QJsonObject &message);
    void sendOpen(const QString &uri, const QString &text);
    void finishRequest(int id, const QJsonValue &result, const QString &error);
    QJsonValue settingsSection(const QString &section) const;

    struct Document
    {
        QString languageId;
        QString text; // when `current` is not set
        TextSource current;
        int version = 1;
        QString textNow() const { return current ? current() : text; }
    };
    struct Pending
    {
        Reply reply;
        QTimer *timer = nullptr;
    };

    ServerConfig m_config;
    QString m_root;
    QProcess *m_process = nullptr;
    MessageReader m_reader;
    State m_state = State::Idle;
    QJsonObject m_capabilities;
    QHash<QString, Document> m_documents;
    QHash<int, Pending> m_pending;
    int m_nextId = 1;
    QByteArray m_stderrTail;
    QSet<QString> m_notified;
};

} // namespace tavrel::language
