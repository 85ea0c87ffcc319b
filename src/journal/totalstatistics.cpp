#include "totalstatistics.h"

namespace {
const double kNeutral = 0.00001;
} // namespace

TotalStatistics::TotalStatistics() = default;

void TotalStatistics::add(const DatabaseGateway::TradeRow& trade)
{
    // The price move in the trade's favour.
    const double longMove = trade.closePrice - trade.openPrice;
    const double shortMove = trade.openPrice - trade.closePrice;
    m_all.add(trade, trade.direction == -1 ? longMove : shortMove);
    if (trade.direction < 0)
        m_longs.add(trade, longMove);
    else if (trade.direction > 0)
        m_shorts.add(trade, shortMove);
}

DatabaseGateway::TotalData TotalStatistics::result() const
{
    DatabaseGateway::TotalData total;
    total.all = m_all.finish();
    total.longs = m_longs.finish();
    total.shorts = m_shorts.finish();
    return total;
}

DatabaseGateway::TotalData TotalStatistics::compute(const QList<DatabaseGateway::TradeRow>& trades)
{
    TotalStatistics statistics;
    for (const DatabaseGateway::TradeRow& t : trades)
        statistics.add(t);
    return statistics.result();
}

void TotalStatistics::Block::add(const DatabaseGateway::TradeRow& t, double move)
{
    DatabaseGateway::TotalData::Data& b = data;
    b.profit += t.profit;
    b.move += move;
    b.commission += t.commission;
    b.trades += 1;
    interval += t.interval;
    volume += t.volume;

    if (b.drawdownDate.isNull()) {
        b.drawdownDate = t.closeDateTime;
        b.dayDrawdownDate = t.closeDateTime;
        dayMarker = t.closeDateTime;
    }

    if (b.profit > peak) {
        peak = b.profit;
    } else if (b.profit - peak < b.maxDrawdown) {
        b.maxDrawdown = b.profit - peak;
        b.drawdownDate = t.closeDateTime;
    }

    if (t.closeDateTime.date() != dayMarker.date()) {
        if (dayFall < b.maxDayDrawdown) {
            b.maxDayDrawdown = dayFall;
            b.dayDrawdownDate = dayMarker;
        }
        dayMarker = t.closeDateTime;
        dayProfit = 0;
        dayPeak = 0;
        dayFall = 0;
    }

    dayProfit += t.profit;
    if (dayProfit > dayPeak) {
        dayPeak = dayProfit;
    } else if (dayProfit - dayPeak < dayFall) {
        dayFall = dayProfit - dayPeak;
        dayMarker = t.closeDateTime;
    }

    if (t.profit > kNeutral) {
        b.income += t.profit;
        b.plusMove += move;
        b.plusTrades += 1;
        plusInterval += t.interval;
        plusVolume += t.volume;
        plusSeries += 1;
        b.maxPlusSeries = qMax(b.maxPlusSeries, plusSeries);
    } else {
        plusSeries = 0;
    }

    if (t.profit < -kNeutral) {
        b.loss += t.profit;
        b.minusMove += move;
        b.minusTrades += 1;
        minusInterval += t.interval;
        minusVolume += t.volume;
        minusSeries += 1;
        b.maxMinusSeries = qMax(b.maxMinusSeries, minusSeries);
    } else {
        minusSeries = 0;
    }
}

DatabaseGateway::TotalData::Data TotalStatistics::Block::finish() const
{
    DatabaseGateway::TotalData::Data b = data;
    if (dayFall < b.maxDayDrawdown) {
        b.maxDayDrawdown = dayFall;
        b.dayDrawdownDate = dayMarker;
    }
    if (b.trades > 0) {
        b.avgProfit = b.profit / double(b.trades);
        if (b.profit > 0.5)
            b.profitPct = b.avgProfit / b.profit * 100;
        b.avgTime = interval / double(b.trades);
    }
    if (volume > 0.001) {
        b.lotProfit = b.profit / volume;
        b.lotProfitPP = b.move;
    }
    const int decided = b.plusTrades + b.minusTrades;
    if (decided > 0) {
        b.plusTradesPct = double(b.plusTrades) / double(decided) * 100;
        b.minusTradesPct = double(b.minusTrades) / double(decided) * 100;
    }
    if (b.plusTrades > 0) {
        b.avgIncome = b.income / double(b.plusTrades);
        b.avgPlusTime = plusInterval / double(b.plusTrades);
    }
    if (plusVolume > 0.001) {
        b.lotIncome = b.income / plusVolume;
        b.lotIncomePP = b.plusMove;
    }
    if (volume > 0.001 && b.income > 0.0001)
        b.lotIncomePct = b.lotIncome / b.income * 100;
    if (b.minusTrades > 0) {
        b.avgLoss = b.loss / double(b.minusTrades);
        b.avgMinusTime = minusInterval / double(b.minusTrades);
    }
    if (minusVolume > 0.001) {
        b.lotLoss = b.loss / minusVolume;
        b.lotLossPP = b.minusMove;
    }
    if (volume > 0.001 && b.loss < -0.0001)
        b.lotLossPct = b.lotLoss / b.loss * 100;
    return b;
}
