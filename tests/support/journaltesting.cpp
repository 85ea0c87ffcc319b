#include "journaltesting.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QVariant>

namespace JournalTesting {

DatabaseGateway::ConnectionInfo connectionTo(const QString& folder)
{
    DatabaseGateway::ConnectionInfo info;
    info.folder = folder;
    info.user = QStringLiteral("SYSDBA");
    return info;
}

qint64 scalar(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

bool run(QSqlDatabase& db, const QString& sql, const QVariantList& values, QVariant* first)
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    if (first && q.next())
        *first = q.value(0);
    return true;
}

QString text(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QVariant v;
    run(db, sql, values, &v);
    return v.toString();
}

bool insertClosedLongs(QSqlDatabase& db, const QList<QDateTime>& closes, QList<qint64>* ids)
{
    QVariant account, trader, symbol;
    if (!run(db, QStringLiteral("insert into accounts (name) values ('ACC') returning id"), {}, &account)
        || !run(db, QStringLiteral("insert into traders (name) values ('tr') returning id"), {}, &trader)
        || !run(db,
            QStringLiteral("insert into symbols (name, market_platform, steptype_id, commission_type, commission,"
                           " broker_commission, use_lot, lot_volume, step, step_modifier, risk, params_source)"
                           " values ('SYM', 1, 1, 1, 0.5, 0, 0, 1, 1, 1, 0, 1) returning id"),
            {}, &symbol))
        return false;
    QString insert
        = QStringLiteral("insert into trades (account_id, trader_id, symbol_id, open_dt, open_t, close_dt,"
                         " close_t, direction, open_price, close_price, volume, point_margin, deals, open_sum,"
                         " close_sum, open_volume, close_volume, last_dt, last_deal_id)"
                         " values (?, ?, ?, ?, ?, ?, ?, -1, 100, 104, 2, 8, 2, 0, 0, 0, 0, ?, 0)");
    if (ids)
        insert += QLatin1String(" returning id");
    for (const QDateTime& close : closes) {
        const QDateTime open = close.addSecs(-3600);
        QVariant id;
        if (!run(db, insert, { account, trader, symbol, open, open.time(), close, close.time(), close }, &id))
            return false;
        if (ids)
            *ids << id.toLongLong();
    }
    return true;
}

bool calculateAll(QSqlDatabase& db)
{
    QList<qint64> ids;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select id from get_notcalc_deals (100000)")))
            return false;
        while (q.next())
            ids << q.value(0).toLongLong();
    }
    for (qint64 id : ids) {
        if (!run(db, QStringLiteral("execute procedure calculate_deal (?)"), { id }))
            return false;
    }
    return true;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace JournalTesting
