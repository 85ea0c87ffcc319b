#ifndef QUIK_H
#define QUIK_H

#include <QHash>
#include <QObject>
#include <QString>

#include "dealdata.h"
#include "orderdata.h"
#include "paramsdata.h"
#include "trans2quik.h"

namespace Velmora {
class DdeClient;
class DdeServer;
class DdeTable;
class DdeTopic;
}

// The QUIK terminal link: trades from the Trans2QUIK library and from the
// terminal's DDE table export, and current prices from the export, as
// signals. Orders are dropped on both channels. Trades of the library come
// from its own thread; receivers connect queued.
class Quik : public QObject, public Trans2Quik
{
    Q_OBJECT
public:
    // Starts the process's DDE service under `ddeServiceName`; a second link
    // while one lives stays off the library and the service.
    explicit Quik(const QString& ddeServiceName);
    ~Quik() override;

    bool connectToQuik(const QString& path);
    bool disconnectFromQuik();
    // True when the subscription already runs.
    bool startOrders();
    bool startTrades();
    bool stopOrders();
    bool stopTrades();
    bool ordersStarted() const;
    bool tradesStarted() const;

    void orderReceived(const OrderData& order) override;
    // Drops evening-session trades; the rest go out without a client code.
    void tradeReceived(const DealData& deal) override;

signals:
    void onDeal(DealData deal);
    void onParams(ParamsData params);
    void onDDEParseError(QString title, QString message);
    // Never emitted: orders are dropped.
    void onOrder(OrderData order);
    // Never emitted.
    void onStatusChanged();

public slots:
    // One client per conversation by the topic's name; the slots own the
    // topic and the table they get.
    void onDDEClientConnected(int id, Velmora::DdeTopic* topic);
    void onDDEClientData(int id, Velmora::DdeTable* table);
    void onDDEClientDisconnected(int id);
    void onDDEOrder(OrderData order);
    void onDDEDeal(DealData deal);
    void onDDEParams(ParamsData params);

private:
    Velmora::DdeServer* server = nullptr;
    QHash<int, Velmora::DdeClient*> clients;
};

#endif // QUIK_H
