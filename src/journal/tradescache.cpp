#include "tradescache.h"

#include "journalviews.h"
#include "logger.h"
#include "logstream.h"
#include "namecache.h"
#include "timestamptext.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

const QTime kEvening(19, 0);
const double kMsecsPerDay = 86400000.0;

// The money of one price point of one lot: the day's conversion step (the
// evening one from 19:00 on), the symbol's step cost, its lot size.
const char* const kScale = "(iif(extract(hour from t.close_dt) >= 19, st.eve_step, st.day_step) * s.step_modifier"
                           " / nullif(s.step, 0) * iif(s.use_lot > 0, s.lot_volume, 1))";

bool readMoment(const QVariant& value, QDateTime* dt)
{
    QDate day;
    QTime time;
    if (!parse_timestamp_text(value.toString(), &day, &time))
        return false;
    *dt = QDateTime(day, time);
    return true;
}

bool sameMoment(const QDateTime& dt, const QDate& day, const QTime& time)
{
    return dt.date() == day && dt.time() == time;
}

QTime readTime(const QVariant& value, const QDateTime& fallback)
{
    QTime time;
    if (!value.isNull() && parse_time_text(value.toString(), &time))
        return time;
    return fallback.time();
}

} // namespace

QString trades_select_text()
{
    const QString scale = QLatin1String(kScale);
    const QString c = QStringLiteral("(s.commission + s.broker_commission)");
    return QStringLiteral(
        " select t.id, t.account_id, a.name, t.trader_id, tr.name, t.symbol_id, s.name,"
        " cast(t.open_dt as varchar(32)), cast(t.open_t as varchar(32)),"
        " cast(t.close_dt as varchar(32)), cast(t.close_t as varchar(32)),"
        " t.close_dt - t.open_dt as interval,"
        " t.direction, t.open_price, t.close_price, t.volume,"
        " t.direction * (t.open_price - t.close_price) as pips,"
        " t.point_margin * %1 as margin,"
        " case s.commission_type"
        "  when 1 then t.volume * %2 * 2"
        "  when 2 then (t.open_price * t.volume + t.close_price * t.volume) * %1 * %2 / 100"
        "  when 3 then iif(t.open_price > t.close_price, t.open_price, t.close_price) * t.volume * %1 * %2 / 100"
        "  else 0 end as commission,"
        " s.risk, t.deals as deal_count, s.market_platform, s.step, s.step_modifier, s.fix_rate"
        " from trades t"
        " join accounts a on a.id = t.account_id"
        " join traders tr on tr.id = t.trader_id"
        " join symbols s on s.id = t.symbol_id"
        " join steps_tmp st on st.steptype_id = s.steptype_id and cast(t.close_dt as date) = st.d ")
        .arg(scale, c);
}

bool crosses_evening_boundary(const QDateTime& open, const QDateTime& close)
{
    const qint64 days = open.date().daysTo(close.date());
    const QTime openTime = open.time();
    const QTime closeTime = close.time();
    if (days == 0)
        return openTime < kEvening && closeTime >= kEvening;
    if (days == 1)
        return !(openTime >= kEvening && closeTime < kEvening);
    return false;
}

double market_commission(double commission, int marketPlatform, double closePrice, double step, double stepModifier,
    bool hasFixRate, double fixRate, const QDateTime& open, const QDateTime& close)
{
    double c = commission;
    if (marketPlatform == 122) {
        const double value = step > 0 ? closePrice * stepModifier / step * 0.1 : 0.0;
        c = std::max(0.01, value);
        // No fixed rate means no cap.
        if (hasFixRate)
            c = std::min(fixRate, c);
    }
    switch (marketPlatform) {
    case 121:
    case 122:
    case 321:
    case 322:
        if (crosses_evening_boundary(open, close))
            c *= 2;
        break;
    default:
        break;
    }
    return c;
}

void complete_trade_money(DatabaseGateway::TradeRow& row)
{
    row.profit = row.margin - row.commission;
    row.lotProfit = row.volume > 0 ? row.profit / row.volume : 0.0;
    row.r = row.risk > 0.01 ? row.profit / row.risk : 0.0;
}

DatabaseGateway::TradeKey trade_key(const DatabaseGateway::TradeRow& row)
{
    DatabaseGateway::TradeKey key;
    key.closeMoment = pack_moment(row.closeDateTime.date(), row.closeDateTime.time());
    key.id = row.id;
    return key;
}

bool load_all_trades(QSqlDatabase& db, QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow>& trades,
    QMap<QDate, QString>& diary, const Logger& log)
{
    if (!connection_usable(db, log))
        return false;
    const QString tag = QStringLiteral("load_all_trades");
    QElapsedTimer clock;
    clock.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("delete from steps_tmp"))
        || !q.exec(
            QStringLiteral(" insert into steps_tmp (steptype_id, d, day_step, eve_step) select * from get_steps "))) {
        log_exec_failed(log, tag, q);
        return false;
    }
    if (!q.prepare(trades_select_text()) || !q.exec()) {
        log_exec_failed(log, tag, q);
        return false;
    }

    QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow> fresh;
    NameCache accounts;
    NameCache traders;
    NameCache symbols;
    while (q.next()) {
        DatabaseGateway::TradeRow row;
        row.id = q.value(0).toULongLong();
        row.accountId = q.value(1).toLongLong();
        row.account = accounts.name(row.accountId, q.value(2));
        row.traderId = q.value(3).toLongLong();
        row.trader = traders.name(row.traderId, q.value(4));
        row.symbolId = q.value(5).toLongLong();
        row.symbol = symbols.name(row.symbolId, q.value(6));
        QDate openDay, closeDay;
        QTime openClock, closeClock;
        if (!parse_timestamp_text(q.value(7).toString(), &openDay, &openClock)
            || !parse_timestamp_text(q.value(9).toString(), &closeDay, &closeClock)) {
            LogStream(5, log.categories()) << "[" + tag + "] convert error";
            return false;
        }
        DatabaseGateway::TradeKey key;
        key.closeMoment = pack_moment(closeDay, closeClock);
        key.id = row.id;
        // A local date-time is costly to build; a trade the cache already
        // holds lends its own.
        const auto known = trades.constFind(key);
        if (known != trades.constEnd()) {
            row.closeDateTime = known->closeDateTime;
            row.openDateTime = sameMoment(known->openDateTime, openDay, openClock) ? known->openDateTime
                                                                                   : QDateTime(openDay, openClock);
        } else {
            row.closeDateTime = QDateTime(closeDay, closeClock);
            row.openDateTime = QDateTime(openDay, openClock);
        }
        row.openTime = readTime(q.value(8), row.openDateTime);
        row.closeTime = readTime(q.value(10), row.closeDateTime);
        // Whole milliseconds, so that a one-hour trade is exactly one hour.
        row.interval = std::round(q.value(11).toDouble() * kMsecsPerDay) / kMsecsPerDay;
        row.direction = q.value(12).toInt();
        row.openPrice = q.value(13).toDouble();
        row.closePrice = q.value(14).toDouble();
        row.volume = q.value(15).toDouble();
        row.pips = q.value(16).toDouble();
        row.margin = q.value(17).toDouble();
        const QVariant fixRate = q.value(24);
        row.commission
            = market_commission(q.value(18).toDouble(), q.value(21).toInt(), row.closePrice, q.value(22).toDouble(),
                q.value(23).toDouble(), !fixRate.isNull(), fixRate.toDouble(), row.openDateTime, row.closeDateTime);
        row.risk = q.value(19).toDouble();
        row.dealCount = q.value(20).toDouble();
        complete_trade_money(row);
        fresh.insert(key, row);
    }
    if (q.lastError().isValid()) {
        log_exec_failed(log, tag, q);
        return false;
    }

    QMap<QDate, QString> comments;
    if (!q.exec(QStringLiteral(" select d, dicomment from diary "))) {
        log_exec_failed(log, tag, q);
        return false;
    }
    while (q.next())
        comments.insert(q.value(0).toDate(), q.value(1).toString());
    if (q.lastError().isValid()) {
        log_exec_failed(log, tag, q);
        return false;
    }

    trades.swap(fresh);
    diary.swap(comments);
    LogStream(2, log.categories()) << "Request"
                                   << "\"ALL_TRADES\"" << trades.size() << "rows, time:" << clock.elapsed();
    return true;
}

bool load_order_counters(QSqlDatabase& db, QVector<DatabaseGateway::OrderCounter>& counters, const Logger& log)
{
    if (!connection_usable(db, log))
        return false;
    const QString tag = QStringLiteral("loadOrderCounters");
    QElapsedTimer clock;
    clock.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral(" select IND_DT, cast(END_DT as char(32)), ACCOUNT_ID, ACCOUNT, TRADER_ID, TRADER,"
                                  " SYMBOL_ID, SYMBOL, DIRECTION, COUNTER   from get_all_order_counters "))
        || !q.exec()) {
        log_exec_failed(log, tag, q);
        return false;
    }
    QVector<DatabaseGateway::OrderCounter> fresh;
    while (q.next()) {
        DatabaseGateway::OrderCounter c;
        if (!readMoment(q.value(1), &c.endDateTime)) {
            LogStream(5, log.categories()) << "[" + tag + "] convert error";
            return false;
        }
        c.accountId = q.value(2).toLongLong();
        c.account = q.value(3).toString();
        c.traderId = q.value(4).toLongLong();
        c.trader = q.value(5).toString();
        c.symbolId = q.value(6).toLongLong();
        c.symbol = q.value(7).toString();
        c.direction = q.value(8).toInt();
        c.counter = static_cast<int>(q.value(9).toDouble());
        fresh.append(c);
    }
    if (q.lastError().isValid()) {
        log_exec_failed(log, tag, q);
        return false;
    }
    counters.swap(fresh);
    LogStream(2, log.categories()) << "Request"
                                   << "\"ALL_ORDER_COUNTERS\"" << counters.size() << "rows, time:" << clock.elapsed();
    return true;
}
