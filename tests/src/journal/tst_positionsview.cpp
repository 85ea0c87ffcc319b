// The Positions view against a real journal: closed quantity, first-in
// first-out opening cost, realized and missed results in money, the price
// samples, the filters, and the failure paths.
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "gatewaytestcase.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"
#include "modeltesting.h"
#include "positionsview.h"
#include "tablemodel.h"

using Request = DatabaseGateway::RequestFilters;

namespace {

using JournalTesting::calculateAll;
using JournalTesting::connectionTo;
using JournalTesting::run;
using ModelTesting::headers;
using ModelTesting::prefilled;
using ModelTesting::untouched;

// 2013-05-06 is a Monday.
QDateTime at(int day, int h, int m, int s = 0)
{
    return QDateTime(QDate(2013, 5, day), QTime(h, m, s));
}

struct Deal {
    const char* symbol;
    QDateTime dt;
    int direction; // +1 sale, -1 purchase
    double price;
    double volume;
};

struct SymbolSetup {
    const char* name;
    int stepType;
    double step;
    double stepModifier;
    int useLot;
    double lot;
};

// Scales: FIFO 32 x 5 / 10 x 10 = 160 in the evening of the 6th (150 in its
// day, 175 in the evening of the 7th); SHORT 2; LONGNEW 3; NOSAMPLE 30 x 2 in
// the day of the 6th; TINY 10; ZERO and REV 1.
const SymbolSetup kSymbols[] = {
    { "FIFO", 2, 10, 5, 1, 10 },
    { "SHORT", 1, 2, 4, 0, 7 },
    { "LONGNEW", 1, 1, 3, 0, 1 },
    { "NOSAMPLE", 2, 1, 2, 0, 1 },
    { "TINY", 1, 1, 10, 0, 1 },
    { "ZERO", 1, 1, 1, 0, 1 },
    { "REV", 1, 1, 1, 0, 1 },
};

// Deals in storage order; ZERO belongs to account A2, the rest to A1.
const Deal kDeals[] = {
    // open 3 at 10, close 1, add 2 at 20, close 3: cur 1, closed 4,
    // open sum 70, close sum 90, FIFO cost 3 x 10 + 1 x 20 = 50
    { "FIFO", at(6, 10, 0), -1, 10, 3 },
    { "FIFO", at(6, 11, 0), 1, 15, 1 },
    { "FIFO", at(6, 19, 30), -1, 20, 2 },
    { "FIFO", at(7, 19, 10), 1, 25, 3 },
    // short 1 at 150 and 1 at 100, 1 bought back at 95: cur 1, closed 1,
    // cost 150, realized 55, average of the rest 100
    { "SHORT", at(6, 10, 0), 1, 150, 1 },
    { "SHORT", at(6, 10, 30), 1, 100, 1 },
    { "SHORT", at(6, 12, 0), -1, 95, 1 },
    // nothing closed: cur 2 at 50
    { "LONGNEW", at(6, 10, 0), -1, 50, 2 },
    // cur 2, closed 1 at 110 against 100: realized 10
    { "NOSAMPLE", at(6, 10, 0), -1, 100, 3 },
    { "NOSAMPLE", at(6, 18, 59, 59), 1, 110, 1 },
    // realized 0.00005: below the conversion threshold
    { "TINY", at(6, 10, 0), -1, 100, 2 },
    { "TINY", at(6, 11, 0), 1, 100.00005, 1 },
    // made flat by hand below: cur 0, closed 2, realized 110 - 200
    { "ZERO", at(6, 10, 0), -1, 100, 2 },
    { "ZERO", at(6, 11, 0), 1, 110, 1 },
    // a long 1 reversed by a sale of 3 (2 of it open the short), 2 more sold
    // at 120, 3 bought back at 100: cur 1, closed 3, open sum 460, close sum
    // 300, cost 2 x 110 + 1 x 120 = 340, average of the rest 120
    { "REV", at(6, 10, 0), -1, 100, 1 },
    { "REV", at(6, 10, 10), 1, 110, 3 },
    { "REV", at(6, 10, 20), 1, 120, 2 },
    { "REV", at(6, 10, 30), -1, 100, 3 },
};

struct Expected {
    const char* dir;
    double cur;
    double closed;
    double realized;
    double missed;
};

const QMap<QString, Expected>& expectedRows()
{
    static const QMap<QString, Expected> rows {
        { QStringLiteral("FIFO"), { "long", 1, 4, 40 * 160, 2 * 160 } },
        { QStringLiteral("SHORT"), { "short", 1, 1, 55 * 2, 10 * 2 } },
        { QStringLiteral("LONGNEW"), { "long", 2, 0, 0, 10 * 3 } },
        { QStringLiteral("NOSAMPLE"), { "long", 2, 1, 10 * 60, 0 } },
        { QStringLiteral("TINY"), { "long", 1, 1, 0.00005, 0 } },
        { QStringLiteral("ZERO"), { "long", 0, 2, -90, 0 } },
        { QStringLiteral("REV"), { "short", 1, 3, 40, 5 } },
    };
    return rows;
}

ParamsData sample(const char* ticker, int secondsFromNow, double offer, double bid)
{
    ParamsData p;
    p.time = QDateTime::currentDateTime().addSecs(secondsFromNow);
    p.shortName = QString::fromLatin1(ticker);
    p.offer = offer;
    p.bid = bid;
    return p;
}

// FIFO: one sample in the past. SHORT: the earliest future sample (bid 90)
// counts, not the latest (95) nor the past one (80); offers must not be used.
// LONGNEW: only past samples, so the latest (offer 55). ZERO: a sample that
// must not matter (nothing open).
QList<ParamsData> samples()
{
    return { sample("FIFO", -3600, 22, 21), sample("SHORT", -3600, 1000, 80), sample("SHORT", 7200, 1000, 95),
        sample("SHORT", 3600, 1000, 90), sample("LONGNEW", -7200, 40, 0), sample("LONGNEW", -3600, 55, 0),
        sample("ZERO", -3600, 120, 119), sample("REV", -3600, 1000, 115) };
}

PriceSamples sampleMap()
{
    PriceSamples map;
    for (const ParamsData& p : samples())
        map[p.shortName][p.time] = p;
    return map;
}

bool near(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
}

QStringList column(const QAbstractItemModel& model, int col)
{
    QStringList values;
    for (int r = 0; r < model.rowCount(); ++r)
        values << model.data(model.index(r, col)).toString();
    return values;
}

bool storeDeals(QSqlDatabase& db, const QList<Deal>& deals)
{
    qint64 number = 1;
    for (const Deal& d : deals) {
        const QString symbol = QString::fromLatin1(d.symbol);
        const bool second = symbol == QLatin1String("ZERO");
        const QVariantList row { number, number + 1000, second ? QStringLiteral("A2") : QStringLiteral("A1"),
            second ? QStringLiteral("s2") : QStringLiteral("s1"), symbol, 1, d.dt, d.direction, d.price, d.volume,
            QString(QLatin1String("")), QVariant(QVariant::Double) };
        if (!run(db, QStringLiteral("execute procedure insert_deal (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), row))
            return false;
        ++number;
    }
    return calculateAll(db);
}

bool setUpSymbols(QSqlDatabase& db)
{
    for (const SymbolSetup& s : kSymbols) {
        if (!run(db,
                QStringLiteral("update symbols set steptype_id = ?, step = ?, step_modifier = ?, use_lot = ?,"
                               " lot_volume = ?, params_source = 1 where name = ?"),
                { s.stepType, s.step, s.stepModifier, s.useLot, s.lot, QString::fromLatin1(s.name) }))
            return false;
    }
    return true;
}

} // namespace

class PositionsViewTest : public GatewayTestCase {
    Q_OBJECT

    std::unique_ptr<JournalFixture> journal;
    std::unique_ptr<DatabaseGateway> gateway;
    QSqlDatabase side;
    const Logger log { QStringList() << QStringLiteral("db") };

    qint64 symbolId(const char* name)
    {
        QVariant id;
        run(side, QStringLiteral("select id from symbols where name = ?"), { QString::fromLatin1(name) }, &id);
        return id.toLongLong();
    }

    qint64 accountId(const char* name)
    {
        QVariant id;
        run(side, QStringLiteral("select id from accounts where name = ?"), { QString::fromLatin1(name) }, &id);
        return id.toLongLong();
    }

    // Checks every row of a filled main model against the hand-worked values.
    void verifyRows(const TableModel& model, const QStringList& tickers)
    {
        QCOMPARE(model.columnCount(), 14);
        QCOMPARE(column(model, 3), tickers);
        qint64 lastId = 0;
        for (int r = 0; r < model.rowCount(); ++r) {
            auto cell = [&](int c) { return model.data(model.index(r, c)); };
            const QString ticker = cell(3).toString();
            const Expected e = expectedRows().value(ticker);
            QVERIFY(cell(0).toLongLong() > lastId);
            lastId = cell(0).toLongLong();
            QCOMPARE(cell(5).toString(), QString::fromLatin1(e.dir));
            QVERIFY2(near(cell(9).toDouble(), e.cur), qPrintable(ticker));
            QVERIFY2(near(cell(11).toDouble(), e.closed), qPrintable(ticker));
            QVERIFY2(
                near(cell(12).toDouble(), e.realized), qPrintable(ticker + QLatin1Char(' ') + cell(12).toString()));
            QVERIFY2(near(cell(13).toDouble(), e.missed), qPrintable(ticker + QLatin1Char(' ') + cell(13).toString()));
            QVERIFY(std::isfinite(cell(12).toDouble()) && std::isfinite(cell(13).toDouble()));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(captureLog(), "the QIBASE driver is missing");
        QVERIFY(openJournal(journal, side));

        // USD: 30 on the 6th, 32 on the 7th, 35 on the 8th.
        const QString rate
            = QStringLiteral("insert into steps (steptype_id, d, rate, rts_updated) values (2, ?, ?, 1)");
        QVERIFY(run(side, rate, { QDate(2013, 5, 6), 30.0 }));
        QVERIFY(run(side, rate, { QDate(2013, 5, 7), 32.0 }));
        QVERIFY(run(side, rate, { QDate(2013, 5, 8), 35.0 }));
        QList<Deal> deals;
        for (const Deal& d : kDeals)
            deals << d;
        QVERIFY(storeDeals(side, deals));
        QVERIFY(setUpSymbols(side));
        QVERIFY(run(side,
            QStringLiteral("update trades set close_volume = open_volume where close_dt is null and symbol_id = ?"),
            { symbolId("ZERO") }));
        QCOMPARE(JournalTesting::scalar(side, QStringLiteral("select count(*) from positions")), qint64(7));

        QVERIFY(startGateway(gateway, journal->folder()));
    }

    void cleanupTestCase()
    {
        gateway.reset();
        side = QSqlDatabase();
        journal.reset();
        releaseLog();
    }

    // ---- the stored procedures ----

    void positionsProcedureColumns()
    {
        QSqlQuery q(side);
        QVERIFY(q.prepare(QStringLiteral("select id, account_id, trader_id, symbol_id, open_dt, direction, open_sum,"
                                         " close_sum, closed_sum, cur_position, open_price, accum_position"
                                         " from get_positions (0, 0, 0, 0, '-1e300', '1e300') where symbol_id = ?")));
        q.addBindValue(symbolId("FIFO"));
        QVERIFY(q.exec());
        QVERIFY(q.next());
        QCOMPARE(q.value(3).toLongLong(), symbolId("FIFO"));
        QCOMPARE(q.value(1).toLongLong(), accountId("A1"));
        QCOMPARE(q.value(4).toDateTime(), at(6, 10, 0));
        QCOMPARE(q.value(5).toInt(), -1);
        QCOMPARE(q.value(6).toDouble(), 70.0);
        QCOMPARE(q.value(7).toDouble(), 90.0);
        // the closed part at the average opening price: 4 x 70 / 5
        QVERIFY(near(q.value(8).toDouble(), 56.0));
        QCOMPARE(q.value(9).toDouble(), 1.0);
        QVERIFY(near(q.value(10).toDouble(), 14.0));
        QCOMPARE(q.value(11).toDouble(), 5.0);
        QVERIFY(!q.next());
    }

    void marginProcedure_data()
    {
        QTest::addColumn<QVariant>("amount");
        QTest::addColumn<QVariant>("moment");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<double>("expected");
        const QVariant noMoment(QVariant::DateTime);
        QTest::newRow("day step") << QVariant(2.0) << QVariant(at(6, 18, 59, 59)) << "FIFO" << 2.0 * 150;
        QTest::newRow("evening step from 19:00") << QVariant(2.0) << QVariant(at(6, 19, 0)) << "FIFO" << 2.0 * 160;
        QTest::newRow("last stored day") << QVariant(1.0) << QVariant(at(8, 20, 0)) << "FIFO" << 175.0;
        QTest::newRow("a day without a rate takes the latest earlier")
            << QVariant(1.0) << QVariant(at(20, 10, 0)) << "FIFO" << 175.0;
        QTest::newRow("no moment: the latest rate") << QVariant(1.0) << noMoment << "FIFO" << 175.0;
        QTest::newRow("roubles without a steps row") << QVariant(-3.0) << QVariant(at(6, 10, 0)) << "SHORT" << -6.0;
        QTest::newRow("lot ignored when use_lot is 0") << QVariant(1.0) << QVariant(at(6, 10, 0)) << "SHORT" << 2.0;
        QTest::newRow("no amount") << QVariant(QVariant::Double) << QVariant(at(6, 10, 0)) << "FIFO" << 0.0;
        QTest::newRow("unknown symbol: unconverted") << QVariant(4.0) << QVariant(at(6, 10, 0)) << "" << 4.0;
    }

    void marginProcedure()
    {
        QFETCH(QVariant, amount);
        QFETCH(QVariant, moment);
        QFETCH(QString, symbol);
        QFETCH(double, expected);
        QVERIFY(run(side, QStringLiteral("delete from steps_tmp")));
        QVERIFY(run(side,
            QStringLiteral(" insert into steps_tmp (steptype_id, d, day_step, eve_step) select * from get_steps ")));
        const qint64 id = symbol.isEmpty() ? 0 : symbolId(symbol.toLatin1().constData());
        QSqlQuery q(side);
        QVERIFY(q.prepare(QStringLiteral(" execute procedure get_margin (?, ?, ?, ?, ?, ?) ")));
        // The closed quantity and average prices are not used: zeros and
        // NULLs must not fail the call.
        for (const QVariant& v :
            { amount, moment, QVariant(0.0), QVariant(QVariant::Double), QVariant(0.0), QVariant(quint64(id)) })
            q.addBindValue(v);
        QVERIFY(q.exec());
        QVERIFY(q.next());
        QVERIFY2(near(q.value(0).toDouble() - q.value(1).toDouble(), expected), qPrintable(q.value(0).toString()));
    }

    // ---- the view ----

    void everyOpenPositionWithRealizedAndMissed()
    {
        TableModel main;
        TableModel totals;
        QVERIFY(fill_positions_model(side, &main, &totals, sampleMap(), Request(), log));
        verifyRows(main, { "FIFO", "SHORT", "LONGNEW", "NOSAMPLE", "TINY", "ZERO", "REV" });
        QCOMPARE(headers(main),
            QStringList({ "ID", "Account", "Strategy", "Symbol", "Open DT", "Dir", "Open Sum", "Close Sum",
                "Closed Sum", "Position", "Open Price", "Closed", "Realized", "Missed" }));
        QCOMPARE(main.data(main.index(0, 1)).toString(), QStringLiteral("A1"));
        QCOMPARE(main.data(main.index(0, 2)).toString(), QStringLiteral("s1"));
        QCOMPARE(main.data(main.index(5, 1)).toString(), QStringLiteral("A2"));
        QCOMPARE(main.data(main.index(0, 4)).toString().left(19), QStringLiteral("2013-05-06 10:00:00"));
        QCOMPARE(headers(totals), QStringList({ "Realized", "Missed" }));
        QCOMPARE(totals.rowCount(), 1);
        QVERIFY(near(totals.data(totals.index(0, 0)).toDouble(), 6400 + 110 + 0 + 600 + 0.00005 - 90 + 40));
        QVERIFY(near(totals.data(totals.index(0, 1)).toDouble(), 320 + 20 + 30 + 5));
    }

    void withoutSamplesNothingIsMissed()
    {
        TableModel main;
        QVERIFY(fill_positions_model(side, &main, nullptr, PriceSamples(), Request(), log));
        QCOMPARE(main.rowCount(), 7);
        for (int r = 0; r < main.rowCount(); ++r) {
            QCOMPARE(main.data(main.index(r, 13)).toDouble(), 0.0);
            const Expected e = expectedRows().value(main.data(main.index(r, 3)).toString());
            QVERIFY(near(main.data(main.index(r, 12)).toDouble(), e.realized));
        }
    }

    void filters_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<QStringList>("tickers");
        Request r;
        r.direction = 1;
        QTest::newRow("shorts") << r << QStringList({ "SHORT", "REV" });
        r.direction = -1;
        QTest::newRow("longs") << r << QStringList({ "FIFO", "LONGNEW", "NOSAMPLE", "TINY", "ZERO" });
        r = Request();
        r.lowBound = QStringLiteral("1.5");
        QTest::newRow("low bound as text") << r << QStringList({ "LONGNEW", "NOSAMPLE" });
        r = Request();
        r.highBound = QStringLiteral("1");
        QTest::newRow("high bound as text") << r << QStringList({ "FIFO", "SHORT", "TINY", "ZERO", "REV" });
        r.highBound = QStringLiteral("abc");
        QTest::newRow("a bound that is no number is 0") << r << QStringList({ "ZERO" });
        r = Request();
        r.begin = at(9, 0, 0);
        r.timeFrom = QTime(23, 0);
        QTest::newRow("dates and times are not used")
            << r << QStringList({ "FIFO", "SHORT", "LONGNEW", "NOSAMPLE", "TINY", "ZERO", "REV" });
    }

    void filters()
    {
        QFETCH(Request, request);
        QFETCH(QStringList, tickers);
        TableModel main;
        QVERIFY(fill_positions_model(side, &main, nullptr, sampleMap(), request, log));
        verifyRows(main, tickers);
    }

    void idFilters()
    {
        Request r;
        r.useSymbols = true;
        r.symbolIds = { symbolId("SHORT"), symbolId("TINY") };
        std::sort(r.symbolIds.begin(), r.symbolIds.end());
        TableModel main;
        QVERIFY(fill_positions_model(side, &main, nullptr, sampleMap(), r, log));
        verifyRows(main, { "SHORT", "TINY" });

        r = Request();
        r.useAccounts = true;
        r.accountIds = { accountId("A2") };
        QVERIFY(fill_positions_model(side, &main, nullptr, sampleMap(), r, log));
        verifyRows(main, { "ZERO" });

        r.accountIds.clear();
        QVERIFY(fill_positions_model(side, &main, nullptr, sampleMap(), r, log));
        QCOMPARE(main.rowCount(), 0);
        QCOMPARE(main.columnCount(), 14);
    }

    // ---- through the gateway ----

    void gatewayFillsWithItsSamples()
    {
        for (const ParamsData& p : samples())
            gateway->insertParams(p);
        std::unique_ptr<TableModel> main(prefilled());
        std::unique_ptr<TableModel> totals(prefilled());
        const int from = mark();
        QVERIFY(gateway->fillModel2(DatabaseGateway::Positions, Request(), main.get(), totals.get()));
        verifyRows(*main, { "FIFO", "SHORT", "LONGNEW", "NOSAMPLE", "TINY", "ZERO", "REV" });
        QVERIFY(near(totals->data(totals->index(0, 1)).toDouble(), 375));
        QVERIFY(waitLogged(QStringLiteral("Request \"GET POSITIONS\" rows: 7, 1, time: "), from, 2));

        std::unique_ptr<TableModel> single(prefilled());
        Request shorts;
        shorts.direction = 1;
        QVERIFY(gateway->fillModel(DatabaseGateway::Positions, shorts, single.get()));
        verifyRows(*single, { "SHORT", "REV" });
    }

    // ---- failures ----

    void failuresLeaveTheModels()
    {
        JournalFixture broken;
        QVERIFY2(broken.isValid(), qPrintable(broken.errorString()));
        QSqlDatabase db = broken.open(QStringLiteral("broken"));
        QVERIFY(db.isOpen());
        QVERIFY(storeDeals(db,
            { { "SHORT", at(6, 10, 0), 1, 150, 1 }, { "SHORT", at(6, 10, 30), 1, 100, 1 },
                { "SHORT", at(6, 12, 0), -1, 95, 1 } }));
        QVERIFY(setUpSymbols(db));
        PriceSamples prices;
        const ParamsData p = sample("SHORT", -60, 1000, 90);
        prices[p.shortName][p.time] = p;

        // Without get_margin the values stay in price points and nothing is logged.
        QVERIFY(run(db, QStringLiteral("drop procedure get_margin")));
        TableModel main;
        TableModel totals;
        int from = mark();
        QVERIFY(fill_positions_model(db, &main, &totals, prices, Request(), log));
        QCOMPARE(main.rowCount(), 1);
        QVERIFY(near(main.data(main.index(0, 12)).toDouble(), 55));
        QVERIFY(near(main.data(main.index(0, 13)).toDouble(), 10));
        QVERIFY(near(totals.data(totals.index(0, 0)).toDouble(), 55));
        mark();
        QVERIFY(!writer->contains(QStringLiteral("get_margin"), QString(), 0, from));

        // A failing select leaves both models as they were.
        QVERIFY(run(db, QStringLiteral("drop procedure get_positions")));
        std::unique_ptr<TableModel> before(prefilled());
        std::unique_ptr<TableModel> beforeTotals(prefilled());
        from = mark();
        QVERIFY(!fill_positions_model(db, before.get(), beforeTotals.get(), prices, Request(), log));
        QVERIFY(untouched(*before));
        QVERIFY(untouched(*beforeTotals));
        QVERIFY(waitLogged(QStringLiteral("[fill_positions_model] exec failed:"), from));
        QVERIFY(waitLogged(QStringLiteral(", req:  select p.ID, a.name"), from));
    }

    void withoutConnection()
    {
        QSqlDatabase none;
        std::unique_ptr<TableModel> main(prefilled());
        std::unique_ptr<TableModel> totals(prefilled());
        int from = mark();
        QVERIFY(!fill_positions_model(none, main.get(), totals.get(), sampleMap(), Request(), log));
        QVERIFY(untouched(*main) && untouched(*totals));
        QVERIFY(waitLogged(QStringLiteral("Bad database connection"), from));

        // A gateway without a journal; one gateway at a time.
        gateway.reset();
        QTemporaryDir empty;
        DatabaseGateway lost(connectionTo(empty.path() + QLatin1Char('/')));
        from = mark();
        QVERIFY(!lost.fillModel2(DatabaseGateway::Positions, Request(), main.get(), totals.get()));
        QVERIFY(!lost.fillModel(DatabaseGateway::Positions, Request(), main.get()));
        QVERIFY(untouched(*main) && untouched(*totals));
        QVERIFY(waitLogged(QStringLiteral("Bad database connection"), from));
    }
};

QTEST_GUILESS_MAIN(PositionsViewTest)
#include "tst_positionsview.moc"
