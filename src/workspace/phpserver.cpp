/*
 * Runs PHP's built-in server for one folder on a free loopback port and hands out page addresses
 * once it accepts connections. open() checks that the page lies inside the folder, then either
 * answers at once, queues the request behind a starting server, or stops the server and starts one
 * for the new folder. startProcess() picks a port, writes the router and starts php. A 50 ms timer
 * then runs probe(), whose first successful connection calls becomeReady() to answer the queue.
 * onProcessEnded() retries a start that lost its port, up to three starts, and otherwise fails
 * every queued request with the output tail. m_process, m_ready, m_port and m_pending are the
 * state these share.
 */
#include "workspace/phpserver.h"

#include "core/savefile.h"

#include "core/settings.h"
#include "platform/childprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace tavrel {

namespace {

constexpr int kProbeInterval = 50;
constexpr int kMaxStartAttempts = 3;
constexpr int kPortTries = 5;
// Only the last 8192 bytes of php's output are kept, enough for the error shown to the user.
constexpr qsizetype kKeptOutput = 8192;
const QString kRouterPrefix = QStringLiteral("tavrel-php");

QString cleanFolder(const QString &folder)
{
    // Absolute and cleaned so that two spellings of one folder compare equal in open().
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

PhpServer::PhpServer(QObject *parent)
    : QObject(parent)
    , m_probeTimer(new QTimer(this))
{
    m_probeTimer->setInterval(kProbeInterval);
    connect(m_probeTimer, &QTimer::timeout, this, &PhpServer::probe);
    // Router folders of a run that was killed are never removed by it.
    static const bool cleaned = (platform::removeLeftoverFolders(kRouterPrefix), true);
    Q_UNUSED(cleaned);
    // A window kept alive until the very end still stops its server.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PhpServer::stop);
}

PhpServer::~PhpServer()
{
    stop();
}

QString PhpServer::program()
{
    const QString wanted = Settings::text(setting::phpExecutable).trimmed();
    if (wanted.isEmpty())
        return {};
    // A value with a slash is taken as a path and must be an executable file; anything else is
    // looked up on PATH.
    if (wanted.contains(QLatin1Char('/'))) {
        const QFileInfo info(QDir::fromNativeSeparators(wanted));
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(wanted);
}

QString PhpServer::missingMessage()
{
    return QStringLiteral("Pour exécuter les pages PHP dans l'aperçu, installez php-cli (sudo apt install php-cli) "
                          "ou indiquez un serveur local dans les options.");
}

QUrl PhpServer::pageAddress(quint16 port, const QString &relativePath)
{
    QStringList parts = relativePath.split(QLatin1Char('/'));
    for (QString &part : parts)
        part = QString::fromLatin1(QUrl::toPercentEncoding(part));
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    url.setPath(QLatin1Char('/') + parts.join(QLatin1Char('/')), QUrl::TolerantMode);
    return url;
}

quint16 PhpServer::freePort()
{
    for (int i = 0; i < kPortTries; ++i) {
        QTcpServer server;
        // Port 0 lets the system choose. The listener closes when it leaves scope, so the port is
        // free but may be taken again before php binds it, which onProcessEnded() handles.
        if (server.listen(QHostAddress::LocalHost, 0))
            return server.serverPort();
    }
    return 0;
}

bool PhpServer::isRunning() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

qint64 PhpServer::processId() const
{
    return m_process ? m_process->processId() : 0;
}

void PhpServer::open(const QString &folder, const QString &file, QObject *context, Answer answer)
{
    const QString root = cleanFolder(folder);
    const QString page = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    const QString relative = QDir(root).relativeFilePath(page);
    Request request{relative, context, std::move(answer)};
    // Rejects the folder itself (empty), anything above it ("../other/a.php" for root /srv/site
    // and page /srv/other/a.php) and an absolute result, as given for a page on another drive.
    if (relative.isEmpty() || relative == QLatin1String("..") || relative.startsWith(QLatin1String("../"))
        || QDir::isAbsolutePath(relative)) {
        request.answer({}, QStringLiteral("La page « %1 » n'est pas dans le dossier « %2 ».").arg(page, root));
        return;
    }

    // Queued requests of the former folder are dropped here without their answers ever being
    // called.
    if (root != m_folder || !isRunning()) {
        // A page of another folder replaces whatever was asked before.
        stop();
        m_pending.clear();
        m_folder = root;
        m_program = program();
        if (m_program.isEmpty()) {
            request.answer({}, missingMessage());
            return;
        }
        m_pending.append(request);
        m_attempts = 0;
        startProcess();
        return;
    }
    // While starting, the request joins the queue that becomeReady() or failAll() empties.
    if (m_ready)
        this->answer(request);
    else
        m_pending.append(request);
}

// PHP's server answers whatever Host a request names, so a web page whose
// name was made to resolve to 127.0.0.1 (DNS rebinding) could run the user's
// scripts. The router lets through only requests addressed to this server.
QString PhpServer::writeRouter()
{
    // The temporary folder is kept across restarts and made again only when missing or unusable.
    if (!m_routerFolder || !m_routerFolder->isValid())
        m_routerFolder = std::make_unique<QTemporaryDir>(platform::leftoverAwareTemplate(kRouterPrefix));
    if (!m_routerFolder->isValid())
        return {};
    const QString path = m_routerFolder->filePath(QStringLiteral("routeur.php"));
    // Rewritten at each start because it holds the new port. Returning false lets PHP serve the
    // requested file as usual.
    const QByteArray router = QStringLiteral(
                   "<?php\n"
                   "$host = strtolower($_SERVER['HTTP_HOST'] ?? '');\n"
                   "if ($host !== '127.0.0.1:%1' && $host !== 'localhost:%1') {\n"
                   "    http_response_code(403);\n"
                   "    header('Content-Type: text/plain; charset=UTF-8');\n"
                   "    echo \"Accès refusé : ce serveur ne répond qu'à l'aperçu de Tavrel.\\n\";\n"
                   "    return true;\n"
                   "}\n"
                   "return false;\n")
                   .arg(m_port)
                   .toUtf8();
    // An empty result from replaceFileWith() means the file was written.
    return replaceFileWith(path, router).isEmpty() ? path : QString();
}

void PhpServer::startProcess()
{
    // Counted here so onProcessEnded() can cap the retries.
    ++m_attempts;
    m_ready = false;
    m_output.clear();
    m_port = freePort();
    if (m_port == 0) {
        failAll(QStringLiteral("Aucun port libre pour le serveur PHP de l'aperçu."));
        return;
    }
    const QString router = writeRouter();
    if (router.isEmpty()) {
        failAll(QStringLiteral("Le serveur PHP de l'aperçu ne peut pas être préparé (dossier temporaire non accessible)."));
        return;
    }
    m_process = new QProcess(this);
    m_process->setProgram(m_program);
    // The opcode cache, which php.ini may turn on for this server, runs a
    // script compiled in the last seconds without looking at the file again:
    // a page saved twice in a row would show its former text.
    m_process->setArguments({QStringLiteral("-d"), QStringLiteral("display_errors=1"),
                             QStringLiteral("-d"), QStringLiteral("opcache.enable=0"),
                             QStringLiteral("-S"), QStringLiteral("127.0.0.1:%1").arg(m_port),
                             QStringLiteral("-t"), m_folder, router});
    m_process->setWorkingDirectory(m_folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Workers would be children that stopping the server leaves behind.
    environment.remove(QStringLiteral("PHP_CLI_SERVER_WORKERS"));
    m_process->setProcessEnvironment(environment);
    // Merged so php's error messages reach m_output with its ordinary output.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    // Killed with the program, the server would otherwise stay, still listening.
    platform::endWithThisProgram(*m_process);
    // Each lambda keeps its own process and compares it with m_process, so signals of a process
    // already replaced are ignored.
    QProcess *process = m_process;
    connect(process, &QProcess::readyRead, this, [this, process] {
        m_output += process->readAll();
        if (m_output.size() > kKeptOutput)
            m_output = m_output.right(kKeptOutput);
    });
    connect(process, &QProcess::finished, this, [this, process] {
        if (process == m_process)
            onProcessEnded();
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // A process that fails to start may never emit finished, so that case is handled here.
        if (process == m_process && error == QProcess::FailedToStart)
            onProcessEnded();
    });
    // The deadline starts before the process does, so the start-up time counts against
    // m_startTimeout.
    m_deadline = QDeadlineTimer(m_startTimeout);
    m_process->start();
    m_probeTimer->start();
}

void PhpServer::probe()
{
    // m_probe becomes null once its socket is deleted, so at most one probe is in flight.
    if (!isRunning() || m_ready || m_probe)
        return;
    if (m_deadline.hasExpired()) {
        // The output tail is taken before stop() ends the process.
        const QString output = QString::fromLocal8Bit(m_output).trimmed();
        stop();
        failAll(QStringLiteral("Le serveur PHP de l'aperçu ne répond pas.") +
                (output.isEmpty() ? QString() : QLatin1Char('\n') + output));
        return;
    }
    auto *socket = new QTcpSocket(this);
    m_probe = socket;
    // The port is captured so that a probe from an earlier start, connecting after a restart, does
    // not mark the new server ready.
    const quint16 port = m_port;
    connect(socket, &QTcpSocket::connected, this, [this, socket, port] {
        socket->abort();
        socket->deleteLater();
        if (port == m_port && isRunning())
            becomeReady();
    });
    // A refused connection only deletes the socket; the next timer tick tries again.
    connect(socket, &QTcpSocket::errorOccurred, this, [socket] {
        socket->deleteLater();
    });
    socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
}

void PhpServer::becomeReady()
{
    m_probeTimer->stop();
    m_ready = true;
    emit ready(m_port);
    // The queue is emptied before answering, so an answer that calls open() adds to a fresh list.
    const QList<Request> pending = std::exchange(m_pending, {});
    for (const Request &request : pending)
        answer(request);
}

void PhpServer::answer(const Request &request)
{
    // A request whose context was deleted gets no answer.
    if (!request.context)
        return;
    request.answer(pageAddress(m_port, request.relative), QString());
}

void PhpServer::onProcessEnded()
{
    // A server that had become ready has no queue to fail, so its end is only cleaned up.
    const bool wasReady = m_ready;
    m_probeTimer->stop();
    m_ready = false;
    if (m_process) {
        m_output += m_process->readAll();
        // Disconnected first, so the deleted object's later signals reach nothing here.
        m_process->disconnect(this);
        m_process->deleteLater();
        m_process = nullptr;
    }
    if (wasReady || m_pending.isEmpty())
        return;
    // Another program may have taken the port between its choice and php's start.
    const bool portTaken = m_output.contains("Address already in use") || m_output.contains("Failed to listen");
    // With at most three starts, the first two port collisions start again and the third is
    // reported.
    if (portTaken && m_attempts < kMaxStartAttempts) {
        startProcess();
        return;
    }
    const QString output = QString::fromLocal8Bit(m_output).trimmed();
    failAll(QStringLiteral("Le serveur PHP de l'aperçu n'a pas pu démarrer.") +
            (output.isEmpty() ? QString() : QLatin1Char('\n') + output));
}

void PhpServer::failAll(const QString &message)
{
    // Answers are given only to requests whose context still exists.
    const QList<Request> pending = std::exchange(m_pending, {});
    for (const Request &request : pending) {
        if (request.context)
            request.answer({}, message);
    }
}

void PhpServer::stop()
{
    m_probeTimer->stop();
    // m_probe may already be null; QPointer tracks the socket's deletion.
    if (m_probe) {
        m_probe->abort();
        m_probe->deleteLater();
    }
    m_ready = false;
    if (!m_process)
        return;
    QProcess *process = std::exchange(m_process, nullptr);
    // Disconnected before terminating, so the resulting finished signal does not run
    // onProcessEnded() and fail the queue.
    process->disconnect(this);
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        // A gentle stop, then a kill; this may block for up to about four seconds.
        if (!process->waitForFinished(2000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
    // Deleted at once since the process has ended or never ran.
    delete process;
}

} // namespace tavrel
