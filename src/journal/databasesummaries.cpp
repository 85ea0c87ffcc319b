#include "databasesummaries.h"

#include "journalviews.h"
#include "logger.h"
#include "logstream.h"
#include "tablemodel.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

const int kTotalColumns = 75;
const int kBlockColumns = 25;

const HeaderText kSummaryHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "Account", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Strategy", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Ticker", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Margin", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Profit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "LotProfit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Comis", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Pips", "model"),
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

// The simulated summary names columns 0 to 17; 18 and 19 keep the names
// that the select reports.
const HeaderText kSimulatedHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "Account", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Strategy", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Ticker", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Margin", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Profit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "LotProfit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Comis", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Pips", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Trades", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Deals", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Orders", "model"),
    QT_TRANSLATE_NOOP3("QObject", "TrCoef", "model"),
    QT_TRANSLATE_NOOP3("QObject", "TrCost", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Quality", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Max", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Min", "model"),
    QT_TRANSLATE_NOOP3("QObject", "High", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Low", "model"),
};

const HeaderText kSimulatedTotalHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "Margin", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Comis", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Profit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Trades", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Deals", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Orders", "model"),
    QT_TRANSLATE_NOOP3("QObject", "TrCoef", "model"),
    QT_TRANSLATE_NOOP3("QObject", "TrCost", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Quality", "model"),
};

// The GET_SUMMARY columns summed over the rows they merge, under their own
// names.
const char* const kSums = " coalesce(sum(margin), 0) as margin, coalesce(sum(profit), 0) as profit,"
                          " coalesce(sum(lot_volume), 0) as lot_volume, coalesce(sum(commission), 0) as commission,"
                          " coalesce(sum(point_margin), 0) as point_margin,"
                          " coalesce(sum(trades_count), 0) as trades_count,"
                          " coalesce(sum(deals_count), 0) as deals_count,"
                          " coalesce(sum(orders_count), 0) as orders_count,"
                          " coalesce(sum(plus_trades), 0) as plus_trades,"
                          " coalesce(sum(plus_profit), 0) as plus_profit,"
                          " coalesce(sum(minus_trades), 0) as minus_trades,"
                          " coalesce(sum(minus_profit), 0) as minus_profit, coalesce(sum(sum_r), 0) as sum_r"
                          " from GET_SUMMARY (1, :qid) ";

// Trade coefficient, trade cost and quality of the columns of g.
const char* const kRatios
    = " iif(g.commission >= 1, g.orders_count / nullif(g.commission, 0) / 20, 0) as tr_coef,"
      " g.commission * 2 - g.orders_count * 0.1 as tr_cost,"
      " iif(abs(g.plus_trades * g.plus_profit) < 0.01 or abs(g.minus_trades * g.minus_profit) < 0.01, 0,"
      " abs((g.plus_trades * g.plus_profit) / nullif(g.minus_trades * g.minus_profit, 0))) as quality";

// Columns 3 to 19 of the summary select from the columns of g.
QString summaryColumns()
{
    const QString d = QStringLiteral("iif(g.trades_count <= 0, 1, g.trades_count)");
    return QStringLiteral(" g.margin, g.profit,"
                          " iif(g.lot_volume > 0.01, g.profit / nullif(g.lot_volume, 0), 0) as lot_profit,"
                          " g.commission, g.point_margin, g.trades_count, g.deals_count, g.orders_count,")
        + QLatin1String(kRatios)
        + QStringLiteral(", cast(g.plus_trades * 100 / %1 as varchar(32)) || ' / '"
                         " || cast(g.minus_trades * 100 / %1 as varchar(32)) as pct,"
                         " iif(g.trades_count > 0,"
                         " cast(g.lot_volume as double precision) / nullif(g.trades_count, 0), 0) as avg_vol,"
                         " iif(g.plus_trades > 0, g.plus_profit / nullif(g.plus_trades, 0), 0) as avg_plus,"
                         " iif(g.minus_trades > 0, g.minus_profit / nullif(g.minus_trades, 0), 0) as avg_minus,"
                         " g.sum_r, iif(g.trades_count > 0, g.sum_r / nullif(g.trades_count, 0), 0) as avg_r ")
              .arg(d);
}

const char* const kNoName = "cast(null as varchar(128))";

QString simulatedTotalsQuery()
{
    return QStringLiteral(" select g.margin, g.commission, g.profit, g.trades_count, g.deals_count, g.orders_count,")
        + QLatin1String(kRatios) + QStringLiteral(" from (select") + QLatin1String(kSums) + QStringLiteral(") g ");
}

// Reads the computed summary's query id from column 0; "[tag] convert
// error" when there is none.
bool summaryId(QSqlQuery& q, qint64* id, const Logger& log, const QString& tag)
{
    bool ok = false;
    const QVariant value = q.value(0);
    *id = value.isNull() ? 0 : value.toLongLong(&ok);
    if (ok && *id > 0)
        return true;
    LogStream(5, log.categories()) << "[" + tag + "] convert error";
    return false;
}

// Fills the model from a select of the computed summary `id` (bound ":qid").
bool readSummary(
    QSqlQuery& q, const QString& statement, qint64 id, TableModel* model, const Logger& log, const QString& tag)
{
    q.clear();
    q.setForwardOnly(true);
    q.prepare(statement);
    q.bindValue(QStringLiteral(":qid"), id);
    if (!q.exec()) {
        log_exec_failed(log, tag, q);
        return false;
    }
    return fill_from_query(model, q, log, tag);
}

void readBlock(const QSqlQuery& q, int first, DatabaseGateway::TotalData::Data& b)
{
    auto num = [&](int k) { return q.value(first + k).toDouble(); };
    auto whole = [&](int k) { return q.value(first + k).toInt(); };
    b.profit = num(0);
    b.commission = num(1);
    b.trades = whole(2);
    b.avgProfit = num(3);
    b.lotProfit = num(4);
    b.profitPct = num(5);
    b.avgTime = num(6);
    b.plusTrades = whole(7);
    b.plusTradesPct = num(8);
    b.income = num(9);
    b.avgIncome = num(10);
    b.lotIncome = num(11);
    b.lotIncomePct = num(12);
    b.avgPlusTime = num(13);
    b.maxPlusSeries = whole(14);
    b.minusTrades = whole(15);
    b.minusTradesPct = num(16);
    b.loss = num(17);
    b.avgLoss = num(18);
    b.lotLoss = num(19);
    b.lotLossPct = num(20);
    b.avgMinusTime = num(21);
    b.maxMinusSeries = whole(22);
    b.maxDrawdown = num(23);
    const QVariant date = q.value(first + 24);
    b.drawdownDate = date.isNull() ? QDateTime() : date.toDateTime();
    b.maxDayDrawdown = 0;
    b.dayDrawdownDate = b.drawdownDate;
}

} // namespace

QString make_summary_query(const DatabaseGateway::RequestFilters& request)
{
    const QString columns = summaryColumns();
    if (request.joinAccounts && request.joinTraders && request.joinSymbols) {
        return QStringLiteral(" select %1 as account, %1 as strategy, %1 as ticker,").arg(QLatin1String(kNoName))
            + columns + QStringLiteral(" from (select") + QLatin1String(kSums) + QStringLiteral(") g ");
    }
    if (!request.joinAccounts && !request.joinTraders && !request.joinSymbols) {
        return QStringLiteral(" select a.name as account, tr.name as strategy, s.name as ticker,") + columns
            + QStringLiteral(" from GET_SUMMARY (1, :qid) g"
                             " join get_accounts (NULL) a on a.id = g.account_id"
                             " join get_traders (NULL) tr on tr.id = g.trader_id"
                             " join get_symbols (NULL) s on s.id = g.symbol_id"
                             " where g.trades_count > 0 or g.orders_count > 0 ");
    }
    QStringList keys;
    QString names;
    QString joins;
    const QString noName = QLatin1String(kNoName);
    if (request.joinAccounts) {
        names += noName + QStringLiteral(" as account,");
    } else {
        keys << QStringLiteral("account_id");
        names += QStringLiteral(" a.name as account,");
        joins += QStringLiteral(" join get_accounts (NULL) a on a.id = g.account_id");
    }
    if (request.joinTraders) {
        names += noName + QStringLiteral(" as strategy,");
    } else {
        keys << QStringLiteral("trader_id");
        names += QStringLiteral(" tr.name as strategy,");
        joins += QStringLiteral(" join get_traders (NULL) tr on tr.id = g.trader_id");
    }
    if (request.joinSymbols) {
        names += noName + QStringLiteral(" as ticker,");
    } else {
        keys << QStringLiteral("symbol_id");
        names += QStringLiteral(" s.name as ticker,");
        joins += QStringLiteral(" join get_symbols (NULL) s on s.id = g.symbol_id");
    }
    const QString keyList = keys.join(QStringLiteral(", "));
    return QStringLiteral(" select ") + names + columns + QStringLiteral(" from (select ") + keyList
        + QStringLiteral(",") + QLatin1String(kSums) + QStringLiteral("group by ") + keyList + QStringLiteral(") g")
        + joins + QStringLiteral(" where g.trades_count > 0 or g.orders_count > 0 ");
}

bool fill_summary_model(
    QSqlDatabase& db, TableModel* model, const DatabaseGateway::RequestFilters& request, const Logger& log)
{
    if (!connection_usable(db, log))
        return false;
    const QString tag = QStringLiteral("fill_summary_model");
    QSqlQuery q(db);
    if (!prepare_filtered_query(db, q,
            QStringLiteral(" execute procedure calculate_summary (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "), request, log))
        return false;
    if (!q.exec() || !q.next()) {
        log_exec_failed(log, tag, q);
        return false;
    }
    qint64 id = 0;
    if (!summaryId(q, &id, log, tag) || !readSummary(q, make_summary_query(request), id, model, log, tag))
        return false;
    set_model_headers(model, kSummaryHeaders, header_count(kSummaryHeaders));
    return true;
}

bool fill_simulated_summary_model(QSqlDatabase& db, TableModel* model, TableModel* totals,
    const DatabaseGateway::RequestFilters& request, const Logger& log)
{
    if (!connection_usable(db, log))
        return false;
    const QString tag = QStringLiteral("fill_simulated_summary_model");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(" execute procedure calculate_simulated_summary ")) || !q.next()) {
        log_exec_failed(log, tag, q);
        return false;
    }
    qint64 id = 0;
    if (!summaryId(q, &id, log, tag) || !readSummary(q, make_summary_query(request), id, model, log, tag))
        return false;
    set_model_headers(model, kSimulatedHeaders, header_count(kSimulatedHeaders));
    if (!totals)
        return true;
    if (!readSummary(q, simulatedTotalsQuery(), id, totals, log, tag))
        return false;
    set_model_headers(totals, kSimulatedTotalHeaders, header_count(kSimulatedTotalHeaders));
    return true;
}

bool fill_total_model(QSqlDatabase& db, DatabaseGateway::TotalData& out, const DatabaseGateway::RequestFilters& request,
    const Logger& log)
{
    if (!connection_usable(db, log))
        return false;
    QSqlQuery q(db);
    if (!prepare_filtered_query(
            db, q, QStringLiteral(" SELECT * FROM get_total (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "), request, log))
        return false;
    if (!q.exec() || !q.next() || q.record().count() < kTotalColumns) {
        log_exec_failed(log, QStringLiteral("fill_total_model"), q);
        return false;
    }
    // Fields that get_total does not give keep the caller's values.
    DatabaseGateway::TotalData total = out;
    readBlock(q, 0, total.all);
    readBlock(q, kBlockColumns, total.longs);
    readBlock(q, 2 * kBlockColumns, total.shorts);
    out = total;
    return true;
}
