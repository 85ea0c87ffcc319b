#ifndef BOUNDEDDOWNLOAD_H
#define BOUNDEDDOWNLOAD_H

#include <QByteArray>
#include <QNetworkRequest>

class QNetworkAccessManager;
class QNetworkReply;

// The limits every exchange download keeps: a request is aborted after a
// stretch without data, after a total time, and once its body grows past a
// cap; redirects are not followed. An aborted request finishes as a network
// error (QNetworkReply::OperationCanceledError).
class BoundedDownload
{
public:
    static const int kIdleMs = 30 * 1000;
    static const int kTotalMs = 300 * 1000;
    static const qint64 kBodyCap = 8 * 1024 * 1024;

    // Sends the request with redirects off and watches its reply.
    static QNetworkReply* get(QNetworkAccessManager* manager, QNetworkRequest request);
    static QNetworkReply* post(QNetworkAccessManager* manager, QNetworkRequest request, const QByteArray& body);
    // Puts a reply already sent under the limits.
    static void watch(QNetworkReply* reply);

    // Tests shorten the two times; no arguments restore the defaults.
    static void setTimeouts(int idleMs = kIdleMs, int totalMs = kTotalMs);
    static int idleMs();
    static int totalMs();
};

#endif // BOUNDEDDOWNLOAD_H
