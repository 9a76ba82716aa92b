#pragma once
// One FTP (or FTPS, SFTP) connection on libcurl, blocking: it runs on the
// client's worker thread, never on the interface thread. One easy handle is
// kept while connected, so libcurl reuses the logged-in control connection.
//
// `abort()` may be called from any thread: the running transfer stops at its
// next progress call.

#include "network/ftpsites.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace tavrel {

struct FtpResult
{
    enum Failure { None, InvalidHost, Failed, Aborted };
    Failure failure = None;
    QString error;          // libcurl's message (never a password)
    int responseCode = 0;   // last server reply code
    QString folder;         // the server's current folder, when known
    QStringList names;      // name listing
    bool ok() const { return failure == None; }
};

class FtpSession
{
public:
    enum class Protocol { Ftp, FtpsExplicit, Sftp };
    // (bytes done, bytes total) of the running transfer.
    using Progress = std::function<void(qint64, qint64)>;

    FtpSession();
    ~FtpSession();
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void abort() { m_abort = true; }

    // Logs in; `folder` of the result is the login folder.
    FtpResult connectTo(const FtpSite &site);
    // Sends QUIT and drops the connection.
    void disconnect();
    bool isOpen() const { return m_curl != nullptr; }

    // Names of a remote folder (NLST), and the server's current folder there.
    FtpResult listNames(const QString &folder);
    // The full listing (LIST) lines.
    FtpResult listFull(const QString &folder);
    // RETR into `localPath`; an existing local file is replaced only when the
    // whole file has arrived.
    FtpResult download(const QString &remoteFolder, const QString &name, const QString &localPath);
    // STOR of `localPath` as `name` in `remoteFolder`.
    FtpResult upload(const QString &localPath, const QString &remoteFolder, const QString &name);
    FtpResult deleteFile(const QString &folder, const QString &name);
    FtpResult removeFolder(const QString &folder, const QString &name);
    FtpResult makeFolder(const QString &folder, const QString &name);
    FtpResult rename(const QString &folder, const QString &from, const QString &to);

    static Protocol protocolOf(const QString &address);
    // Certificates trusted for FTPS instead of the system's bundle (a
    // private authority); empty: the system's. Set before connecting.
    static void setExtraAuthorities(const QString &pemFile);
    // The host part of an `Adresse` (scheme removed); empty when it is not a
    // valid host name or address.
    static QString hostOf(const QString &address);

private:
    struct Transfer;
    FtpResult perform(Transfer &t);
    FtpResult commands(const QString &folder, const QList<QByteArray> &ftp, const QList<QByteArray> &sftp);
    QByteArray folderUrl(const QString &folder) const;

    void *m_curl = nullptr;
    FtpSite m_site;
    Protocol m_protocol = Protocol::Ftp;
    QByteArray m_base;      // scheme://host:port
    std::atomic_bool m_abort{false};
    Progress m_progress;
};

} // namespace tavrel
