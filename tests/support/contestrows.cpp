#include "contestrows.h"

#include <QDate>

namespace ContestRows {

QVariantList statisticsHeaders()
{
    QVariantList headers;
    for (const char* title : { "ID", "Position", "Market", "MarketType", "TraderID", "Trader", "Broker",
                               "Registration date", "Deposit", "Orders", "Deals", "Profit %", "Profit", "Total %",
                               "Total", "Downloaded", "TraderID" })
        headers << QString::fromLatin1(title);
    return headers;
}

QVariantList statisticsRow(const QString& trader, double profitPercent, int downloaded, double deposit)
{
    return { 7, 2, 1, QStringLiteral("futures"), 40, trader, QStringLiteral("broker"), QDate(2012, 9, 1), deposit,
             11, 5, profitPercent, 1234.5, 3.25, 5678.5, downloaded, 40 };
}

} // namespace ContestRows
