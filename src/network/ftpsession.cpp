/*
 * Drives one libcurl easy handle per session for FTP, explicit FTPS and SFTP. connectTo validates
 * the host, builds the base URL and the pinned trust values, then logs in with a body-less
 * request. Each later operation describes its URL, options and I/O in a Transfer and hands it to
 * perform, which resets the handle, sets every option and callback again, runs it and turns the
 * outcome into an FtpResult. Operations fail at once while no handle is open, so connectTo must
 * succeed first. Each operation clears the abort flag, which the progress callback polls; the
 * extra CA file and the stall time are shared by the whole process.
 */
#include "network/ftpsession.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace tavrel {

namespace {

// Turns the opaque handle member back into a CURL pointer for libcurl calls.
CURL *handle(void *p)
{
    return static_cast<CURL *>(p);
}

// Process-wide path of an extra CA file, used by FTPS transfers that have no pinned key.
QString &extraAuthorities()
{
    static QString file;
    return file;
}

// Process-wide stall time in seconds; being atomic, a setter on one thread does not race with
// transfers reading it on another.
std::atomic_int &stallSeconds()
{
    static std::atomic_int seconds{FtpSession::kDefaultStallSeconds};
    return seconds;
}

void ensureGlobalInit()
{
    // A function-local static, so curl_global_init runs once per process, when the first session
    // is built.
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(done);
}

// Quotes a path for an SFTP quote command; backslashes are doubled before quotes are escaped, so
// the escape backslashes are not doubled, e.g. a"b becomes "a\"b".
QByteArray quotedSftpPath(const QByteArray &path)
{
    QByteArray bytes = path;
    bytes.replace('\\', "\\\\");
    bytes.replace('"', "\\\"");
    return '"' + bytes + '"';
}

QByteArray joinRemote(const QByteArray &folder, const QByteArray &name)
{
    // Adds a slash only when one is missing: "/www" and "a" give "/www/a", and an empty folder
    // gives just "a".
    return (folder.endsWith('/') || folder.isEmpty() ? folder : folder + '/') + name;
}

QList<QByteArray> lines(const QByteArray &body)
{
    // A trailing CR is cut and empty lines are skipped, so CRLF and LF listings give the same
    // names.
    QList<QByteArray> out;
    for (const QByteArray &line : body.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        if (!l.isEmpty())
            out << l;
    }
    return out;
}

} // namespace

// Describes one curl_easy_perform call: its URL and option flags, the file read for an upload or
// written for a download, the quote lists, and the body and control replies collected. It lives on
// the caller's stack and reaches the callbacks by pointer.
struct FtpSession::Transfer
{
    QByteArray url;
    bool nobody = false;
    bool fileTime = false;
    bool dirListOnly = false;
    QFile *source = nullptr;
    QSaveFile *sink = nullptr;
    QList<QByteArray> quote, preQuote, postQuote;
    QByteArray body;
    QByteArray replies;
    FtpSession *session = nullptr;
    // A listing: its size is bounded.
    bool listing = false;
    // Set by the write callback when a listing passes a limit; perform then reports TooLarge.
    bool tooLarge = false;
    // Newlines counted so far, checked against kMaxListingEntries.
    qint64 lines = 0;
};

FtpSession::FtpSession()
{
    ensureGlobalInit();
}

FtpSession::~FtpSession()
{
    // Ends any open connection before the session goes away.
    disconnect();
}

void FtpSession::setExtraAuthorities(const QString &pemFile)
{
    extraAuthorities() = pemFile;
}

void FtpSession::setStallSeconds(int seconds)
{
    stallSeconds() = seconds;
}

FtpSession::Protocol FtpSession::protocolOf(const QString &address)
{
    // Only the scheme picks the protocol, compared case-insensitively after trimming; no scheme,
    // or any other scheme, means plain FTP.
    const QString a = address.trimmed().toLower();
    if (a.startsWith(QLatin1String("sftp://")))
        return Protocol::Sftp;
    if (a.startsWith(QLatin1String("ftps://")))
        return Protocol::FtpsExplicit;
    return Protocol::Ftp;
}

// Gives the host part ready for a URL, or empty when it is not usable. The scheme and trailing
// slashes are cut, and bracketed text must hold an IP address. A name must match the pattern
// below, and a bare IPv6 address is bracketed, e.g. ::1 gives [::1].
QString FtpSession::hostOf(const QString &address)
{
    QString host = address.trimmed();
    const int scheme = host.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        host = host.mid(scheme + 3);
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        QHostAddress ip;
        return ip.setAddress(host.mid(1, host.size() - 2)) ? host : QString();
    }
    // Letters, digits, underscores, dots and hyphens, with no leading dot or hyphen and no
    // trailing hyphen.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]([A-Za-z0-9_.-]*[A-Za-z0-9_.])?$"));
    if (name.match(host).hasMatch())
        return host;
    QHostAddress ip;
    if (ip.setAddress(host))
        return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    // An international name reaches the resolver in its ASCII form.
    const QByteArray ace = QUrl::toAce(host);
    // The ASCII form must pass the same pattern, otherwise the host is refused.
    if (!ace.isEmpty() && name.match(QString::fromLatin1(ace)).hasMatch())
        return QString::fromLatin1(ace);
    return {};
}

// Percent-encodes each segment and ends the URL with "/". For FTP, an absolute path starts with
// %2F so libcurl starts from the root, not the login folder; for SFTP, a relative path goes under
// /~. E.g. FTP "/www/img" gives base + "/%2F/www/img/", and an empty folder gives base + "/".
QByteArray FtpSession::folderUrl(const QByteArray &folder) const
{
    QByteArray path;
    const bool absolute = folder.startsWith('/');
    if (m_protocol == Protocol::Sftp)
        path = absolute ? QByteArray() : QByteArray("/~");
    else if (absolute)
        path = "/%2F";
    for (const QByteArray &segment : folder.split('/'))
        if (!segment.isEmpty())
            path += '/' + segment.toPercentEncoding();
    return m_base + path + '/';
}

// Replaces any open connection, then logs in with a body-less request on the login folder. On
// failure the handle is freed, and the result carries the server's identity after an FTPS
// verification or pin failure, or after an SFTP key rejection. On success the result's folder is
// the server's entry path.
FtpResult FtpSession::connectTo(const FtpSite &site)
{
    disconnect();
    m_abort = false;
    FtpResult result;
    const QString host = hostOf(site.host);
    if (host.isEmpty()) {
        result.failure = FtpResult::InvalidHost;
        result.error = QStringLiteral("Nom d'hôte invalide");
        return result;
    }
    m_site = site;
    m_protocol = protocolOf(site.host);
    // A port outside 1 to 65535 becomes 21, and SFTP turns 21 into 22; e.g. port 0 on SFTP ends as
    // 22.
    int port = site.port > 0 && site.port < 65536 ? site.port : 21;
    if (m_protocol == Protocol::Sftp && port == 21)
        port = 22;
    m_base = (m_protocol == Protocol::Sftp ? QByteArray("sftp://") : QByteArray("ftp://")) + host.toUtf8() + ':'
             + QByteArray::number(port);
    m_hostPort = host + QLatin1Char(':') + QString::number(port);
    // Only a value in libcurl's sha256// pin form is kept; anything else leaves no pin, so normal
    // CA checks apply.
    m_certificatePin = ftptrust::valueFor(site.trustedCertificate, m_hostPort).toLatin1();
    if (!m_certificatePin.startsWith("sha256//"))
        m_certificatePin.clear();
    m_hostKey = ftptrust::valueFor(site.trustedHostKey, m_hostPort);
    m_curl = curl_easy_init();
    if (!m_curl) {
        result.failure = FtpResult::Failed;
        result.error = QStringLiteral("libcurl indisponible");
        return result;
    }
    Transfer t;
    t.url = folderUrl(QByteArray());
    // The login folder with no body: the request logs in without moving any data.
    t.nobody = true;
    result = perform(t);
    if (!result.ok()) {
        curl_easy_cleanup(handle(m_curl));
        m_curl = nullptr;
        if (m_protocol == Protocol::FtpsExplicit
            && (result.curlCode == CURLE_PEER_FAILED_VERIFICATION || result.curlCode == CURLE_SSL_PINNEDPUBKEYNOTMATCH)) {
            // The certificate is read over a separate probe connection; changed marks a pin that
            // no longer matches.
            result.peer = fetchCertificate();
            result.peer.changed = result.curlCode == CURLE_SSL_PINNEDPUBKEYNOTMATCH;
        } else if (m_protocol == Protocol::Sftp && m_offered.isSet()) {
            // The key that checkHostKey recorded during this attempt.
            result.peer = m_offered;
        }
        // A pinned key that still matches cannot be "changed" (the failure was elsewhere).
        if (result.peer.isSet() && result.peer.kind == FtpPeerIdentity::Certificate
            && result.peer.trustValue.toLatin1() == m_certificatePin)
            result.peer = FtpPeerIdentity();
        return result;
    }
    char *entry = nullptr;
    if (curl_easy_getinfo(handle(m_curl), CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
        result.folder = QByteArray(entry);
    // A server that gives no entry path is taken to start at the root.
    if (result.folder.isEmpty())
        result.folder = "/";
    return result;
}

void FtpSession::disconnect()
{
    if (m_curl) {
        curl_easy_cleanup(handle(m_curl)); // sends QUIT on the kept connection
        m_curl = nullptr;
    }
}

// Every option is set again after curl_easy_reset, so nothing from the previous transfer carries
// over, while the cached connection is kept for reuse.
FtpResult FtpSession::perform(Transfer &t)
{
    CURL *c = handle(m_curl);
    curl_easy_reset(c);
    // The error buffer lives on this stack frame, which outlasts curl_easy_perform below; its text
    // is preferred to the generic message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    t.session = this;
    curl_easy_setopt(c, CURLOPT_URL, t.url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // No signals are used, so timeouts do not depend on SIGALRM in a threaded program.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that goes silent (or trickles) ends the transfer instead of holding it for ever.
    const long stall = stallSeconds();
    // Under 1 byte per second for the stall time aborts the transfer, and the same time limits the
    // wait for each server reply.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stall);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, stall);
    const QByteArray user = m_site.user.toUtf8();
    const QByteArray password = m_site.password.toUtf8();
    // An empty user logs in as anonymous.
    curl_easy_setopt(c, CURLOPT_USERNAME, user.isEmpty() ? "anonymous" : user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    // An empty proxy also keeps the environment's proxy variables out.
    const QByteArray proxy = m_site.proxy && !m_site.proxyHost.isEmpty()
                                 ? m_site.proxyHost.toUtf8() + ':' + QByteArray::number(m_site.proxyPort)
                                 : QByteArray("");
    curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
    if (!proxy.isEmpty())
        curl_easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
    const QByteArray authorities = QFile::encodeName(extraAuthorities());
    if (m_protocol == Protocol::FtpsExplicit) {
        // TLS on the control and data connections, or no connection at all.
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        if (!m_certificatePin.isEmpty()) {
            // The key the user accepted for this site, and no other, whoever signed it.
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
            curl_easy_setopt(c, CURLOPT_PINNEDPUBLICKEY, m_certificatePin.constData());
        } else if (!authorities.isEmpty()) {
            // Without a pin, the extra CA file, when one is set, replaces the default bundle.
            curl_easy_setopt(c, CURLOPT_CAINFO, authorities.constData());
        }
    }
    QByteArray knownHosts;
    if (m_protocol == Protocol::Sftp) {
        // The user's known hosts are read, never written; a key they do not
        // know must be the one accepted for the site.
        knownHosts = QFile::encodeName(QDir::homePath() + QStringLiteral("/.ssh/known_hosts"));
        curl_easy_setopt(c, CURLOPT_SSH_KNOWNHOSTS, knownHosts.constData());
        // Cleared before each SFTP transfer, so connectTo sees only an identity offered during
        // this attempt.
        m_offered = FtpPeerIdentity();
        curl_easy_setopt(c, CURLOPT_SSH_KEYFUNCTION,
                         +[](CURL *easy, const curl_khkey *known, const curl_khkey *found, curl_khmatch match, void *p) -> int {
                             return checkHostKey(easy, known, found, int(match), p);
                         });
        curl_easy_setopt(c, CURLOPT_SSH_KEYDATA, this);
    }

    // Progress stays on so the callback can both abort and report.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION,
                     +[](void *p, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) -> int {
                         auto *tr = static_cast<Transfer *>(p);
                         // A non-zero return stops libcurl with CURLE_ABORTED_BY_CALLBACK, which
                         // becomes Aborted below.
                         if (tr->session->m_abort)
                             return 1;
                         // An upload reports the bytes sent against its size, a download the bytes
                         // received; a listing has no known size, so its total is -1.
                         if (tr->session->m_progress && (tr->source || tr->sink))
                             tr->session->m_progress(tr->source ? ulnow : dlnow, tr->source ? ultotal : dltotal);
                         else if (tr->session->m_progress && tr->listing)
                             tr->session->m_progress(dlnow, -1);
                         return 0;
                     });
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    // Every control reply is kept, so listing can find the PWD answer in it.
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, +[](char *data, size_t size, size_t n, void *p) -> size_t {
        static_cast<Transfer *>(p)->replies.append(data, qsizetype(size * n));
        return size * n;
    });

    if (t.nobody)
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (t.fileTime)
        curl_easy_setopt(c, CURLOPT_FILETIME, 1L);
    if (t.dirListOnly)
        curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 1L);
    {
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
        // Returning fewer bytes than were given makes libcurl fail the transfer, so a short disk
        // write or an oversized listing ends here.
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char *data, size_t size, size_t n, void *p) -> size_t {
            auto *tr = static_cast<Transfer *>(p);
            const auto bytes = qint64(size * n);
            if (tr->sink)
                return tr->sink->write(data, bytes) == bytes ? size * n : 0;
            if (tr->listing) {
                tr->lines += std::count(data, data + bytes, '\n');
                // The newlines of this block are counted before the check; the listing body is
                // dropped once either limit is passed.
                if (tr->lines > kMaxListingEntries || tr->body.size() + bytes > kMaxListingBytes) {
                    tr->tooLarge = true;
                    tr->body.clear();
                    return 0;
                }
            }
            tr->body.append(data, bytes);
            return size * n;
        });
    }
    if (t.source) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        // The declared size is the file's size once it is open.
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(t.source->size()));
        curl_easy_setopt(c, CURLOPT_READDATA, t.source);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, +[](char *data, size_t size, size_t n, void *p) -> size_t {
            const qint64 got = static_cast<QFile *>(p)->read(data, qint64(size * n));
            // A read error aborts the upload, and 0 bytes marks the end of the file.
            return got < 0 ? CURL_READFUNC_ABORT : size_t(got);
        });
    }
    // curl_slist_append copies each command; the lists are freed right after curl_easy_perform.
    auto toList = [](const QList<QByteArray> &commands) {
        curl_slist *list = nullptr;
        for (const QByteArray &command : commands)
            list = curl_slist_append(list, command.constData());
        return list;
    };
    curl_slist *quote = toList(t.quote);
    curl_slist *preQuote = toList(t.preQuote);
    curl_slist *postQuote = toList(t.postQuote);
    // Only non-empty lists are set; after the reset, the others are already unset.
    if (quote)
        curl_easy_setopt(c, CURLOPT_QUOTE, quote);
    if (preQuote)
        curl_easy_setopt(c, CURLOPT_PREQUOTE, preQuote);
    if (postQuote)
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, postQuote);

    const CURLcode code = curl_easy_perform(c);
    curl_slist_free_all(quote);
    curl_slist_free_all(preQuote);
    curl_slist_free_all(postQuote);

    FtpResult result;
    long reply = 0;
    // The last reply code is read whatever the outcome, for the failure texts.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    result.responseCode = int(reply);
    result.curlCode = int(code);
    // Size and time are read only for stat requests that succeeded; libcurl gives -1 for a value
    // it does not know.
    if (t.fileTime && code == CURLE_OK) {
        curl_off_t size = -1, time = -1;
        if (curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) == CURLE_OK)
            result.size = size;
        if (curl_easy_getinfo(c, CURLINFO_FILETIME_T, &time) == CURLE_OK)
            result.modified = time;
    }
    // An oversized listing is reported as TooLarge, although libcurl saw a write error.
    if (t.tooLarge) {
        result.failure = FtpResult::TooLarge;
        result.error = QString::fromUtf8(curl_easy_strerror(code));
    } else if (code != CURLE_OK) {
        // An abort by callback gives Aborted, an unresolvable or malformed host gives InvalidHost,
        // and any other failure gives Failed.
        result.failure = code == CURLE_ABORTED_BY_CALLBACK ? FtpResult::Aborted
                         : code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_URL_MALFORMAT ? FtpResult::InvalidHost
                                                                                             : FtpResult::Failed;
        result.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code)).trimmed();
    }
    return result;
}

// Accepts a key that matches known_hosts, or whose fingerprint equals the one accepted for the
// site. Any other key is recorded in m_offered and rejected, so connectTo can offer it to the
// user; changed is set when a key was already accepted or known_hosts held a different one.
int FtpSession::checkHostKey(void *, const void *, const void *foundKey, int match, void *session)
{
    auto *self = static_cast<FtpSession *>(session);
    const auto *found = static_cast<const curl_khkey *>(foundKey);
    if (match == CURLKHMATCH_OK)
        return CURLKHSTAT_FINE;
    if (!found || !found->key)
        return CURLKHSTAT_REJECT;
    // libssh2 hands over the raw blob (len > 0); a zero length means base64 text.
    const QByteArray blob = found->len > 0 ? QByteArray(found->key, qsizetype(found->len))
                                           : QByteArray::fromBase64(QByteArray(found->key));
    const QString fingerprint = ftppeer::sshFingerprint(blob);
    if (!self->m_hostKey.isEmpty() && fingerprint == self->m_hostKey)
        return CURLKHSTAT_FINE;
    FtpPeerIdentity &id = self->m_offered;
    id.kind = FtpPeerIdentity::HostKey;
    id.hostPort = self->m_hostPort;
    id.fingerprint = fingerprint;
    id.trustValue = fingerprint;
    id.keyType = ftppeer::sshKeyType(blob);
    id.changed = !self->m_hostKey.isEmpty() || match == CURLKHMATCH_MISMATCH;
    return CURLKHSTAT_REJECT;
}

// Opens a second handle without verification to read the server's first certificate, then drops
// the connection. No password is set on this handle.
FtpPeerIdentity FtpSession::fetchCertificate()
{
    FtpPeerIdentity id;
    CURL *c = curl_easy_init();
    if (!c)
        return id;
    struct Probe
    {
        bool tlsStarted = false;
    } probe;
    // The root of the same host and port.
    const QByteArray url = m_base + '/';
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(stallSeconds()));
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // Only looked at, never trusted: the connection ends before any login.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(c, CURLOPT_CERTINFO, 1L);
    curl_easy_setopt(c, CURLOPT_USERNAME, "anonymous");
    // Same proxy rule as perform, so the probe reaches the server by the same route.
    const QByteArray proxy = m_site.proxy && !m_site.proxyHost.isEmpty()
                                 ? m_site.proxyHost.toUtf8() + ':' + QByteArray::number(m_site.proxyPort)
                                 : QByteArray("");
    curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
    if (!proxy.isEmpty())
        curl_easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &probe);
    // The first reply after "234" (AUTH TLS) answers USER over TLS: the
    // certificate is known by then, so the connection is dropped there.
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, +[](char *data, size_t size, size_t n, void *p) -> size_t {
        auto *pr = static_cast<Probe *>(p);
        const QByteArray line(data, qsizetype(size * n));
        if (line.startsWith("234"))
            pr->tlsStarted = true;
        else if (pr->tlsStarted && line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line.at(0))))
            return 0;
        return size * n;
    });
    // The result is not checked: the header callback's stop ends the call with an error, and the
    // certificate information may already be filled by then.
    curl_easy_perform(c);
    curl_certinfo *info = nullptr;
    // Only the first certificate is read, the server's own, and from it only the "Cert:" field,
    // whose text follows the 5-character prefix.
    if (curl_easy_getinfo(c, CURLINFO_CERTINFO, &info) == CURLE_OK && info && info->num_of_certs > 0) {
        for (curl_slist *field = info->certinfo[0]; field; field = field->next) {
            const QByteArray text(field->data);
            if (text.startsWith("Cert:")) {
                id = ftppeer::certificateIdentity(text.mid(5));
                break;
            }
        }
    }
    curl_easy_cleanup(c);
    // The host and port are set even when no certificate was read.
    id.hostPort = m_hostPort;
    return id;
}

// Lists a folder as bare names or as full lines, one entry per non-empty line. For FTP name
// listings, a PWD reply replaces the requested folder with the server's own path for it; otherwise
// the folder stays as requested.
FtpResult FtpSession::listing(const QByteArray &folder, bool namesOnly)
{
    m_abort = false;
    FtpResult result;
    if (!m_curl) {
        result.failure = FtpResult::Failed;
        return result;
    }
    Transfer t;
    t.url = folderUrl(folder);
    t.dirListOnly = namesOnly;
    t.listing = true;
    // Asked after the listing, once the connection is in the folder (a
    // command before it would answer with the login folder on a new connection).
    if (namesOnly && m_protocol != Protocol::Sftp)
        t.postQuote = {QByteArray("PWD")};
    result = perform(t);
    if (!result.ok())
        return result;
    result.names = lines(t.body);
    t.body.clear();
    result.folder = folder;
    // E.g. the reply 257 "/a""b" is current gives the folder /a"b.
    for (const QByteArray &line : t.replies.split('\n'))
        if (line.startsWith("257 \"")) {
            // The folder runs to the first lone quote; a doubled quote stands for one.
            QByteArray path;
            for (qsizetype i = 5; i < line.size(); ++i) {
                if (line.at(i) == '"') {
                    if (i + 1 < line.size() && line.at(i + 1) == '"') {
                        path += '"';
                        ++i;
                        continue;
                    }
                    result.folder = path;
                    break;
                }
                path += line.at(i);
            }
        }
    return result;
}

FtpResult FtpSession::listNames(const QByteArray &folder)
{
    return listing(folder, true);
}

// The folder is set back to the request, whatever replies came back.
FtpResult FtpSession::listFull(const QByteArray &folder)
{
    FtpResult result = listing(folder, false);
    result.folder = folder;
    return result;
}

// Writes through QSaveFile, so the target file is replaced only on commit, and a failed or aborted
// download leaves an existing file as it was.
FtpResult FtpSession::download(const QByteArray &remoteFolder, const QByteArray &name, const QString &localPath)
{
    m_abort = false;
    FtpResult result;
    if (!m_curl) {
        result.failure = FtpResult::Failed;
        return result;
    }
    QSaveFile sink(localPath);
    if (!sink.open(QIODevice::WriteOnly)) {
        result.failure = FtpResult::Failed;
        result.error = sink.errorString();
        return result;
    }
    Transfer t;
    // The name is percent-encoded as a single segment, so a "/" or "%" in it cannot change the
    // path.
    t.url = folderUrl(remoteFolder) + name.toPercentEncoding();
    t.sink = &sink;
    result = perform(t);
    if (!result.ok()) {
        sink.cancelWriting();
        return result;
    }
    // The last block may still sit in the buffer: a full disk shows here.
    if (!sink.flush() || !sink.commit()) {
        result.failure = FtpResult::Failed;
        result.error = sink.errorString();
        sink.cancelWriting();
    }
    return result;
}

// The file stays open for the whole call, and the read callback streams it to the server.
FtpResult FtpSession::upload(const QString &localPath, const QByteArray &remoteFolder, const QByteArray &name)
{
    m_abort = false;
    FtpResult result;
    if (!m_curl) {
        result.failure = FtpResult::Failed;
        return result;
    }
    QFile source(localPath);
    if (!source.open(QIODevice::ReadOnly)) {
        result.failure = FtpResult::Failed;
        result.error = source.errorString();
        return result;
    }
    Transfer t;
    t.url = folderUrl(remoteFolder) + name.toPercentEncoding();
    t.source = &source;
    return perform(t);
}

// Runs raw commands in a folder with a body-less request: FTP commands are sent after the URL is
// reached, SFTP commands as quote commands with full quoted paths.
FtpResult FtpSession::commands(const QByteArray &folder, const QList<QByteArray> &ftp, const QList<QByteArray> &sftp)
{
    m_abort = false;
    FtpResult result;
    if (!m_curl) {
        result.failure = FtpResult::Failed;
        return result;
    }
    Transfer t;
    t.url = folderUrl(folder);
    t.nobody = true;
    // After the change into the URL's folder, so relative names are right
    // whatever folder the kept connection was left in.
    if (m_protocol == Protocol::Sftp)
        t.quote = sftp;
    else
        t.postQuote = ftp;
    return perform(t);
}

FtpResult FtpSession::deleteFile(const QByteArray &folder, const QByteArray &name)
{
    // The FTP name is relative to the URL's folder; SFTP gets the joined, quoted path.
    return commands(folder, {"DELE " + name}, {"rm " + quotedSftpPath(joinRemote(folder, name))});
}

FtpResult FtpSession::removeFolder(const QByteArray &folder, const QByteArray &name)
{
    return commands(folder, {"RMD " + name}, {"rmdir " + quotedSftpPath(joinRemote(folder, name))});
}

FtpResult FtpSession::makeFolder(const QByteArray &folder, const QByteArray &name)
{
    return commands(folder, {"MKD " + name}, {"mkdir " + quotedSftpPath(joinRemote(folder, name))});
}

FtpResult FtpSession::rename(const QByteArray &folder, const QByteArray &from, const QByteArray &to)
{
    // RNFR and RNTO are sent in one request, one right after the other.
    return commands(folder, {"RNFR " + from, "RNTO " + to},
                    {"rename " + quotedSftpPath(joinRemote(folder, from)) + ' ' + quotedSftpPath(joinRemote(folder, to))});
}

// Reads a file's size and modification time with a body-less request that has file time turned on.
FtpResult FtpSession::stat(const QByteArray &folder, const QByteArray &name)
{
    m_abort = false;
    FtpResult result;
    if (!m_curl) {
        result.failure = FtpResult::Failed;
        return result;
    }
    Transfer t;
    t.url = folderUrl(folder) + name.toPercentEncoding();
    t.nobody = true;
    t.fileTime = true;
    return perform(t);
}

FtpResult FtpSession::setMode(const QByteArray &folder, const QByteArray &name, int mode)
{
    // Only the permission bits are kept, written in octal: 0755 (493) gives "755", and 0100644
    // gives "644".
    const QByteArray octal = QByteArray::number(mode & 07777, 8);
    return commands(folder, {"SITE CHMOD " + octal + ' ' + name},
                    {"chmod " + octal + ' ' + quotedSftpPath(joinRemote(folder, name))});
}

} // namespace tavrel
