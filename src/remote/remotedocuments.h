#pragma once
// Documents whose file is on an FTP, FTPS or SFTP site. Opening downloads the
// file and remembers its size and time on the server; saving checks that
// nobody changed it there since, writes the bytes to a local copy (kept until
// the server has them), sends them under a temporary name in the same folder
// and renames that over the original, so that a transfer cut short never
// leaves a half file in its place. Transfers run on the FTP worker threads;
// the command waits for them while the window keeps working. A connection
// found dropped is made again once per command.

#include "remote/remoteref.h"

#include "documents/documentmanager.h"
#include "network/ftpsession.h"
#include "network/ftpsites.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

namespace tavrel {
class FtpClient;
class Prompter;
}

namespace tavrel::remote {

// The server's word on a file, to see whether it changed.
struct RemoteStamp
{
    qint64 size = -1;
    qint64 modified = -1;
    bool known() const { return size >= 0 || modified >= 0; }
    bool operator==(const RemoteStamp &) const = default;
};

// $XDG_STATE_HOME/Tavrel/distants
QString localCopyFolder();

class RemoteDocuments : public QObject, public RemoteFileHandler
{
    Q_OBJECT
public:
    // Answers of the question asked when the file changed on the server.
    enum ChangedAnswer { Overwrite = 0, Reload = 1, Compare = 2 };

    RemoteDocuments(DocumentManager *documents, Prompter *prompter, QObject *parent = nullptr);
    ~RemoteDocuments() override;

    bool handles(const QString &path) const override;
    bool openRemote(const QString &path) override;
    bool saveRemote(int number, const QString &path) override;

    // Where the text of a document is kept while its upload is not done.
    static QString localCopyPath(const QString &path);
    // The site, remote path and stamp a document was read with.
    std::optional<RemoteRef> refOf(int number) const;
    RemoteStamp stampOf(int number) const { return m_records.value(number).stamp; }
    // Connections are kept per site; this drops them (the next command
    // connects again).
    void disconnectAll();

signals:
    // What the status bar shows: progress of a transfer, the outcome of a
    // save; empty when there is nothing to show.
    void status(const QString &text);

private:
    struct Document
    {
        RemoteRef ref;
        RemoteStamp stamp;
    };
    struct Connection
    {
        FtpClient *client = nullptr;
        FtpSite site; // as connected (the password asked included)
    };
    using Operation = std::function<FtpResult(FtpClient &)>;

    // A logged-in client for the site; nullptr with `error` set (or empty
    // when the user gave up).
    FtpClient *connection(const QString &siteName, QString *error);
    // `op` on the site; a dropped connection is made again once per command.
    // A site that could not be reached gives curlCode -1 and the reason in
    // `error` (Aborted, no reason: the user gave up).
    FtpResult run(const QString &siteName, const Operation &op);
    // Downloads the file; its text and format in `load`.
    bool fetch(const RemoteRef &ref, LoadResult *load, RemoteStamp *stamp, QString *error);
    // The upload itself, original left whole until the new bytes are there.
    bool upload(const RemoteRef &ref, const QString &localCopy, bool exists, QString *note, QString *error);
    bool reloadFromServer(int number, const RemoteRef &ref);
    bool compareWithServer(const RemoteRef &ref);
    void forget(int number);
    QString failure(const FtpResult &result) const;

    QPointer<DocumentManager> m_documents;
    Prompter *m_prompter;
    QHash<int, Document> m_records;
    QHash<QString, Connection> m_connections;
    QHash<QString, QString> m_passwords; // asked this run, in memory only
    QSet<int> m_saving;
    bool m_reconnected = false;
    QString m_transfer; // what the running transfer is, for the progress text
};

} // namespace tavrel::remote
