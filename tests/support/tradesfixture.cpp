#include "tradesfixture.h"

namespace TradesFixture {

QVector<PageJournal::Deal> deals()
{
    const auto at = [](int day, int h, int m, int s) { return QDateTime(PageJournal::day(day), QTime(h, m, s)); };
    const QString account = QStringLiteral("A1");
    const QString trader = QStringLiteral("alpha");
    const QString symbol = QStringLiteral("RIM6");
    QVector<PageJournal::Deal> deals;
    deals << PageJournal::roundTrip(account, trader, symbol, -1, 1, 100, at(1, 9, 0, 0), 103, at(1, 10, 15, 0));
    deals << PageJournal::roundTrip(account, trader, symbol, +1, 1, 100, at(3, 12, 0, 0), 112, at(3, 14, 30, 0));
    deals << PageJournal::roundTrip(account, trader, symbol, -1, 1, 100, at(8, 9, 0, 0), 140, at(8, 23, 59, 59));
    return deals;
}

} // namespace TradesFixture
