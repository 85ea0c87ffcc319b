#include "ddeordersclient.h"

#include "ddetable.h"

namespace Velmora {

DdeOrdersClient::DdeOrdersClient(QObject* parent)
    : DdeClient(parent)
{
}

int DdeOrdersClient::type() const
{
    return 0;
}

bool DdeOrdersClient::hasMissingColumns() const
{
    static const QStringList required = {
        QStringLiteral("ORDERTIME"), QStringLiteral("PRICE"), QStringLiteral("QTY"),
        QStringLiteral("BALANCE"), QStringLiteral("ACCOUNT"), QStringLiteral("BUYSELL"),
        QStringLiteral("BROKERREF"), QStringLiteral("ORDERNUM"), QStringLiteral("SECCODE"),
        QStringLiteral("STATUS"), QStringLiteral("CLASSCODE"),
    };
    return lacksAny(required, QStringLiteral("ORDERDATE"));
}

QString DdeOrdersClient::formatError() const
{
    return tr("Wrong orders table format");
}

void DdeOrdersClient::readRow(const DdeTable& table, int row)
{
    OrderData order;
    if (!readCommonFields(table, QStringLiteral("ORDERDATE"), QStringLiteral("ORDERTIME"), row, &order))
        return;
    // The orders table marks a sale with "S".
    order.isSell = textAt(table, QStringLiteral("BUYSELL"), row) == QLatin1String("S");
    order.qty = toInt32(numberAt(table, QStringLiteral("QTY"), row));
    order.balance = toInt32(numberAt(table, QStringLiteral("BALANCE"), row));
    const QString status = textAt(table, QStringLiteral("STATUS"), row);
    order.status = status == QLatin1String("KILLED") ? 2 : status == QLatin1String("ACTIVE") ? 1 : 0;
    emit updated(order);
}

} // namespace Velmora
