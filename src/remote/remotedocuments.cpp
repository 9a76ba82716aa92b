/*
 * Opens and saves documents whose path names an FTP site, acting as the document manager's remote
 * handler. Each document opened from a server is recorded by its number, with its reference and
 * the size and time seen at its last transfer; saveRemote compares these to spot a change made on
 * the server. Transfers go through run, which reuses one FtpClient per site, asks for a missing
 * password and reconnects once per open or save. A save first writes the encoded bytes to a local
 * copy, then uploads them under a temporary name and renames that over the file, with fallbacks
 * for servers that refuse a step.
 */
#include "remote/remotedocuments.h"

#include "core/prompter.h"
#include "core/textcodec.h"
#include "documents/documentfile.h"
#include "documents/editor.h"
#include "documents/filekinds.h"
#include "network/ftpclient.h"
#include "network/ftprules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>

#include <curl/curl.h>

#include <algorithm>

namespace tavrel::remote {

namespace {

// The result of a command that never reached the server.
constexpr int kNotConnected = -1;

// Failures that say the connection went away, rather than the server
// refusing what was asked.
bool lostConnection(const FtpResult &r)
{
    // Only a plain failure can mean a lost connection; an aborted or successful result never does.
    if (r.ok() || r.failure != FtpResult::Failed)
        return false;
    switch (r.curlCode) {
    // run sets kNotConnected when no connection could be made, and code 0 with a failure means
    // that no connection was open.
    case kNotConnected:
    case 0: // no connection open
    case CURLE_COULDNT_CONNECT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_PARTIAL_FILE:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSH:
        return true;
    default:
        return false;
    }
}

RemoteStamp stampFrom(const FtpResult &r)
{
    return RemoteStamp{r.size, r.modified};
}

bool sameAccount(const FtpSite &a, const FtpSite &b)
{
    // Every field that shapes the connection is compared, so an edited site entry forces a new
    // connection.
    return a.host == b.host && a.port == b.port && a.user == b.user && a.password == b.password && a.proxy == b.proxy
           && a.proxyHost == b.proxyHost && a.proxyPort == b.proxyPort;
}

} // namespace

QString localCopyFolder()
{
    // The same state-folder rule as for recovery files applies, and the copies go in
    // Tavrel/distants.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Tavrel/distants");
}

QString RemoteDocuments::localCopyPath(const QString &path)
{
    const std::optional<RemoteRef> ref = RemoteRef::parse(path);
    // The first 16 hex digits of the SHA-256 of the full document path keep apart the copies of
    // files with the same name on different sites or in different folders.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    return localCopyFolder() + QLatin1Char('/') + hash + QLatin1Char('-')
           + (ref ? QString::fromUtf8(ref->name) : QStringLiteral("document"));
}

RemoteDocuments::RemoteDocuments(DocumentManager *documents, Prompter *prompter, QObject *parent)
    : QObject(parent)
    , m_documents(documents)
    , m_prompter(prompter)
{
    // From here on, the manager hands remote paths to this object.
    documents->setRemoteHandler(this);
    connect(documents, &DocumentManager::documentClosed, this, &RemoteDocuments::forget);
    // Saved elsewhere ("Enregistrer sous..."): a local document from now on.
    connect(documents, &DocumentManager::pathChanged, this, [this](int number, const QString &path) {
        // A save under another path makes the document local, so its record goes.
        const auto it = m_records.constFind(number);
        if (it != m_records.constEnd() && it->ref.path() != path)
            forget(number);
    });
}

RemoteDocuments::~RemoteDocuments()
{
    // The handler is cleared only if no other handler has replaced this one.
    if (m_documents && m_documents->remoteHandler() == this)
        m_documents->setRemoteHandler(nullptr);
    disconnectAll();
}

void RemoteDocuments::disconnectAll()
{
    for (Connection &c : m_connections)
        delete c.client;
    m_connections.clear();
}

bool RemoteDocuments::handles(const QString &path) const
{
    const std::optional<RemoteRef> ref = RemoteRef::parse(path);
    if (!ref)
        return false;
    // A document already opened from a site stays handled even after its site leaves the list.
    for (const Document &d : m_records)
        if (d.ref == *ref)
            return true;
    return ftpSiteNames().contains(ref->site);
}

std::optional<RemoteRef> RemoteDocuments::refOf(int number) const
{
    const auto it = m_records.constFind(number);
    if (it == m_records.constEnd())
        return std::nullopt;
    return it->ref;
}

void RemoteDocuments::forget(int number)
{
    m_records.remove(number);
}

QString RemoteDocuments::failure(const FtpResult &result) const
{
    // A result made by run already carries a reason in prose; other results are turned into text
    // from their curl and server codes.
    if (result.curlCode == kNotConnected)
        return result.error;
    return ftp::failureText(result.curlCode, result.error, result.responseCode);
}

FtpClient *RemoteDocuments::connection(const QString &siteName, QString *error)
{
    // The site list is read on each call, so edits to it apply to the next transfer.
    std::optional<FtpSite> site = readSite(siteName);
    if (!site) {
        *error = QStringLiteral("Le site « %1 » n'est plus dans la liste des sites FTP.").arg(siteName);
        return nullptr;
    }
    Connection &c = m_connections[siteName];
    // Each site name gets one client, made once; its progress becomes status text only while a
    // transfer label is set.
    if (!c.client) {
        c.client = new FtpClient(this);
        connect(c.client, &FtpClient::progress, this, [this](qint64 done, qint64 total) {
            if (!m_transfer.isEmpty())
                emit status(m_transfer + QStringLiteral(" : ") + ftp::progressText(done, total));
        });
    }
    const bool stored = !site->password.isEmpty();
    // A site without a stored password uses one typed earlier in this run, if any.
    if (!stored)
        site->password = m_passwords.value(siteName);
    // An open connection is reused only when the account is unchanged.
    if (c.client->isConnected() && sameAccount(c.site, *site))
        return c.client;
    FtpResult r = connectTrusting(*c.client, *m_prompter, *site);
    // A refused login is retried once with a typed password, and only when the site stores none.
    if (!r.ok() && r.curlCode == CURLE_LOGIN_DENIED && !stored) {
        const std::optional<QString> password = m_prompter->askSecret(
            QStringLiteral("Mot de passe"),
            QStringLiteral("Mot de passe de « %1 » sur le site « %2 » :")
                .arg(site->user.isEmpty() ? QStringLiteral("anonymous") : site->user, siteName));
        // A cancelled prompt returns with an empty error, which callers treat as aborted and
        // report nothing for.
        if (!password) {
            error->clear();
            return nullptr;
        }
        site->password = *password;
        r = connectTrusting(*c.client, *m_prompter, *site);
        // A typed password is remembered only after it worked.
        if (r.ok())
            m_passwords.insert(siteName, *password);
    }
    if (!r.ok()) {
        *error = QStringLiteral("Connexion impossible au site « %1 » : %2")
                     .arg(siteName, r.peer.isSet() ? ftp::peerRefusal(r.peer)
                                                   : ftp::failureText(r.curlCode, r.error, r.responseCode));
        return nullptr;
    }
    // The account is recorded only on success, for the next reuse check.
    c.site = *site;
    return c.client;
}

FtpResult RemoteDocuments::run(const QString &siteName, const Operation &op)
{
    const auto unreachable = [](const QString &why) {
        FtpResult r;
        // An empty reason means the user cancelled and gives Aborted, anything else gives Failed;
        // both carry kNotConnected.
        r.failure = why.isEmpty() ? FtpResult::Aborted : FtpResult::Failed;
        r.curlCode = kNotConnected;
        r.error = why;
        return r;
    };
    QString why;
    FtpClient *client = connection(siteName, &why);
    if (!client)
        return unreachable(why);
    FtpResult r = op(*client);
    // Only one reconnect is allowed per open or save, because m_reconnected is reset only there; a
    // second loss returns its failure. The operation may run twice.
    if (!r.ok() && lostConnection(r) && !m_reconnected) {
        m_reconnected = true;
        emit status(QStringLiteral("Connexion perdue avec le site « %1 » : nouvelle connexion…").arg(siteName));
        // The old connection is closed so that connection() opens a new one instead of reusing it.
        client->disconnect();
        client = connection(siteName, &why);
        if (!client)
            return unreachable(why);
        r = op(*client);
    }
    return r;
}

bool RemoteDocuments::fetch(const RemoteRef &ref, LoadResult *load, RemoteStamp *stamp, QString *error)
{
    // The stamp is taken before the bytes: a change in between is seen at the next save.
    const FtpResult st = run(ref.site, [&ref](FtpClient &c) { return c.stat(ref.folder, ref.name); });
    if (!st.ok()) {
        // A cancelled connection is reported with nothing.
        if (st.failure == FtpResult::Aborted)
            error->clear();
        else if (st.curlCode == CURLE_REMOTE_FILE_NOT_FOUND)
            *error = QStringLiteral("Le fichier n'existe pas sur le serveur.");
        else
            *error = failure(st);
        return false;
    }
    const QString folder = localCopyFolder();
    // The folder is owner-only because it holds copies of server files.
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The download lands beside the local copy path under its own suffix and is removed whatever
    // the outcome.
    const QString temporary = localCopyPath(ref.path()) + QStringLiteral(".reception");
    // The label is set so that progress signals show as status during the download.
    m_transfer = QStringLiteral("Réception de ") + ref.path();
    const FtpResult got = run(ref.site, [&](FtpClient &c) { return c.download(ref.folder, ref.name, temporary); });
    m_transfer.clear();
    emit status(QString());
    if (!got.ok()) {
        QFile::remove(temporary);
        // Only a cancelled connection is silent; a transfer aborted after connecting is reported.
        if (got.failure == FtpResult::Aborted && got.curlCode == kNotConnected)
            error->clear();
        else
            *error = failure(got);
        return false;
    }
    *load = loadTextFile(temporary);
    QFile::remove(temporary);
    // A file that cannot be read as text gives its loader's reason, or a general one.
    if (load->status != LoadResult::Ok) {
        *error = load->error.isEmpty() ? QStringLiteral("Le fichier reçu n'a pas pu être lu.") : load->error;
        return false;
    }
    *stamp = stampFrom(st);
    return true;
}

bool RemoteDocuments::openRemote(const QString &path)
{
    if (!m_documents)
        return false;
    // Each open allows one reconnect.
    m_reconnected = false;
    const std::optional<RemoteRef> ref = RemoteRef::parse(path);
    if (!ref)
        return false;
    // A document already open is brought to the front rather than fetched again.
    if (const int open = m_documents->findOpen(path)) {
        m_documents->activate(open);
        return true;
    }
    LoadResult load;
    RemoteStamp stamp;
    QString error;
    if (!fetch(*ref, &load, &stamp, &error)) {
        if (!error.isEmpty())
            m_prompter->warning(QStringLiteral("Impossible d'ouvrir %1 :\n%2").arg(path, error),
                                QStringLiteral("Fichier distant"));
        return false;
    }
    // m_documents is checked again after the transfer.
    if (!m_documents || !m_documents->create(QStringLiteral("Sans Titre"), QString()))
        return false;
    const int number = m_documents->current();
    Editor *editor = m_documents->editor(number);
    if (!editor)
        return false;
    // The text is loaded as unmodified because it matches the server.
    editor->loadText(load.utf8, load.format);
    editor->setModified(false);
    // The record is inserted before setPath, so the pathChanged handler compares the new path with
    // this record's reference.
    m_records.insert(number, Document{*ref, stamp});
    m_documents->setPath(number, path);
    m_documents->notifyFileSynced(number, path);
    emit status(QStringLiteral("Ouvert depuis le serveur : ") + path);
    const QString copy = localCopyPath(path);
    // A local copy left by a failed save is pointed out, not loaded.
    if (QFileInfo::exists(copy))
        m_prompter->information(QStringLiteral("Une version de %1 qui n'a pas pu être envoyée au serveur est conservée "
                                               "dans %2.").arg(path, copy),
                                QStringLiteral("Fichier distant"));
    return true;
}

bool RemoteDocuments::saveRemote(int number, const QString &path)
{
    if (!m_documents || !m_documents->contains(number))
        return false;
    // A save of the same document already under way is refused rather than run twice.
    if (m_saving.contains(number)) {
        emit status(QStringLiteral("Envoi déjà en cours : ") + path);
        return false;
    }
    std::optional<RemoteRef> ref = refOf(number);
    // The record's reference serves while the path is unchanged; a save under a new path parses
    // that path.
    if (!ref || ref->path() != path)
        ref = RemoteRef::parse(path);
    if (!ref)
        return false;
    // The known stamp counts only for the same reference, so a save to a new path has none and
    // skips the change check.
    const RemoteStamp known = ref == refOf(number) ? m_records.value(number).stamp : RemoteStamp{};
    m_reconnected = false;

    Editor *editor = m_documents->editor(number);
    const QByteArray text = editor->textBytes();
    TextFormat format = editor->format();
    EncodeResult encoded = encodeFromUtf8(text, format);
    // An encoding failure ends the save unless the user accepts UTF-8 without a byte order mark.
    if (!encoded.ok) {
        // Never a stand-in character: the file may go to UTF-8 instead.
        if (m_prompter->question(QStringLiteral("Le fichier %1 contient un caractère que l'encodage Windows-1252 ne peut pas "
                                                "représenter : « %2 ».\nSouhaitez vous l'enregistrer en UTF-8 ?")
                                     .arg(path, encoded.offendingCharacter),
                                 Prompter::YesNo, QStringLiteral("Encodage"), Prompter::No)
            != Prompter::Yes)
            return false;
        format.encoding = TextEncoding::Utf8;
        format.bom = false;
        encoded = encodeFromUtf8(text, format);
    }

    m_saving.insert(number);
    // The guard runs on every return below, freeing the document for another save and clearing the
    // transfer label.
    const auto done = qScopeGuard([this, number] {
        m_saving.remove(number);
        m_transfer.clear();
    });

    // The bytes are safe on disk before anything goes to the server.
    const QString copy = localCopyPath(path);
    // The copy's folder is made owner-only, as in fetch.
    QDir().mkpath(QFileInfo(copy).path());
    QFile::setPermissions(QFileInfo(copy).path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    {
        QSaveFile file(copy);
        // A failed local write sends nothing and leaves the document modified.
        if (!file.open(QIODevice::WriteOnly) || file.write(encoded.bytes) != encoded.bytes.size() || !file.commit()) {
            m_prompter->warning(QStringLiteral("Impossible d'écrire la copie locale %1 : %2\nRien n'a été envoyé ; le "
                                               "document reste modifié.").arg(copy, file.errorString()),
                                QStringLiteral("Enregistrement impossible"));
            return false;
        }
    }

    // Every server failure from here on keeps the local copy and names it in the warning.
    const auto failed = [&](const QString &why) {
        emit status(QStringLiteral("Échec de l'enregistrement sur le serveur : ") + path);
        m_prompter->warning(QStringLiteral("L'enregistrement de %1 sur le serveur a échoué : %2\nLe document reste "
                                           "modifié ; son texte est aussi conservé dans %3.")
                                .arg(path, why, copy),
                            QStringLiteral("Enregistrement impossible"));
        return false;
    };

    emit status(QStringLiteral("Vérification de ") + path + QStringLiteral(" sur le serveur…"));
    const FtpResult st = run(ref->site, [&ref](FtpClient &c) { return c.stat(ref->folder, ref->name); });
    const bool exists = st.ok();
    // A cancelled connection ends the save quietly.
    if (!exists && st.failure == FtpResult::Aborted && st.curlCode == kNotConnected) {
        emit status(QString());
        return false;
    }
    // A missing file is treated as a new one; any other stat failure ends the save.
    if (!exists && st.curlCode != CURLE_REMOTE_FILE_NOT_FOUND)
        return failed(failure(st));
    // The question is asked only for an existing file with a known stamp whose size or time no
    // longer matches.
    if (exists && known.known() && stampFrom(st) != known) {
        emit status(QString());
        // Enter takes the answer that loses nothing.
        const int answer = m_prompter->choose(
            QStringLiteral("Le fichier %1 a été modifié sur le serveur depuis son ouverture.\n"
                           "Écraser la version du serveur, recharger celle-ci (vos modifications restent annulables) "
                           "ou comparer les deux dans un nouvel onglet ?")
                .arg(path),
            {QStringLiteral("Écraser"), QStringLiteral("Recharger"), QStringLiteral("Comparer")},
            QStringLiteral("Fichier modifié sur le serveur"), Compare);
        // The document may have closed while the question was open.
        if (!m_documents || !m_documents->contains(number))
            return false;
        if (answer == Reload)
            reloadFromServer(number, *ref);
        else if (answer == Compare)
            compareWithServer(*ref);
        // Reload and Compare both end the save; only Overwrite goes on to the upload.
        if (answer != Overwrite)
            return false;
    }

    QString note, error;
    if (!upload(*ref, copy, exists, &note, &error))
        return failed(error);
    // The copy is removed only once the upload has succeeded.
    QFile::remove(copy);
    // A fresh stat gives the stamp for the next save's check; if it fails the stamp is empty and
    // that check is skipped.
    const FtpResult after = run(ref->site, [&ref](FtpClient &c) { return c.stat(ref->folder, ref->name); });
    emit status(note.isEmpty() ? QStringLiteral("Enregistré sur le serveur : ") + path : note);
    // The file is on the server even if the document closed meanwhile, so the save counts as done.
    if (!m_documents || !m_documents->contains(number))
        return true;
    m_records.insert(number, Document{*ref, after.ok() ? stampFrom(after) : RemoteStamp{}});
    editor = m_documents->editor(number);
    // A save that fell back to UTF-8 puts that format on the editor.
    if (editor->format().encoding != format.encoding || editor->format().bom != format.bom)
        editor->setFormat(format);
    // Typing during the transfer is not on the server yet.
    if (editor->textBytes() == text) {
        editor->setModified(false);
        m_documents->notifySaved(number, path);
    }
    return true;
}

bool RemoteDocuments::upload(const RemoteRef &ref, const QString &localCopy, bool exists, QString *note, QString *error)
{
    const QString path = ref.path();
    const auto op = [this, &ref](const Operation &o) { return run(ref.site, o); };
    // -1 leaves the permissions to the server.
    int mode = -1;
    if (exists) {
        // The new file takes the old one's permission bits (a script stays executable).
        const FtpResult listing = op([&ref](FtpClient &c) { return c.listFull(ref.folder); });
        if (listing.ok())
            mode = modeFromListing(listing.names, ref.name);
    }
    // As a last resort the file itself is overwritten, and note tells the user why.
    const auto direct = [&](const QString &why) {
        m_transfer = QStringLiteral("Envoi direct de ") + path;
        const FtpResult r = op([&](FtpClient &c) { return c.upload(localCopy, ref.folder, ref.name); });
        m_transfer.clear();
        if (!r.ok()) {
            *error = failure(r);
            return false;
        }
        *note = QStringLiteral("Enregistré directement sur le serveur (%1) : %2").arg(why, path);
        return true;
    };
    const QByteArray temporary = temporaryName(ref.name, "envoi");
    // This is best effort: a failed delete is not reported.
    const auto dropTemporary = [&] { op([&](FtpClient &c) { return c.deleteFile(ref.folder, temporary); }); };

    m_transfer = QStringLiteral("Envoi de ") + path;
    const FtpResult sent = op([&](FtpClient &c) { return c.upload(localCopy, ref.folder, temporary); });
    m_transfer.clear();
    if (!sent.ok()) {
        // An aborted upload or a lost connection is reported as it is; only a refusal by the
        // server falls back to a direct write.
        if (sent.failure != FtpResult::Failed || lostConnection(sent)) {
            *error = failure(sent);
            return false;
        }
        // The folder takes no new file: only a write over the original is left.
        dropTemporary();
        return direct(QStringLiteral("le dossier n'accepte pas de fichier temporaire"));
    }
    if (mode >= 0) {
        const FtpResult chmod = op([&](FtpClient &c) { return c.setMode(ref.folder, temporary, mode); });
        if (!chmod.ok()) {
            // A lost connection is reported; a refused chmod drops the temporary file and writes
            // directly instead.
            if (lostConnection(chmod)) {
                *error = failure(chmod);
                return false;
            }
            dropTemporary();
            return direct(QStringLiteral("les droits du fichier ne peuvent pas être recopiés"));
        }
    }
    const FtpResult renamed = op([&](FtpClient &c) { return c.rename(ref.folder, temporary, ref.name); });
    // The rename over the original completes the save.
    if (renamed.ok())
        return true;
    if (lostConnection(renamed)) {
        *error = failure(renamed);
        return false;
    }
    if (exists) {
        // A server that renames only onto a free name (SFTP as OpenSSH
        // serves it): the original steps aside, then comes back if the new
        // file cannot take its place.
        const QByteArray aside = temporaryName(ref.name, "ancien");
        const FtpResult moved = op([&](FtpClient &c) { return c.rename(ref.folder, ref.name, aside); });
        if (moved.ok()) {
            const FtpResult placed = op([&](FtpClient &c) { return c.rename(ref.folder, temporary, ref.name); });
            if (placed.ok()) {
                op([&](FtpClient &c) { return c.deleteFile(ref.folder, aside); });
                return true;
            }
            op([&](FtpClient &c) { return c.rename(ref.folder, aside, ref.name); });
            dropTemporary();
            *error = failure(placed);
            return false;
        }
    }
    // A refused rename of a new file, or an original that could not step aside, ends in a direct
    // write.
    dropTemporary();
    return direct(QStringLiteral("le serveur refuse le renommage"));
}

bool RemoteDocuments::reloadFromServer(int number, const RemoteRef &ref)
{
    LoadResult load;
    RemoteStamp stamp;
    QString error;
    // The failure is silent when the connection was cancelled.
    if (!fetch(ref, &load, &stamp, &error)) {
        if (!error.isEmpty())
            m_prompter->warning(QStringLiteral("Impossible de recharger %1 :\n%2").arg(ref.path(), error),
                                QStringLiteral("Fichier distant"));
        return false;
    }
    // The document may have closed during the transfer.
    if (!m_documents || !m_documents->contains(number))
        return false;
    Editor *editor = m_documents->editor(number);
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    // One undo step: undoing the reload brings the user's text back.
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    editor->beginUndoAction();
    // A target running from 0 to the length covers the whole text, and REPLACETARGET takes an
    // explicit byte count, so the text needs no terminating null.
    editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, 0UL);
    editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, static_cast<unsigned long>(length));
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(load.utf8.size()),
                          load.utf8.constData());
    editor->endUndoAction();
    editor->setFormat(load.format);
    editor->setModified(false);
    // The caret keeps its line, clamped to the last line of the new text.
    editor->setCursorPosition(std::min(line, std::max(0, editor->lines() - 1)), 0);
    m_records.insert(number, Document{ref, stamp});
    // The record takes the new stamp, and the sync is announced as it is on open.
    m_documents->notifyFileSynced(number, ref.path());
    // The text not sent is in the undo history now, no longer only in the copy.
    QFile::remove(localCopyPath(ref.path()));
    emit status(QStringLiteral("Rechargé depuis le serveur : ") + ref.path());
    return true;
}

bool RemoteDocuments::compareWithServer(const RemoteRef &ref)
{
    LoadResult load;
    RemoteStamp stamp;
    QString error;
    if (!fetch(ref, &load, &stamp, &error)) {
        if (!error.isEmpty())
            m_prompter->warning(QStringLiteral("Impossible de lire %1 sur le serveur :\n%2").arg(ref.path(), error),
                                QStringLiteral("Fichier distant"));
        return false;
    }
    // The new tab takes the server file's suffix when "Sans Titre.<suffix>" is a valid untitled
    // name, as "index.PHP" gives "Sans Titre.php"; otherwise it uses ".txt".
    const QString suffix = QFileInfo(QString::fromUtf8(ref.name)).suffix().toLower();
    const QString named = QStringLiteral("Sans Titre.") + suffix;
    if (!m_documents || !m_documents->create(isUntitledName(named) ? named : QStringLiteral("Sans Titre.txt"), QString()))
        return false;
    Editor *editor = m_documents->currentEditor();
    if (!editor)
        return false;
    editor->loadText(load.utf8, load.format);
    // No record is made, so this tab stays unlinked from the server.
    editor->setModified(false);
    emit status(QStringLiteral("Version du serveur de %1 ouverte dans un nouvel onglet").arg(ref.path()));
    return true;
}

} // namespace tavrel::remote
