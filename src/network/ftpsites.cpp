/*
 * Stores the FTP sites of ftp.ini, one section per site, and protects their passwords. readSite
 * and writeFtpSite move a section's keys into and out of FtpSite through IniFile, opening or
 * sealing the password as they go. storeFtpTrust changes only the accepted certificate or host key
 * of a site that already exists. Sealing uses libsodium secretbox with a per-user key file: seal
 * creates it on first use, and open only reads it.
 */
#include "network/ftpsites.h"

#include "core/statefile.h"
#include "network/positionscramble.h"

#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sodium.h>

namespace tavrel {

namespace {

const QString kAddressKey = QStringLiteral("Adresse");
const QString kPort = QStringLiteral("Port");
const QString kLoginKey = QStringLiteral("Identifiant");
const QString kMDP = QStringLiteral("MDP");
const QString kProxy = QStringLiteral("Proxy");
const QString kProxyAddressKey = QStringLiteral("AdresseProxy");
const QString kPortProxy = QStringLiteral("PortProxy");
const QString kCertificateKey = QStringLiteral("CertificatTLS");
const QString kCleHote = QStringLiteral("CleHote");

// Any text that is not a whole number after trimming gives the fallback: " 990 " gives 990, while
// "" or "21a" gives fallback.
int numberOr(const QString &text, int fallback)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : fallback;
}

bool sodiumReady()
{
    // The function-local static runs sodium_init once. Only a negative result means libsodium
    // cannot be used.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The per-user key; created (mode 0600) when asked to and missing.
QByteArray secretKey(bool create)
{
    const QString path = ftppassword::keyPath();
    const StateFileRead read = readStateFile(path);
    // A refused key file yields no key, and no new key is written over it.
    if (read.status == StateFileRead::Refused)
        return {};
    // An existing file of the wrong length also yields no key. Creation is reached only through
    // the other read outcomes.
    if (read.ok())
        return read.bytes.size() == crypto_secretbox_KEYBYTES ? read.bytes : QByteArray();
    if (!create || !sodiumReady())
        return {};
    QDir().mkpath(QFileInfo(path).absolutePath());
    QByteArray key(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    crypto_secretbox_keygen(reinterpret_cast<unsigned char *>(key.data()));
    QFile out(path);
    // NewOnly fails if the file appeared in the meantime, so an existing key is never overwritten.
    // Owner read and write only is mode 0600.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return {};
    // A short write or a failed flush deletes the partial file, so a truncated key is never left
    // behind.
    if (out.write(key) != key.size() || !out.flush()) {
        out.remove();
        return {};
    }
    return key;
}

} // namespace

namespace ftppassword {

QString keyPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tavrel/ftp.key");
}

bool isSealed(const QString &stored)
{
    return stored.startsWith(QLatin1String(kSealedMarker));
}

QString seal(const QString &password)
{
    if (password.isEmpty())
        return {};
    const QByteArray key = secretKey(true);
    if (key.isEmpty())
        return {};
    const QByteArray plain = password.toUtf8();
    // The box is the nonce followed by the MAC and ciphertext. With libsodium's 24-byte nonce and
    // 16-byte MAC, "abc" takes 24 + 16 + 3 = 43 bytes, which is 60 base64 characters after the
    // marker.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          plain.size(), nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    return QLatin1String(kSealedMarker) + QString::fromLatin1(box.toBase64());
}

QString open(const QString &stored)
{
    if (stored.isEmpty())
        return {};
    // An unmarked value is the older scrambled form. The scramble is its own inverse, so applying
    // it again reads the password back.
    if (!isSealed(stored))
        return positionScramble(stored);
    const QByteArray box = QByteArray::fromBase64(stored.mid(int(qstrlen(kSealedMarker))).toLatin1());
    // Opening never creates the key. Without a key, the password comes back empty.
    const QByteArray key = secretKey(false);
    if (key.isEmpty() || !sodiumReady() || box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    QByteArray plain(box.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // A wrong key or altered stored text fails authentication and gives an empty password.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   box.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData())) != 0)
        return {};
    return QString::fromUtf8(plain);
}

} // namespace ftppassword

QString ftpIniPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Tavrel/ftp.ini");
}

QStringList ftpSiteNames()
{
    IniFile ini(ftpIniPath());
    ini.load();
    return ini.sections();
}

std::optional<FtpSite> readSite(const QString &name)
{
    IniFile ini(ftpIniPath());
    // An unreadable file and a missing section both give nullopt.
    if (!ini.load() || !ini.hasSection(name))
        return std::nullopt;
    FtpSite site;
    site.name = name;
    site.host = ini.value(name, kAddressKey).trimmed();
    site.port = numberOr(ini.value(name, kPort), 21);
    site.user = ini.value(name, kLoginKey);
    site.password = ftppassword::open(ini.value(name, kMDP));
    // Only an exact "1" turns the proxy on. The proxy host and port are read only then; otherwise
    // they keep their defaults.
    site.proxy = ini.value(name, kProxy).trimmed() == QLatin1String("1");
    if (site.proxy) {
        site.proxyHost = ini.value(name, kProxyAddressKey).trimmed();
        site.proxyPort = numberOr(ini.value(name, kPortProxy), 0);
    }
    site.trustedCertificate = ini.value(name, kCertificateKey).trimmed();
    site.trustedHostKey = ini.value(name, kCleHote).trimmed();
    return site;
}

namespace ftptrust {

QString valueFor(const QString &stored, const QString &hostPort)
{
    // The first space separates host:port from the value. "srv:21 KEY" against "SRV:21" matches
    // case-insensitively and gives "KEY". A missing or leading space, an empty hostPort, or a
    // different host or port gives empty.
    const int space = stored.indexOf(QLatin1Char(' '));
    if (space <= 0 || hostPort.isEmpty() || stored.left(space).compare(hostPort, Qt::CaseInsensitive) != 0)
        return {};
    return stored.mid(space + 1).trimmed();
}

QString stored(const QString &hostPort, const QString &value)
{
    return hostPort + QLatin1Char(' ') + value;
}

} // namespace ftptrust

bool storeFtpTrust(const QString &name, FtpTrust kind, const QString &hostPort, const QString &value, QString *error)
{
    IniFile ini(ftpIniPath());
    // Trust is written only into an existing section. When load reports no error of its own, a
    // missing section gets a message that names it.
    if (!ini.load(error ? ReadProblems::Returned : ReadProblems::Reported) || !ini.hasSection(name)) {
        if (error)
            *error = ini.errorString().isEmpty() ? QStringLiteral("Le site « %1 » n'existe plus.").arg(name) : ini.errorString();
        return false;
    }
    ini.setValue(name, kind == FtpTrust::Certificate ? kCertificateKey : kCleHote, ftptrust::stored(hostPort, value));
    if (!ini.save()) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    return true;
}

bool writeFtpSite(const FtpSite &site, QString *error)
{
    // Sealing happens before the file is touched, so a failed seal leaves ftp.ini unchanged. An
    // empty password seals to empty and is not a failure.
    const QString sealed = ftppassword::seal(site.password);
    if (!site.password.isEmpty() && sealed.isEmpty()) {
        if (error)
            *error = QStringLiteral("Le mot de passe n'a pas pu être protégé.");
        return false;
    }
    QDir().mkpath(QFileInfo(ftpIniPath()).absolutePath());
    IniFile ini(ftpIniPath());
    if (!ini.load(error ? ReadProblems::Returned : ReadProblems::Reported)) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    // The two trust keys are not written here. The password is always stored sealed, which
    // replaces any older scrambled value.
    ini.setValue(site.name, kAddressKey, site.host);
    ini.setValue(site.name, kPort, QString::number(site.port));
    ini.setValue(site.name, kLoginKey, site.user);
    ini.setValue(site.name, kMDP, sealed);
    ini.setValue(site.name, kProxy, site.proxy ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setValue(site.name, kProxyAddressKey, site.proxyHost);
    ini.setValue(site.name, kPortProxy, QString::number(site.proxyPort));
    if (!ini.save()) {
        if (error)
            *error = ini.errorString();
        return false;
    }
    return true;
}

} // namespace tavrel
