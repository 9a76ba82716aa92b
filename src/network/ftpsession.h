#pragma once
// One FTP (or FTPS, SFTP) connection on libcurl, blocking: it runs on the
// client's worker thread, never on the interface thread. One easy handle is
// kept while connected, so libcurl reuses the logged-in control connection.
//
// `abort()` may be called from any thread: the running transfer stops at its
// next progress call.

#include "network/ftppeer.h"
#include "network/ftpsites.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

namespace tavrel {

// Remote names and folders are the server's bytes, kept as they came: they
// go back unchanged in requests, whatever their encoding.
struct FtpResult
{
    // TooLarge: a listing went past kMaxListingEntries or kMaxListingBytes.
    enum Failure { None, InvalidHost, Failed, Aborted, TooLarge };
    Failure failure = None;
    QString error;          // libcurl's message (never a password)
    int curlCode = 0;       // libcurl's result code
    int responseCode = 0;   // last server reply code
    QByteArray folder;      // the server's current folder, when known
    QList<QByteArray> names; // name listing (NLST) or full listing lines (LIST)
    // Of `stat`: the file's size in bytes and modification time (seconds
    // since the epoch, UTC); -1 when the server does not tell.
    qint64 size = -1;
    qint64 modified = -1;
    // Set when the connection was refused because the server's certificate
    // or host key is not trusted (yet, or any more) for this site.
    FtpPeerIdentity peer;
    bool ok() const { return failure == None; }
};

class FtpSession
{
public:
    enum class Protocol { Ftp, FtpsExplicit, Sftp };
    // (bytes done, bytes total) of the running transfer; total -1: a listing.
    using Progress = std::function<void(qint64, qint64)>;

    FtpSession();
    ~FtpSession();
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;

    // Bounds of one listing, against a server that never stops sending.
    static constexpr qint64 kMaxListingEntries = 1000000;
    static constexpr qint64 kMaxListingBytes = 256LL * 1024 * 1024;
    // A transfer receiving or sending nothing for this long is given up.
    static constexpr int kDefaultStallSeconds = 60;

    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void abort() { m_abort = true; }

    // Logs in; `folder` of the result is the login folder. An FTPS
    // certificate the system does not vouch for, or an SFTP host key that
    // neither ~/.ssh/known_hosts nor the site knows, refuses the connection
    // and comes back in `peer`, the password never sent. Once the site holds
    // an accepted identity, only that one is let through.
    FtpResult connectTo(const FtpSite &site);
    // Sends QUIT and drops the connection.
    void disconnect();
    bool isOpen() const { return m_curl != nullptr; }

    // Names of a remote folder (NLST), and the server's current folder there.
    FtpResult listNames(const QByteArray &folder);
    // The full listing (LIST) lines.
    FtpResult listFull(const QByteArray &folder);
    // RETR into `localPath`; an existing local file is replaced only when the
    // whole file has arrived.
    FtpResult download(const QByteArray &remoteFolder, const QByteArray &name, const QString &localPath);
    // STOR of `localPath` as `name` in `remoteFolder`.
    FtpResult upload(const QString &localPath, const QByteArray &remoteFolder, const QByteArray &name);
    FtpResult deleteFile(const QByteArray &folder, const QByteArray &name);
    FtpResult removeFolder(const QByteArray &folder, const QByteArray &name);
    FtpResult makeFolder(const QByteArray &folder, const QByteArray &name);
    FtpResult rename(const QByteArray &folder, const QByteArray &from, const QByteArray &to);
    // Size and modification time of a file (SIZE and MDTM, or the SFTP
    // attributes); a missing file fails with CURLE_REMOTE_FILE_NOT_FOUND.
    FtpResult stat(const QByteArray &folder, const QByteArray &name);
    // Permission bits of a file (SITE CHMOD, or the SFTP attributes).
    FtpResult setMode(const QByteArray &folder, const QByteArray &name, int mode);
    Protocol protocol() const { return m_protocol; }

    static Protocol protocolOf(const QString &address);
    // Certificates trusted for FTPS instead of the system's bundle (a
    // private authority); empty: the system's. Set before connecting.
    static void setExtraAuthorities(const QString &pemFile);
    // Seconds without a byte before a transfer is given up (tests shorten it).
    static void setStallSeconds(int seconds);
    // The host part of an `Adresse` (scheme removed); empty when it is not a
    // valid host name or address.
    static QString hostOf(const QString &address);

private:
    struct Transfer;
    FtpResult perform(Transfer &t);
    FtpResult listing(const QByteArray &folder, bool namesOnly);
    FtpResult commands(const QByteArray &folder, const QList<QByteArray> &ftp, const QList<QByteArray> &sftp);
    QByteArray folderUrl(const QByteArray &folder) const;
    // The certificate of an FTPS server, read over a connection that
    // stops before logging in.
    FtpPeerIdentity fetchCertificate();
    static int checkHostKey(void *curl, const void *knownKey, const void *foundKey, int match, void *session);

    void *m_curl = nullptr;
    FtpSite m_site;
    Protocol m_protocol = Protocol::Ftp;
    QByteArray m_base;      // scheme://host:port
    QString m_hostPort;     // host:port, what accepted identities are tied to
    QByteArray m_certificatePin;   // libcurl's "sha256//…", empty: the system's authorities
    QString m_hostKey;             // accepted "SHA256:…" of the SFTP host key
    FtpPeerIdentity m_offered;     // the host key refused by the last connection
    std::atomic_bool m_abort{false};
    Progress m_progress;
};

} // namespace tavrel
