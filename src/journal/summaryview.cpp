#include "summaryview.h"

#include "journalviews.h"
#include "requestmatcher.h"
#include "tablemodel.h"
#include "timestamptext.h"

#include <cmath>

namespace {

const double kRowWinEpsilon = 0.0001;
const double kTotalEpsilon = 0.00001;

const HeaderText kRowHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "Account", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Strategy", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Ticker", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Margin", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Profit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "LotProfit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "LotProfitPP", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Comis", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Trades", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Deals", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Orders", "model"),
    QT_TRANSLATE_NOOP3("QObject", "TrCoef", "model"),
    QT_TRANSLATE_NOOP3("QObject", "TrCost", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Quality", "model"),
    QT_TRANSLATE_NOOP3("QObject", "%", "model"),
    QT_TRANSLATE_NOOP3("QObject", "AvgVol", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Avg+", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Avg-", "model"),
    QT_TRANSLATE_NOOP3("QObject", "SumR", "model"),
    QT_TRANSLATE_NOOP3("QObject", "AvgR", "model"),
};

const HeaderText kTotalHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "Margin", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Comis", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Profit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Trades", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Deals", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Orders", "model"),
    QT_TRANSLATE_NOOP3("QObject", "TrCoef", "model"),
    QT_TRANSLATE_NOOP3("QObject", "TrCost", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Quality", "model"),
    QT_TRANSLATE_NOOP3("QObject", "%", "model"),
    QT_TRANSLATE_NOOP3("QObject", "AvgVol", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Avg+", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Avg-", "model"),
    QT_TRANSLATE_NOOP3("QObject", "SumR", "model"),
    QT_TRANSLATE_NOOP3("QObject", "AvgR", "model"),
};

struct Group {
    bool named = false;
    QString account;
    QString trader;
    QString symbol;
    double margin = 0;
    double profit = 0;
    double pips = 0;
    double volume = 0;
    double commission = 0;
    int trades = 0;
    int deals = 0;
    int orders = 0;
    double winSum = 0;
    int winCount = 0;
    double lossSum = 0;
    int lossCount = 0;
    double sumR = 0;

    void name(const QString& a, const QString& t, const QString& s)
    {
        if (named)
            return;
        named = true;
        account = a;
        trader = t;
        symbol = s;
    }
};

using SymbolGroups = QMap<qint64, Group>;
using TraderGroups = QMap<qint64, SymbolGroups>;
using AccountGroups = QMap<qint64, TraderGroups>;

double ratio(double sum, int count)
{
    return count > 0 ? sum / count : 0.0;
}

double tradeCoefficient(int orders, double commission)
{
    return commission > 0 ? orders / commission / 40.0 : 0.0;
}

double tradeCost(int orders, double commission)
{
    return commission * 4.0 - orders * 0.1;
}

double rowQuality(const Group& g)
{
    const double a = g.winCount * g.winSum;
    if (std::fabs(a) < 0.01)
        return 0.0;
    const double b = g.lossCount * g.lossSum;
    if (std::fabs(b) < 0.01)
        return 0.0;
    return a / b;
}

} // namespace

QString percent_pair_text(int a, int b, int total)
{
    if (total < 1 || a + b < 1)
        return QStringLiteral("0/0");
    const double x = double(a) * 100.0 / total + 0.2;
    const double y = double(b) * 100.0 / total + 0.2;
    int p = int(std::trunc(x));
    int q = int(std::trunc(y));
    if (x + y > 99.2 && p + q <= 99) {
        if (y - std::trunc(y) > x - std::trunc(x))
            ++q;
        else
            ++p;
    }
    return QString::number(p) + QLatin1Char('/') + QString::number(q);
}

bool fill_summary_model_cached(const QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow>& trades,
    const QVector<DatabaseGateway::OrderCounter>& orderCounters, QAbstractItemModel* main, QAbstractItemModel* totals,
    const DatabaseGateway::RequestFilters& request)
{
    TableModel* mainTable = qobject_cast<TableModel*>(main);
    TableModel* totalsTable = qobject_cast<TableModel*>(totals);
    if (!mainTable || !totalsTable)
        return false;

    const RequestMatcher matcher(request);
    // Order counters have no volume: the same test without the bounds.
    DatabaseGateway::RequestFilters counterRequest = request;
    counterRequest.lowBound.clear();
    counterRequest.highBound.clear();
    const RequestMatcher counterMatcher(counterRequest);

    AccountGroups groups;
    auto groupOf = [&](qint64 accountId, qint64 traderId, qint64 symbolId) -> Group& {
        return groups[request.joinAccounts ? -1 : accountId][request.joinTraders ? -1 : traderId]
                     [request.joinSymbols ? -1 : symbolId];
    };

    int count = 0, orders = 0, winners = 0, losers = 0;
    double margin = 0, commission = 0, profit = 0, deals = 0, volume = 0, sumR = 0, winSum = 0, lossSum = 0;

    for (auto it = trades.cbegin(); it != trades.cend(); ++it) {
        const DatabaseGateway::TradeRow& t = it.value();
        if (!matcher.passes(it.key(), t))
            continue;
        Group& g = groupOf(t.accountId, t.traderId, t.symbolId);
        g.name(t.account, t.trader, t.symbol);
        g.margin += t.margin;
        g.profit += t.profit;
        g.pips += t.direction == -1 ? t.closePrice - t.openPrice : t.openPrice - t.closePrice;
        g.volume += t.volume;
        g.commission += t.commission;
        ++g.trades;
        g.deals = int(g.deals + t.dealCount);
        if (t.profit > kRowWinEpsilon) {
            g.winSum += t.profit;
            ++g.winCount;
        } else {
            g.lossSum += t.profit;
            ++g.lossCount;
        }
        g.sumR += t.r;

        ++count;
        margin += t.margin;
        commission += t.commission;
        profit += t.profit;
        deals += t.dealCount;
        volume += t.volume;
        sumR += t.r;
        if (t.profit > kTotalEpsilon) {
            winSum += t.profit;
            ++winners;
        } else if (t.profit < -kTotalEpsilon) {
            lossSum += t.profit;
            ++losers;
        }
    }

    for (const DatabaseGateway::OrderCounter& c : orderCounters) {
        const QDateTime& end = c.endDateTime;
        if (!counterMatcher.passes(c.direction, pack_moment(end.date(), end.time()), end.time().msecsSinceStartOfDay(),
                c.accountId, c.traderId, c.symbolId, 0.0))
            continue;
        Group& g = groupOf(c.accountId, c.traderId, c.symbolId);
        g.name(c.account, c.trader, c.symbol);
        g.orders += c.counter;
        orders += c.counter;
    }

    QList<QVariantList> rows;
    for (const TraderGroups& byTrader : groups) {
        for (const SymbolGroups& bySymbol : byTrader) {
            for (const Group& g : bySymbol) {
                rows.append(QVariantList { g.account, g.trader, g.symbol, g.margin, g.profit,
                    ratio(g.profit, g.trades), g.pips, g.commission, g.trades, g.deals, g.orders,
                    tradeCoefficient(g.orders, g.commission), tradeCost(g.orders, g.commission), rowQuality(g),
                    percent_pair_text(g.winCount, g.lossCount, g.winCount + g.lossCount), ratio(g.volume, g.trades),
                    ratio(g.winSum, g.winCount), ratio(g.lossSum, g.lossCount), g.sumR, ratio(g.sumR, g.trades) });
            }
        }
    }
    mainTable->setContents(translated_headers(kRowHeaders, header_count(kRowHeaders)), rows);

    double quality = 0;
    const double a = winners * winSum;
    if (std::fabs(a) >= 0.01 && lossSum * lossSum >= 0.01 && losers > 0)
        quality = a / (losers * lossSum);
    const QVariantList total { margin, commission, profit, count, deals, orders, tradeCoefficient(orders, commission),
        tradeCost(orders, commission), quality, percent_pair_text(winners, losers, winners + losers),
        ratio(volume, count), ratio(winSum, winners), ratio(lossSum, losers), sumR, ratio(sumR, count) };
    totalsTable->setContents(translated_headers(kTotalHeaders, header_count(kTotalHeaders)), { total });
    return true;
}
