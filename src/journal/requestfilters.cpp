#include "requestfilters.h"

#include <algorithm>

DatabaseGateway::RequestFilters::RequestFilters()
{
    clear();
}

void DatabaseGateway::RequestFilters::clear()
{
    begin = QDateTime();
    end = QDateTime();
    timeFrom = QTime();
    timeTo = QTime();
    reservedId = -1;
    direction = 0;
    lowBound.clear();
    highBound.clear();
    orderIds.clear();
    tradeIds.clear();
    useAccounts = false;
    joinAccounts = false;
    accountIds.clear();
    useTraders = false;
    joinTraders = false;
    traderIds.clear();
    useSymbols = false;
    joinSymbols = false;
    symbolIds.clear();
}

bool DatabaseGateway::RequestFilters::operator==(const RequestFilters& other) const
{
    return begin == other.begin && end == other.end && timeFrom == other.timeFrom && timeTo == other.timeTo
        && reservedId == other.reservedId && direction == other.direction && lowBound == other.lowBound
        && highBound == other.highBound && orderIds == other.orderIds && tradeIds == other.tradeIds
        && useAccounts == other.useAccounts && joinAccounts == other.joinAccounts && accountIds == other.accountIds
        && useTraders == other.useTraders && joinTraders == other.joinTraders && traderIds == other.traderIds
        && useSymbols == other.useSymbols && joinSymbols == other.joinSymbols && symbolIds == other.symbolIds;
}

namespace {

QVector<qint64> shownIds(const QMap<QString, FiltersWidget::FilterItem>& items, bool showHidden, bool joined)
{
    QVector<qint64> ids;
    for (const FiltersWidget::FilterItem& item : items) {
        if ((item.isActive || showHidden) && (item.isChecked || joined))
            ids.append(item.id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

DatabaseGateway::RequestFilters makeRequestFilters(const FiltersWidget::FilterData& filter)
{
    DatabaseGateway::RequestFilters r;
    r.mode = filter.mode;
    if (filter.flags.fromOn)
        r.begin = filter.from;
    if (filter.flags.toOn)
        r.end = filter.to;
    if (filter.flags.dayRangeOn) {
        r.timeFrom = filter.dayFrom;
        r.timeTo = filter.dayTo;
    }
    r.direction = filter.direction;
    r.lowBound = filter.minVolume;
    r.highBound = filter.maxVolume;

    r.useAccounts = true;
    r.joinAccounts = filter.joinAccounts;
    r.accountIds = shownIds(filter.accounts, filter.showHidden, filter.joinAccounts);
    r.useTraders = true;
    r.joinTraders = filter.joinTraders;
    r.traderIds = shownIds(filter.traders, filter.showHidden, filter.joinTraders);
    r.useSymbols = true;
    r.joinSymbols = filter.joinSymbols;
    r.symbolIds = shownIds(filter.symbols, filter.showHidden, filter.joinSymbols);
    return r;
}
