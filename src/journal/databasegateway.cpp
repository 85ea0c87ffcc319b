#include "databasegateway.h"

#include "databasegatewayprivate.h"
#include "contestdata.h"
#include "databasesummaries.h"
#include "dealedits.h"
#include "diaryview.h"
#include "journalviews.h"
#include "logstream.h"
#include "positionsview.h"
#include "referencedata.h"
#include "requestmatcher.h"
#include "summaryview.h"
#include "tablemodel.h"
#include "tradescache.h"
#include "totalstatistics.h"
#include "tradesview.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {
const char* const kConnectionName = "db_sync";
const char* const kDriver = "QIBASE";
const int kDealMergeLimit = 2000;
const int kOrderMergeLimit = 5000;
const int kCalculationLimit = 10000;
// At shut-down the queues are written for at most this long without progress.
const int kDrainPatienceMs = 5000;

QVariant nullText()
{
    return QVariant(QVariant::String);
}

// A probe that tells a bad row from a lost connection.
bool connectionAnswers(QSqlDatabase& db)
{
    QSqlQuery probe(db);
    return probe.exec(QStringLiteral("select 1 from rdb$database")) && probe.next();
}

template <typename Row>
void mergeInto(QList<QList<Row>>& queue, const QList<Row>& rows, int limit)
{
    if (!queue.isEmpty() && queue.last().size() + rows.size() <= limit)
        queue.last().append(rows);
    else
        queue.append(rows);
}

template <typename Row>
int pendingRows(const QList<QList<Row>>& queue)
{
    int count = 0;
    for (const QList<Row>& batch : queue)
        count += batch.size();
    return count;
}
} // namespace

DatabaseGateway::DatabaseGateway(const ConnectionInfo& info)
    : QThread(nullptr)
    , dbLog(QStringList() << QStringLiteral("db"))
    , userLog(QStringList() << QStringLiteral("user"))
    , d(new DatabaseGatewayPrivate)
{
    dbLog.updateLevel();
    userLog.updateLevel();
    d->info = info;
    start(QThread::LowestPriority);
    QThread::msleep(100);
}

DatabaseGateway::~DatabaseGateway()
{
    // The cancel flag first: once the worker sees the stop it clears the flag
    // for good and writes what is still queued.
    d->cancel = true;
    d->stop = true;
    if (isRunning())
        wait();
    if (d->db.isValid()) {
        if (d->db.isOpen())
            d->db.close();
        d->db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QLatin1String(kConnectionName));
    }
    delete d;
}

int DatabaseGateway::dealsVersion() const
{
    return d->dealsVersion.load();
}

const DatabaseGateway::ConnectionInfo& DatabaseGateway::connectionInfo() const
{
    return d->info;
}

bool DatabaseGateway::isCalculationEnabled() const
{
    return d->calcEnabled.load();
}

void DatabaseGateway::setEdit(bool status)
{
    d->calcEnabled = !status;
    d->dirty = true;
}

void DatabaseGateway::insertDeals(const QList<DealRow>& rows)
{
    QMutexLocker locker(&d->queueMutex);
    mergeInto(d->dealQueue, rows, kDealMergeLimit);
}

void DatabaseGateway::insertOrders(const QList<OrderRow>& rows)
{
    QMutexLocker locker(&d->queueMutex);
    mergeInto(d->orderQueue, rows, kOrderMergeLimit);
}

void DatabaseGateway::insertL4IDeals(int market, const QString& marketType, const QString& account,
                                     const QString& trader, const QDate& date, const QList<L4IDeal>& deals)
{
    L4IPackage package;
    package.market = market;
    package.marketType = marketType;
    package.account = account;
    package.trader = trader;
    package.date = date;
    package.deals = deals;
    QMutexLocker locker(&d->queueMutex);
    d->l4iQueue.append(package);
    std::stable_sort(d->l4iQueue.begin(), d->l4iQueue.end(),
                     [](const L4IPackage& a, const L4IPackage& b) { return a.date < b.date; });
}

void DatabaseGateway::insertParams(const ParamsData& sample)
{
    d->params[sample.shortName][sample.time] = sample;
}

void DatabaseGateway::run()
{
    d->dbMutex.lock();
    initDatabase();
    if (d->db.isValid() && d->db.isOpen())
        updateTradesCache();
    d->dbMutex.unlock();

    for (;;) {
        const bool worked = runPass();
        d->cancel = false;
        if (d->stop)
            break;
        QMutexLocker locker(&d->requestMutex);
        while (!d->stop && processRequest(locker)) {
        }
        if (d->stop)
            break;
        d->requestCond.wait(&d->requestMutex, worked ? 10 : 1000);
        if (d->stop)
            break;
    }
    drainQueues();
}

bool DatabaseGateway::updateTradesCache()
{
    // The version is read first: a change made during the load is seen by
    // the next call.
    const int version = d->dealsVersion.load();
    if (version == d->cacheDealsVersion)
        return true;
    if (!load_all_trades(d->db, d->trades, d->diary, dbLog))
        return false;
    d->cacheDealsVersion = version;
    return true;
}

bool DatabaseGateway::loadOrderCounters()
{
    const int version = d->ordersVersion.load();
    if (version == d->countersOrdersVersion)
        return true;
    if (!load_order_counters(d->db, d->orderCounters, dbLog))
        return false;
    d->countersOrdersVersion = version;
    return true;
}

bool DatabaseGateway::runPass()
{
    QList<DealRow> deals;
    QList<OrderRow> orders;
    L4IPackage package;
    bool packageTaken = false;
    int pending = 0;
    {
        QMutexLocker locker(&d->queueMutex);
        int dealCount = pendingRows(d->dealQueue);
        if (!d->dealQueue.isEmpty())
            deals = d->dealQueue.takeFirst();
        const int orderCount = pendingRows(d->orderQueue);
        if (deals.isEmpty() && !d->orderQueue.isEmpty())
            orders = d->orderQueue.takeFirst();
        d->rowsInFlight = deals.size() + orders.size();
        for (const L4IPackage& p : qAsConst(d->l4iQueue))
            dealCount += p.deals.size();
        if (deals.isEmpty() && orders.isEmpty() && !d->l4iQueue.isEmpty()) {
            package = d->l4iQueue.takeFirst();
            packageTaken = true;
        }
        pending = dealCount + orderCount;
    }

    if (d->cancel) {
        QMutexLocker locker(&d->queueMutex);
        if (!orders.isEmpty())
            d->orderQueue.prepend(orders);
        if (!deals.isEmpty())
            d->dealQueue.prepend(deals);
        if (packageTaken)
            d->l4iQueue.prepend(package);
        d->rowsInFlight = 0;
        return false;
    }

    if (!orders.isEmpty()) {
        d->dbMutex.lock();
        emit onStartInsert(orders.size(), pending);
        const int r = writeOrders(orders);
        d->ordersVersion.fetch_add(1);
        emit onEndInsert(r, pending);
        d->dbMutex.unlock();
        putBack(r, orders);
        d->dirty = true;
        return r != 0;
    }

    if (!deals.isEmpty()) {
        QSet<QString> newNames;
        d->dbMutex.lock();
        emit onStartInsert(deals.size(), pending);
        const int r = writeDeals(deals, &newNames);
        d->dealsVersion.fetch_add(1);
        checkNewTickers(newNames);
        emit onEndInsert(r, pending);
        d->dbMutex.unlock();
        putBack(r, deals);
        d->dirty = true;
        return r != 0;
    }

    if (packageTaken) {
        QSet<QString> newNames;
        d->dbMutex.lock();
        emit onStartInsert(package.deals.size(), pending);
        const int r = writeL4IPackage(package, &newNames);
        d->dealsVersion.fetch_add(1);
        checkNewTickers(newNames);
        d->dbMutex.unlock();
        if (r >= 0 && r != package.deals.size()) {
            QMutexLocker locker(&d->queueMutex);
            d->l4iQueue.prepend(package);
        }
        emit onEndInsert(package.deals.size(), pending);
        emit onL4IDealsInserted(r == package.deals.size() ? package.market : -package.market, package.date,
                                package.trader, package.deals.size());
        d->dirty = true;
        return true;
    }

    if (d->calcEnabled && !d->cancel && d->dirty) {
        d->dbMutex.lock();
        const bool calculated = calculateStep();
        d->dbMutex.unlock();
        return calculated;
    }
    return false;
}

void DatabaseGateway::putBack(int result, const QList<DealRow>& batch)
{
    // The rows handled carry the caller's tickets in hand-over order, so
    // the last ticket among them stands for every row handed over before it.
    quint64 ticket = 0;
    for (int i = 0; i < result && i < batch.size(); ++i)
        ticket = qMax(ticket, batch.at(i).ticket);
    {
        QMutexLocker locker(&d->queueMutex);
        if (result >= 0 && result < batch.size())
            d->dealQueue.prepend(result == 0 ? batch : batch.mid(result));
        writeAttempted(result);
    }
    if (ticket > 0)
        emit onDealsCommitted(ticket);
}

void DatabaseGateway::putBack(int result, const QList<OrderRow>& batch)
{
    QMutexLocker locker(&d->queueMutex);
    if (result >= 0 && result < batch.size())
        d->orderQueue.prepend(result == 0 ? batch : batch.mid(result));
    writeAttempted(result);
}

void DatabaseGateway::writeAttempted(int result)
{
    d->rowsInFlight = 0;
    ++d->writeAttempts;
    d->lastWriteKept = result == 0;
    d->writtenCond.wakeAll();
}

bool DatabaseGateway::waitForWrites(int patienceMs)
{
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    QMutexLocker locker(&d->queueMutex);
    // A calculation under way gives the connection back; a write under way
    // is left to finish its batch. The worker is woken rather than left to
    // its idle wait.
    if (d->rowsInFlight == 0)
        d->cancel = true;
    const int attemptsBefore = d->writeAttempts;
    int left = -1;
    for (;;) {
        const int pending = pendingRows(d->dealQueue) + pendingRows(d->orderQueue) + d->rowsInFlight;
        if (pending == 0)
            return true;
        // The journal refused a try made while we waited: no point in waiting on.
        if (d->writeAttempts != attemptsBefore && d->lastWriteKept && d->rowsInFlight == 0)
            return false;
        if (!isRunning())
            return false;
        if (pending != left) {
            left = pending;
            sinceProgress.restart();
        } else if (sinceProgress.elapsed() > patienceMs) {
            return false;
        }
        d->requestCond.wakeAll();
        d->writtenCond.wait(&d->queueMutex, 50);
    }
}

void DatabaseGateway::statementOutcome(const QString& tag, const QString& failure)
{
    int& failures = d->statementFailures[tag];
    if (!failure.isEmpty()) {
        if (failures == 0)
            LogStream(5, dbLog.categories()) << "[" + tag + "] " + failure;
        ++failures;
        return;
    }
    if (failures > 1)
        LogStream(2, dbLog.categories()) << "[" + tag + "] works again after" << failures << "failed tries";
    d->statementFailures.remove(tag);
}

void DatabaseGateway::reportOutages()
{
    for (auto it = d->statementFailures.cbegin(); it != d->statementFailures.cend(); ++it) {
        if (it.value() > 0)
            LogStream(5, dbLog.categories()) << "[" + it.key() + "] still failing after" << it.value() << "tries";
    }
}

namespace {

// One batch in one transaction. A row whose statement fails is logged and set
// aside, and the batch is written again without it, so that one bad row loses
// nothing else; a failure of the connection, the transaction or the statement
// itself keeps the whole batch, with the reason in `outage`.
// `bind` executes one row: 1 stored, 0 refused by the procedure, -1 failed.
// Returns the number of leading rows handled, 0 to keep the batch.
template <typename Row, typename Bind, typename Describe>
int writeBatch(QSqlDatabase& db, const QStringList& log, const QString& tag, const QString& sql,
               const QList<Row>& batch, const std::atomic<bool>& cancel, const char* noun, Bind bind,
               Describe describe, int* writtenOut, int* refusedOut, QString* outage)
{
    QSet<int> setAside;
    for (;;) {
        if (!db.transaction()) {
            *outage = QStringLiteral("can't start transaction: ") + db.lastError().text();
            return 0;
        }
        int handled = 0;
        int written = 0;
        int refused = 0;
        int failedRow = -1;
        QString error;
        {
            QSqlQuery q(db);
            if (!q.prepare(sql)) {
                failedRow = -2;
                error = q.lastError().text();
            }
            for (int i = 0; failedRow == -1 && i < batch.size(); ++i) {
                handled = i + 1;
                if (setAside.contains(i))
                    continue;
                const int outcome = bind(q, batch.at(i));
                if (outcome < 0) {
                    failedRow = i;
                    error = q.lastError().text();
                    break;
                }
                ++(outcome > 0 ? written : refused);
                if (cancel)
                    break;
            }
        }
        if (failedRow != -1) {
            if (!db.rollback())
                LogStream(5, log) << "[" + tag + "] can't rollback transaction";
            if (failedRow < 0 || !connectionAnswers(db)) {
                *outage = QStringLiteral("exec failed: ") + error;
                return 0;
            }
            LogStream(5, log) << "[" + tag + "] exec failed: " + error;
            LogStream(5, log).nospace() << "[" + tag + "] " << noun << " set aside: " << describe(batch.at(failedRow));
            setAside.insert(failedRow);
            continue;
        }
        if (!db.commit()) {
            *outage = QStringLiteral("can't commit transaction: ") + db.lastError().text();
            db.rollback();
            return 0;
        }
        *writtenOut = written;
        *refusedOut = refused;
        return handled;
    }
}

} // namespace

int DatabaseGateway::writeOrders(const QList<OrderRow>& batch)
{
    if (!workerConnectionUsable())
        return 0;
    auto bind = [](QSqlQuery& q, const OrderRow& row) {
        q.bindValue(0, row.orderNum);
        q.bindValue(1, row.account);
        q.bindValue(2, row.trader);
        q.bindValue(3, row.symbol);
        q.bindValue(4, row.marketPlatform);
        q.bindValue(5, row.dateTime);
        q.bindValue(6, row.direction);
        q.bindValue(7, row.price);
        q.bindValue(8, row.volume);
        q.bindValue(9, row.rest);
        q.bindValue(10, row.marker);
        return q.exec() ? 1 : -1;
    };
    auto describe = [](const OrderRow& row) {
        return QStringLiteral("number %1, account %2, symbol %3, %4")
            .arg(row.orderNum)
            .arg(row.account, row.symbol, row.dateTime.toString(Qt::ISODateWithMs));
    };
    int written = 0;
    int refused = 0;
    QString outage;
    const QString tag = QStringLiteral("insert_orders_by_tr");
    const int r = writeBatch(d->db, dbLog.categories(), tag,
                             QStringLiteral("EXECUTE PROCEDURE INSERT_ORDER (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), batch,
                             d->cancel, "order", bind, describe, &written, &refused, &outage);
    statementOutcome(tag, outage);
    if (r > 0)
        LogStream(2, dbLog.categories()) << "Inserted " << written << "orders";
    return r;
}

int DatabaseGateway::writeDeals(const QList<DealRow>& batch, QSet<QString>* newNames)
{
    if (!workerConnectionUsable())
        return 0;
    auto bind = [&](QSqlQuery& q, const DealRow& row) {
        q.bindValue(0, row.dealNum);
        q.bindValue(1, row.orderNum);
        q.bindValue(2, row.account);
        q.bindValue(3, row.trader);
        q.bindValue(4, row.symbol);
        q.bindValue(5, row.marketPlatform);
        q.bindValue(6, row.dateTime);
        q.bindValue(7, row.direction);
        q.bindValue(8, row.price);
        q.bindValue(9, row.volume);
        q.bindValue(10, row.marker);
        q.bindValue(11, row.pointValue < 0.00001 ? QVariant(QVariant::Double) : QVariant(row.pointValue));
        if (!d->knownSymbols.contains(row.symbol))
            newNames->insert(row.symbol);
        if (!q.exec())
            return -1;
        // The procedure answers -1 for a row it refuses; a duplicate is a no-op.
        return q.next() && q.value(0).toInt() < 0 ? 0 : 1;
    };
    auto describe = [](const DealRow& row) {
        return QStringLiteral("deal %1, order %2, account %3, symbol %4, %5")
            .arg(row.dealNum)
            .arg(row.orderNum)
            .arg(row.account, row.symbol, row.dateTime.toString(Qt::ISODateWithMs));
    };
    newNames->clear();
    int written = 0;
    int refused = 0;
    QString outage;
    const QString tag = QStringLiteral("insert_deals_by_tr");
    const int r = writeBatch(d->db, dbLog.categories(), tag,
                             QStringLiteral("EXECUTE PROCEDURE INSERT_DEAL (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "),
                             batch, d->cancel, "deal", bind, describe, &written, &refused, &outage);
    statementOutcome(tag, outage);
    if (r > 0) {
        LogStream(2, dbLog.categories()) << "Inserted " << written << "deals";
        if (refused > 0)
            LogStream(2, dbLog.categories()) << "[insert_deals_by_tr] refused" << refused
                                             << "deals without a date, price or volume";
    }
    return r;
}

int DatabaseGateway::writeL4IPackage(const L4IPackage& package, QSet<QString>* newNames)
{
    if (!workerConnectionUsable())
        return -1;
    QElapsedTimer clock;
    clock.start();
    newNames->clear();

    int section = 0;
    if (package.marketType == QStringLiteral("фондовый"))
        section = 1;
    else if (package.marketType == QStringLiteral("срочный"))
        section = 2;
    else if (package.marketType == QStringLiteral("валютный"))
        section = 3;
    const QString downloadSql = QStringLiteral(" execute procedure l4i_set_deals_download (?, ?, ?, ?, 1) ");

    if (package.deals.isEmpty()) {
        {
            QSqlQuery q(d->db);
            q.prepare(downloadSql);
            q.addBindValue(package.market);
            q.addBindValue(section);
            q.addBindValue(package.trader);
            q.addBindValue(package.date);
            q.exec();
        }
        LogStream line(2, dbLog.categories());
        line << "Inserted (2) l4i" << 0 << "deals,";
        line.nospace() << clock.elapsed() << "ms";
        return 0;
    }

    const QString tag = QStringLiteral("[insert_l4i_deals_by_tr2]");
    auto fail = [&](const QString& text) {
        d->db.rollback();
        LogStream(5, dbLog.categories()) << text;
        return -1;
    };

    d->db.transaction();
    int handled = 0;
    QString failure;
    {
        QSqlQuery ids(d->db);
        ids.setForwardOnly(true);
        ids.prepare(QStringLiteral(" execute procedure p_get_ids (?, ?, ?, ?) "));
        ids.bindValue(0, package.account);
        ids.bindValue(1, package.trader);
        ids.bindValue(2, package.deals.first().symbol);
        ids.bindValue(3, nullText());
        if (!ids.exec() || !ids.next()) {
            failure = tag + QStringLiteral(" ids exec failed: ") + ids.lastError().text();
        }
        const quint64 accountId = failure.isEmpty() ? ids.value(0).toULongLong() : 0;
        const quint64 traderId = failure.isEmpty() ? ids.value(1).toULongLong() : 0;
        const quint64 firstSymbolId = failure.isEmpty() ? ids.value(2).toULongLong() : 0;
        if (failure.isEmpty() && (accountId == 0 || traderId == 0 || firstSymbolId == 0))
            failure = tag + QStringLiteral(" bad ids");

        QMap<QString, quint64> symbolIds;
        if (failure.isEmpty()) {
            symbolIds.insert(package.deals.first().symbol, firstSymbolId);
            {
                QSqlQuery last(d->db);
                last.prepare(QStringLiteral(" select MAX(dt) from deals where trader_id = ? "));
                last.addBindValue(traderId);
                if (last.exec() && last.next()) {
                    const QDateTime latest = last.value(0).toDateTime();
                    if (latest.isValid() && latest >= package.deals.first().dateTime) {
                        LogStream(2, dbLog.categories()) << "delete old calculations";
                        QSqlQuery reset(d->db);
                        reset.prepare(QStringLiteral(" execute procedure delete_calculation (?, ?, ?, ?) "));
                        reset.addBindValue(nullText());
                        reset.addBindValue(QString::number(traderId));
                        reset.addBindValue(nullText());
                        reset.addBindValue(QVariant(QVariant::DateTime));
                        reset.exec();
                    }
                }
            }

            QSqlQuery insert(d->db);
            insert.prepare(QStringLiteral(
                "insert into deals (account_id, trader_id, symbol_id, deal_num, order_num, dt, t, "
                "direction, price, volume, marker, is_valid) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', 1) "));
            QSqlQuery check(d->db);
            check.prepare(QStringLiteral(" select count(*) from deals where deal_num = ? "));
            bool checkFirst = false;
            QString previousSymbol = package.deals.first().symbol;
            quint64 symbolId = firstSymbolId;

            for (const L4IDeal& deal : package.deals) {
                if (deal.symbol != previousSymbol) {
                    previousSymbol = deal.symbol;
                    if (symbolIds.contains(deal.symbol)) {
                        symbolId = symbolIds.value(deal.symbol);
                    } else {
                        ids.bindValue(0, nullText());
                        ids.bindValue(1, nullText());
                        ids.bindValue(2, deal.symbol);
                        ids.bindValue(3, nullText());
                        if (!ids.exec() || !ids.next() || ids.value(2).toULongLong() == 0) {
                            failure = tag + QStringLiteral(" symbol_id exec failed: ") + ids.lastError().text();
                            break;
                        }
                        symbolId = ids.value(2).toULongLong();
                        symbolIds.insert(deal.symbol, symbolId);
                    }
                }
                const QDateTime& dt = deal.dateTime;
                const qint64 hourCode = 9600LL * (dt.date().year() - 2000) + 800LL * dt.date().month()
                    + 25LL * dt.date().day() + dt.time().hour();
                const qint64 number = (hourCode * 200000LL + deal.number) * 100000LL + static_cast<qint64>(traderId);

                auto storedAlready = [&](bool* ok) {
                    check.bindValue(0, number);
                    *ok = check.exec() && check.next();
                    return *ok && check.value(0).toLongLong() > 0;
                };
                if (checkFirst) {
                    bool ok = false;
                    const bool stored = storedAlready(&ok);
                    if (!ok) {
                        failure = tag + QStringLiteral(" check: ") + check.lastError().text();
                        break;
                    }
                    if (stored) {
                        ++handled;
                        continue;
                    }
                }
                insert.bindValue(0, accountId);
                insert.bindValue(1, traderId);
                insert.bindValue(2, symbolId);
                insert.bindValue(3, number);
                insert.bindValue(4, number);
                insert.bindValue(5, dt);
                insert.bindValue(6, dt.time());
                insert.bindValue(7, deal.direction);
                insert.bindValue(8, deal.price);
                insert.bindValue(9, deal.volume);
                if (!d->knownSymbols.contains(deal.symbol))
                    newNames->insert(deal.symbol);
                const bool inserted = insert.exec();
                checkFirst = false;
                if (!inserted) {
                    bool ok = false;
                    const bool stored = storedAlready(&ok);
                    if (!ok) {
                        failure = tag + QStringLiteral(" check: ") + check.lastError().text();
                        break;
                    }
                    if (!stored) {
                        failure = tag + QStringLiteral(" insert exec failed: ") + insert.lastError().text();
                        break;
                    }
                    checkFirst = true;
                }
                ++handled;
                if (d->cancel)
                    break;
            }

            if (failure.isEmpty()) {
                QSqlQuery activate(d->db);
                activate.prepare(QStringLiteral("update symbols set is_active = 1 where id = ? "));
                for (quint64 id : qAsConst(symbolIds)) {
                    activate.bindValue(0, id);
                    activate.exec();
                }
                if (handled == package.deals.size()) {
                    QSqlQuery download(d->db);
                    download.prepare(downloadSql);
                    download.addBindValue(package.market);
                    download.addBindValue(section);
                    download.addBindValue(package.trader);
                    download.addBindValue(package.date);
                    if (!download.exec())
                        LogStream(5, dbLog.categories())
                            << tag + QStringLiteral(" insert exec failed: ") + download.lastError().text();
                }
            }
        }
    }
    if (!failure.isEmpty())
        return fail(failure);
    if (!d->db.commit()) {
        LogStream(5, dbLog.categories()) << tag + QStringLiteral(" can't commit transaction");
        d->db.rollback();
        return -1;
    }
    LogStream line(2, dbLog.categories());
    line << "Inserted (2) l4i" << handled;
    if (handled != package.deals.size())
        line << "of" << package.deals.size();
    line << "deals, ";
    line.nospace() << clock.elapsed() << "ms";
    return handled;
}

bool DatabaseGateway::calculateStep()
{
    QElapsedTimer clock;
    clock.start();
    if (!workerConnectionUsable())
        return false;
    const QString readTag = QStringLiteral("fill_notcalc_deals_ids");
    const QString calcTag = QStringLiteral("calculate_deals_by_tr");
    QList<qint64> ids;
    {
        QSqlQuery q(d->db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(" select id from get_notcalc_deals (?) "));
        q.addBindValue(kCalculationLimit);
        if (!q.exec()) {
            statementOutcome(readTag, QStringLiteral("exec failed: %1 , req: %2").arg(q.lastError().text(), q.lastQuery()));
            return false;
        }
        while (q.next()) {
            bool ok = false;
            const qint64 id = q.value(0).toLongLong(&ok);
            if (!ok) {
                statementOutcome(readTag, QStringLiteral("convert error"));
                return false;
            }
            ids.append(id);
        }
    }
    statementOutcome(readTag, QString());
    const qint64 readMs = clock.elapsed();
    LogStream(1, dbLog.categories()) << "Not calc count: " << ids.size();
    if (ids.isEmpty()) {
        d->dirty = false;
        // A previous step stopped at the limit with nothing left behind it:
        // everything is calculated now, and the window must hear of it.
        if (d->calculationAtLimit) {
            d->calculationAtLimit = false;
            emit onCalculated();
        }
        return false;
    }

    clock.restart();
    const int total = ids.size();
    emit onStartCalc(total, kCalculationLimit);
    int count = 0;
    QString failure;
    if (!d->db.transaction()) {
        failure = QStringLiteral("can't start transaction: ") + d->db.lastError().text();
        count = -1;
    } else {
        bool failed = false;
        bool canceled = false;
        {
            QSqlQuery q(d->db);
            q.prepare(QStringLiteral("EXECUTE PROCEDURE CALCULATE_deal (?) "));
            for (qint64 id : qAsConst(ids)) {
                if (!d->calcEnabled || d->cancel) {
                    canceled = true;
                    break;
                }
                q.bindValue(0, id);
                if (!q.exec()) {
                    failure = QStringLiteral("exec failed: %1 , req: %2").arg(q.lastError().text(), q.lastQuery());
                    failed = true;
                    break;
                }
                ++count;
            }
        }
        if (failed) {
            d->db.rollback();
            count = -1;
        } else if (!d->db.commit()) {
            failure = QStringLiteral("can't commit transaction");
            d->db.rollback();
            count = -1;
        } else if (canceled) {
            LogStream(2, dbLog.categories()) << "Calculation canceled";
        }
    }
    statementOutcome(calcTag, failure);
    if (count != -1)
        d->dealsVersion.fetch_add(1);
    emit onEndCalc(count, kCalculationLimit);
    const qint64 calcMs = clock.elapsed();
    if (count == -1) {
        // Logged with the failure's first line; a journal that keeps failing
        // is tried again after the idle wait.
        return false;
    }
    if (count > 0) {
        LogStream(1, dbLog.categories()).nospace() << "Calculated " << count << " deals, req = " << readMs
                                                   << "ms, calc = " << calcMs << "ms";
        d->calculationAtLimit = total >= kCalculationLimit && count == total;
        if (total <= kCalculationLimit - 1 && count == total) {
            d->dirty = false;
            emit onCalculated();
        }
    }
    return true;
}

void DatabaseGateway::drainQueues()
{
    // Rows still queued at shut-down are written, not discarded; the wait is
    // bounded when the journal cannot take them.
    d->cancel = false;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    for (;;) {
        QList<DealRow> deals;
        QList<OrderRow> orders;
        {
            QMutexLocker locker(&d->queueMutex);
            if (!d->dealQueue.isEmpty())
                deals = d->dealQueue.takeFirst();
            else if (!d->orderQueue.isEmpty())
                orders = d->orderQueue.takeFirst();
            else
                break;
            d->rowsInFlight = deals.size() + orders.size();
        }
        int r = 0;
        if (!deals.isEmpty()) {
            QSet<QString> newNames;
            QMutexLocker locker(&d->dbMutex);
            r = writeDeals(deals, &newNames);
            d->dealsVersion.fetch_add(1);
            locker.unlock();
            putBack(r, deals);
        } else if (!orders.isEmpty()) {
            QMutexLocker locker(&d->dbMutex);
            r = writeOrders(orders);
            d->ordersVersion.fetch_add(1);
            locker.unlock();
            putBack(r, orders);
        }
        if (r != 0)
            sinceProgress.restart();
        else if (!d->db.isValid() || !d->db.isOpen() || sinceProgress.elapsed() > kDrainPatienceMs)
            break;
        else
            QThread::msleep(100);
    }
    reportOutages();
    QMutexLocker locker(&d->queueMutex);
    const int dealsLeft = pendingRows(d->dealQueue);
    const int ordersLeft = pendingRows(d->orderQueue);
    if (dealsLeft > 0 || ordersLeft > 0)
        LogStream(5, dbLog.categories()) << "Shut-down left" << dealsLeft << "deals and" << ordersLeft
                                         << "orders unwritten";
}

bool DatabaseGateway::workerConnectionUsable()
{
    if (d->db.isValid() && d->db.isOpen()) {
        d->badConnectionLogged = false;
        return true;
    }
    if (!d->badConnectionLogged)
        LogStream(5, dbLog.categories()) << "Bad database connection";
    d->badConnectionLogged = true;
    return false;
}

bool DatabaseGateway::initDatabase()
{
    if (!QSqlDatabase::isDriverAvailable(QLatin1String(kDriver))) {
        LogStream(5, dbLog.categories()) << QStringLiteral("Driver \"%1\" not available").arg(QLatin1String(kDriver));
        LogStream(5, userLog.categories()) << tr("Driver \"%1\" not available").arg(QLatin1String(kDriver));
        return false;
    }
    const QString file = QStringLiteral("equity.fdb");
    if (!QFile::exists(d->info.folder + file)) {
        LogStream(5, dbLog.categories())
            << QStringLiteral("Wrong database folder (\"%1\"), can't locate files (%2)").arg(d->info.folder, file);
        LogStream(5, userLog.categories())
            << tr("Wrong database folder (\"%1\"), can't locate files (%2)").arg(d->info.folder, file);
        return false;
    }

    d->db = QSqlDatabase::addDatabase(QLatin1String(kDriver), QLatin1String(kConnectionName));
    if (!d->info.host.isEmpty())
        d->db.setHostName(d->info.host);
    d->db.setDatabaseName(d->info.folder + file);
    d->db.setUserName(d->info.user);
    d->db.setPassword(d->info.password);

    if (!d->db.isOpen() && !d->db.open()) {
        LogStream(5, dbLog.categories())
            << QStringLiteral("Can't open database: \"%1\", file - \"%2\", host - \"%3\", login - \"%4\"")
                   .arg(d->db.lastError().text(), d->db.databaseName(), d->db.hostName(), d->db.userName());
        LogStream(5, userLog.categories()) << tr("Database initialization error.");
        return false;
    }
    if (dbLog.level() >= 1 && dbLog.level() <= 2)
        LogStream(2, dbLog.categories()) << "Database connected: " << d->db.databaseName();

    bool accepted = false;
    {
        QSqlQuery q(d->db);
        if (q.prepare(QStringLiteral(" execute procedure initialize (?) "))) {
            q.addBindValue(nullText());
            accepted = q.exec() && q.next() && q.value(0).toLongLong() > 0;
        }
    }
    if (!accepted) {
        LogStream(5, dbLog.categories()) << "Can't set orders_db_path property";
        LogStream(5, userLog.categories()) << tr("Database initialization error.");
        return false;
    }
    {
        QSqlQuery q(d->db);
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral(" select name from symbols "))) {
            while (q.next())
                d->knownSymbols.insert(q.value(0).toString());
        }
    }
    LogStream(2, dbLog.categories()) << "Database init success";
    return true;
}

void DatabaseGateway::lockPolling()
{
    while (!d->dbMutex.tryLock()) {
        d->cancel = true;
        QThread::msleep(50);
    }
}

void DatabaseGateway::lockInterrupting()
{
    if (d->dbMutex.tryLock())
        return;
    d->cancel = true;
    d->dbMutex.lock();
}

void DatabaseGateway::unlockDatabase()
{
    d->dbMutex.unlock();
}

bool DatabaseGateway::connectionUsable()
{
    if (d->db.isValid() && d->db.isOpen())
        return true;
    LogStream(5, dbLog.categories()) << "Bad database connection";
    return false;
}

namespace {

// Releases the database mutex on every way out of a fill.
class DatabaseUnlocker
{
public:
    explicit DatabaseUnlocker(QMutex* mutex)
        : m_mutex(mutex)
    {
    }
    ~DatabaseUnlocker() { m_mutex->unlock(); }
    DatabaseUnlocker(const DatabaseUnlocker&) = delete;
    DatabaseUnlocker& operator=(const DatabaseUnlocker&) = delete;

private:
    QMutex* m_mutex;
};

const char* tableLogName(int tableId)
{
    switch (tableId) {
    case DatabaseGateway::Accounts:
        return "GET ACCOUNTS";
    case DatabaseGateway::Traders:
        return "GET TRADERS";
    case DatabaseGateway::Symbols:
        return "GET SYMBOLS";
    case DatabaseGateway::UsdRates:
        return "GET USDRATES";
    case DatabaseGateway::Deals:
        return "GET DEALS";
    case DatabaseGateway::Deals2:
        return "GET DEALS 2";
    case DatabaseGateway::Orders:
        return "GET ORDERS";
    case DatabaseGateway::Trades:
        return "GET TRADES";
    case DatabaseGateway::Positions:
        return "GET POSITIONS";
    case DatabaseGateway::Summary:
        return "GET SUMMARY";
    case DatabaseGateway::SimulatedSummary:
        return "GET SIMULATEDSUMMARY";
    case DatabaseGateway::Diary:
        return "GET DIARY";
    default:
        return "";
    }
}

const HeaderText kNameListHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "ID", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Name", "model"),
    QT_TRANSLATE_NOOP3("QObject", "Visible", "model"),
};

const HeaderText kUsdRatesHeaders[] = {
    QT_TRANSLATE_NOOP3("QObject", "Date", "model"),
    QT_TRANSLATE_NOOP3("QObject", "USD Rate", "model"),
    QT_TRANSLATE_NOOP3("QObject", "RTS Upd", "model"),
};

} // namespace

bool DatabaseGateway::fillModel(int tableId, const RequestFilters& request, QAbstractItemModel* model)
{
    lockInterrupting();
    DatabaseUnlocker unlocker(&d->dbMutex);
    QElapsedTimer clock;
    clock.start();
    if (!fillOne(tableId, request, model))
        return false;
    const qint64 ms = clock.elapsed();
    LogStream(2, dbLog.categories()).nospace() << "Request \"" << tableLogName(tableId)
                                               << "\" rows: " << model->rowCount() << ", time: " << ms << "ms";
    return true;
}

bool DatabaseGateway::fillModel2(int tableId, const RequestFilters& request, QAbstractItemModel* main,
                                 QAbstractItemModel* totals)
{
    lockInterrupting();
    DatabaseUnlocker unlocker(&d->dbMutex);
    QElapsedTimer clock;
    clock.start();
    if (!fillTwo(tableId, request, main, totals))
        return false;
    const qint64 ms = clock.elapsed();
    LogStream(2, dbLog.categories()).nospace() << "Request \"" << tableLogName(tableId)
                                               << "\" rows: " << main->rowCount() << ", " << totals->rowCount()
                                               << ", time: " << ms << "ms";
    return true;
}

bool DatabaseGateway::fillOne(int tableId, const RequestFilters& request, QAbstractItemModel* model)
{
    if (tableId < Accounts || tableId > Diary) {
        LogStream(5, dbLog.categories()) << "[fillModel] unknown table id:" << tableId;
        return false;
    }
    TableModel* table = qobject_cast<TableModel*>(model);
    if (!table) {
        LogStream(5, dbLog.categories()) << "[fillModel] no table model for table id:" << tableId;
        return false;
    }
    switch (tableId) {
    case Accounts:
    case Traders:
    case UsdRates:
        return fillReferenceList(tableId, table);
    case Symbols:
        return fill_symbols_model(d->db, table, dbLog);
    case Deals:
        return fill_deals_model(d->db, table, request, dbLog);
    case Deals2:
        return fill_deals2_model(d->db, table, request, dbLog);
    case Orders:
        return fill_orders_model(d->db, table, request, dbLog);
    case Positions:
        return fill_positions_model(d->db, table, nullptr, d->params, request, dbLog);
    case Trades:
        if (!updateTradesCache())
            return false;
        return fill_trades_model(d->trades, table, nullptr, request);
    case Diary:
        if (!updateTradesCache())
            return false;
        return fill_diary_model(d->trades, d->diary, table, request);
    case Summary:
        return fill_summary_model(d->db, table, request, dbLog);
    case SimulatedSummary:
        return fill_simulated_summary_model(d->db, table, nullptr, request, dbLog);
    default:
        break;
    }
    // The views of the remaining ids are not part of this build yet.
    LogStream(5, dbLog.categories()) << "[fillModel] no view for table id:" << tableId;
    return false;
}

bool DatabaseGateway::fillTwo(int tableId, const RequestFilters& request, QAbstractItemModel* main,
                              QAbstractItemModel* totals)
{
    if (tableId < Trades || tableId > SimulatedSummary) {
        LogStream(5, dbLog.categories()) << "[fillModel2] unknown table id:" << tableId;
        return false;
    }
    if (!qobject_cast<TableModel*>(main) || !qobject_cast<TableModel*>(totals)) {
        LogStream(5, dbLog.categories()) << "[fillModel2] no table model for table id:" << tableId;
        return false;
    }
    switch (tableId) {
    case Trades:
        if (!updateTradesCache())
            return false;
        return fill_trades_model(d->trades, main, totals, request);
    case Positions:
        return fill_positions_model(d->db, main, totals, d->params, request, dbLog);
    case Summary:
        if (!loadOrderCounters() || !updateTradesCache())
            return false;
        return fill_summary_model_cached(d->trades, d->orderCounters, main, totals, request);
    case SimulatedSummary:
        return fill_simulated_summary_model(
            d->db, qobject_cast<TableModel*>(main), qobject_cast<TableModel*>(totals), request, dbLog);
    default:
        break;
    }
    LogStream(5, dbLog.categories()) << "[fillModel2] no view for table id:" << tableId;
    return false;
}

bool DatabaseGateway::fillReferenceList(int tableId, QAbstractItemModel* model)
{
    TableModel* table = qobject_cast<TableModel*>(model);
    if (!connection_usable(d->db, dbLog))
        return false;
    QString tag;
    QString sql;
    const HeaderText* headers = kNameListHeaders;
    int headerCount = 3;
    switch (tableId) {
    case Accounts:
        tag = QStringLiteral("fill_accounts_model");
        sql = QStringLiteral(" select id, name, trim(iif(is_active > 0, '', 'Hidden')) as is_active"
                             " from get_accounts (?) order by id ");
        break;
    case Traders:
        tag = QStringLiteral("fill_traders_model");
        sql = QStringLiteral(" select id, name, trim(iif(is_active > 0, '', 'Hidden')) as is_active"
                             " from get_traders (?) order by id ");
        break;
    default:
        tag = QStringLiteral("fill_usdrates_model");
        sql = QStringLiteral(" select d, rate, rts_updated from get_usdrates (?, ?) order by d desc ");
        headers = kUsdRatesHeaders;
        headerCount = 3;
        break;
    }
    QSqlQuery q(d->db);
    q.setForwardOnly(true);
    q.prepare(sql);
    if (tableId == UsdRates) {
        q.addBindValue(QVariant(QVariant::Date));
        q.addBindValue(QVariant(QVariant::Date));
    } else {
        q.addBindValue(qint64(0));
    }
    if (!q.exec()) {
        log_exec_failed(dbLog, tag, q);
        return false;
    }
    if (!fill_from_query(table, q, dbLog, tag))
        return false;
    set_model_headers(table, headers, headerCount);
    return true;
}

bool DatabaseGateway::fillFilterEntries(int tableId, QVector<FilterEntry>* entries, bool onlyActive)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    QString sql;
    switch (tableId) {
    case Accounts:
        sql = QStringLiteral(" select id, name, is_active from get_accounts ( 0 ) %1 order by id ");
        break;
    case Traders:
        sql = QStringLiteral(" select id, name, is_active from get_traders ( 0 ) %1 order by id ");
        break;
    case Symbols:
        sql = QStringLiteral(" select id, name, is_active from get_symbols ( 0 ) %1 order by id ");
        break;
    default:
        LogStream(5, dbLog.categories()) << "[fillFilterEntries] unknown table id:" << tableId;
        return false;
    }
    if (!entries) {
        LogStream(5, dbLog.categories()) << "[fillFilterEntries] no list for table id:" << tableId;
        return false;
    }
    sql = sql.arg(onlyActive ? QStringLiteral(" where is_active > 0 ") : QStringLiteral(" "));
    QSqlQuery q(d->db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        log_exec_failed(dbLog, QStringLiteral("fillFilterEntries"), q);
        return false;
    }
    QVector<FilterEntry> fresh;
    while (q.next()) {
        FilterEntry entry;
        bool ok = false;
        entry.id = q.value(0).toLongLong(&ok);
        if (!ok) {
            LogStream(5, dbLog.categories()) << "[fillFilterEntries] read data failed";
            return false;
        }
        entry.name = q.value(1).toString();
        entry.active = q.value(2).toInt() > 0;
        entry.checked = true;
        fresh.append(entry);
    }
    if (q.lastError().isValid()) {
        log_exec_failed(dbLog, QStringLiteral("fillFilterEntries"), q);
        return false;
    }
    entries->swap(fresh);
    return true;
}

void DatabaseGateway::queueRequest(const Request& request)
{
    QMutexLocker locker(&d->requestMutex);
    d->requestQueue.append(request);
    d->requestCond.wakeOne();
}

void DatabaseGateway::reqFilters()
{
    Request request;
    request.type = 1;
    queueRequest(request);
}

void DatabaseGateway::reqTotal(DatabaseGateway::RequestFilters f)
{
    Request request;
    request.type = 2;
    request.filters = f;
    queueRequest(request);
}

void DatabaseGateway::reqTotalUpdate()
{
    QMutexLocker locker(&d->requestMutex);
    while (!d->stop && processRequest(locker)) {
    }
}

bool DatabaseGateway::processRequest(QMutexLocker& locker)
{
    if (d->requestQueue.isEmpty())
        return false;
    const Request request = d->requestQueue.takeFirst();
    locker.unlock();
    if (request.type == 1)
        serveFilters();
    else if (request.type == 2)
        serveTotal(request.filters);
    locker.relock();
    return !d->requestQueue.isEmpty();
}

void DatabaseGateway::serveFilters()
{
    // A list whose read failed goes out with what it holds.
    QVector<FilterEntry> accounts;
    QVector<FilterEntry> strategies;
    QVector<FilterEntry> symbols;
    fillFilterEntries(Accounts, &accounts, false);
    fillFilterEntries(Traders, &strategies, false);
    fillFilterEntries(Symbols, &symbols, false);
    emit reqRetFilters(accounts, strategies, symbols);
}

void DatabaseGateway::serveTotal(const RequestFilters& filters)
{
    QElapsedTimer clock;
    clock.start();
    TotalStatistics statistics;
    {
        QMutexLocker db(&d->dbMutex);
        updateTradesCache();
        const RequestMatcher matcher(filters);
        for (auto it = d->trades.cbegin(); it != d->trades.cend(); ++it) {
            if (matcher.passes(it.key(), it.value()))
                statistics.add(it.value());
        }
    }
    const DatabaseGateway::TotalData total = statistics.result();
    LogStream(2, dbLog.categories()).nospace() << "Request TOTAL time: " << clock.elapsed() << "ms";
    emit reqRetTotal(total);
}

bool DatabaseGateway::reqTotalSql(const RequestFilters& request, TotalData* out)
{
    TotalData local;
    TotalData& target = out ? *out : local;
    lockInterrupting();
    DatabaseUnlocker unlocker(&d->dbMutex);
    QElapsedTimer clock;
    clock.start();
    if (!fill_total_model(d->db, target, request, dbLog))
        return false;
    LogStream(2, dbLog.categories()).nospace() << "RequestTOTAL time: " << clock.elapsed() << "ms";
    emit reqRetTotal_help(target);
    return true;
}

bool DatabaseGateway::fillSymbolEntries(QVector<SymbolInfo>* out, bool onlyActive)
{
    if (!out)
        return false;
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    return read_symbol_entries(d->db, out, onlyActive, dbLog);
}

bool DatabaseGateway::fillAccountEntries(QVector<AccountInfo>* out, bool onlyActive)
{
    if (!out)
        return false;
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    return read_account_entries(d->db, out, onlyActive, dbLog);
}

bool DatabaseGateway::fillTraderEntries(QVector<TraderInfo>* out, bool onlyActive)
{
    if (!out)
        return false;
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    return read_trader_entries(d->db, out, onlyActive, dbLog);
}

bool DatabaseGateway::changeActiveState(int tableId, qint64 id, bool active)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    return write_active_state(d->db, tableId, id, active, dbLog);
}

bool DatabaseGateway::updateAccounts(const QVector<AccountInfo>& accounts)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!write_accounts(d->db, accounts, dbLog))
        return false;
    d->dealsVersion.fetch_add(1);
    return true;
}

bool DatabaseGateway::updateTraders(const QVector<TraderInfo>& traders)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!write_traders(d->db, traders, dbLog))
        return false;
    d->dealsVersion.fetch_add(1);
    return true;
}

bool DatabaseGateway::storeSymbols(const QVector<SymbolInfo>& symbols)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!store_symbol_rows(d->db, symbols, dbLog))
        return false;
    d->dealsVersion.fetch_add(1);
    return true;
}

bool DatabaseGateway::updateSymbols(const QVector<SymbolInfo>& symbols)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!update_symbol_rows(d->db, symbols, dbLog))
        return false;
    d->dealsVersion.fetch_add(1);
    return true;
}

qint64 DatabaseGateway::insertSymbol(int marketPlatform, const QString& name, const QString& fullName)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    return insert_symbol_row(d->db, marketPlatform, name, fullName, dbLog);
}

QMap<QString, int> DatabaseGateway::activeSymbolStepTypes()
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    return read_active_step_types(d->db, dbLog);
}

bool DatabaseGateway::p_get_ids(const QString& account, const QString& trader, const QString& symbol,
                                qint64* accountId, qint64* traderId, qint64* symbolId)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    return read_reference_ids(d->db, account, trader, symbol, accountId, traderId, symbolId, dbLog);
}

void DatabaseGateway::checkNewTickers(const QSet<QString>& names)
{
    QSet<QString> missing;
    const QVector<SymbolInfo> found = look_up_new_contracts(d->db, names, d->knownSymbols, &missing);
    if (found.isEmpty())
        return;
    // A contract whose row was not found stays unknown, so that the write
    // that finally stores it reports it.
    for (const QString& name : names) {
        if (!missing.contains(name))
            d->knownSymbols.insert(name);
    }
    emit onInsertNewTickers(found);
}

QVector<quint64> DatabaseGateway::updateDealsState(const QVector<quint64>& ids, bool valid,
                                                   const QVector<quint64>& skipIds)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    QVector<quint64> disabledBefore;
    if (!connection_usable(d->db, dbLog))
        return disabledBefore;
    // The worker starts recalculating only once every group is reset; the
    // flag is set again on every way out, since deals may be waiting.
    d->dirty = false;
    const bool done = update_deals_validity(d->db, ids, valid, skipIds, &disabledBefore, dbLog);
    if (done)
        d->dealsVersion.fetch_add(1);
    d->dirty = true;
    if (done)
        d->cancel = false;
    return disabledBefore;
}

bool DatabaseGateway::updateDealComment(qint64 id, const QString& comment)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!connection_usable(d->db, dbLog) || !update_deal_comment(d->db, id, comment, dbLog))
        return false;
    d->dealsVersion.fetch_add(1);
    return true;
}

bool DatabaseGateway::updateDealData(qint64 id, const DealData& data)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!connection_usable(d->db, dbLog) || !update_deals_data(d->db, {qMakePair(id, data)}, dbLog))
        return false;
    d->dealsVersion.fetch_add(1);
    return true;
}

bool DatabaseGateway::updateDealsData(const QList<DealData>& deals)
{
    QVector<QPair<qint64, DealData>> rows;
    rows.reserve(deals.size());
    for (const DealData& deal : deals)
        rows.append(qMakePair(deal.tradeNum, deal));
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!connection_usable(d->db, dbLog) || !update_deals_data(d->db, rows, dbLog))
        return false;
    d->dealsVersion.fetch_add(1);
    return true;
}

bool DatabaseGateway::updateDealsTraders(const QVector<quint64>& ids, const QString& trader)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!connection_usable(d->db, dbLog) || !move_deals_to_strategy(d->db, DealSource::Deals, ids, trader, dbLog))
        return false;
    d->dirty = true;
    d->dealsVersion.fetch_add(1);
    return true;
}

bool DatabaseGateway::updateTradesTraders(const QVector<quint64>& tradeIds, const QString& trader)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!connection_usable(d->db, dbLog)
        || !move_deals_to_strategy(d->db, DealSource::Trades, tradeIds, trader, dbLog))
        return false;
    d->dirty = true;
    d->dealsVersion.fetch_add(1);
    return true;
}

bool DatabaseGateway::updatePositionsTraders(const QVector<quint64>& positionIds, const QString& trader)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!connection_usable(d->db, dbLog)
        || !move_deals_to_strategy(d->db, DealSource::Positions, positionIds, trader, dbLog))
        return false;
    d->dirty = true;
    d->dealsVersion.fetch_add(1);
    return true;
}

QVector<quint64> DatabaseGateway::dealIdsByTrade(const QVector<quint64>& tradeIds)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!connection_usable(d->db, dbLog))
        return {};
    return deal_ids_of(d->db, DealSource::Trades, tradeIds, dbLog);
}

QVector<quint64> DatabaseGateway::dealIdsByPosition(const QVector<quint64>& positionIds)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!connection_usable(d->db, dbLog))
        return {};
    return deal_ids_of(d->db, DealSource::Positions, positionIds, dbLog);
}

bool DatabaseGateway::updateDiaryComment(const QDate& day, const QString& comment)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!connection_usable(d->db, dbLog) || !update_diary_comment(d->db, day, comment, dbLog))
        return false;
    d->diary[day] = comment;
    return true;
}

void DatabaseGateway::dealCountsSince(const QDateTime& since)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    d->dealCounts.clear();
    if (!connection_usable(d->db, dbLog))
        return;
    deal_counts_since(d->db, since, &d->dealCounts, dbLog);
}

QVector<DatabaseGateway::DealCount> DatabaseGateway::dealCounts() const
{
    return d->dealCounts;
}

bool DatabaseGateway::deleteDeals(const QVector<quint64>& ids)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!connection_usable(d->db, dbLog) || !delete_deals(d->db, ids, dbLog))
        return false;
    d->dirty = true;
    d->dealsVersion.fetch_add(1);
    return true;
}

bool DatabaseGateway::deleteDisabledDeals(const QVector<quint64>& ids)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!connection_usable(d->db, dbLog) || !delete_disabled_deals(d->db, ids, dbLog))
        return false;
    d->dirty = true;
    d->dealsVersion.fetch_add(1);
    return true;
}

bool DatabaseGateway::deleteOrders(const QDateTime& dateTime)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!connection_usable(d->db, dbLog) || !delete_orders_until(d->db, dateTime, dbLog))
        return false;
    // The order counters follow the orders version.
    d->dealsVersion.fetch_add(1);
    d->ordersVersion.fetch_add(1);
    return true;
}

bool DatabaseGateway::deleteCalculations(QVector<qint64> account_id, QVector<qint64> trader_id,
                                         QVector<qint64> symbol_id, QDateTime begin_dt)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    if (!connection_usable(d->db, dbLog)
        || !delete_calculations(d->db, account_id, trader_id, symbol_id, begin_dt, dbLog))
        return false;
    d->dirty = true;
    d->dealsVersion.fetch_add(1);
    return true;
}

bool DatabaseGateway::getFakeUsdRates(QVector<QDate>* days)
{
    if (!days)
        return false;
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    LogStream(2, dbLog.categories()) << "Get fake usd rates";
    return read_fake_usd_days(d->db, dbLog, days);
}

bool DatabaseGateway::updateUSDRates(const QList<UsdRate>& rates)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    LogStream(2, dbLog.categories()) << "Update usd rates";
    if (!store_usd_rates(d->db, dbLog, rates))
        return false;
    d->dealsVersion.fetch_add(1);
    return true;
}

double DatabaseGateway::usdRate()
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    return latest_usd_rate(d->db, dbLog);
}

bool DatabaseGateway::l4iAddDay(int market, const QDate& day)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    return l4i_add_day(d->db, dbLog, market, day);
}

bool DatabaseGateway::l4iFillDays(int market, int year, QList<QDate>* days)
{
    if (!days) {
        LogStream(5, dbLog.categories()) << "[l4iFillDays] no list";
        return false;
    }
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    return l4i_read_days(d->db, dbLog, market, year, days);
}

bool DatabaseGateway::l4iUpdateStatistics(int market, const QDate& day, const QList<L4IStatRow>& rows)
{
    if (rows.isEmpty())
        return true;
    if (!l4i_valid_market(market, dbLog))
        return false;
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    return l4i_store_statistics(d->db, dbLog, market, day, rows);
}

bool DatabaseGateway::l4iFillStatistics(int market, const QDate& day, TableModel* model)
{
    if (!l4i_valid_market(market, dbLog))
        return false;
    if (!model) {
        LogStream(5, dbLog.categories()) << "[l4iFillStatistics] no model";
        return false;
    }
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    return l4i_fill_statistics(d->db, dbLog, market, day, model);
}

bool DatabaseGateway::l4iFillDownloads(int market, const QDate& from, const QDate& to,
                                       QList<L4IWidget::DealsRequest>* downloads)
{
    if (!downloads) {
        LogStream(5, dbLog.categories()) << "[l4iFillDownloads] no list";
        return false;
    }
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    return l4i_read_downloads(d->db, dbLog, market, from, to, downloads);
}

bool DatabaseGateway::withJournalDetached(const std::function<bool()>& work)
{
    lockPolling();
    DatabaseUnlocker unlocker(&d->dbMutex);
    // With its last attachment gone the engine flushes and closes the file,
    // and no background work of its own touches it until we attach again.
    const bool attached = d->db.isValid() && d->db.isOpen();
    if (attached)
        d->db.close();
    const bool done = work();
    if (attached && !d->db.open())
        LogStream(5, dbLog.categories()) << "Can't open database again:" << d->db.lastError().text();
    return done;
}
