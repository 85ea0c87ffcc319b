#include "ddedealsclient.h"

#include "ddetable.h"

namespace Velmora {

DdeDealsClient::DdeDealsClient(QObject* parent)
    : DdeClient(parent)
{
}

int DdeDealsClient::type() const
{
    return 1;
}

bool DdeDealsClient::hasMissingColumns() const
{
    static const QStringList required = {
        QStringLiteral("TRADETIME"), QStringLiteral("PRICE"), QStringLiteral("QTY"),
        QStringLiteral("ACCOUNT"), QStringLiteral("BUYSELL"), QStringLiteral("BROKERREF"),
        QStringLiteral("TRADENUM"), QStringLiteral("ORDERNUM"), QStringLiteral("SECCODE"),
        QStringLiteral("CLASSCODE"),
    };
    return lacksAny(required, QStringLiteral("TRADEDATE"));
}

QString DdeDealsClient::formatError() const
{
    return tr("Wrong deals table format");
}

void DdeDealsClient::readRow(const DdeTable& table, int row)
{
    DealData deal;
    if (!readCommonFields(table, QStringLiteral("TRADEDATE"), QStringLiteral("TRADETIME"), row, &deal))
        return;
    deal.tradeNum = toInt64(numberAt(table, QStringLiteral("TRADENUM"), row));
    // The trades table marks a sale with "SELL".
    deal.isSell = textAt(table, QStringLiteral("BUYSELL"), row) == QLatin1String("SELL");
    deal.qty = numberAt(table, QStringLiteral("QTY"), row);
    emit updated(deal);
}

} // namespace Velmora
