#include "contestdata.h"

#include "journalviews.h"
#include "logger.h"
#include "logstream.h"
#include "tablemodel.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

void logExecFailedAssign(const Logger& log, const QString& tag, const QSqlQuery& query)
{
    LogStream(5, log.categories()) << "[" + tag + "] exec failed:" << query.lastError().text()
                                   << ", req =" << query.lastQuery();
}

const HeaderText kStatisticsHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "ID", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Position", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Market", "model"),
    QT_TRANSLATE_NOOP3("QObject", "MarketType", "model"),
    QT_TRANSLATE_NOOP3("QObject", "TraderID", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Trader", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Broker", "model"),
    QT_TRANSLATE_NOOP3("DatabaseGateway", "Registration date", ""),
    QT_TRANSLATE_NOOP3("QObject", "Deposit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Orders", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Deals", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Profit %", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Profit", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Total %", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Total", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Downloaded", "model"),
    QT_TRANSLATE_NOOP3("QObject", "TraderID", "model"),
};
const int kStatisticsColumns = int(sizeof(kStatisticsHeaders) / sizeof(kStatisticsHeaders[0]));
const int kRegistrationDateColumn = 7;

} // namespace

bool l4i_valid_market(int market, const Logger& log)
{
    if (market == 1 || market == 2)
        return true;
    LogStream(5, log.categories()) << "Invalid market: " << market;
    return false;
}

bool read_fake_usd_days(QSqlDatabase& db, const Logger& log, QVector<QDate>* days)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            " select d from steps where steptype_id = 2  and (rts_updated is null or rts_updated <> 1) order by d"))) {
        log_exec_failed(log, QStringLiteral("getFakeUsdRates"), q);
        return false;
    }
    days->clear();
    while (q.next()) {
        const QDate day = q.value(0).toDate();
        if (!day.isValid()) {
            LogStream(5, log.categories()) << "[getFakeUsdRates] convert error";
            return false;
        }
        days->append(day);
    }
    if (q.lastError().isValid()) {
        log_exec_failed(log, QStringLiteral("getFakeUsdRates"), q);
        return false;
    }
    return true;
}

bool store_usd_rates(QSqlDatabase& db, const Logger& log, const QList<DatabaseGateway::UsdRate>& rates)
{
    for (const DatabaseGateway::UsdRate& rate : rates) {
        // A rate of 1 or below (or not a number) is no USD/RUB rate; a day
        // that is no date would be bound as the driver's base date.
        if (!(rate.rate > 1.0) || !rate.day.isValid()) {
            LogStream(4, log.categories())
                << "[updateUSDRates] rate not stored:" << rate.day.toString(Qt::ISODate) << rate.rate;
            continue;
        }
        QSqlQuery q(db);
        q.prepare(QStringLiteral(" update or insert into steps (steptype_id, d, rate, rts_updated)"
                                 "                   values (2, ?, ?, 1)"
                                 "                   matching (steptype_id, d) "));
        q.addBindValue(rate.day);
        q.addBindValue(rate.rate);
        if (!q.exec()) {
            logExecFailedAssign(log, QStringLiteral("updateUSDRates"), q);
            return false;
        }
    }
    return true;
}

double latest_usd_rate(QSqlDatabase& db, const Logger& log)
{
    if (!db.transaction())
        return 1.0;
    double rate = 1.0;
    bool ok = false;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select d, rate, rts_updated from get_usdrates (?, ?) order by d desc"));
        q.addBindValue(QVariant(QVariant::Date));
        q.addBindValue(QVariant(QVariant::Date));
        ok = q.exec();
        // A day without a usable rate does not count.
        while (ok && q.next()) {
            const double value = q.value(1).toDouble();
            if (value > 0.0) {
                rate = value;
                break;
            }
        }
        if (ok && q.lastError().isValid())
            ok = false;
    }
    if (!ok) {
        db.rollback();
        return 1.0;
    }
    if (!db.commit()) {
        LogStream(5, log.categories()) << "[usdRate] can't commit transaction:" << db.lastError().text();
        db.rollback();
        return 1.0;
    }
    return rate;
}

int l4i_market_type_code(const QString& name)
{
    if (name == QStringLiteral("фондовый"))
        return 1;
    if (name == QStringLiteral("срочный"))
        return 2;
    if (name == QStringLiteral("валютный"))
        return 3;
    return 0;
}

bool l4i_add_day(QSqlDatabase& db, const Logger& log, int market, const QDate& day)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" execute procedure l4i_add_date (?, ?) "));
    q.addBindValue(market);
    q.addBindValue(day);
    if (!q.exec()) {
        logExecFailedAssign(log, QStringLiteral("l4iAddDay"), q);
        return false;
    }
    return true;
}

bool l4i_read_days(QSqlDatabase& db, const Logger& log, int market, int year, QList<QDate>* days)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(" select d from l4i_get_dates (?, ?) order by d "));
    q.addBindValue(market);
    q.addBindValue(year);
    if (!q.exec()) {
        log_exec_failed(log, QStringLiteral("l4iFillDays"), q);
        return false;
    }
    days->clear();
    while (q.next()) {
        const QDate day = q.value(0).toDate();
        if (!day.isValid()) {
            LogStream(5, log.categories()) << "[l4iFillDays] read data failed";
            return false;
        }
        days->append(day);
    }
    if (q.lastError().isValid()) {
        log_exec_failed(log, QStringLiteral("l4iFillDays"), q);
        return false;
    }
    return true;
}

bool l4i_store_statistics(
    QSqlDatabase& db, const Logger& log, int market, const QDate& day, const QList<DatabaseGateway::L4IStatRow>& rows)
{
    if (!connection_usable(db, log))
        return false;
    if (!db.transaction()) {
        LogStream(5, log.categories()) << "[l4iUpdateStatistics] can't start transaction:" << db.lastError().text();
        return false;
    }
    QString failure;
    {
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("EXECUTE PROCEDURE L4I_UPDATE_STATISTICS (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "));
        for (const DatabaseGateway::L4IStatRow& row : rows) {
            q.bindValue(0, row.position);
            q.bindValue(1, market);
            q.bindValue(2, l4i_market_type_code(row.marketType));
            q.bindValue(3, row.participant);
            q.bindValue(4, row.broker);
            q.bindValue(5, day);
            q.bindValue(6, row.registrationDate);
            q.bindValue(7, row.startDeposit);
            q.bindValue(8, row.dayOrders);
            q.bindValue(9, row.dayDeals);
            q.bindValue(10, row.dayProfitPct);
            q.bindValue(11, row.dayProfit);
            q.bindValue(12, row.totalProfitPct);
            q.bindValue(13, row.totalProfit);
            q.bindValue(14, row.hasDeals);
            if (!q.exec()) {
                failure = QStringLiteral("[l4iUpdateStatistics] exec failed: ") + q.lastError().text();
                break;
            }
        }
    }
    if (!failure.isEmpty()) {
        db.rollback();
        LogStream(5, log.categories()) << failure;
        return false;
    }
    if (!db.commit()) {
        LogStream(5, log.categories()) << "[l4iUpdateStatistics] can't commit transaction:" << db.lastError().text();
        db.rollback();
        return false;
    }
    LogStream(2, log.categories()) << QStringLiteral("Update l4i stats ") + QString::number(rows.size());
    return true;
}

bool l4i_fill_statistics(QSqlDatabase& db, const Logger& log, int market, const QDate& day, TableModel* model)
{
    const QString tag = QStringLiteral("l4iFillStatistics");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        " select l.id, percent_position, market, tt.name,  participant_id, participant_name, broker, start_date,"
        " start_deposit,  day_orders_count, day_deals_count,  day_percent_profit, day_profit, percent_profit, profit,"
        " has_deals, trader_id  from l4i_get_statistics (?, ?) l join market_type tt on l.market_type = tt.id "));
    q.addBindValue(market);
    q.addBindValue(day);
    if (!q.exec()) {
        log_exec_failed(log, tag, q);
        return false;
    }
    if (!fill_from_query(model, q, log, tag))
        return false;
    for (int section = 0; section < kStatisticsColumns; ++section) {
        const HeaderText& text = kStatisticsHeaders[section];
        const QString header = section == kRegistrationDateColumn
            ? QCoreApplication::translate("DatabaseGateway", text.source)
            : QCoreApplication::translate("QObject", text.source, text.comment);
        model->setHeaderData(section, Qt::Horizontal, header, Qt::EditRole);
    }
    return true;
}

bool l4i_read_downloads(QSqlDatabase& db, const Logger& log, int market, const QDate& from, const QDate& to,
    QList<L4IWidget::DealsRequest>* downloads)
{
    QString sql = QStringLiteral(" select d.market, p.name, d.d from l4i_deal_downloads dd "
                                 " join l4i_participants p on p.id = dd.participant_id "
                                 " join l4i_dates d on d.id = dd.date_id  where dd.is_valid = 1 ");
    QVariantList values;
    if (market > 0) {
        sql += QStringLiteral(" and d.market = ? ");
        values << market;
    }
    if (from.isValid()) {
        sql += QStringLiteral(" and d.d >= ? ");
        values << from;
    }
    if (to.isValid()) {
        sql += QStringLiteral(" and d.d <= ? ");
        values << to;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& value : qAsConst(values))
        q.addBindValue(value);
    if (!q.exec()) {
        log_exec_failed(log, QStringLiteral("l4iFillDownloads"), q);
        return false;
    }
    QList<L4IWidget::DealsRequest> fresh;
    while (q.next()) {
        L4IWidget::DealsRequest request;
        request.market = q.value(0).toInt();
        request.trader = q.value(1).toString();
        request.date = q.value(2).toDate();
        fresh.append(request);
    }
    if (q.lastError().isValid()) {
        log_exec_failed(log, QStringLiteral("l4iFillDownloads"), q);
        return false;
    }
    downloads->swap(fresh);
    return true;
}
