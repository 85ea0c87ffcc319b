// The cached journal views against the Total statistics computed by the
// database, on one journal of closed trades in the same run: the Summary,
// Trades, Diary and Total figures from the trades cache, and get_total (and
// the database's summary) over the same trades in the journal.
//
// bench_views [clean_base/equity.fdb] [trade count]
//
// Each figure is the best of three runs, so that a busy machine slows all
// alike; the ratio is the cached time over get_total's.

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
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#include "benchjournal.h"
#include "databasegateway.h"
#include "databasesummaries.h"
#include "diaryview.h"
#include "logger.h"
#include "requestmatcher.h"
#include "summaryview.h"
#include "tablemodel.h"
#include "totalstatistics.h"
#include "tradescache.h"
#include "tradesview.h"

namespace {

using TradeMap = QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow>;

// The names of benchjournal.h; one trade closes every 5 minutes.
bool fill(QSqlDatabase& db, int count)
{
    if (!benchjournal::insertNames(db))
        return false;
    const QDateTime start(QDate(2012, 1, 3), QTime(10, 0));
    const int days = int(qint64(count) * 300 / 86400) + 2;
    if (!db.transaction())
        return false;
    {
        if (!benchjournal::insertRates(db, start.date(), days))
            return false;
        std::mt19937 rnd(20240601);
        std::uniform_int_distribution<int> hold(1, 7200);
        std::uniform_int_distribution<int> move(-50, 50);
        std::uniform_int_distribution<int> size(1, 5);
        QSqlQuery q(db);
        q.prepare(QStringLiteral(
            "insert into trades (account_id, trader_id, symbol_id, open_dt, open_t, close_dt, close_t, direction,"
            " open_price, close_price, volume, point_margin, deals, open_sum, close_sum, open_volume,"
            " close_volume, last_dt, last_deal_id) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, 0)"));
        for (int i = 0; i < count; ++i) {
            const QDateTime close = start.addSecs(qint64(i) * 300).addMSecs(i % 1000);
            const QDateTime open = close.addSecs(-hold(rnd));
            const int direction = i % 2 ? 1 : -1;
            const double openPrice = 1000 + (i % 977);
            const double closePrice = openPrice + move(rnd);
            const double volume = size(rnd);
            const QVariantList values { 1 + i % 2, 1 + i % 3, 1 + i % 20, open, open.time(), close, close.time(),
                direction, openPrice, closePrice, volume, direction * (openPrice - closePrice) * volume, 2, close };
            for (int v = 0; v < values.size(); ++v)
                q.bindValue(v, values.at(v));
            if (!q.exec()) {
                std::fprintf(stderr, "trades: %s\n", qPrintable(q.lastError().text()));
                return false;
            }
        }
    }
    return db.commit();
}

double best(int rounds, const std::function<bool()>& work)
{
    double fastest = 1e9;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!work())
            return -1;
        fastest = std::min(fastest, clock.nsecsElapsed() / 1e6);
    }
    return fastest;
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
        if (!benchjournal::open(argc, argv, "bench_views", dir, &count, &db))
            return 1;
        QElapsedTimer clock;
        clock.start();
        if (!fill(db, count)) {
            std::fprintf(stderr, "filling the journal failed\n");
            return 1;
        }
        const double fillSeconds = clock.nsecsElapsed() / 1e9;
        const Logger log(QStringList() << QStringLiteral("db"));

        TradeMap trades;
        QMap<QDate, QString> diary;
        QVector<DatabaseGateway::OrderCounter> counters;
        clock.restart();
        if (!load_all_trades(db, trades, diary, log) || !load_order_counters(db, counters, log)) {
            std::fprintf(stderr, "loading the cache failed\n");
            return 1;
        }
        const double loadMs = clock.nsecsElapsed() / 1e6;

        const DatabaseGateway::RequestFilters request;
        TableModel main;
        TableModel totals;
        DatabaseGateway::TotalData cached;
        DatabaseGateway::TotalData computed;
        const double summaryMs
            = best(3, [&] { return fill_summary_model_cached(trades, counters, &main, &totals, request); });
        const int summaryRows = main.rowCount();
        const double tradesMs = best(3, [&] { return fill_trades_model(trades, &main, &totals, request); });
        const int tradeRows = main.rowCount();
        DatabaseGateway::RequestFilters days = request;
        days.mode = 0;
        const double diaryMs = best(3, [&] { return fill_diary_model(trades, diary, &main, days); });
        const int diaryRows = main.rowCount();
        const double totalMs = best(3, [&] {
            TotalStatistics statistics;
            const RequestMatcher matcher(request);
            for (auto it = trades.cbegin(); it != trades.cend(); ++it) {
                if (matcher.passes(it.key(), it.value()))
                    statistics.add(it.value());
            }
            cached = statistics.result();
            return true;
        });
        const double sqlTotalMs = best(3, [&] { return fill_total_model(db, computed, request, log); });
        const double sqlSummaryMs = best(3, [&] { return fill_summary_model(db, &main, request, log); });
        if (summaryMs < 0 || tradesMs < 0 || diaryMs < 0 || sqlTotalMs < 0 || sqlSummaryMs < 0) {
            std::fprintf(stderr, "a view failed\n");
            status = 1;
        } else {
            const QByteArray tz = qgetenv("TZ");
            std::printf("journal views, %d closed trades (journal filled in %.1f s, cache loaded in %.0f ms), TZ %s\n",
                count, fillSeconds, loadMs, tz.isEmpty() ? "unset" : tz.constData());
            std::printf("  get_total in the database (baseline) %9.1f ms\n", sqlTotalMs);
            const struct {
                const char* name;
                double ms;
                int rows;
            } views[] = { { "Summary from the cache", summaryMs, summaryRows },
                { "Trades from the cache", tradesMs, tradeRows }, { "Diary from the cache", diaryMs, diaryRows },
                { "Total from the cache", totalMs, 1 } };
            for (const auto& v : views)
                std::printf(
                    "  %-36s %9.1f ms  ratio %.3f (aim < 0.100)  (%d rows)\n", v.name, v.ms, v.ms / sqlTotalMs, v.rows);
            std::printf("  summary in the database              %9.1f ms  (%d rows)\n", sqlSummaryMs, main.rowCount());
            std::printf("  Total profit: cache %.6f, database %.6f; trades %d / %d\n", cached.all.profit,
                computed.all.profit, cached.all.trades, computed.all.trades);
            if (cached.all.trades != computed.all.trades
                || std::fabs(cached.all.profit - computed.all.profit)
                    > 1e-6 * std::max(1.0, std::fabs(cached.all.profit)))
                std::printf("  the two Totals disagree\n");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return status;
}
