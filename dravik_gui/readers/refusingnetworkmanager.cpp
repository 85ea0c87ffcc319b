#include "refusingnetworkmanager.h"

#include "refusedreply.h"

RefusingNetworkManager::RefusingNetworkManager(QObject* parent)
    : QNetworkAccessManager(parent)
{
}

QNetworkReply* RefusingNetworkManager::createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data)
{
    Q_UNUSED(data)
    return new RefusedReply(operation, request, this);
}
