#include "tradesview.h"

#include "journalviews.h"
#include "requestmatcher.h"
#include "summaryview.h"
#include "tablemodel.h"

namespace {

const double kProfitEpsilon = 0.00001;

const HeaderText kTradeHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "Account", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Strategy", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Ticker", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Date", "model"),
    QT_TRANSLATE_NOOP3("QObject", "OpenT", "model"),
    QT_TRANSLATE_NOOP3("QObject", "CloseT", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Time", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Vol", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Dir", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Margin", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Profit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "LotProfit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Pips", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Comis", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Open", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Close", "model"),
    QT_TRANSLATE_NOOP3("QObject", "R", "model"),
    QT_TRANSLATE_NOOP3("QObject", "ID", "model"),
};

const HeaderText kTotalHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "Profit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Comis", "model"),
    QT_TRANSLATE_NOOP3("QObject", "%", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Count", "model"),
    QT_TRANSLATE_NOOP3("QObject", "+Count", "model"),
    QT_TRANSLATE_NOOP3("QObject", "-Count", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Avg+", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Avg-", "model"),
    QT_TRANSLATE_NOOP3("QObject", "+Profit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "-Profit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Long", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Short", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Time", "model"),
    QT_TRANSLATE_NOOP3("QObject", "+AvgT", "model"),
    QT_TRANSLATE_NOOP3("QObject", "-AvgT", "model"),
    QT_TRANSLATE_NOOP3("QObject", "AvgVol", "model"),
    QT_TRANSLATE_NOOP3("QObject", "SumR", "model"),
    QT_TRANSLATE_NOOP3("QObject", "AvgR", "model"),
};

double ratio(double sum, int count)
{
    return count > 0 ? sum / count : 0.0;
}

} // namespace

bool fill_trades_model(const QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow>& trades,
    QAbstractItemModel* main, QAbstractItemModel* totals, const DatabaseGateway::RequestFilters& request)
{
    TableModel* mainTable = qobject_cast<TableModel*>(main);
    TableModel* totalsTable = qobject_cast<TableModel*>(totals);
    if (!mainTable || (totals && !totalsTable))
        return false;

    const RequestMatcher matcher(request);
    QList<QVariantList> rows;
    int count = 0, longs = 0, shorts = 0, winners = 0, losers = 0;
    double profit = 0, commission = 0, winSum = 0, lossSum = 0;
    double interval = 0, winInterval = 0, lossInterval = 0, volume = 0, sumR = 0;
    const QString longText = QStringLiteral("long");
    const QString shortText = QStringLiteral("short");

    for (auto it = trades.cbegin(); it != trades.cend(); ++it) {
        const DatabaseGateway::TradeRow& t = it.value();
        if (!matcher.passes(it.key(), t))
            continue;
        const bool isLong = t.direction < 0;
        if (isLong)
            ++longs;
        else
            ++shorts;
        interval += t.interval;
        volume += t.volume;
        sumR += t.r;
        if (t.profit > kProfitEpsilon) {
            winSum += t.profit;
            winInterval += t.interval;
            ++winners;
        } else if (t.profit < -kProfitEpsilon) {
            lossSum += t.profit;
            lossInterval += t.interval;
            ++losers;
        }
        rows.append(QVariantList { t.account, t.trader, t.symbol, t.closeDateTime.date(), t.openTime, t.closeTime,
            t.interval, t.volume, isLong ? longText : shortText, t.margin, t.profit, t.lotProfit, t.pips,
            t.commission, t.openPrice, t.closePrice, t.r, QVariant::fromValue<quint64>(t.id) });
        profit += t.profit;
        commission += t.commission;
        ++count;
    }

    mainTable->setContents(translated_headers(kTradeHeaders, header_count(kTradeHeaders)), rows);
    if (totalsTable) {
        const QVariantList total { profit, commission, percent_pair_text(winners, losers, winners + losers), count,
            winners, losers, ratio(winSum, winners), ratio(lossSum, losers), winSum, lossSum, longs, shorts, interval,
            ratio(winInterval, winners), ratio(lossInterval, losers), ratio(volume, count), sumR, ratio(sumR, count) };
        totalsTable->setContents(translated_headers(kTotalHeaders, header_count(kTotalHeaders)), { total });
    }
    return true;
}
