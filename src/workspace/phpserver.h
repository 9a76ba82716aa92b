#pragma once
// PHP's built-in web server, run on demand so that PHP pages can be looked at
// without a local web server of the user's. It listens on 127.0.0.1 only, on
// a free port, and publishes one folder; asking for a page in another folder
// restarts it there. The process ends with this object: no orphan is left.

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

#include <functional>

class QProcess;
class QTcpSocket;
class QTemporaryDir;
class QTimer;

namespace tavrel {

class PhpServer : public QObject
{
    Q_OBJECT
public:
    explicit PhpServer(QObject *parent = nullptr);
    ~PhpServer() override;

    // The php program to run: the setting `executable_php` (a name looked up
    // on PATH, or a path), or empty when it cannot be found.
    static QString program();
    // The one line shown in place of a PHP page when php cannot be run.
    static QString missingMessage();
    // The address of a page under the server's folder (percent-encoded).
    static QUrl pageAddress(quint16 port, const QString &relativePath);
    // A port of 127.0.0.1 that nothing listens on right now; 0 when none.
    static quint16 freePort();

    // Called with the page's address, or with a French message (address empty).
    using Answer = std::function<void(const QUrl &address, const QString &error)>;
    // Publishes `file` through a server for `folder` (started, reused or
    // restarted) and answers once the server accepts connections. The answer
    // is dropped when `context` is gone or a request for another folder came
    // since. `file` must lie inside `folder`.
    void open(const QString &folder, const QString &file, QObject *context, Answer answer);

    // Ends the process (waits for it briefly, kills it if need be).
    void stop();

    bool isRunning() const;
    bool isReady() const { return m_ready; }
    QString folder() const { return m_folder; }
    quint16 port() const { return m_port; }
    qint64 processId() const;

    // How long a starting server may take before it counts as failed.
    void setStartTimeout(int milliseconds) { m_startTimeout = milliseconds; }

signals:
    void ready(quint16 port);

private:
    struct Request
    {
        QString relative;
        QPointer<QObject> context;
        Answer answer;
    };
    void startProcess();
    QString writeRouter();
    void probe();
    void onProcessEnded();
    void becomeReady();
    void failAll(const QString &message);
    void answer(const Request &request);

    QProcess *m_process = nullptr;
    std::unique_ptr<QTemporaryDir> m_routerFolder;
    QTimer *m_probeTimer = nullptr;
    QPointer<QTcpSocket> m_probe;
    QDeadlineTimer m_deadline;
    QString m_folder;
    QString m_program;
    QByteArray m_output;
    quint16 m_port = 0;
    bool m_ready = false;
    int m_attempts = 0;
    int m_startTimeout = 15000;
    QList<Request> m_pending;
};

} // namespace tavrel
