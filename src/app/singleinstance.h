#pragma once
// One running instance per user. The first start takes a per-user lock in one
// atomic step (held by the system until the process ends) and listens on a
// per-user local socket; a later start writes its last file into the store
// value `instance` (as the running instance's activation expects) and sends
// every file over the socket. The running instance answers once it holds
// them all; a start that gets no answer either becomes the running instance
// (the old one has gone) or, in the end, opens its files itself: a file given
// is never dropped.

#include <QObject>
#include <QStringList>

#include <memory>

class QThread;

namespace tavrel {

class FileLock;
class HandOverServer;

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
    // False: another process holds the lock (or it cannot be made: errorString()).
    bool tryBecomePrimary();
    bool isPrimary() const { return m_primary; }
    QString errorString() const { return m_error; }

    // What a start does with its files (empty: just bring the window up).
    enum class Start {
        Primary,    // this process is the running instance
        HandedOver, // the running instance acknowledged every file: end now
        OnItsOwn,   // nobody took them within `waitMs`: open them here
    };
    Start start(const QStringList &files, int waitMs = 60000);

    // In a second instance: writes `instance`, sends the paths (made
    // absolute) and returns once the running instance has acknowledged all of
    // them. An empty path only asks it to come to the front. False when no
    // running instance acknowledged within `timeoutMs`.
    static bool handOver(const QStringList &paths, int timeoutMs = 5000);
    static bool handOver(const QString &path, int timeoutMs = 5000) { return handOver(QStringList{path}, timeoutMs); }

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
    bool listen();
    void receive(const QStringList &paths);

    std::unique_ptr<FileLock> m_lock;
    QThread *m_thread = nullptr;
    HandOverServer *m_server = nullptr;
    bool m_primary = false;
    bool m_delivering = false;
    QString m_error;
    QStringList m_pending;
};

} // namespace tavrel
