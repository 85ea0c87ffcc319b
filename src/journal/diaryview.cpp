#include "diaryview.h"

#include "journalviews.h"
#include "requestmatcher.h"
#include "summaryview.h"
#include "tablemodel.h"

#include <algorithm>

namespace {

const double kProfitEpsilon = 0.00001;

const HeaderText kDiaryHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "Date", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Margin", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Profit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "LotProfitPP", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Commis", "model"),
    QT_TRANSLATE_NOOP3("QObject", "%", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Avg+", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Avg-", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Trades", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Deals", "model"),
    QT_TRANSLATE_NOOP3("QObject", "High", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Low", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Comment", "model"),
    QT_TRANSLATE_NOOP3("QObject", "ProfVolRatioPlus", "model"),
    QT_TRANSLATE_NOOP3("QObject", "ProfVolRatioMinus", "model"),
};

struct Period {
    double margin = 0;
    double profit = 0;
    double pips = 0;
    double commission = 0;
    int trades = 0;
    int deals = 0;
    double high = 0;
    double low = 0;
    int winners = 0;
    double winSum = 0;
    double winRatio = 0;
    int losers = 0;
    double lossSum = 0;
    double lossRatio = 0;
};

QDate monday(const QDate& day)
{
    return day.addDays(1 - day.dayOfWeek());
}

bool startsPeriod(const QDate& last, const QDate& day, int mode)
{
    if (!last.isValid() || last == day)
        return false;
    switch (mode) {
    case 0:
        return true;
    case 1:
        return !(last <= day && last >= monday(day));
    case 2:
        return !(last.year() == day.year() && last.month() == day.month());
    default:
        return false;
    }
}

QDate rowDate(const QDate& last, int mode)
{
    if (mode == 1)
        return monday(last);
    if (mode == 2)
        return QDate(last.year(), last.month(), 1);
    return last;
}

QVariantList periodRow(const Period& p, const QDate& date, const QMap<QDate, QString>& diary)
{
    return QVariantList { date, p.margin, p.profit, p.pips, p.commission,
        percent_pair_text(p.winners, p.losers, p.winners + p.losers), p.winners > 0 ? p.winSum / p.winners : 0.0,
        p.losers > 0 ? p.lossSum / p.losers : 0.0, p.trades, p.deals, p.high, p.low, diary.value(date),
        p.winRatio / std::max(p.winners, 1), p.lossRatio / std::max(p.losers, 1) };
}

} // namespace

bool fill_diary_model(const QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow>& trades,
    const QMap<QDate, QString>& diary, QAbstractItemModel* model, const DatabaseGateway::RequestFilters& request)
{
    TableModel* table = qobject_cast<TableModel*>(model);
    if (!table)
        return false;

    const RequestMatcher matcher(request);
    const int mode = request.mode;
    QList<QVariantList> rows;
    Period period;
    QDate last;
    for (auto it = trades.cbegin(); it != trades.cend(); ++it) {
        const DatabaseGateway::TradeRow& t = it.value();
        if (!matcher.passes(it.key(), t))
            continue;
        const QDate day = t.closeDateTime.date();
        if (startsPeriod(last, day, mode)) {
            rows.append(periodRow(period, rowDate(last, mode), diary));
            period = Period();
        }
        ++period.trades;
        period.margin += t.margin;
        period.profit += t.profit;
        period.pips += t.direction < 0 ? t.closePrice - t.openPrice : t.openPrice - t.closePrice;
        period.commission += t.commission;
        period.deals = int(period.deals + t.dealCount);
        period.high = std::max(period.high, period.profit);
        period.low = std::min(period.low, period.profit);
        if (t.profit > kProfitEpsilon) {
            ++period.winners;
            period.winSum += t.profit;
            if (t.volume > 0)
                period.winRatio += t.profit / t.volume;
        } else if (t.profit < -kProfitEpsilon) {
            ++period.losers;
            period.lossSum += t.profit;
            if (t.volume > 0)
                period.lossRatio += t.profit / t.volume;
        }
        last = day;
    }
    if (period.trades > 0)
        rows.append(periodRow(period, rowDate(last, mode), diary));

    table->setContents(translated_headers(kDiaryHeaders, header_count(kDiaryHeaders)), rows);
    return true;
}
