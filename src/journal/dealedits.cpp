#include "dealedits.h"

#include "journalviews.h"
#include "logger.h"
#include "logstream.h"

#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

const char* const kMomentFormat = "yyyy-MM-dd hh:mm:ss";

// A failed commit is rolled back without a further log line.
bool commit(QSqlDatabase& db, const QString& tag, const Logger& log)
{
    if (db.commit())
        return true;
    LogStream(5, log.categories()) << "[" + tag + "] can't commit transaction";
    db.rollback();
    return false;
}

// Ends the transaction: committed when `ok`, else rolled back.
bool finish(QSqlDatabase& db, bool ok, const QString& tag, const Logger& log)
{
    if (!ok) {
        rollback_transaction(db, log, tag);
        return false;
    }
    return commit(db, tag, log);
}

// "<head> <driver text> , req = <statement>"
void logFailed(const Logger& log, const QString& head, const QSqlQuery& q)
{
    LogStream(5, log.categories()) << head << q.lastError().text() << ", req =" << q.lastQuery();
}

// One statement with `values` bound in order, in a transaction of its own;
// a failure is logged as "[tag] exec failed:".
bool execAlone(QSqlDatabase& db, const QString& tag, const QString& sql, const QVariantList& values, const Logger& log)
{
    if (!begin_transaction(db, log, tag))
        return false;
    bool ok = false;
    {
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant& value : values)
            q.addBindValue(value);
        ok = q.exec();
        if (!ok)
            logFailed(log, "[" + tag + "] exec failed:", q);
    }
    return finish(db, ok, tag, log);
}

struct DealGroup {
    qint64 account = 0;
    qint64 trader = 0;
    qint64 symbol = 0;

    bool operator<(const DealGroup& other) const
    {
        if (account != other.account)
            return account < other.account;
        if (trader != other.trader)
            return trader < other.trader;
        return symbol < other.symbol;
    }
};

// A strategy name never binds NULL: the empty strategy is a real one.
QString strategyName(const QString& name)
{
    return name.isNull() ? QStringLiteral("") : name;
}

const char* lookupSql(DealSource source, bool forMove)
{
    if (source == DealSource::Trades)
        return " select deal_id from trade_deal_links where trade_id = ? ";
    if (forMove)
        return " select deal_id from trade_deal_links "
               " left join trades on trades.id = trade_deal_links.trade_id "
               " left join positions on positions.trade_id = trades.id "
               " where positions.id = ? ";
    return " select deal_id from trade_deal_links "
           " join trades on trades.id = trade_deal_links.trade_id "
           " join positions on positions.trade_id = trades.id "
           " where positions.id = ? ";
}

// The non-zero deal ids in column 0 of the executed lookup.
void takeDealIds(QSqlQuery& q, QSet<quint64>* found)
{
    while (q.next()) {
        const quint64 deal = q.value(0).toULongLong();
        if (deal != 0)
            found->insert(deal);
    }
}

// Inside a transaction: the deals of the trades or positions. A failed
// lookup of one id is passed over.
void collectDealIds(
    QSqlDatabase& db, DealSource source, bool forMove, const QVector<quint64>& ids, QSet<quint64>* found)
{
    const QString sql = QLatin1String(lookupSql(source, forMove));
    if (source == DealSource::Trades) {
        for (quint64 id : ids) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(sql);
            q.bindValue(0, id);
            if (q.exec())
                takeDealIds(q, found);
        }
        return;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return;
    for (quint64 id : ids) {
        q.bindValue(0, id);
        if (q.exec())
            takeDealIds(q, found);
    }
}

QVector<quint64> sortedIds(const QSet<quint64>& set)
{
    QVector<quint64> ids(set.begin(), set.end());
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

bool update_deals_validity(QSqlDatabase& db, const QVector<quint64>& ids, bool valid, const QVector<quint64>& skipIds,
    QVector<quint64>* disabledBefore, const Logger& log)
{
    const QString tag = QStringLiteral("updateDealsState");
    disabledBefore->clear();
    QSet<quint64> skip;
    if (valid)
        skip = QSet<quint64>(skipIds.begin(), skipIds.end());
    QMap<DealGroup, QDateTime> groups;
    if (!begin_transaction(db, log, tag))
        return false;
    bool ok = true;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(" execute procedure update_deal_with_get_info (?,?) "));
        for (quint64 id : ids) {
            if (skip.contains(id))
                continue;
            q.bindValue(0, id);
            q.bindValue(1, valid ? 1 : 0);
            if (!q.exec()) {
                logFailed(log, QStringLiteral("[update_deal_with_get_info] exec failed:"), q);
                ok = false;
                break;
            }
            // An unknown deal answers a row of NULLs: nothing to reset.
            if (!q.next() || q.value(3).isNull() || q.value(4).isNull() || q.value(5).isNull() || q.value(0).isNull())
                continue;
            const QDateTime moment(q.value(0).toDate(), q.value(1).toTime());
            const DealGroup key { q.value(3).toLongLong(), q.value(4).toLongLong(), q.value(5).toLongLong() };
            auto it = groups.find(key);
            if (it == groups.end())
                groups.insert(key, moment);
            else if (moment < it.value())
                it.value() = moment;
            if (q.value(6).toInt() == 0)
                disabledBefore->append(id);
        }
    }
    if (ok && !groups.isEmpty()) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("execute procedure delete_calculation_by_group(?, ?, ?, ?)"));
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            q.bindValue(0, it.key().account);
            q.bindValue(1, it.key().trader);
            q.bindValue(2, it.key().symbol);
            q.bindValue(3, it.value().toString(QLatin1String(kMomentFormat)));
            if (!q.exec()) {
                logFailed(log, QStringLiteral("procedure [delete_calculation_by_group] failed:"), q);
                ok = false;
                break;
            }
        }
    }
    return finish(db, ok, tag, log);
}

bool update_deal_comment(QSqlDatabase& db, qint64 id, const QString& comment, const Logger& log)
{
    return execAlone(db, QStringLiteral("updateDealComment"),
        QStringLiteral(" execute procedure update_deal_comment (?, ?) "), { id, comment }, log);
}

bool update_deals_data(QSqlDatabase& db, const QVector<QPair<qint64, DealData>>& rows, const Logger& log)
{
    const QString tag = QStringLiteral("updateDealData");
    if (!begin_transaction(db, log, tag))
        return false;
    bool ok = true;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(" execute procedure update_deal_data (?, ?, ?, ?, ?, ?, ?, ?, ?) "));
        for (const QPair<qint64, DealData>& row : rows) {
            const DealData& data = row.second;
            q.bindValue(0, row.first);
            q.bindValue(1, data.account);
            q.bindValue(2, data.clientCode);
            q.bindValue(3, data.secCode);
            q.bindValue(4, data.dateTime);
            q.bindValue(5, data.isSell ? 1 : -1);
            q.bindValue(6, data.price);
            q.bindValue(7, data.qty);
            q.bindValue(8, data.comment);
            if (!q.exec()) {
                logFailed(log, QStringLiteral("[updateDealData] exec failed:"), q);
                ok = false;
                break;
            }
        }
    }
    return finish(db, ok, tag, log);
}

bool move_deals_to_strategy(
    QSqlDatabase& db, DealSource source, const QVector<quint64>& ids, const QString& strategy, const Logger& log)
{
    QString tag;
    switch (source) {
    case DealSource::Deals:
        tag = QStringLiteral("updateDealsTraders");
        break;
    case DealSource::Trades:
        tag = QStringLiteral("updateTradesTraders");
        break;
    case DealSource::Positions:
        tag = QStringLiteral("updatePositionsTraders");
        break;
    }
    const QString failedHead = "[" + tag + "] exec failed:";
    if (!begin_transaction(db, log, tag))
        return false;

    QVector<quint64> deals = ids;
    if (source != DealSource::Deals) {
        QSet<quint64> found;
        collectDealIds(db, source, true, ids, &found);
        deals = sortedIds(found);
        QSqlQuery prepare(db);
        prepare.exec(QStringLiteral(" execute procedure prepare_delete_deal "));
    }

    quint64 strategyId = 0;
    bool ok = true;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(" update or insert into traders (name, is_active) values (?, ?) "
                                 "matching (name) returning id "));
        q.bindValue(0, strategyName(strategy));
        q.bindValue(1, 1);
        if (!q.exec() || !q.next()) {
            logFailed(log, failedHead, q);
            ok = false;
        } else {
            strategyId = q.value(0).toULongLong();
            if (strategyId == 0) {
                if (source == DealSource::Deals)
                    LogStream(5, log.categories()) << "[" + tag + "] exec failed: ???   req=" << q.lastQuery();
                else
                    LogStream(5, log.categories()) << "[" + tag + "] exec failed: ???";
                ok = false;
            }
        }
    }
    if (ok) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(" update deals set trader_id = ? where id = ? "));
        for (quint64 deal : qAsConst(deals)) {
            q.bindValue(0, strategyId);
            q.bindValue(1, deal);
            if (!q.exec()) {
                logFailed(log, failedHead, q);
                ok = false;
                break;
            }
        }
    }
    return finish(db, ok, tag, log);
}

QVector<quint64> deal_ids_of(QSqlDatabase& db, DealSource source, const QVector<quint64>& ids, const Logger& log)
{
    const QString tag
        = source == DealSource::Trades ? QStringLiteral("dealIdsByTrade") : QStringLiteral("dealIdsByPosition");
    if (!begin_transaction(db, log, tag))
        return {};
    QSet<quint64> found;
    collectDealIds(db, source, false, ids, &found);
    if (!commit(db, tag, log))
        return {};
    return QVector<quint64>(found.begin(), found.end());
}

bool update_diary_comment(QSqlDatabase& db, const QDate& day, const QString& comment, const Logger& log)
{
    return execAlone(db, QStringLiteral("updateDiaryComment"),
        QStringLiteral(" update or insert into diary(d, dicomment) values(?, ?) matching(d) "), { day, comment }, log);
}

bool deal_counts_since(
    QSqlDatabase& db, const QDateTime& since, QVector<DatabaseGateway::DealCount>* counts, const Logger& log)
{
    counts->clear();
    if (!db.transaction())
        return false;
    QVector<DatabaseGateway::DealCount> fresh;
    bool ok = false;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT ACCOUNTS.NAME, SYMBOLS.NAME, COUNT(DEALS.ID)"
                                 "FROM DEALS INNER JOIN ACCOUNTS ON (DEALS.ACCOUNT_ID = ACCOUNTS.ID)"
                                 "INNER JOIN SYMBOLS ON (DEALS.SYMBOL_ID = SYMBOLS.ID)"
                                 "WHERE DEALS.DT >= ? "
                                 "GROUP BY ACCOUNTS.NAME, SYMBOLS.NAME"));
        q.addBindValue(QDateTime(since.date(), QTime(0, 0)));
        ok = q.exec();
        while (ok && q.next()) {
            DatabaseGateway::DealCount count;
            count.account = q.value(0).toString();
            count.symbol = q.value(1).toString();
            count.count = q.value(2).toLongLong();
            fresh.append(count);
        }
        if (ok && q.lastError().isValid())
            ok = false;
    }
    if (!ok) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        LogStream(5, log.categories()) << "[dealCountsSince] can't commit transaction";
        db.rollback();
        return false;
    }
    std::stable_sort(fresh.begin(), fresh.end(),
        [](const DatabaseGateway::DealCount& a, const DatabaseGateway::DealCount& b) { return a.count > b.count; });
    counts->swap(fresh);
    return true;
}

bool delete_deals(QSqlDatabase& db, const QVector<quint64>& ids, const Logger& log)
{
    const QString tag = QStringLiteral("deleteDeals");
    if (!begin_transaction(db, log, tag))
        return false;
    bool ok = true;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral(" execute procedure prepare_delete_deal "))) {
            LogStream(5, log.categories()) << "Can't prepare for delete deals";
            ok = false;
        }
    }
    if (ok) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(" execute procedure delete_deal (?) "));
        for (quint64 id : ids) {
            q.bindValue(0, id);
            if (!q.exec()) {
                LogStream(5, log.categories()) << "Can't delete deal";
                ok = false;
                break;
            }
        }
    }
    return finish(db, ok, tag, log);
}

bool delete_disabled_deals(QSqlDatabase& db, const QVector<quint64>& ids, const Logger& log)
{
    const QString tag = QStringLiteral("deleteDisabledDeals");
    if (!begin_transaction(db, log, tag))
        return false;
    for (quint64 id : ids) {
        bool ok = false;
        QString statement;
        {
            QSqlQuery q(db);
            q.prepare(QStringLiteral(" execute procedure delete_disabled_deal(?)"));
            q.bindValue(0, id);
            ok = q.exec();
            statement = q.lastQuery();
        }
        if (!ok) {
            LogStream(5, log.categories()) << "Can't prepare for [delete_disabled_deal]. Query: " << statement;
            rollback_transaction(db, log, tag);
            return false;
        }
    }
    return commit(db, tag, log);
}

bool delete_orders_until(QSqlDatabase& db, const QDateTime& until, const Logger& log)
{
    const QString tag = QStringLiteral("deleteOrders");
    if (!begin_transaction(db, log, tag))
        return false;
    bool ok = false;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(" execute procedure delete_order (?) "));
        q.bindValue(0, until.toString(QLatin1String(kMomentFormat)));
        ok = q.exec();
    }
    if (!ok)
        LogStream(5, log.categories()) << "Can't delete order";
    return finish(db, ok, tag, log);
}

QString calculation_list_text(const QVector<qint64>& ids)
{
    if (ids.isEmpty())
        return QString();
    QString text = QStringLiteral("~");
    for (qint64 id : ids)
        text += QString::number(id) + QLatin1Char('~');
    return text;
}

bool delete_calculations(QSqlDatabase& db, const QVector<qint64>& accounts, const QVector<qint64>& strategies,
    const QVector<qint64>& symbols, const QDateTime& from, const Logger& log)
{
    const QString tag = QStringLiteral("deleteCalculations");
    const QString accountText = calculation_list_text(accounts);
    const QString strategyText = calculation_list_text(strategies);
    const QString symbolText = calculation_list_text(symbols);
    if (!begin_transaction(db, log, tag))
        return false;
    bool ok = false;
    bool answered = false;
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral(" execute procedure delete_calculation (?, ?, ?, ?) "));
        q.addBindValue(accountText);
        q.addBindValue(strategyText);
        q.addBindValue(symbolText);
        q.addBindValue(from.isValid() ? QVariant(from) : QVariant(QVariant::DateTime));
        ok = q.exec();
        if (!ok)
            logFailed(log, QStringLiteral("[deleteCalculations] exec failed:"), q);
        else
            answered = q.next() && q.value(0).toInt() >= 1;
    }
    if (ok && !answered) {
        LogStream(5, log.categories()) << "[deleteCalculations] unknown error";
        ok = false;
    }
    if (!finish(db, ok, tag, log))
        return false;
    LogStream(2, log.categories()) << "DELETE TRADES: " + accountText + ", " + strategyText + ", " + symbolText
                                   << from.toString();
    return true;
}
