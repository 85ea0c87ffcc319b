// The Trades page on a large result: updateTrades with its charts built, up
// to the first paint of the trades table, against the gateway's fill of the
// same trades (table 9, both models) in the same run.
//
// bench_tradeswidget [clean_base/equity.fdb] [trade count]
//
// The journal gets two deals per round trip through INSERT_DEAL in one
// transaction, and the gateway's worker calculates them as it does in the
// program. Each round fills fresh models (the baseline) and hands them to
// the page, which replaces and deletes the models of the round before; each
// figure is the best of the rounds, so that a busy machine slows both alike.

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "benchjournal.h"
#include "databasegateway.h"
#include "tablemodel.h"
#include "tradeswidget.h"

namespace {

const int kRounds = 3;
// Accounts x strategies x symbols: round trips of one group never overlap.
const int kGroups = 2 * 3 * 20;

// `count` round trips, one closing every 5 minutes, each opened up to an
// hour before: 2 * count deals through INSERT_DEAL in one transaction.
bool storeDeals(QSqlDatabase& db, int count)
{
    const QDateTime start(QDate(2012, 1, 3), QTime(10, 0));
    if (!db.transaction())
        return false;
    {
        std::mt19937 rnd(20240712);
        std::uniform_int_distribution<int> hold(1, 3600);
        std::uniform_int_distribution<int> move(-50, 50);
        std::uniform_int_distribution<int> size(1, 5);
        QSqlQuery q(db);
        if (!q.prepare(QStringLiteral("execute procedure insert_deal (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
            std::fprintf(stderr, "insert_deal: %s\n", qPrintable(q.lastError().text()));
            return false;
        }
        qint64 dealNum = 0;
        for (int i = 0; i < count; ++i) {
            const int group = i % kGroups;
            const QString account = QStringLiteral("ACC%1").arg(1 + group % 2);
            const QString trader = QStringLiteral("strategy %1").arg(1 + group / 2 % 3);
            const QString symbol = QStringLiteral("SYM%1").arg(1 + group / 6);
            const QDateTime close = start.addSecs(qint64(i) * 300);
            const QDateTime open = close.addSecs(-hold(rnd));
            // -1 a purchase first (a long), +1 a sale first (a short).
            const int direction = i % 3 ? -1 : 1;
            const double openPrice = 1000 + (i % 977);
            const double closePrice = openPrice + move(rnd);
            const double volume = size(rnd);
            const struct {
                QDateTime at;
                int direction;
                double price;
            } legs[] = {{open, direction, openPrice}, {close, -direction, closePrice}};
            for (const auto& leg : legs) {
                ++dealNum;
                const QVariantList values{dealNum, qint64(0), account, trader, symbol, 121, leg.at, leg.direction,
                                          leg.price, volume, QStringLiteral("m%1").arg(dealNum),
                                          QVariant(QVariant::Double)};
                for (int v = 0; v < values.size(); ++v)
                    q.bindValue(v, values.at(v));
                if (!q.exec()) {
                    std::fprintf(stderr, "insert_deal: %s\n", qPrintable(q.lastError().text()));
                    return false;
                }
            }
        }
    }
    return db.commit();
}

qint64 scalar(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// Lets the gateway's worker calculate every stored deal.
bool calculate(DatabaseGateway& gateway, QSqlDatabase& db)
{
    QEventLoop loop;
    QObject::connect(&gateway, &DatabaseGateway::onCalculated, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (scalar(db, QStringLiteral("select count(*) from get_notcalc_deals (1)")) == 0)
            loop.quit();
    });
    poll.start(5000);
    gateway.setEdit(false);
    loop.exec();
    return scalar(db, QStringLiteral("select count(*) from get_notcalc_deals (1)")) == 0;
}

// Notes the first paint of a widget after it was armed.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    int count = 0;
    int status = 0;
    {
        QSqlDatabase db;
        if (!benchjournal::open(argc, argv, "bench_tradeswidget", dir, &count, &db))
            return 1;
        QElapsedTimer clock;
        clock.start();
        if (!storeDeals(db, count)) {
            std::fprintf(stderr, "storing the deals failed\n");
            return 1;
        }
        const double storeSeconds = clock.nsecsElapsed() / 1e9;

        DatabaseGateway::ConnectionInfo info;
        info.folder = dir.path() + QLatin1Char('/');
        info.user = QStringLiteral("SYSDBA");
        DatabaseGateway gateway(info);
        clock.restart();
        if (!calculate(gateway, db)) {
            std::fprintf(stderr, "calculating the deals failed\n");
            return 1;
        }
        const double calcSeconds = clock.nsecsElapsed() / 1e9;
        const qint64 trades = scalar(db, QStringLiteral("select count(*) from trades"));

        // The first fill loads the gateway's trades cache.
        const DatabaseGateway::RequestFilters everything;
        double firstFillMs = 0;
        {
            TableModel main;
            TableModel totals;
            clock.restart();
            if (!gateway.fillModel2(DatabaseGateway::Trades, everything, &main, &totals)) {
                std::fprintf(stderr, "the first fill failed\n");
                return 1;
            }
            firstFillMs = clock.nsecsElapsed() / 1e6;
        }

        Json::Value config(Json::objectValue);
        TradesWidget page(&config);
        page.resize(1280, 800);
        page.show();
        QCoreApplication::processEvents();
        auto* table = page.findChild<QTableView*>(QStringLiteral("tblMain"));
        PaintWatch watch(table->viewport());

        double fillMs = 1e12;
        double updateMs = 1e12;
        double paintedMs = 1e12;
        double chartsMs = 1e12;
        int rows = 0;
        for (int round = 0; round < kRounds; ++round) {
            auto* main = new TableModel;
            auto* totals = new TableModel;
            clock.restart();
            if (!gateway.fillModel2(DatabaseGateway::Trades, everything, main, totals)) {
                std::fprintf(stderr, "a fill failed\n");
                delete main;
                delete totals;
                status = 1;
                break;
            }
            fillMs = std::min(fillMs, clock.nsecsElapsed() / 1e6);
            rows = main->rowCount();

            watch.painted = false;
            clock.restart();
            page.updateTrades(main, totals);
            updateMs = std::min(updateMs, clock.nsecsElapsed() / 1e6);
            while (!watch.painted)
                QCoreApplication::processEvents();
            paintedMs = std::min(paintedMs, clock.nsecsElapsed() / 1e6);

            clock.restart();
            page.formatTrades(main);
            chartsMs = std::min(chartsMs, clock.nsecsElapsed() / 1e6);
        }
        if (status == 0) {
            std::printf("Trades page, %d round trips (%lld trades): deals stored in %.1f s, calculated in %.1f s\n",
                        count, trades, storeSeconds, calcSeconds);
            std::printf("  fillModel2(9), first (loads the cache)   %9.1f ms\n", firstFillMs);
            std::printf("  fillModel2(9) (baseline)                 %9.1f ms  (%d rows)\n", fillMs, rows);
            std::printf("  updateTrades                             %9.1f ms  ratio %.3f\n", updateMs, updateMs / fillMs);
            std::printf("  updateTrades to the first painted table  %9.1f ms  ratio %.3f (aim <= 1.000)\n", paintedMs,
                        paintedMs / fillMs);
            std::printf("    of which formatTrades (both charts)    %9.1f ms\n", chartsMs);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return status;
}
