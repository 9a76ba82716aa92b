#include "app/singleinstance.h"

#include "core/settingsstore.h"
#include "platform/session.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QtEndian>

namespace tavrel {

namespace {

// A frame is a 32-bit big-endian length, then the path in UTF-8.
constexpr int kHeader = 4;
constexpr quint32 kMaxFrame = 64 * 1024;

const QString kInstance = QStringLiteral("instance");

QString runtimeFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QDir().mkpath(dir);
    return dir;
}

bool connectWithin(QLocalSocket &socket, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        socket.connectToServer(SingleInstance::serverName());
        if (socket.waitForConnected(qMax<qint64>(1, deadline.remainingTime())))
            return true;
        socket.abort();
        if (deadline.hasExpired())
            return false;
        QThread::msleep(25);
    }
}

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file
}

QString SingleInstance::serverName()
{
    return runtimeFolder() + QStringLiteral("/tavrel-") + userIdentifier();
}

QString SingleInstance::lockPath()
{
    return serverName() + QStringLiteral(".lock");
}

bool SingleInstance::tryBecomePrimary(int probeMs)
{
    if (m_primary)
        return true;
    m_lock = std::make_unique<QLockFile>(lockPath());
    // Held for the whole run: only a dead holder makes it stale, never its age.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        // The holder listens right after locking: give it a moment.
        QLocalSocket probe;
        if (connectWithin(probe, probeMs)) {
            probe.abort();
            m_lock.reset();
            return false;
        }
        // The lock belongs to a process that does not answer (or cannot be
        // made): serve anyway, so that files are never handed to nobody.
        m_lock.reset();
    }
    m_primary = true;
    listen();
    return true;
}

void SingleInstance::listen()
{
    // A crashed instance leaves its socket file behind.
    QLocalServer::removeServer(serverName());
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (!m_server->listen(serverName()))
        qWarning("Tavrel : réception des fichiers d'autres instances impossible (%s)",
                 qPrintable(m_server->errorString()));
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrames(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        readFrames(socket); // bytes may have come with the connection
    }
}

void SingleInstance::readFrames(QLocalSocket *socket)
{
    while (socket->bytesAvailable() >= kHeader) {
        uchar header[kHeader];
        socket->peek(reinterpret_cast<char *>(header), kHeader);
        const quint32 length = qFromBigEndian<quint32>(header);
        if (length > kMaxFrame) {
            socket->abort();
            return;
        }
        if (socket->bytesAvailable() < kHeader + qint64(length))
            return;
        socket->skip(kHeader);
        receive(QString::fromUtf8(socket->read(length)));
    }
}

void SingleInstance::receive(const QString &path)
{
    // The socket brings each file; `instance` only brings the last one, so it
    // is emptied when it names this one, and activation does not open it twice.
    if (!path.isEmpty())
        SettingsStore::transact([&](SettingsEdit &edit) {
            if (edit.readString(SettingsStore::kKey, kInstance) == path)
                edit.writeString(SettingsStore::kKey, kInstance, QString());
        });
    if (m_delivering)
        emit fileReceived(path);
    else
        m_pending << path;
}

void SingleInstance::startDelivery()
{
    m_delivering = true;
    const QStringList pending = std::exchange(m_pending, {});
    for (const QString &path : pending)
        emit fileReceived(path);
}

bool SingleInstance::handOver(const QString &givenPath, int timeoutMs)
{
    // The running instance has its own working folder.
    const QString path = givenPath.isEmpty() ? givenPath : QFileInfo(givenPath).absoluteFilePath();
    SettingsStore::set(kInstance, path);
    QLocalSocket socket;
    if (!connectWithin(socket, timeoutMs))
        return false;
    const QByteArray utf8 = path.toUtf8();
    QByteArray frame(kHeader, '\0');
    qToBigEndian<quint32>(quint32(utf8.size()), frame.data());
    frame += utf8;
    socket.write(frame);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(timeoutMs))
            return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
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
