#include "incomingrows.h"

int IncomingRows::marketPlatform(const QString& classCode)
{
    if (classCode == QLatin1String("SPBFUT") || classCode == QLatin1String("FUTEVN"))
        return 121;
    if (classCode == QLatin1String("SPBOPT") || classCode == QLatin1String("OPTEVN"))
        return 122;
    if (classCode == QLatin1String("RTSST"))
        return 101;
    if (classCode.startsWith(QLatin1String("EQ")))
        return 1;
    return -1;
}

DatabaseGateway::DealRow IncomingRows::dealRow(const DealData& deal)
{
    DatabaseGateway::DealRow row;
    row.marketPlatform = marketPlatform(deal.classCode);
    row.dealNum = deal.tradeNum;
    row.orderNum = deal.orderNum;
    row.account = deal.account;
    row.trader = deal.clientCode;
    row.symbol = deal.secCode;
    row.dateTime = deal.dateTime;
    row.direction = deal.isSell ? 1 : -1;
    row.price = deal.price;
    row.volume = deal.qty;
    row.marker = deal.comment;
    row.pointValue = -1.0;
    return row;
}

DatabaseGateway::DealRow IncomingRows::dealRow(const DealDriveData& deal)
{
    DatabaseGateway::DealRow row = dealRow(static_cast<const DealData&>(deal));
    if (deal.orderNum == -1) {
        row.dealNum = deal.serialNumber;
        row.orderNum = deal.serialNumber;
    }
    return row;
}

DatabaseGateway::OrderRow IncomingRows::orderRow(const OrderData& order)
{
    DatabaseGateway::OrderRow row;
    row.marketPlatform = marketPlatform(order.classCode);
    row.orderNum = order.orderNum;
    row.account = order.account;
    row.trader = order.clientCode;
    row.symbol = order.secCode;
    row.dateTime = order.dateTime;
    row.direction = order.isSell ? 1 : -1;
    row.price = order.price;
    row.volume = order.qty;
    row.rest = order.balance;
    row.marker = order.comment;
    return row;
}
