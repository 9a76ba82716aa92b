#pragma once
// One running instance per user. The first one holds a per-user lock and
// listens on a per-user local socket; a later one writes its file into the
// store value `instance` (as the running instance's activation expects) and
// also sends it over the socket, so that files opened together all arrive.

#include <QObject>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace tavrel {

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // Full names of the local socket and of the lock, in the user's private
    // runtime folder; both carry the user id.
    static QString serverName();
    static QString lockPath();

    // True: this process is the running instance and now receives files.
    // False: another instance runs; call handOver() and end. When the lock is
    // taken but nobody answers on the socket within `probeMs`, this process
    // serves instead.
    bool tryBecomePrimary(int probeMs = 5000);
    bool isPrimary() const { return m_primary; }

    // In a second instance: writes `instance`, sends the path (made absolute)
    // to the running instance and returns once the bytes are written. An empty path only
    // asks it to come to the front. False when no running instance answered.
    static bool handOver(const QString &path, int timeoutMs = 5000);

    // For the activation handler: the value of `instance`, emptied in the same
    // locked step (empty when nothing waits).
    static QString takeHandedOverPath();

    // Paths that arrive before the receiver exists (during the splash) are
    // kept; this emits them in order, and later ones as they come.
    void startDelivery();

signals:
    // A second instance handed this path over (empty: just come to the front).
    // `instance` no longer holds it, so activation will not open it again.
    void fileReceived(const QString &path);

private:
    void listen();
    void onNewConnection();
    void readFrames(QLocalSocket *socket);
    void receive(const QString &path);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_primary = false;
    bool m_delivering = false;
    QStringList m_pending;
};

} // namespace tavrel
