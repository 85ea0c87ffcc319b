// The Deals page over 100,000 deals: from its update slot to the first
// painted table, unsorted and sorted by "Price", next to the gateway's fill
// of the same deals (the baseline), all in the same run.
//
// bench_dealswidget [clean_base/equity.fdb] [deal count]
//
// Each figure is the best of three runs, so that a busy machine slows all
// alike. "update" is the page's part after the fill: the model handed over
// (and sorted when the table is), the columns set, the table painted.
// "refresh" is what the user waits for when the table holds its model: the
// fill into that model (sorting it when the table is sorted), the update
// and the paint.

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include <json/json.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>

#include "benchjournal.h"
#include "databasegateway.h"
#include "dealswidget.h"
#include "tablemodel.h"

namespace {

const int kPriceColumn = 6;

// `count` deals on 2 accounts, 3 strategies and 20 symbols, one every
// 10 seconds, at prices in no order; one transaction on the side connection.
bool insertDeals(QSqlDatabase& db, int count)
{
    if (!db.transaction())
        return false;
    std::mt19937 rnd(20260302);
    std::uniform_real_distribution<double> price(50.0, 150000.0);
    std::uniform_int_distribution<int> lots(1, 20);
    const QDateTime start(QDate(2013, 5, 6), QTime(10, 0));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("execute procedure insert_deal (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        const QVariantList values { qint64(i + 1), qint64(i / 2 + 1), QStringLiteral("ACC%1").arg(1 + i % 2),
            QStringLiteral("strategy %1").arg(1 + i % 3), QStringLiteral("SYM%1").arg(1 + i % 20), 121,
            start.addSecs(qint64(i) * 10), i % 2 ? 1 : -1, price(rnd), double(lots(rnd)),
            QStringLiteral("m%1").arg(i), QVariant(QVariant::Double) };
        for (int v = 0; v < values.size(); ++v)
            q.bindValue(v, values.at(v));
        if (!q.exec()) {
            std::fprintf(stderr, "insert_deal: %s\n", qPrintable(q.lastError().text()));
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

double bestOf3(const std::function<double()>& run)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < 3; ++i)
        best = std::min(best, run());
    return best;
}

double seconds(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e9;
}

// A shown page of the usual size that shows the deals; sorted by price
// when asked, as a user sorts a table that shows its deals.
struct Page
{
    Page(bool sorted, DatabaseGateway& gateway)
        : page(&config)
    {
        page.resize(900, 600);
        page.show();
        QApplication::processEvents();
        table = page.findChild<QTableView*>(QStringLiteral("tblMain"));
        model = new TableModel;
        gateway.fillModel(DatabaseGateway::Deals, DatabaseGateway::RequestFilters(), model);
        page.updateTables(model);
        if (sorted)
            table->sortByColumn(kPriceColumn, Qt::AscendingOrder);
        paint();
    }

    // The table as it is drawn on the screen, now.
    void paint() { table->viewport()->grab(); }

    // Whether the table shows the prices in ascending order.
    bool sortedByPrice() const
    {
        const QAbstractItemModel* shown = table->model();
        for (int r = 1; r < shown->rowCount(); ++r) {
            if (shown->index(r - 1, kPriceColumn).data().toDouble() > shown->index(r, kPriceColumn).data().toDouble())
                return false;
        }
        return shown->rowCount() > 1;
    }

    TableModel* model = nullptr;

    Json::Value config;
    DealsWidget page;
    QTableView* table = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    int count = 0;
    QSqlDatabase db;
    if (!benchjournal::open(argc, argv, "bench_dealswidget", dir, &count, &db))
        return 1;
    if (argc <= 2)
        count = 100000;
    QElapsedTimer clock;
    clock.start();
    if (!insertDeals(db, count))
        return 1;
    std::printf("deals: %d (stored in %.1f s)\n", count, seconds(clock));
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));

    DatabaseGateway::ConnectionInfo info;
    info.folder = dir.path() + QLatin1Char('/');
    info.user = QStringLiteral("SYSDBA");
    DatabaseGateway gateway(info);
    const DatabaseGateway::RequestFilters everything;
    {
        // The worker opens the journal first.
        TableModel probe;
        QElapsedTimer waited;
        waited.start();
        while (!gateway.fillModel(DatabaseGateway::Deals, everything, &probe)) {
            if (waited.elapsed() > 60000) {
                std::fprintf(stderr, "the gateway did not open the journal\n");
                return 1;
            }
            QThread::msleep(100);
        }
        if (probe.rowCount() != count) {
            std::fprintf(stderr, "the fill gave %d rows\n", probe.rowCount());
            return 1;
        }
    }

    const double fill = bestOf3([&] {
        TableModel model;
        clock.restart();
        gateway.fillModel(DatabaseGateway::Deals, everything, &model);
        return seconds(clock);
    });

    bool orderRight = true;
    // A new model replaces the one shown (and is sorted when the table is).
    auto update = [&](bool sorted) {
        return bestOf3([&] {
            Page p(sorted, gateway);
            auto* model = new TableModel;
            gateway.fillModel(DatabaseGateway::Deals, everything, model);
            clock.restart();
            p.page.updateTables(model);
            p.paint();
            const double taken = seconds(clock);
            orderRight = orderRight && p.sortedByPrice() == sorted;
            return taken;
        });
    };
    // The model shown is filled again, as the main window does.
    auto refresh = [&](bool sorted) {
        return bestOf3([&] {
            Page p(sorted, gateway);
            clock.restart();
            gateway.fillModel(DatabaseGateway::Deals, everything, p.model);
            p.page.updateTables(p.model);
            p.paint();
            const double taken = seconds(clock);
            orderRight = orderRight && p.sortedByPrice() == sorted;
            return taken;
        });
    };
    const double unsortedUpdate = update(false);
    const double sortedUpdate = update(true);
    const double unsortedRefresh = refresh(false);
    const double sortedRefresh = refresh(true);

    std::printf("gateway fillModel(6), baseline:        %7.3f s\n", fill);
    std::printf("page update to painted, unsorted:      %7.3f s  (%.2f of the fill)\n", unsortedUpdate,
                unsortedUpdate / fill);
    std::printf("page update to painted, by Price:      %7.3f s  (%.2f of the fill)\n", sortedUpdate,
                sortedUpdate / fill);
    std::printf("refresh (fill + update), unsorted:     %7.3f s  (%.2f of the fill)\n", unsortedRefresh,
                unsortedRefresh / fill);
    std::printf("refresh (fill + update), by Price:     %7.3f s  (%.2f of the fill)\n", sortedRefresh,
                sortedRefresh / fill);
    if (!orderRight) {
        std::fprintf(stderr, "a table was not in the order asked for\n");
        return 1;
    }
    return 0;
}
