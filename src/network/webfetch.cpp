/*
 * Runs one GET at a time: start configures the request and connects the reply's readyRead and
 * finished to this object, onReadyRead gathers the body and cuts it off past m_maxBytes, and
 * onFinished turns the outcome into succeeded or failed; abort detaches the reply first so neither
 * signal follows.
 */
#include "network/webfetch.h"

#include "network/webimportrules.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tavrel {

WebFetch::WebFetch(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{
}

WebFetch::~WebFetch()
{
    // Detaching here keeps a pending reply from calling back into a destroyed object.
    abort();
}

bool WebFetch::start(const QUrl &url)
{
    if (isRunning() || !webimport::webAddress(url.toString()))
        return false;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    request.setTransferTimeout(kTimeoutMs);
    m_body.clear();
    // Reset so that an earlier oversized body does not make this fetch fail.
    m_tooLarge = false;
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &WebFetch::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &WebFetch::onFinished);
    return true;
}

void WebFetch::abort()
{
    if (QNetworkReply *reply = m_reply) {
        // Cleared before aborting, so onFinished, if reached, stops at its null check.
        m_reply = nullptr;
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    m_body.clear();
}

void WebFetch::onReadyRead()
{
    if (!m_reply)
        return;
    m_body += m_reply->readAll();
    // With the default bound, the chunk that takes the total past 33554432 bytes stops the
    // transfer; m_tooLarge makes onFinished report the size instead of the cancel error.
    if (m_body.size() > m_maxBytes) {
        m_tooLarge = true;
        m_reply->abort(); // finishes with OperationCanceledError
    }
}

void WebFetch::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Cleared before emitting, so a handler sees isRunning() false and may start again.
    m_reply = nullptr;
    reply->deleteLater();
    if (m_tooLarge) {
        m_body.clear();
        emit failed(QStringLiteral("La page est trop volumineuse."));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        m_body.clear();
        emit failed(reply->errorString());
        return;
    }
    m_body += reply->readAll();
    const QByteArray body = std::move(m_body);
    m_body.clear();
    emit succeeded(body);
}

} // namespace tavrel
