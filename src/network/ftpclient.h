#pragma once
// The FTP component seen from the interface thread. Each operation runs on a
// worker thread while a local event loop keeps the windows responsive; it
// returns when the operation has completed, so commands keep the order of
// their steps. Progress arrives on the interface thread as signals.
// `abort()` stops the running transfer at once.

#include "network/ftprules.h"
#include "network/ftpsession.h"

#include <QObject>

#include <functional>
#include <memory>

class QThread;

namespace tavrel {
class Prompter;
}

namespace tavrel {

class FtpClient : public QObject
{
    Q_OBJECT
public:
    explicit FtpClient(QObject *parent = nullptr);
    ~FtpClient() override;

    bool isConnected() const { return m_connected; }
    // An operation is running (its caller waits in a local event loop).
    bool isBusy() const { return m_busy > 0; }
    QString host() const { return m_host; }

    FtpResult connectTo(const FtpSite &site);
    // Sends QUIT; emits `disconnected` when a connection was open.
    void disconnect();
    void abort();

    FtpResult listNames(const QByteArray &folder);
    // The name listing made into the rows of `ListWeb` on the worker thread,
    // so that a long listing costs the interface thread only the merge.
    FtpResult listRows(const QByteArray &folder, ftp::RemoteListing *rows);
    FtpResult listFull(const QByteArray &folder);
    FtpResult download(const QByteArray &remoteFolder, const QByteArray &name, const QString &localPath);
    FtpResult upload(const QString &localPath, const QByteArray &remoteFolder, const QByteArray &name);
    FtpResult deleteFile(const QByteArray &folder, const QByteArray &name);
    FtpResult removeFolder(const QByteArray &folder, const QByteArray &name);
    FtpResult makeFolder(const QByteArray &folder, const QByteArray &name);
    FtpResult rename(const QByteArray &folder, const QByteArray &from, const QByteArray &to);
    FtpResult stat(const QByteArray &folder, const QByteArray &name);
    FtpResult setMode(const QByteArray &folder, const QByteArray &name, int mode);

signals:
    void progress(qint64 done, qint64 total);
    // Bytes of the listing received so far.
    void listingProgress(qint64 bytes);
    void disconnected();

private:
    FtpResult run(const std::function<FtpResult(FtpSession &)> &job);

    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;            // lives on m_thread
    std::unique_ptr<FtpSession> m_session;  // used on m_thread only (abort excepted)
    bool m_connected = false;
    int m_busy = 0;
    QString m_host;
};

// Connects to `site`; a certificate or host key not trusted yet (or
// changed) is put to the user, as SSH clients do. Once accepted it is stored
// with the site and the connection tried again, once. `log` receives the
// acceptance line.
FtpResult connectTrusting(FtpClient &client, Prompter &prompter, const FtpSite &site,
                          const std::function<void(const QString &)> &log = {});

} // namespace tavrel
