/*
 * Runs one language server as a child process and speaks JSON-RPC with it over standard input and
 * output. start launches it and sends initialize; only the answer to that makes the state Running,
 * and since notify and request send nothing in other states, the documents opened before then are
 * replayed at that point. Each request takes an id from m_nextId and a pending entry holding its
 * reply and a timer; finishRequest closes the entry once, whether the answer, the timer, cancel or
 * the process's end comes first. stop ends the server in order, and stopNow ends it at once.
 */
#include "language/languageclient.h"

#include "platform/childprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace tavrel::language {

namespace {
constexpr int stderrKept = 4096;
const QString kJsonRpc = QStringLiteral("2.0");
} // namespace

LanguageClient::LanguageClient(const ServerConfig &config, const QString &rootFolder, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_root(rootFolder)
{
}

// stopNow disconnects the process first, so onFinished never runs and pending replies are never
// called; their timers have no parent and are deleted here.
LanguageClient::~LanguageClient()
{
    stopNow();
    for (const Pending &pending : std::as_const(m_pending))
        delete pending.timer;
}

qint64 LanguageClient::processId() const
{
    return m_process ? m_process->processId() : 0;
}

QString LanguageClient::uriForPath(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString LanguageClient::pathForUri(const QString &uri)
{
    const QUrl url(uri);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

bool LanguageClient::start()
{
    // Only an Idle client starts, and nothing here goes back to Idle: a second call gives true
    // while Starting or Running, and false once stopping or ended.
    if (m_state != State::Idle)
        return m_state == State::Starting || m_state == State::Running;
    const QString program = findServerProgram(m_config.command);
    // A program not found ends the client at once: failed is emitted but not ended, and no process
    // is made.
    if (program.isEmpty()) {
        m_state = State::Ended;
        emit failed(QStringLiteral("Le serveur de langage « %1 » est introuvable.").arg(m_config.command));
        return false;
    }
    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments(m_config.arguments);
    if (!m_root.isEmpty() && QDir(m_root).exists())
        m_process->setWorkingDirectory(m_root);
    platform::endWithThisProgram(*m_process);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &LanguageClient::onReadyRead);
    // Only the last 4096 bytes of the server's error output are kept, for the message that crashed
    // carries.
    connect(m_process, &QProcess::readyReadStandardError, this, [this] {
        m_stderrTail.append(m_process->readAllStandardError());
        if (m_stderrTail.size() > stderrKept)
            m_stderrTail = m_stderrTail.right(stderrKept);
    });
    connect(m_process, &QProcess::finished, this, &LanguageClient::onFinished);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // failed and then ended are emitted here; the initialize entry waits for its timer, and
        // its reply then does nothing because the state is no longer Starting.
        if (error == QProcess::FailedToStart) {
            m_state = State::Ended;
            emit failed(QStringLiteral("Le serveur de langage « %1 » n'a pas pu démarrer : %2")
                            .arg(m_config.command, m_process->errorString()));
            emit ended();
        }
    });
    m_state = State::Starting;
    m_process->start();

    // Without a root folder, rootUri, rootPath and workspaceFolders are sent as JSON null.
    const QString rootUri = m_root.isEmpty() ? QString() : uriForPath(m_root);
    // The workspace support declared here matches the requests answerServerRequest answers
    // (configuration, workspaceFolders); snippets, save notices and edits applied by the server
    // are declined.
    QJsonObject capabilities{
        {QStringLiteral("textDocument"), QJsonObject{
            {QStringLiteral("synchronization"), QJsonObject{{QStringLiteral("didSave"), false}}},
            {QStringLiteral("publishDiagnostics"), QJsonObject{{QStringLiteral("relatedInformation"), false}}},
            {QStringLiteral("hover"), QJsonObject{{QStringLiteral("contentFormat"), QJsonArray{QStringLiteral("plaintext"), QStringLiteral("markdown")}}}},
            {QStringLiteral("definition"), QJsonObject{}},
            {QStringLiteral("references"), QJsonObject{}},
            {QStringLiteral("rename"), QJsonObject{}},
            {QStringLiteral("formatting"), QJsonObject{}},
            {QStringLiteral("rangeFormatting"), QJsonObject{}},
            {QStringLiteral("completion"), QJsonObject{{QStringLiteral("completionItem"), QJsonObject{{QStringLiteral("snippetSupport"), false}}}}},
        }},
        {QStringLiteral("workspace"), QJsonObject{
            {QStringLiteral("configuration"), true},
            {QStringLiteral("workspaceFolders"), true},
            {QStringLiteral("applyEdit"), false},
            {QStringLiteral("workspaceEdit"), QJsonObject{{QStringLiteral("documentChanges"), true}}},
        }},
    };
    QJsonObject params{
        {QStringLiteral("processId"), QCoreApplication::applicationPid()},
        {QStringLiteral("clientInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Tavrel")}}},
        {QStringLiteral("rootUri"), rootUri.isEmpty() ? QJsonValue() : QJsonValue(rootUri)},
        {QStringLiteral("rootPath"), m_root.isEmpty() ? QJsonValue() : QJsonValue(m_root)},
        {QStringLiteral("capabilities"), capabilities},
        {QStringLiteral("initializationOptions"), expandModulePaths(m_config.initializationOptions, program)},
        {QStringLiteral("workspaceFolders"), rootUri.isEmpty() ? QJsonValue() : QJsonValue(QJsonArray{QJsonObject{
            {QStringLiteral("uri"), rootUri}, {QStringLiteral("name"), QDir(m_root).dirName()}}})},
    };
    // Ids start at 1 and only grow, so 0 never names a request and request can return it when
    // nothing was sent.
    const int id = m_nextId++;
    QJsonObject message{{QStringLiteral("jsonrpc"), kJsonRpc}, {QStringLiteral("id"), id},
                        {QStringLiteral("method"), QStringLiteral("initialize")}, {QStringLiteral("params"), params}};
    m_pending.insert(id, Pending{[this](const QJsonValue &result, const QString &error) {
        // An answer that arrives after the state has moved on is ignored; an error or timeout
        // while Starting emits failed and calls stop, which kills the process because it is not
        // Running.
        if (!error.isEmpty() || m_state != State::Starting) {
            if (m_state == State::Starting) {
                emit failed(QStringLiteral("Le serveur de langage « %1 » n'a pas répondu au démarrage : %2").arg(m_config.command, error));
                stop();
            }
            return;
        }
        m_capabilities = result.toObject().value(QLatin1String("capabilities")).toObject();
        // Running must be set before these notices, because notify drops everything in other
        // states. initialized goes first, then the settings, then one didOpen per document with
        // its current text and the version it reached in the meantime.
        m_state = State::Running;
        notify(QStringLiteral("initialized"), QJsonObject{});
        notify(QStringLiteral("workspace/didChangeConfiguration"), QJsonObject{{QStringLiteral("settings"), m_config.settings}});
        for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it)
            sendOpen(it.key(), it->textNow());
        emit ready();
    }, nullptr});
    // Start-up may take long (indexing); it has its own, wider limit.
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id] { finishRequest(id, {}, QStringLiteral("délai dépassé")); });
    timer->start(30000);
    // On timeout the initialize reply gets an error and ends the start-up; unlike request, no
    // cancel notice is sent.
    m_pending[id].timer = timer;
    m_process->write(frameMessage(message));
    return true;
}

void LanguageClient::stop()
{
    if (!m_process || m_state == State::Ended || m_state == State::Stopping)
        return;
    // Before Running there is no handshake: the process is killed, and onFinished, seeing
    // Stopping, reports no crash.
    if (m_state != State::Running) {
        m_state = State::Stopping;
        m_process->kill();
        return;
    }
    // The state turns Stopping first, so request would refuse; the shutdown is therefore sent and
    // registered by hand, with two seconds to answer.
    m_state = State::Stopping;
    const int id = m_nextId++;
    send(QJsonObject{{QStringLiteral("jsonrpc"), kJsonRpc}, {QStringLiteral("id"), id},
                     {QStringLiteral("method"), QStringLiteral("shutdown")}});
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, id] { finishRequest(id, {}, QStringLiteral("délai dépassé")); });
    // An answer and a timeout are handled alike, the error being ignored: exit is sent, input
    // closed, and the process killed one second later if it still runs. The single shot is tied to
    // the process, so it goes away with it.
    m_pending.insert(id, Pending{[this](const QJsonValue &, const QString &) {
        if (!m_process || m_process->state() == QProcess::NotRunning)
            return;
        m_process->write(frameMessage(QJsonObject{{QStringLiteral("jsonrpc"), kJsonRpc}, {QStringLiteral("method"), QStringLiteral("exit")}}));
        m_process->closeWriteChannel();
        QTimer::singleShot(1000, m_process, [process = m_process] {
            if (process->state() != QProcess::NotRunning)
                process->kill();
        });
    }, timer});
    timer->start(2000);
}

void LanguageClient::stopNow()
{
    // Acts only on a running process. Unlike stop it blocks: 300 ms for a clean exit, then a kill
    // and up to 2 s more. Disconnecting first keeps crashed, ended and late answers from reaching
    // this object.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_state = State::Stopping;
    m_process->disconnect(this);
    m_process->write(frameMessage(QJsonObject{{QStringLiteral("jsonrpc"), kJsonRpc}, {QStringLiteral("method"), QStringLiteral("exit")}}));
    m_process->closeWriteChannel();
    if (!m_process->waitForFinished(300)) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    m_state = State::Ended;
}

void LanguageClient::send(const QJsonObject &message)
{
    // Setting TAVREL_LSP_TRACE logs the first 400 bytes of each message sent; handle does the same
    // for messages received.
    if (qEnvironmentVariableIsSet("TAVREL_LSP_TRACE"))
        qWarning(">> %s", QJsonDocument(message).toJson(QJsonDocument::Compact).left(400).constData());
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->write(frameMessage(message));
}

void LanguageClient::notify(const QString &method, const QJsonValue &params)
{
    // Notices sent before Running, or while stopping, are lost; that is why the initialize reply
    // replays the documents.
    if (m_state != State::Running)
        return;
    send(QJsonObject{{QStringLiteral("jsonrpc"), kJsonRpc}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}});
}

void LanguageClient::sendOpen(const QString &uri, const QString &text)
{
    // Callers pass a uri already held; operator[] would otherwise add an empty document.
    const Document &doc = m_documents[uri];
    notify(QStringLiteral("textDocument/didOpen"), QJsonObject{{QStringLiteral("textDocument"), QJsonObject{
        {QStringLiteral("uri"), uri}, {QStringLiteral("languageId"), doc.languageId},
        {QStringLiteral("version"), doc.version}, {QStringLiteral("text"), text}}}});
}

void LanguageClient::openDocument(const QString &uri, const QString &languageId, const QString &text, TextSource current)
{
    // Opening a uri again becomes a whole-text change with a new version, and the first language
    // id stays.
    if (m_documents.contains(uri)) {
        m_documents[uri].current = std::move(current);
        changeDocument(uri, text);
        return;
    }
    // The text is stored only when no source is given; with a source it is read from there
    // whenever it is needed.
    m_documents.insert(uri, Document{languageId, current ? QString() : text, std::move(current), 1});
    if (m_state == State::Running)
        sendOpen(uri, text);
}

void LanguageClient::changeDocument(const QString &uri, const QString &text)
{
    auto it = m_documents.find(uri);
    if (it == m_documents.end())
        return;
    // The version grows even before Running, when the notice is lost: a document opened at 1 and
    // changed twice before ready is opened with version 3.
    if (!it->current)
        it->text = text;
    ++it->version;
    notify(QStringLiteral("textDocument/didChange"), QJsonObject{
        {QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("version"), it->version}}},
        {QStringLiteral("contentChanges"), QJsonArray{QJsonObject{{QStringLiteral("text"), text}}}}});
}

bool LanguageClient::takesEdits() const
{
    // A number, or an object whose "change" says it: 2 is incremental.
    const QJsonValue sync = m_capabilities.value(QLatin1String("textDocumentSync"));
    // The protocol's kinds are 0 none, 1 full and 2 incremental; a missing value reads as 0, so
    // such a server gets whole texts.
    const int kind = sync.isObject() ? sync.toObject().value(QLatin1String("change")).toInt() : sync.toInt();
    return m_state == State::Running && kind == 2;
}

void LanguageClient::changeDocument(const QString &uri, const QJsonArray &changes, const TextSource &current)
{
    auto it = m_documents.find(uri);
    if (it == m_documents.end())
        return;
    // Without edit support the change becomes a whole text, taken from the new source or else from
    // what the document holds; in that case the new source is not kept.
    if (!takesEdits()) {
        changeDocument(uri, current ? current() : it->textNow());
        return;
    }
    if (current)
        it->current = current;
    ++it->version;
    notify(QStringLiteral("textDocument/didChange"), QJsonObject{
        {QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}, {QStringLiteral("version"), it->version}}},
        {QStringLiteral("contentChanges"), changes}});
}

QHash<QString, QPair<QString, QString>> LanguageClient::openDocuments() const
{
    QHash<QString, QPair<QString, QString>> out;
    for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it)
        out.insert(it.key(), {it->languageId, it->textNow()});
    return out;
}

void LanguageClient::closeDocument(const QString &uri)
{
    // An unknown uri sends nothing; a known one is removed in any state, and its notice is lost
    // when not Running.
    if (!m_documents.remove(uri))
        return;
    notify(QStringLiteral("textDocument/didClose"), QJsonObject{
        {QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), uri}}}});
}

int LanguageClient::request(const QString &method, const QJsonObject &params, Reply reply, int timeoutMs)
{
    // When not running this returns 0 and reply is never called.
    if (m_state != State::Running)
        return 0;
    const int id = m_nextId++;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    // On timeout the server is told to cancel, then reply gets the timeout error; an answer that
    // comes later finds no entry.
    connect(timer, &QTimer::timeout, this, [this, id] {
        send(QJsonObject{{QStringLiteral("jsonrpc"), kJsonRpc}, {QStringLiteral("method"), QStringLiteral("$/cancelRequest")},
                         {QStringLiteral("params"), QJsonObject{{QStringLiteral("id"), id}}}});
        finishRequest(id, {}, QStringLiteral("délai dépassé"));
    });
    m_pending.insert(id, Pending{std::move(reply), timer});
    timer->start(timeoutMs);
    send(QJsonObject{{QStringLiteral("jsonrpc"), kJsonRpc}, {QStringLiteral("id"), id},
                     {QStringLiteral("method"), method}, {QStringLiteral("params"), params}});
    return id;
}

void LanguageClient::cancel(int id)
{
    // An id already finished does nothing; otherwise the reply runs at once, inside cancel, with
    // the cancelled error.
    if (!m_pending.contains(id))
        return;
    send(QJsonObject{{QStringLiteral("jsonrpc"), kJsonRpc}, {QStringLiteral("method"), QStringLiteral("$/cancelRequest")},
                     {QStringLiteral("params"), QJsonObject{{QStringLiteral("id"), id}}}});
    finishRequest(id, {}, QStringLiteral("annulée"));
}

void LanguageClient::finishRequest(int id, const QJsonValue &result, const QString &error)
{
    auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    // The entry is copied and erased before the reply runs, so a reply that starts new requests,
    // or meets the same id again, cannot finish it twice. deleteLater is used because this may be
    // running inside the timer's own timeout.
    Pending pending = it.value();
    m_pending.erase(it);
    if (pending.timer)
        pending.timer->deleteLater();
    if (pending.reply)
        pending.reply(result, error);
}

void LanguageClient::onReadyRead()
{
    // Complete messages are handled in the order they came; a partial one waits in the reader for
    // the next read.
    const QList<QJsonObject> messages = m_reader.feed(m_process->readAllStandardOutput());
    for (const QJsonObject &message : messages)
        handle(message);
}

void LanguageClient::handle(const QJsonObject &message)
{
    if (qEnvironmentVariableIsSet("TAVREL_LSP_TRACE"))
        qWarning("<< %s", QJsonDocument(message).toJson(QJsonDocument::Compact).left(400).constData());
    const bool hasId = message.contains(QLatin1String("id"));
    const QString method = message.value(QLatin1String("method")).toString();
    // A method with an id is a request from the server, answered at once; a method alone is a
    // notice, recorded for hasNotified, and only diagnostics are passed on.
    if (!method.isEmpty()) {
        if (hasId) {
            answerServerRequest(message);
            return;
        }
        m_notified.insert(method);
        if (method == QLatin1String("textDocument/publishDiagnostics")) {
            const QJsonObject params = message.value(QLatin1String("params")).toObject();
            emit diagnostics(params.value(QLatin1String("uri")).toString(), params.value(QLatin1String("diagnostics")).toArray());
        }
        return;
    }
    // A message with neither method nor id is ignored; otherwise it answers one of our requests. A
    // non-numeric id reads as 0, which no request uses.
    if (!hasId)
        return;
    const int id = message.value(QLatin1String("id")).toInt();
    // An error without a message still gives a non-empty error text, so the reply can tell it from
    // success.
    if (message.contains(QLatin1String("error"))) {
        const QString text = message.value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString();
        finishRequest(id, {}, text.isEmpty() ? QStringLiteral("erreur du serveur") : text);
    } else {
        finishRequest(id, message.value(QLatin1String("result")), {});
    }
}

QJsonValue LanguageClient::settingsSection(const QString &section) const
{
    // Example: settings {"a":{"b":1}} with section a.b give 1; a.c, or a path through a
    // non-object, gives null.
    if (section.isEmpty())
        return m_config.settings;
    QJsonValue value = m_config.settings;
    for (const QString &part : section.split(QLatin1Char('.'))) {
        value = value.toObject().value(part);
        if (value.isUndefined())
            return QJsonValue();
    }
    return value;
}

void LanguageClient::answerServerRequest(const QJsonObject &message)
{
    const QString method = message.value(QLatin1String("method")).toString();
    // The id is echoed as received, whether number or string.
    QJsonObject answer{{QStringLiteral("jsonrpc"), kJsonRpc}, {QStringLiteral("id"), message.value(QLatin1String("id"))}};
    if (method == QLatin1String("workspace/configuration")) {
        QJsonArray results;
        for (const QJsonValue &item : message.value(QLatin1String("params")).toObject().value(QLatin1String("items")).toArray())
            results.append(settingsSection(item.toObject().value(QLatin1String("section")).toString()));
        answer.insert(QStringLiteral("result"), results);
    } else if (method == QLatin1String("workspace/workspaceFolders")) {
        answer.insert(QStringLiteral("result"), m_root.isEmpty() ? QJsonValue() : QJsonValue(QJsonArray{QJsonObject{
            {QStringLiteral("uri"), uriForPath(m_root)}, {QStringLiteral("name"), QDir(m_root).dirName()}}}));
    } else if (method == QLatin1String("client/registerCapability") || method == QLatin1String("client/unregisterCapability")
               || method == QLatin1String("window/workDoneProgress/create") || method == QLatin1String("window/showMessageRequest")) {
        // These are accepted with a null result and nothing else done.
        answer.insert(QStringLiteral("result"), QJsonValue());
    } else {
        // -32601 is JSON-RPC's method-not-found code.
        answer.insert(QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), -32601},
                                                           {QStringLiteral("message"), QStringLiteral("Method not found")}});
    }
    send(answer);
}

void LanguageClient::onFinished(int exitCode, QProcess::ExitStatus status)
{
    // Stopping at this point means stop asked for the end, so no crash is reported.
    const bool asked = m_state == State::Stopping;
    m_state = State::Ended;
    // The ids are copied first because finishRequest erases from m_pending. Every open reply gets
    // the stopped error, the shutdown reply included, which then returns because the process is no
    // longer running.
    const QList<int> ids = m_pending.keys();
    for (int id : ids)
        finishRequest(id, {}, QStringLiteral("le serveur s'est arrêté"));
    if (!asked) {
        QString why = status == QProcess::CrashExit ? QStringLiteral("arrêt brutal")
                                                    : QStringLiteral("code de sortie %1").arg(exitCode);
        const QString tail = QString::fromUtf8(m_stderrTail).trimmed();
        // The last 300 characters of the kept error output go into the message.
        if (!tail.isEmpty())
            why += QStringLiteral(" — ") + tail.right(300);
        emit crashed(QStringLiteral("Le serveur de langage « %1 » s'est arrêté (%2).").arg(m_config.command, why));
    }
    // ended follows every process end that reaches this handler, asked for or not.
    emit ended();
}

} // namespace tavrel::language
