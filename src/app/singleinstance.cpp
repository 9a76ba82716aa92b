#include "app/singleinstance.h"

#include "core/filelock.h"
#include "core/settingsstore.h"
#include "platform/session.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

namespace tavrel {

namespace {

// A frame is a 32-bit big-endian length, then the path in UTF-8; a start
// ends its files with kEndOfFiles, and the running instance answers with the
// number of paths it now holds, in 32 bits.
constexpr int kHeader = 4;
constexpr quint32 kMaxFrame = 64 * 1024;
constexpr quint32 kEndOfFiles = 0xFFFFFFFE;

const QString kInstance = QStringLiteral("instance");

QString runtimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(dir);
    return dir;
}

QByteArray header(quint32 value)
{
    QByteArray bytes(kHeader, '\0');
    qToBigEndian<quint32>(value, bytes.data());
    return bytes;
}

QStringList absolute(const QStringList &paths)
{
    QStringList out;
    for (const QString &path : paths)
        out << (path.isEmpty() ? path : QFileInfo(path).absoluteFilePath()); // the running instance has its own working folder
    return out;
}

// One attempt: false when nobody listens or the answer does not come.
bool sendPaths(const QStringList &paths, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    const auto remaining = [&] { return int(qMax<qint64>(1, deadline.remainingTime())); };
    QLocalSocket socket;
    socket.connectToServer(SingleInstance::serverName());
    if (!socket.waitForConnected(remaining()))
        return false;
    QByteArray message;
    for (const QString &path : paths) {
        const QByteArray utf8 = path.toUtf8();
        message += header(quint32(utf8.size())) + utf8;
    }
    message += header(kEndOfFiles);
    socket.write(message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(remaining()))
            return false;
    while (socket.bytesAvailable() < kHeader)
        if (!socket.waitForReadyRead(remaining()))
            return false;
    uchar answer[kHeader];
    socket.read(reinterpret_cast<char *>(answer), kHeader);
    socket.disconnectFromServer();
    return qFromBigEndian<quint32>(answer) == quint32(paths.size());
}

} // namespace

// Receives on a thread of its own, so that a start gets its answer even while
// the window is being built or a large file is loading.
class HandOverServer : public QObject
{
    Q_OBJECT

public:
    bool listen(const QString &name)
    {
        // A crashed instance leaves its socket file behind; only the lock's
        // holder gets here, so it is nobody's.
        QLocalServer::removeServer(name);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        m_server->setMaxPendingConnections(256);
        connect(m_server, &QLocalServer::newConnection, this, &HandOverServer::onNewConnection);
        if (m_server->listen(name))
            return true;
        m_error = m_server->errorString();
        return false;
    }
    void close()
    {
        if (m_server)
            m_server->close(); // removes the socket file
    }
    QString error() const { return m_error; }

signals:
    void received(const QStringList &paths);

private:
    void onNewConnection()
    {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrames(socket); });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
                m_partial.remove(socket);
                socket->deleteLater();
            });
            readFrames(socket); // bytes may have come with the connection
        }
    }

    void readFrames(QLocalSocket *socket)
    {
        while (socket->bytesAvailable() >= kHeader) {
            uchar bytes[kHeader];
            socket->peek(reinterpret_cast<char *>(bytes), kHeader);
            const quint32 length = qFromBigEndian<quint32>(bytes);
            if (length == kEndOfFiles) {
                socket->skip(kHeader);
                const QStringList paths = m_partial.take(socket);
                // Queued to the interface thread: from here on the paths are
                // this instance's to open.
                emit received(paths);
                socket->write(header(quint32(paths.size())));
                socket->flush();
                continue;
            }
            if (length > kMaxFrame) {
                m_partial.remove(socket);
                socket->abort();
                return;
            }
            if (socket->bytesAvailable() < kHeader + qint64(length))
                return;
            socket->skip(kHeader);
            m_partial[socket] << QString::fromUtf8(socket->read(length));
        }
    }

    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QStringList> m_partial;
    QString m_error;
};

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    if (m_thread) {
        QMetaObject::invokeMethod(m_server, [server = m_server] { server->close(); }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait(); // the server goes with its thread
        delete m_thread;
    }
}

QString SingleInstance::serverName()
{
    return runtimeFolder() + QStringLiteral("/tavrel-") + userIdentifier();
}

QString SingleInstance::lockPath()
{
    return serverName() + QStringLiteral(".lock");
}

bool SingleInstance::tryBecomePrimary()
{
    if (m_primary)
        return true;
    if (!m_lock)
        m_lock = std::make_unique<FileLock>(lockPath());
    switch (m_lock->tryLock()) {
    case FileLock::Result::Locked:
        break;
    case FileLock::Result::Busy:
        m_error.clear();
        return false;
    case FileLock::Result::Failed:
        m_error = m_lock->errorString();
        return false;
    }
    m_primary = true;
    if (!listen())
        qWarning("Tavrel : réception des fichiers d'autres instances impossible (%s)", qPrintable(m_error));
    return true;
}

bool SingleInstance::listen()
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("handOver"));
    m_server = new HandOverServer;
    m_server->moveToThread(m_thread);
    connect(m_server, &HandOverServer::received, this, &SingleInstance::receive);
    connect(m_thread, &QThread::finished, m_server, &QObject::deleteLater);
    m_thread->start();
    bool listening = false;
    const QString name = serverName();
    QMetaObject::invokeMethod(
        m_server, [&] { listening = m_server->listen(name); }, Qt::BlockingQueuedConnection);
    if (!listening)
        m_error = m_server->error();
    return listening;
}

SingleInstance::Start SingleInstance::start(const QStringList &files, int waitMs)
{
    const QStringList paths = absolute(files.isEmpty() ? QStringList{QString()} : files);
    QDeadlineTimer deadline(waitMs);
    bool written = false;
    for (;;) {
        if (tryBecomePrimary())
            return Start::Primary;
        if (!written) {
            SettingsStore::set(kInstance, paths.last());
            written = true;
        }
        if (sendPaths(paths, int(qMax<qint64>(1, deadline.remainingTime()))))
            return Start::HandedOver;
        if (deadline.hasExpired() || !m_error.isEmpty())
            return Start::OnItsOwn;
        // The running instance is starting (not listening yet) or ending (its
        // lock not yet gone): one of the two soon changes.
        QThread::msleep(20);
    }
}

void SingleInstance::receive(const QStringList &paths)
{
    // The socket brings each file; `instance` only brings the last one, so it
    // is emptied when it names one of these, and activation does not open it twice.
    QStringList named = paths;
    named.removeAll(QString());
    if (!named.isEmpty())
        SettingsStore::transact([&](SettingsEdit &edit) {
            if (named.contains(edit.readString(SettingsStore::kKey, kInstance)))
                edit.writeString(SettingsStore::kKey, kInstance, QString());
        });
    for (const QString &path : paths) {
        if (m_delivering)
            emit fileReceived(path);
        else
            m_pending << path;
    }
}

void SingleInstance::startDelivery()
{
    m_delivering = true;
    const QStringList pending = std::exchange(m_pending, {});
    for (const QString &path : pending)
        emit fileReceived(path);
}

bool SingleInstance::handOver(const QStringList &givenPaths, int timeoutMs)
{
    const QStringList paths = absolute(givenPaths.isEmpty() ? QStringList{QString()} : givenPaths);
    SettingsStore::set(kInstance, paths.last());
    // The running instance may be between taking its lock and listening.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (sendPaths(paths, int(qMax<qint64>(1, deadline.remainingTime()))))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

QString SingleInstance::takeHandedOverPath()
{
    QString path;
    SettingsStore::transact([&](SettingsEdit &edit) {
        path = edit.readString(SettingsStore::kKey, kInstance);
        if (!path.isEmpty())
            edit.writeString(SettingsStore::kKey, kInstance, QString());
    });
    return path;
}

} // namespace tavrel

#include "singleinstance.moc"
