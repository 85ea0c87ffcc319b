#include "refusedreply.h"

#include <QtCore/QTimer>

RefusedReply::RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, QObject* parent)
    : QNetworkReply(parent)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    setError(ContentAccessDenied, QStringLiteral("Report pages fetch nothing"));
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    setFinished(true);
    // The page connects to the reply after it is returned.
    QTimer::singleShot(0, this, &RefusedReply::announce);
}

void RefusedReply::announce()
{
    emit errorOccurred(ContentAccessDenied);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    emit error(ContentAccessDenied);
    QT_WARNING_POP
    emit finished();
}

void RefusedReply::abort() { }

qint64 RefusedReply::bytesAvailable() const
{
    return 0;
}

bool RefusedReply::isSequential() const
{
    return true;
}

qint64 RefusedReply::readData(char* data, qint64 maxSize)
{
    Q_UNUSED(data)
    Q_UNUSED(maxSize)
    return -1;
}
