#include "boundeddownload.h"

#include <QAtomicInt>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

QAtomicInt g_idleMs(BoundedDownload::kIdleMs);
QAtomicInt g_totalMs(BoundedDownload::kTotalMs);

QNetworkRequest withoutRedirects(QNetworkRequest request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

void abortRunning(QNetworkReply* reply)
{
    if (reply->isRunning())
        reply->abort();
}

} // namespace

QNetworkReply* BoundedDownload::get(QNetworkAccessManager* manager, QNetworkRequest request)
{
    QNetworkReply* reply = manager->get(withoutRedirects(request));
    watch(reply);
    return reply;
}

QNetworkReply* BoundedDownload::post(QNetworkAccessManager* manager, QNetworkRequest request, const QByteArray& body)
{
    QNetworkReply* reply = manager->post(withoutRedirects(request), body);
    watch(reply);
    return reply;
}

void BoundedDownload::watch(QNetworkReply* reply)
{
    if (!reply || reply->isFinished())
        return;
    // Both timers belong to the reply and go with it.
    auto* idle = new QTimer(reply);
    idle->setSingleShot(true);
    auto* total = new QTimer(reply);
    total->setSingleShot(true);
    QObject::connect(idle, &QTimer::timeout, reply, [reply] { abortRunning(reply); });
    QObject::connect(total, &QTimer::timeout, reply, [reply] { abortRunning(reply); });
    // The buffer never holds much more than the cap, so a body that passes
    // it is seen before the reply can finish.
    reply->setReadBufferSize(kBodyCap + 1);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, idle, [reply] {
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kBodyCap)
            abortRunning(reply);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, idle, [reply, idle] {
        if (reply->bytesAvailable() > kBodyCap)
            abortRunning(reply);
        else
            idle->start();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, idle, [reply, idle](qint64 received, qint64) {
        if (received > kBodyCap)
            abortRunning(reply);
        else
            idle->start();
    });
    QObject::connect(reply, &QNetworkReply::uploadProgress, idle, [idle](qint64, qint64) { idle->start(); });
    QObject::connect(reply, &QNetworkReply::finished, idle, [idle, total] {
        idle->stop();
        total->stop();
    });
    idle->start(g_idleMs.loadAcquire());
    total->start(g_totalMs.loadAcquire());
}

void BoundedDownload::setTimeouts(int idle, int total)
{
    g_idleMs.storeRelease(idle > 0 ? idle : kIdleMs);
    g_totalMs.storeRelease(total > 0 ? total : kTotalMs);
}

int BoundedDownload::idleMs()
{
    return g_idleMs.loadAcquire();
}

int BoundedDownload::totalMs()
{
    return g_totalMs.loadAcquire();
}
