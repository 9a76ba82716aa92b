#pragma once
// The FTP sites of `ftp.ini` (one section per site, in file order) and the
// protection of their passwords.
//
// `MDP` holds the password sealed with a per-user secret key (libsodium
// secretbox) kept in the config folder, mode 0600, created on first use. The
// sealed form starts with a marker; any other non-empty value is the older
// reversible form (positionScramble), still read, and
// replaced by the sealed form when the site is written again.

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrel {

struct FtpSite
{
    QString name;
    QString host;       // `Adresse`, may start with ftp://, ftps:// or sftp://
    int port = 21;
    QString user;
    QString password;   // in clear, in memory only
    bool proxy = false;
    QString proxyHost;
    int proxyPort = 0;
    // Identities the user accepted for this site, each as "host:port value"
    // so that a changed address or port asks again: the FTPS certificate's
    // public key ("sha256//" + base64 of its SHA-256) and the SFTP host key
    // ("SHA256:" fingerprint, as OpenSSH shows it).
    QString trustedCertificate;
    QString trustedHostKey;
};

namespace ftptrust {
// The value stored for `hostPort` ("host:port"); empty when the stored one
// belongs to another address or port.
QString valueFor(const QString &stored, const QString &hostPort);
QString stored(const QString &hostPort, const QString &value);
} // namespace ftptrust

QString ftpIniPath();
QStringList ftpSiteNames();
// The site of that section; nothing when there is no such section.
std::optional<FtpSite> readSite(const QString &name);
// Writes (or replaces) the site's section, the password sealed.
bool writeFtpSite(const FtpSite &site, QString *error = nullptr);
// Records the identity accepted for the site `name` (leaves its other fields).
enum class FtpTrust { Certificate, HostKey };
bool storeFtpTrust(const QString &name, FtpTrust kind, const QString &hostPort, const QString &value,
                   QString *error = nullptr);

namespace ftppassword {
inline constexpr const char *kSealedMarker = "{sb1}";
// Sealed form of the password ("" for an empty one); empty on failure.
QString seal(const QString &password);
// The password of a stored `MDP` value, whichever its form.
QString open(const QString &stored);
bool isSealed(const QString &stored);
// Where the per-user key lives.
QString keyPath();
} // namespace ftppassword

} // namespace tavrel
