#include "quik.h"

#include "ddedealsclient.h"
#include "ddeordersclient.h"
#include "ddeparamsclient.h"
#include "ddeserver.h"
#include "ddetable.h"
#include "ddetopic.h"

Quik::Quik(const QString& ddeServiceName)
    : QObject(nullptr)
{
    if (!isRegistered())
        return;
    server = Velmora::DdeServer::instance();
    QObject::connect(server, &Velmora::DdeServer::clientConnected, this, &Quik::onDDEClientConnected);
    QObject::connect(server, &Velmora::DdeServer::clientDataReceived, this, &Quik::onDDEClientData);
    QObject::connect(server, &Velmora::DdeServer::clientDisconnected, this, &Quik::onDDEClientDisconnected);
    server->setServiceName(ddeServiceName);
    server->start();
}

Quik::~Quik()
{
    // No library callback may reach the link once it starts to go.
    leave();
    qDeleteAll(clients);
    clients.clear();
}

bool Quik::connectToQuik(const QString& path)
{
    Trans2Quik::disconnect();
    return Trans2Quik::connect(path);
}

bool Quik::disconnectFromQuik()
{
    Trans2Quik::disconnect();
    return true;
}

bool Quik::startOrders()
{
    return ordersStarted() || Trans2Quik::startOrders();
}

bool Quik::startTrades()
{
    return tradesStarted() || Trans2Quik::startTrades();
}

bool Quik::stopOrders()
{
    Trans2Quik::stopOrders();
    return true;
}

bool Quik::stopTrades()
{
    Trans2Quik::stopTrades();
    return true;
}

bool Quik::ordersStarted() const
{
    return Trans2Quik::ordersStarted();
}

bool Quik::tradesStarted() const
{
    return Trans2Quik::tradesStarted();
}

void Quik::orderReceived(const OrderData&)
{
}

void Quik::tradeReceived(const DealData& deal)
{
    if (deal.classCode == QLatin1String("FUTEVN"))
        return;
    DealData copy(deal);
    copy.clientCode.clear();
    emit onDeal(copy);
}

void Quik::onDDEClientConnected(int id, Velmora::DdeTopic* topic)
{
    if (!topic)
        return;
    const QString name = topic->name();
    delete topic;
    Velmora::DdeClient* client = nullptr;
    if (name == QLatin1String("Orders")) {
        auto orders = new Velmora::DdeOrdersClient(this);
        QObject::connect(orders, &Velmora::DdeOrdersClient::updated, this, &Quik::onDDEOrder);
        client = orders;
    } else if (name == QLatin1String("Deals")) {
        auto deals = new Velmora::DdeDealsClient(this);
        QObject::connect(deals, &Velmora::DdeDealsClient::updated, this, &Quik::onDDEDeal);
        QObject::connect(deals, &Velmora::DdeClient::parseError, this, &Quik::onDDEParseError);
        client = deals;
    } else if (name == QLatin1String("Params")) {
        auto params = new Velmora::DdeParamsClient(this);
        QObject::connect(params, &Velmora::DdeParamsClient::updated, this, &Quik::onDDEParams);
        QObject::connect(params, &Velmora::DdeClient::parseError, this, &Quik::onDDEParseError);
        client = params;
    }
    if (client)
        clients.insert(id, client);
}

void Quik::onDDEClientData(int id, Velmora::DdeTable* table)
{
    Velmora::DdeClient* client = clients.value(id);
    if (client && table)
        client->process(table);
    delete table;
}

void Quik::onDDEClientDisconnected(int id)
{
    delete clients.take(id);
}

void Quik::onDDEOrder(OrderData order)
{
    orderReceived(order);
}

void Quik::onDDEDeal(DealData deal)
{
    tradeReceived(deal);
}

void Quik::onDDEParams(ParamsData params)
{
    emit onParams(params);
}
