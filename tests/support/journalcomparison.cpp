#include "journalcomparison.h"

#include <QDebug>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>

#include "journalfixture.h"
#include "journaltesting.h"

namespace JournalComparison {

namespace {

QString num(double v)
{
    if (qAbs(v) < 1e-9)
        v = 0;
    return QString::number(v, 'g', 12);
}

QString moment(const QVariant& v)
{
    return v.isNull() ? QStringLiteral("-") : v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

QList<QVariantList> rows(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QList<QVariantList> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning() << sql << q.lastError().text();
        return out;
    }
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i);
        out << r;
    }
    return out;
}

} // namespace

DatabaseGateway::DealRow dealRow(qint64 number, const QString& account, const QString& strategy, const QString& symbol,
    const QDateTime& dt, int direction, double price, double volume)
{
    DatabaseGateway::DealRow row;
    row.marketPlatform = 121;
    row.dealNum = number;
    row.orderNum = number + 5000000;
    row.account = account;
    row.trader = strategy;
    row.symbol = symbol;
    row.dateTime = dt;
    row.direction = direction;
    row.price = price;
    row.volume = volume;
    row.marker = QStringLiteral("m");
    return row;
}

QList<DatabaseGateway::DealRow> rowsOf(const QVector<Deal>& deals, const QDateTime& base)
{
    QList<DatabaseGateway::DealRow> rows;
    for (const Deal& d : deals)
        rows << dealRow(d.number, QLatin1String(d.account), QLatin1String(d.strategy), QLatin1String(d.symbol),
            base.addSecs(60 * d.minute), d.side == 'S' ? 1 : -1, d.price, d.volume);
    return rows;
}

bool waitStored(QSqlDatabase& db, qint64 deals, int timeoutMs)
{
    return JournalTesting::waitUntil(
        [&] {
            return JournalTesting::scalar(db, QStringLiteral("select count(*) from deals")) == deals
                && JournalTesting::scalar(db, QStringLiteral("select count(*) from get_notcalc_deals (100000)")) == 0;
        },
        timeoutMs);
}

bool storeThroughWorker(DatabaseGateway& gateway, QSqlDatabase& db, const QList<DatabaseGateway::DealRow>& rows)
{
    gateway.setEdit(false);
    gateway.insertDeals(rows);
    return waitStored(db, rows.size());
}

bool waitCalculated(QSqlDatabase& db, int timeoutMs)
{
    return JournalTesting::waitUntil(
        [&] {
            return JournalTesting::scalar(db, QStringLiteral("select count(*) from get_notcalc_deals (100000)")) == 0;
        },
        timeoutMs);
}

QStringList tradesText(QSqlDatabase& db)
{
    QMap<qint64, QStringList> links;
    for (const QVariantList& l : rows(db,
             QStringLiteral("select l.trade_id, d.deal_num, l.role, l.part_volume from trade_deal_links l"
                            " join deals d on d.id = l.deal_id"))) {
        links[l[0].toLongLong()] << QStringLiteral("%1%2%3")
                                        .arg(l[1].toLongLong())
                                        .arg(l[2].toInt() > 0 ? QLatin1Char('+') : QLatin1Char('-'))
                                        .arg(num(l[3].toDouble()));
    }
    QStringList out;
    for (const QVariantList& t : rows(db,
             QStringLiteral("select t.id, a.name, tr.name, s.name, t.direction, t.open_dt, t.close_dt,"
                            " t.open_price, t.close_price, t.volume, t.point_margin, t.deals,"
                            " t.open_volume, t.close_volume, t.open_sum, t.close_sum,"
                            " (select count(*) from positions p where p.trade_id = t.id)"
                            " from trades t join accounts a on a.id = t.account_id"
                            " join traders tr on tr.id = t.trader_id join symbols s on s.id = t.symbol_id"))) {
        QStringList ls = links.value(t[0].toLongLong());
        std::sort(ls.begin(), ls.end());
        QStringList cells;
        cells << t[1].toString() << t[2].toString() << t[3].toString() << QString::number(t[4].toInt()) << moment(t[5])
              << moment(t[6]);
        for (int i = 7; i <= 15; ++i)
            cells << (t[i].isNull() ? QStringLiteral("-") : num(t[i].toDouble()));
        cells << (t[16].toInt() > 0 ? QStringLiteral("position") : QStringLiteral("closed"));
        cells << QLatin1Char('[') + ls.join(QLatin1Char(' ')) + QLatin1Char(']');
        out << cells.join(QLatin1Char(' '));
    }
    std::sort(out.begin(), out.end());
    return out;
}

QList<qint64> tradeIds(QSqlDatabase& db, const QString& account, const QString& strategy, const QString& symbol)
{
    QList<qint64> ids;
    for (const QVariantList& r : rows(db,
             QStringLiteral("select t.id from trades t join accounts a on a.id = t.account_id"
                            " join traders tr on tr.id = t.trader_id join symbols s on s.id = t.symbol_id"
                            " where (a.name = ? or ? = '*') and (tr.name = ? or ? = '*')"
                            " and (s.name = ? or ? = '*') order by t.id"),
             { account, account, strategy, strategy, symbol, symbol }))
        ids << r[0].toLongLong();
    return ids;
}

qint64 dealId(QSqlDatabase& db, qint64 dealNum)
{
    const QList<QVariantList> r = rows(db, QStringLiteral("select id from deals where deal_num = ?"), { dealNum });
    return r.isEmpty() ? -1 : r.first().value(0).toLongLong();
}

QStringList freshTradesText(QSqlDatabase& db, QString* error)
{
    const QList<QVariantList> deals = rows(db,
        QStringLiteral("select d.deal_num, a.name, tr.name, s.name, d.dt, d.direction, d.price, d.volume"
                       " from deals d join accounts a on a.id = d.account_id"
                       " join traders tr on tr.id = d.trader_id join symbols s on s.id = d.symbol_id"
                       " where d.is_valid > 0 order by d.dt, d.id"));
    JournalFixture fresh;
    if (!fresh.isValid()) {
        *error = fresh.errorString();
        return {};
    }
    QStringList result;
    {
        QSqlDatabase copy = fresh.open(QStringLiteral("fresh_copy"));
        if (!copy.isOpen()) {
            *error = fresh.errorString();
            return {};
        }
        bool ok = copy.transaction();
        {
            QSqlQuery insert(copy);
            ok = ok
                && insert.prepare(
                    QStringLiteral("EXECUTE PROCEDURE INSERT_DEAL (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "));
            for (const QVariantList& d : deals) {
                if (!ok)
                    break;
                insert.bindValue(0, d[0].toLongLong());
                insert.bindValue(1, d[0].toLongLong() + 5000000);
                insert.bindValue(2, d[1].toString());
                insert.bindValue(3, d[2].toString());
                insert.bindValue(4, d[3].toString());
                insert.bindValue(5, 121);
                insert.bindValue(6, d[4].toDateTime());
                insert.bindValue(7, d[5].toInt());
                insert.bindValue(8, d[6].toDouble());
                insert.bindValue(9, d[7].toDouble());
                insert.bindValue(10, QStringLiteral("m"));
                insert.bindValue(11, QVariant(QVariant::Double));
                ok = insert.exec() && insert.next() && insert.value(0).toInt() == 1;
                if (!ok)
                    *error = QStringLiteral("insert: ") + insert.lastError().text();
            }
        }
        if (!ok || !copy.commit()) {
            copy.rollback();
            if (error->isEmpty())
                *error = QStringLiteral("the copy was not stored");
            return {};
        }
        for (int round = 0; ok && round < 20; ++round) {
            const QList<QVariantList> ids = rows(copy, QStringLiteral("select id from get_notcalc_deals (10000)"));
            if (ids.isEmpty())
                break;
            ok = copy.transaction();
            {
                QSqlQuery calc(copy);
                ok = ok && calc.prepare(QStringLiteral("EXECUTE PROCEDURE CALCULATE_deal (?) "));
                for (const QVariantList& id : ids) {
                    if (!ok)
                        break;
                    calc.bindValue(0, id[0].toLongLong());
                    ok = calc.exec();
                    if (!ok)
                        *error = QStringLiteral("calculate: ") + calc.lastError().text();
                }
            }
            ok = ok && copy.commit();
        }
        if (!ok) {
            if (error->isEmpty())
                *error = QStringLiteral("the copy was not calculated");
            return {};
        }
        result = tradesText(copy);
    }
    return result;
}

} // namespace JournalComparison
