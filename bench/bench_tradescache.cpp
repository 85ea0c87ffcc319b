// The trades cache on a journal of closed trades: its reload against a bare
// forward-only run of the same select in the same run, the memory one cached
// trade takes, and a Trades-style fill of a grid from the cache.
//
// bench_tradescache [clean_base/equity.fdb] [trade count]
//
// The reload and the bare select alternate three times; the best of each is
// reported, so that a busy machine slows both alike. Building a local
// date-time costs far more when TZ is unset (the C library then checks the
// zone file at every conversion), so the run says which case it measured.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <random>

#include "benchjournal.h"
#include "databasegateway.h"
#include "logger.h"
#include "requestmatcher.h"
#include "tablemodel.h"
#include "tradescache.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool kHeapMeasurable = false;
#else
const bool kHeapMeasurable = true;
#endif

using TradeMap = QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow>;

// Trades number `first` on, one closing every 5 minutes, in one transaction.
bool insertTrades(QSqlDatabase& db, int first, int count)
{
    const QDateTime start(QDate(2012, 1, 3), QTime(10, 0));
    if (!db.transaction())
        return false;
    {
        std::mt19937 rnd(20240601);
        std::uniform_int_distribution<int> hold(1, 3600);
        std::uniform_int_distribution<int> move(-50, 50);
        std::uniform_int_distribution<int> size(1, 5);
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "insert into trades (account_id, trader_id, symbol_id, open_dt, open_t, close_dt, close_t, direction,"
            " open_price, close_price, volume, point_margin, deals, open_sum, close_sum, open_volume,"
            " close_volume, last_dt, last_deal_id) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, 0)"));
        for (int i = first; i < first + count; ++i) {
            const QDateTime close = start.addSecs(qint64(i) * 300).addMSecs(i % 1000);
            const QDateTime open = close.addSecs(-hold(rnd));
            const int direction = i % 2 ? 1 : -1;
            const double openPrice = 100000 + (i % 977);
            const double closePrice = openPrice + move(rnd);
            const double volume = size(rnd);
            q.bindValue(0, 1 + i % 2);
            q.bindValue(1, 1 + i % 3);
            q.bindValue(2, 1 + i % 20);
            q.bindValue(3, open);
            q.bindValue(4, open.time());
            q.bindValue(5, close);
            q.bindValue(6, close.time());
            q.bindValue(7, direction);
            q.bindValue(8, openPrice);
            q.bindValue(9, closePrice);
            q.bindValue(10, volume);
            q.bindValue(11, direction * (openPrice - closePrice) * volume);
            q.bindValue(12, 2);
            q.bindValue(13, close);
            if (!q.exec()) {
                std::fprintf(stderr, "trades: %s\n", qPrintable(q.lastError().text()));
                return false;
            }
        }
    }
    return db.commit();
}

// The names of benchjournal.h; one trade closes every 5 minutes over the
// whole span.
bool fill(QSqlDatabase& db, int count)
{
    const QDate first(2012, 1, 3);
    const int days = int(qint64(count) * 300 / 86400) + 2;
    if (!benchjournal::insertNames(db) || !db.transaction())
        return false;
    if (!benchjournal::insertRates(db, first, days))
        return false;
    return db.commit() && insertTrades(db, 0, count);
}

// The same select as the cache's, rows only read.
double bareSelect(QSqlDatabase& db, int* rows)
{
    QElapsedTimer clock;
    clock.start();
    benchjournal::run(db, QStringLiteral("delete from steps_tmp"));
    benchjournal::run(
        db, QStringLiteral(" insert into steps_tmp (steptype_id, d, day_step, eve_step) select * from get_steps "));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(trades_select_text());
    *rows = 0;
    if (!q.exec()) {
        std::fprintf(stderr, "select: %s\n", qPrintable(q.lastError().text()));
        return -1;
    }
    while (q.next())
        ++*rows;
    return clock.nsecsElapsed() / 1e9;
}

double reload(QSqlDatabase& db, TradeMap& trades, QMap<QDate, QString>& diary, const Logger& log)
{
    QElapsedTimer clock;
    clock.start();
    if (!load_all_trades(db, trades, diary, log))
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

size_t heapInUse()
{
    return kHeapMeasurable ? mallinfo2().uordblks : 0;
}

// A grid row per trade that passes the request, as the Trades page shows it.
double tradesStyleFill(const TradeMap& trades, TableModel* model, int* rows)
{
    QElapsedTimer clock;
    clock.start();
    DatabaseGateway::RequestFilters request;
    request.useAccounts = request.useTraders = request.useSymbols = true;
    request.accountIds = { 1, 2 };
    request.traderIds = { 1, 2, 3 };
    for (qint64 i = 1; i <= 20; ++i)
        request.symbolIds << i;
    const RequestMatcher matcher(request);
    const QVariant sell(QStringLiteral("sell"));
    const QVariant buy(QStringLiteral("buy"));
    QList<QVariantList> grid;
    grid.reserve(trades.size());
    for (auto it = trades.cbegin(); it != trades.cend(); ++it) {
        const DatabaseGateway::TradeRow& t = it.value();
        if (!matcher.passes(it.key(), t))
            continue;
        QVariantList cells;
        cells.reserve(18);
        cells << t.account << t.trader << t.symbol << t.openDateTime << t.closeDateTime
              << (t.direction > 0 ? sell : buy) << t.openPrice << t.closePrice << t.volume << t.pips << t.margin
              << t.commission << t.profit << t.lotProfit << t.interval << t.dealCount << t.r << QVariant(t.id);
        grid.append(cells);
    }
    QVariantList headers;
    for (int i = 0; i < 18; ++i)
        headers << QString::number(i);
    model->setContents(headers, grid);
    *rows = model->rowCount();
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    int count = 0;
    int status = 0;
    {
        QSqlDatabase db;
        if (!benchjournal::open(argc, argv, "bench_tradescache", dir, &count, &db))
            return 1;
        QElapsedTimer clock;
        clock.start();
        if (!fill(db, count)) {
            std::fprintf(stderr, "filling the journal failed\n");
            return 1;
        }
        const double fillSeconds = clock.nsecsElapsed() / 1e9;
        const Logger log(QStringList() << QStringLiteral("db"));

        // Each round: the bare select, a first load into an empty cache, then
        // 100 new trades and a reload of the live cache, as after a deal insert.
        double bestBare = 1e9;
        double bestFirst = 1e9;
        double bestReload = 1e9;
        int bareRows = 0;
        size_t perTrade = 0;
        TradeMap trades;
        QMap<QDate, QString> diary;
        int stored = count;
        int firstRows = 0;
        for (int round = 0; round < 3 && status == 0; ++round) {
            const double bare = bareSelect(db, &bareRows);
            TradeMap fresh;
            const size_t before = heapInUse();
            const double first = reload(db, fresh, diary, log);
            const size_t after = heapInUse();
            if (bare < 0 || first < 0) {
                status = 1;
                break;
            }
            bestBare = std::min(bestBare, bare);
            bestFirst = std::min(bestFirst, first);
            firstRows = fresh.size();
            if (!fresh.isEmpty())
                perTrade = (after - before) / size_t(fresh.size());
            if (trades.isEmpty())
                trades.swap(fresh);
            fresh.clear();
            if (!insertTrades(db, stored, 100)) {
                status = 1;
                break;
            }
            stored += 100;
            const double again = reload(db, trades, diary, log);
            if (again < 0 || trades.size() != stored) {
                status = 1;
                break;
            }
            bestReload = std::min(bestReload, again);
        }
        if (status == 0) {
            TableModel model;
            int gridRows = 0;
            double bestFill = 1e9;
            for (int round = 0; round < 3; ++round)
                bestFill = std::min(bestFill, tradesStyleFill(trades, &model, &gridRows));

            const QByteArray tz = qgetenv("TZ");
            std::printf("trades cache, %d closed trades (journal filled in %.1f s), TZ %s\n", count, fillSeconds,
                tz.isEmpty() ? "unset" : tz.constData());
            std::printf("  bare forward-only select (baseline) %8.0f rows/s  %6.2f s  (%d rows)\n", bareRows / bestBare,
                bestBare, bareRows);
            std::printf("  first load, empty cache             %8.0f rows/s  %6.2f s  ratio %.2f (aim <= 1.50)\n",
                firstRows / bestFirst, bestFirst, bestFirst / bestBare);
            std::printf("  reload after 100 new trades         %8.0f rows/s  %6.2f s  ratio %.2f (aim <= 1.50)"
                        "  (%d trades)\n",
                trades.size() / bestReload, bestReload, bestReload / bestBare, trades.size());
            if (kHeapMeasurable)
                std::printf("  memory per cached trade             %8zu bytes (aim < 300; row %zu, key %zu)\n",
                    perTrade, sizeof(DatabaseGateway::TradeRow), sizeof(DatabaseGateway::TradeKey));
            else
                std::printf("  memory per cached trade             not measured in a sanitizer build\n");
            std::printf("  Trades-style fill from the cache    %8.0f rows/s  %6.2f s  (%d rows)\n", gridRows / bestFill,
                bestFill, gridRows);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return status;
}
