#pragma once
// The identity a server showed when it was not trusted: an FTPS certificate
// or an SFTP host key, with what the user is shown to check it and what is
// stored when it is accepted.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tavrel {

struct FtpPeerIdentity
{
    enum Kind { NoIdentity, Certificate, HostKey };
    Kind kind = NoIdentity;
    // A different identity was accepted before for this address and port.
    bool changed = false;
    QString hostPort;       // "host:port" the identity was seen on
    QString fingerprint;    // as shown: colon-separated SHA-256 hex, or "SHA256:…"
    QString trustValue;     // what is stored when accepted
    // Certificate
    QString subject;
    QString issuer;
    QDateTime validFrom;
    QDateTime validUntil;
    // Host key
    QString keyType;        // "ssh-ed25519", "ssh-rsa"…
    bool isSet() const { return kind != NoIdentity; }
};

namespace ftppeer {
// OpenSSH's form: "SHA256:" and the unpadded base64 of the blob's SHA-256.
QString sshFingerprint(const QByteArray &keyBlob);
// The algorithm name a public key blob starts with; empty when malformed.
QString sshKeyType(const QByteArray &keyBlob);
// An FTPS certificate (PEM or DER) made into an identity: fingerprint of
// the whole certificate, pin of its public key. Nothing set when unreadable.
FtpPeerIdentity certificateIdentity(const QByteArray &certificate);
} // namespace ftppeer

} // namespace tavrel
