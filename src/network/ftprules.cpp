/*
 * Holds the FTP window's rules that need no window: which remote names are taken, how raw names
 * are decoded, sorted and classed, folder path arithmetic on text and raw bytes, the French
 * failure and trust messages, progress scaling and the local file list. remoteListing is the main
 * path: each raw server name is decoded by shownName, checked by isSafeRemoteName, marked as a
 * folder when it has no dot, given an icon class from the built-in extension table, then sorted
 * with entryBefore and deduplicated. The extension table is read once from a resource on first
 * use; nothing else keeps state.
 */
#include "network/ftprules.h"

#include "core/builtindata.h"
#include "core/textcodec.h"

#include <curl/curl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tavrel::ftp {

namespace {

const QHash<QString, QString> &iconTable()
{
    // Built once on first use. An extension listed under two classes ends with the later one, as
    // insert overwrites. Lookups in iconClass use the extension with its dot, so only keys written
    // that way can match.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        const QJsonArray classes =
            builtInJson(QStringLiteral(":/data/network/ftpicons.json")).value(QLatin1String("classes")).toArray();
        for (const QJsonValue &c : classes) {
            const QString name = c.toObject().value(QLatin1String("class")).toString();
            for (const QJsonValue &ext : c.toObject().value(QLatin1String("extensions")).toArray())
                t.insert(ext.toString(), name);
        }
        return t;
    }();
    return table;
}

// Only A to Z are lowered, unlike QString::toLower: "ÉTÉ.TXT" becomes "ÉtÉ.txt".
QString lowerAsciiLetters(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return out;
}

bool isDotName(const QString &name)
{
    // Names of one to six dots only: "..." counts, seven dots do not.
    return !name.isEmpty() && name.size() <= 6 && name.count(QLatin1Char('.')) == name.size();
}

} // namespace

bool isSafeRemoteName(const QString &name)
{
    // Refuses the two dot entries, either path separator, control characters and DEL, so a listed
    // name cannot leave the folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

bool isFolderEntry(const QString &name)
{
    // Decided by the name alone: "README" counts as a folder and "old.site" as a file.
    return !name.contains(QLatin1Char('.'));
}

QString iconClass(const QString &name)
{
    // The last dot picks the extension: "site.tar.gz" looks up ".gz", case as written; no dot
    // means a folder.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QStringLiteral("folder");
    return iconTable().value(name.mid(dot), QStringLiteral("file"));
}

QString shownName(const QByteArray &raw)
{
    // Names detected as UTF-8 are kept; any other bytes are read as Windows-1252, where every byte
    // gives a character.
    if (detectFormat(raw).encoding == TextEncoding::Utf8)
        return QString::fromUtf8(raw);
    return QString::fromUtf8(decodeToUtf8(raw, TextFormat{TextEncoding::Windows1252, false, "\n"}));
}

bool entryBefore(const RemoteEntry &a, const RemoteEntry &b)
{
    // A folder sorts before a file.
    if (a.folder != b.folder)
        return a.folder;
    // Case-insensitive first, then case-sensitive, then raw bytes, so the order is total: "B" and
    // "b" tie on the first test and "B" comes first on the second.
    if (const int c = a.shown.compare(b.shown, Qt::CaseInsensitive))
        return c < 0;
    if (const int c = a.shown.compare(b.shown, Qt::CaseSensitive))
        return c < 0;
    return a.raw < b.raw;
}

RemoteListing remoteListing(const QList<QByteArray> &names)
{
    RemoteListing out;
    out.entries.reserve(names.size());
    for (const QByteArray &raw : names) {
        // The dot entries are dropped silently, not reported as refused.
        if (raw == "." || raw == "..")
            continue;
        RemoteEntry e;
        e.raw = raw;
        e.shown = shownName(raw);
        // The raw bytes are also checked for separators, as the decoding may turn them into other
        // characters; a refused name is reported by its shown text.
        if (!isSafeRemoteName(e.shown) || raw.contains('/') || raw.contains('\\')) {
            out.refused << e.shown;
            continue;
        }
        e.folder = isFolderEntry(e.shown);
        e.iconClass = iconClass(e.shown);
        out.entries.append(std::move(e));
    }
    std::sort(out.entries.begin(), out.entries.end(), entryBefore);
    // A server listing a name twice shows it once.
    out.entries.erase(std::unique(out.entries.begin(), out.entries.end()), out.entries.end());
    return out;
}

QStringList foldersFirst(const QStringList &entries)
{
    QStringList out = entries;
    // Stable, so folders and files each keep the order they came in.
    std::stable_partition(out.begin(), out.end(), isFolderEntry);
    return out;
}

QStringList listingRows(const QStringList &names)
{
    QStringList rows;
    for (const QString &n : names)
        if (n != QLatin1String(".") && n != QLatin1String(".."))
            rows << n;
    // Names differing only in case may come in either order, as std::sort is not stable.
    std::sort(rows.begin(), rows.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return rows;
}

QString withTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QByteArray rawWithTrailingSlash(const QByteArray &folder)
{
    return folder.endsWith('/') ? folder : folder + '/';
}

QString parentFolder(const QString &folder)
{
    QString f = withTrailingSlash(folder);
    // The search starts before the trailing slash: "/a/b" becomes "/a/b/", the slash at 2 is found
    // and "/a/" results. "/" stays "/", and "a/" has no earlier slash so it stays "a/".
    const int last = f.lastIndexOf(QLatin1Char('/'), f.size() - 2);
    if (last >= 0)
        f = f.left(last + 1);
    return withTrailingSlash(f);
}

QByteArray rawParentFolder(const QByteArray &folder)
{
    // Only "/" matters, so a byte-for-byte Latin-1 round trip keeps every name.
    return parentFolder(QString::fromLatin1(folder)).toLatin1();
}

QString folderNameToCreate(const QString &answer)
{
    // Everything from the first dot is cut ("photos.old" gives "photos"), so the new name passes
    // isFolderEntry.
    const int dot = answer.indexOf(QLatin1Char('.'));
    return dot < 0 ? answer : answer.left(dot);
}

QString failureText(int curlCode, const QString &raw, int responseCode)
{
    static const QHash<int, QString> texts = {
        {CURLE_UNSUPPORTED_PROTOCOL, QStringLiteral("Protocole non pris en charge")},
        {CURLE_URL_MALFORMAT, QStringLiteral("Adresse du serveur invalide")},
        {CURLE_COULDNT_RESOLVE_PROXY, QStringLiteral("Proxy introuvable")},
        {CURLE_COULDNT_RESOLVE_HOST, QStringLiteral("Serveur introuvable")},
        {CURLE_COULDNT_CONNECT, QStringLiteral("Le serveur ne répond pas à la connexion")},
        {CURLE_WEIRD_SERVER_REPLY, QStringLiteral("Réponse du serveur incompréhensible")},
        {CURLE_REMOTE_ACCESS_DENIED, QStringLiteral("Accès refusé par le serveur")},
        {CURLE_FTP_WEIRD_PASV_REPLY, QStringLiteral("Le serveur refuse le mode passif")},
        {CURLE_FTP_CANT_GET_HOST, QStringLiteral("Le serveur refuse le mode passif")},
        {CURLE_FTP_COULDNT_SET_TYPE, QStringLiteral("Le serveur refuse le mode de transfert")},
        {CURLE_PARTIAL_FILE, QStringLiteral("Transfert incomplet : la connexion a été coupée avant la fin")},
        {CURLE_FTP_COULDNT_RETR_FILE, QStringLiteral("Le serveur refuse d'envoyer ce fichier")},
        {CURLE_QUOTE_ERROR, QStringLiteral("Le serveur a refusé la commande")},
        {CURLE_WRITE_ERROR, QStringLiteral("Écriture du fichier local impossible")},
        {CURLE_UPLOAD_FAILED, QStringLiteral("Le serveur a refusé le fichier envoyé")},
        {CURLE_READ_ERROR, QStringLiteral("Lecture du fichier local impossible")},
        {CURLE_OPERATION_TIMEDOUT, QStringLiteral("Le serveur ne répond plus (délai dépassé)")},
        {CURLE_FTP_PORT_FAILED, QStringLiteral("Le serveur refuse le mode actif")},
        {CURLE_SSL_CONNECT_ERROR, QStringLiteral("Échec de la connexion chiffrée (TLS)")},
        {CURLE_GOT_NOTHING, QStringLiteral("Le serveur n'a rien répondu")},
        {CURLE_SEND_ERROR, QStringLiteral("Connexion coupée pendant l'envoi")},
        {CURLE_RECV_ERROR, QStringLiteral("Connexion coupée pendant la réception")},
        {CURLE_PEER_FAILED_VERIFICATION, QStringLiteral("Identité du serveur non reconnue (certificat ou clé d'hôte inconnus)")},
        {CURLE_FILESIZE_EXCEEDED, QStringLiteral("Fichier trop gros pour le serveur")},
        {CURLE_USE_SSL_FAILED, QStringLiteral("Le serveur ne propose pas de connexion chiffrée (TLS)")},
        {CURLE_LOGIN_DENIED, QStringLiteral("Identifiant ou mot de passe refusé")},
        {CURLE_REMOTE_DISK_FULL, QStringLiteral("Plus de place sur le serveur")},
        {CURLE_REMOTE_FILE_EXISTS, QStringLiteral("Le fichier existe déjà sur le serveur")},
        {CURLE_REMOTE_FILE_NOT_FOUND, QStringLiteral("Fichier ou dossier introuvable sur le serveur")},
        {CURLE_SSH, QStringLiteral("Échec de la session SFTP")},
        {CURLE_SSL_PINNEDPUBKEYNOTMATCH, QStringLiteral("La clé du serveur a changé depuis qu'elle a été acceptée")},
    };
    // Example: code CURLE_REMOTE_FILE_NOT_FOUND, raw "550 No such file", reply 550 gives "Fichier
    // ou dossier introuvable sur le serveur (550 No such file ; réponse 550)".
    QString detail = raw.trimmed();
    // A reply below 400 is not the failure (the TLS step's 234, say).
    if (responseCode >= 400)
        detail += (detail.isEmpty() ? QString() : QStringLiteral(" ; ")) + QStringLiteral("réponse ") + QString::number(responseCode);
    // A code absent from the table gets the generic text.
    const QString text = texts.value(curlCode, QStringLiteral("Échec de l'opération"));
    return detail.isEmpty() ? text : text + QStringLiteral(" (") + detail + QLatin1Char(')');
}

QString peerRefusal(const FtpPeerIdentity &peer)
{
    // Any kind but a certificate, NoIdentity included, takes the host key wording.
    if (peer.kind == FtpPeerIdentity::Certificate)
        return peer.changed ? QStringLiteral("ATTENTION : le certificat du serveur a changé depuis qu'il a été accepté pour ce "
                                             "site ; connexion refusée (nouvelle empreinte SHA-256 : %1)")
                                  .arg(peer.fingerprint)
                            : QStringLiteral("Certificat du serveur garanti par aucune autorité connue du système et non "
                                             "accepté pour ce site ; connexion refusée (empreinte SHA-256 : %1)")
                                  .arg(peer.fingerprint);
    return peer.changed ? QStringLiteral("ATTENTION : la clé d'hôte du serveur a changé depuis qu'elle a été acceptée ; "
                                         "connexion refusée (nouvelle clé : %1 %2)")
                              .arg(peer.keyType, peer.fingerprint)
                        : QStringLiteral("Clé d'hôte du serveur inconnue et non acceptée pour ce site ; connexion refusée "
                                         "(clé : %1 %2)")
                              .arg(peer.keyType, peer.fingerprint);
}

QString peerQuestion(const FtpPeerIdentity &peer, const QString &siteName)
{
    const QString site = QStringLiteral("« ") + siteName + QStringLiteral(" »");
    if (peer.kind == FtpPeerIdentity::Certificate) {
        // Both dates are shown in UTC as day/month/year hour:minute.
        const QString date = QStringLiteral("dd/MM/yyyy HH:mm 'UTC'");
        const QString details = QStringLiteral("Sujet : %1\nÉmetteur : %2\nValide du %3 au %4\nEmpreinte SHA-256 du certificat :\n%5")
                                    .arg(peer.subject, peer.issuer, peer.validFrom.toUTC().toString(date),
                                         peer.validUntil.toUTC().toString(date), peer.fingerprint);
        if (peer.changed)
            return QStringLiteral("ATTENTION : le certificat du serveur %1 a CHANGÉ depuis qu'il a été accepté pour le site %2. "
                                  "Ce peut être un renouvellement, ou quelqu'un qui se fait passer pour le serveur.\n\n%3\n\n"
                                  "N'acceptez ce nouveau certificat que si l'hébergeur confirme ce changement et cette "
                                  "empreinte. Faire confiance au nouveau certificat ?")
                .arg(peer.hostPort, site, details);
        return QStringLiteral("Le serveur %1 présente un certificat qu'aucune autorité connue du système ne garantit "
                              "(certificat auto-signé, par exemple).\n\n%2\n\nVérifiez cette empreinte auprès de "
                              "l'hébergeur. Faire confiance à ce certificat pour le site %3 ? Il sera retenu avec le site "
                              "et la question reviendra s'il change.")
            .arg(peer.hostPort, details, site);
    }
    // Host keys show only their type and fingerprint, having no subject or dates.
    const QString details = QStringLiteral("Type : %1\nEmpreinte : %2").arg(peer.keyType, peer.fingerprint);
    if (peer.changed)
        return QStringLiteral("ATTENTION : la clé d'hôte du serveur %1 a CHANGÉ depuis qu'elle a été acceptée (pour le site "
                              "%2 ou dans ~/.ssh/known_hosts). Ce peut être une réinstallation du serveur, ou quelqu'un "
                              "qui se fait passer pour lui.\n\n%3\n\nN'acceptez cette nouvelle clé que si l'hébergeur "
                              "confirme ce changement et cette empreinte. Faire confiance à la nouvelle clé ?")
            .arg(peer.hostPort, site, details);
    return QStringLiteral("La clé d'hôte du serveur %1 est inconnue : ni ~/.ssh/known_hosts ni le site ne la connaissent."
                          "\n\n%2\n\nVérifiez cette empreinte auprès de l'hébergeur (ssh-keygen -lf sur le serveur). "
                          "Faire confiance à cette clé pour le site %3 ? Elle sera retenue avec le site et la question "
                          "reviendra si elle change.")
        .arg(peer.hostPort, details, site);
}

QString peerAccepted(const FtpPeerIdentity &peer, const QString &siteName)
{
    // Like peerRefusal, anything not a certificate is worded as a host key.
    if (peer.kind == FtpPeerIdentity::Certificate)
        return QStringLiteral("Certificat accepté pour le site « %1 » (empreinte SHA-256 : %2)").arg(siteName, peer.fingerprint);
    return QStringLiteral("Clé d'hôte acceptée pour le site « %1 » (%2 %3)").arg(siteName, peer.keyType, peer.fingerprint);
}

int progressMaximum(qint64 total)
{
    // Kilobytes keep large files within int; the bound keeps the maximum at least 1 so the bar is
    // never empty-ranged: 500 bytes gives 1, 10 MiB gives 10240.
    return int(qBound(qint64(1), total / 1024, qint64(INT_MAX)));
}

QString progressText(qint64 done, qint64 total)
{
    // Integer division truncates: 1536 bytes shows as 1 Ko.
    return QString::number(done / 1024) + QStringLiteral(" Ko sur ") + QString::number(total / 1024) + QStringLiteral(" Ko");
}

QList<LocalEntry> localEntries(const QString &folder)
{
    QList<LocalEntry> out;
    // Files only, no folders; the name order asked here is replaced by the sort on shown names
    // below.
    const QFileInfoList infos = QDir(folder).entryInfoList(QDir::Files | QDir::System, QDir::Name);
    for (const QFileInfo &info : infos) {
        // Skips names made only of dots, names without a dot and names ending in a dot: "Makefile"
        // is skipped, "Notes.TXT" is shown as "notes.txt".
        const QString shown = lowerAsciiLetters(info.fileName());
        if (isDotName(shown) || !shown.contains(QLatin1Char('.')) || shown.endsWith(QLatin1Char('.')))
            continue;
        out.append({shown, info.absoluteFilePath()});
    }
    // Sorting on the lowered names keeps "B.txt" and "a.txt" in letter order; the comparison is by
    // UTF-16 code units.
    std::sort(out.begin(), out.end(), [](const LocalEntry &a, const LocalEntry &b) { return a.shown < b.shown; });
    return out;
}

} // namespace tavrel::ftp
