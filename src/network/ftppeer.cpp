/*
 * Turns raw server key material into the identity shown to the user and stored on acceptance. SSH
 * host key blobs give an OpenSSH-style fingerprint and the algorithm name read from the blob's
 * first length-prefixed field. A certificate gives a colon-separated SHA-256 fingerprint of the
 * whole certificate for display, and a "sha256//" pin of its public key as the trust value.
 */
#include "network/ftppeer.h"

#include <QCryptographicHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QtEndian>

namespace tavrel::ftppeer {

QString sshFingerprint(const QByteArray &keyBlob)
{
    const QByteArray digest = QCryptographicHash::hash(keyBlob, QCryptographicHash::Sha256);
    return QStringLiteral("SHA256:")
           + QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

QString sshKeyType(const QByteArray &keyBlob)
{
    if (keyBlob.size() < 4)
        return {};
    // The blob starts with a 4-byte big-endian length and the name: 00 00 00 0b then "ssh-ed25519"
    // gives 11. A zero length, one over 64 or one past the blob's end is refused.
    const quint32 length = qFromBigEndian<quint32>(keyBlob.constData());
    if (length == 0 || length > 64 || length > quint32(keyBlob.size() - 4))
        return {};
    const QByteArray name = keyBlob.mid(4, qsizetype(length));
    for (const char c : name)
        if (c < 0x21 || c > 0x7e)
            return {};
    return QString::fromLatin1(name);
}

FtpPeerIdentity certificateIdentity(const QByteArray &certificate)
{
    FtpPeerIdentity id;
    // Text containing "-----BEGIN" is read as PEM, anything else as DER.
    QSslCertificate cert(certificate, certificate.contains("-----BEGIN") ? QSsl::Pem : QSsl::Der);
    if (cert.isNull())
        return id;
    // SubjectPublicKeyInfo in DER, as libcurl's pin expects it hashed.
    const QByteArray spki = cert.publicKey().toDer();
    if (spki.isEmpty())
        return id;
    id.kind = FtpPeerIdentity::Certificate;
    id.fingerprint = QString::fromLatin1(cert.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
    id.trustValue = QStringLiteral("sha256//")
                    + QString::fromLatin1(QCryptographicHash::hash(spki, QCryptographicHash::Sha256).toBase64());
    id.subject = cert.subjectDisplayName();
    id.issuer = cert.issuerDisplayName();
    id.validFrom = cert.effectiveDate();
    id.validUntil = cert.expiryDate();
    return id;
}

} // namespace tavrel::ftppeer
