#pragma once
// One HTTP GET at a time, for the code import and the update check. The
// request runs in the background (the window keeps answering) and can be
// aborted; redirects are followed, a stalled transfer times out, and a body
// larger than kMaxBytes is refused. Only http and https addresses are fetched.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

namespace tavrel {

class WebFetch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 30000;
    static constexpr qint64 kMaxBytes = 32 * 1024 * 1024;

    explicit WebFetch(QObject *parent = nullptr);
    // A larger bound for a file to save rather than a page to show.
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    ~WebFetch() override;

    // False (and no signal) when a fetch is running or the address is not http(s).
    bool start(const QUrl &url);
    // Stops the running fetch; neither signal follows.
    void abort();
    bool isRunning() const { return !m_reply.isNull(); }

signals:
    void succeeded(const QByteArray &body);
    void failed(const QString &reason);

private:
    void onFinished();
    void onReadyRead();

    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    bool m_tooLarge = false;
    qint64 m_maxBytes = kMaxBytes;
};

} // namespace tavrel
