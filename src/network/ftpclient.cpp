/*
 * FtpClient runs each FtpSession job on its own worker thread and waits for it in a local event
 * loop, so callers get the result as a plain return value while the interface keeps handling
 * events. The session's progress callback runs on that thread and is throttled before signals go
 * out. Destruction aborts the running job, disconnects the session on the worker thread, then
 * stops the thread. connectTrusting retries a connection once the user accepts an unknown server
 * identity and it has been stored.
 */
#include "network/ftpclient.h"

#include "core/prompter.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>

namespace tavrel {

FtpClient::FtpClient(QObject *parent)
    : QObject(parent)
    , m_thread(new QThread)
    , m_worker(new QObject)
    , m_session(std::make_unique<FtpSession>())
{
    m_thread->setObjectName(QStringLiteral("ftp"));
    m_worker->moveToThread(m_thread);
    // The worker object is deleted when its thread finishes.
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // Called on the worker thread; the signal is queued to the interface.
    // Progress is sent when the KiB count moves and at most every 40 ms.
    auto timer = std::make_shared<QElapsedTimer>();
    // The timer and the last KiB count live in shared pointers so that the callback's copies share
    // one state.
    auto lastKib = std::make_shared<qint64>(-1);
    // With a negative total (a listing) only the count is sent. For a transfer, done 5000 of 10000
    // gives 4 KiB; a next call at 5100 is still 4 KiB and is skipped; 10000 is the end and is
    // always sent.
    m_session->setProgress([this, timer, lastKib](qint64 done, qint64 total) {
        if (total < 0) {
            if (!timer->isValid() || timer->elapsed() >= 40) {
                timer->start();
                emit listingProgress(done);
            }
            return;
        }
        const qint64 kib = done / 1024;
        const bool end = total > 0 && done >= total;
        if (kib == *lastKib && !end)
            return;
        if (!end && timer->isValid() && timer->elapsed() < 40)
            return;
        timer->start();
        *lastKib = kib;
        emit progress(done, total);
    });
    m_thread->start();
}

FtpClient::~FtpClient()
{
    // Aborting first lets a running job end, so that the worker thread is free to run the blocking
    // disconnect.
    m_session->abort();
    // The connection is closed on the thread that used it.
    QMetaObject::invokeMethod(m_worker, [s = m_session.get()] { s->disconnect(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

FtpResult FtpClient::run(const std::function<FtpResult(FtpSession &)> &job)
{
    // Counts the runs in progress; a nested run started from the event loop below adds one more.
    ++m_busy;
    struct Shared
    {
        FtpResult result;
        QSemaphore finished;
    };
    // Result and semaphore are shared with the job's copy, so both threads use the same ones.
    auto shared = std::make_shared<Shared>();
    QEventLoop loop;
    // The loop outlives the job: it is left only once `finished` is released.
    QMetaObject::invokeMethod(m_worker, [job, shared, s = m_session.get(), waiting = &loop] {
        shared->result = job(*s);
        // The quit is queued to the loop's thread; the release right after it tells run that the
        // job really ended.
        QMetaObject::invokeMethod(waiting, "quit", Qt::QueuedConnection);
        shared->finished.release();
    }, Qt::QueuedConnection);
    loop.exec();
    // A free semaphore means the job finished; otherwise the job is aborted and this thread blocks
    // until it releases.
    if (!shared->finished.tryAcquire()) {
        // The loop was ended from outside (the program quits): stop the job
        // and wait for its real outcome rather than report one it did not have.
        m_session->abort();
        shared->finished.acquire();
    }
    --m_busy;
    return shared->result;
}

FtpResult FtpClient::connectTo(const FtpSite &site)
{
    // A new connection first closes the current one, which emits disconnected.
    if (m_connected)
        disconnect();
    m_host = site.host;
    const FtpResult r = run([site](FtpSession &s) { return s.connectTo(site); });
    m_connected = r.ok();
    return r;
}

void FtpClient::disconnect()
{
    // Stops any running job before the disconnect job is queued behind it.
    m_session->abort();
    run([](FtpSession &s) {
        s.disconnect();
        return FtpResult();
    });
    // disconnected is emitted only when a connection was open.
    if (m_connected) {
        m_connected = false;
        emit disconnected();
    }
}

void FtpClient::abort()
{
    m_session->abort();
}

FtpResult FtpClient::listNames(const QByteArray &folder)
{
    return run([folder](FtpSession &s) { return s.listNames(folder); });
}

FtpResult FtpClient::listRows(const QByteArray &folder, ftp::RemoteListing *rows)
{
    // The listing is built on the worker thread; the names are cleared so only the rows come back.
    // `rows` must not be null.
    auto made = std::make_shared<ftp::RemoteListing>();
    FtpResult result = run([folder, made](FtpSession &s) {
        FtpResult r = s.listNames(folder);
        if (r.ok())
            *made = ftp::remoteListing(r.names);
        r.names.clear();
        return r;
    });
    *rows = std::move(*made);
    return result;
}

FtpResult FtpClient::listFull(const QByteArray &folder)
{
    return run([folder](FtpSession &s) { return s.listFull(folder); });
}

FtpResult FtpClient::download(const QByteArray &remoteFolder, const QByteArray &name, const QString &localPath)
{
    return run([=](FtpSession &s) { return s.download(remoteFolder, name, localPath); });
}

FtpResult FtpClient::upload(const QString &localPath, const QByteArray &remoteFolder, const QByteArray &name)
{
    return run([=](FtpSession &s) { return s.upload(localPath, remoteFolder, name); });
}

FtpResult FtpClient::deleteFile(const QByteArray &folder, const QByteArray &name)
{
    return run([=](FtpSession &s) { return s.deleteFile(folder, name); });
}

FtpResult FtpClient::removeFolder(const QByteArray &folder, const QByteArray &name)
{
    return run([=](FtpSession &s) { return s.removeFolder(folder, name); });
}

FtpResult FtpClient::makeFolder(const QByteArray &folder, const QByteArray &name)
{
    return run([=](FtpSession &s) { return s.makeFolder(folder, name); });
}

FtpResult FtpClient::rename(const QByteArray &folder, const QByteArray &from, const QByteArray &to)
{
    return run([=](FtpSession &s) { return s.rename(folder, from, to); });
}

FtpResult FtpClient::stat(const QByteArray &folder, const QByteArray &name)
{
    return run([=](FtpSession &s) { return s.stat(folder, name); });
}

FtpResult FtpClient::setMode(const QByteArray &folder, const QByteArray &name, int mode)
{
    return run([=](FtpSession &s) { return s.setMode(folder, name, mode); });
}

FtpResult connectTrusting(FtpClient &client, Prompter &prompter, const FtpSite &site,
                          const std::function<void(const QString &)> &log)
{
    FtpResult result = client.connectTo(site);
    // The trust question is asked only when the connection failed with a server identity to judge.
    if (result.ok() || !result.peer.isSet())
        return result;
    const bool certificate = result.peer.kind == FtpPeerIdentity::Certificate;
    const Prompter::Answer answer =
        prompter.question(ftp::peerQuestion(result.peer, site.name), Prompter::YesNo,
                          certificate ? QStringLiteral("Certificat du serveur") : QStringLiteral("Clé d'hôte du serveur"),
                          // Trusting a key takes a deliberate answer: a stray Enter never does it.
                          Prompter::No);
    // Any answer but Yes returns the first failure unchanged.
    if (answer != Prompter::Yes)
        return result;
    QString error;
    // The trust is stored before the retry; when storing fails, a warning is shown and the first
    // failure is returned.
    if (!storeFtpTrust(site.name, certificate ? FtpTrust::Certificate : FtpTrust::HostKey, result.peer.hostPort,
                       result.peer.trustValue, &error)) {
        prompter.warning(QStringLiteral("L'accord n'a pas pu être enregistré avec le site : ") + error);
        return result;
    }
    if (log)
        log(ftp::peerAccepted(result.peer, site.name));
    // Only one retry, with the stored trust in the field matching the identity's kind.
    FtpSite trusted = site;
    const QString stored = ftptrust::stored(result.peer.hostPort, result.peer.trustValue);
    (certificate ? trusted.trustedCertificate : trusted.trustedHostKey) = stored;
    return client.connectTo(trusted);
}

} // namespace tavrel
