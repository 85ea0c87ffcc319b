// Summaries and Total statistics computed by the database: the three select
// forms, the simulated summary, the totals, failures, and agreement with
// the figures that the program computes from its trades cache.
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "databasesummaries.h"
#include "gatewaytestcase.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "logger.h"
#include "loggermanager.h"
#include "tablemodel.h"

using Request = DatabaseGateway::RequestFilters;
using Block = DatabaseGateway::TotalData::Data;
using JournalTesting::run;

namespace {

QDateTime at(int day, int h, int m = 0)
{
    return QDateTime(QDate(2013, 5, day), QTime(h, m));
}

QVariant cell(const TableModel& model, int row, int column)
{
    return model.data(model.index(row, column));
}

bool near(double a, double b)
{
    return std::fabs(a - b) < 1e-6;
}

// The row whose columns 0 to 2 carry the names (a null name matches "").
int findRow(const TableModel& model, const QStringList& names, const QList<int>& columns = { 0, 1, 2 })
{
    for (int r = 0; r < model.rowCount(); ++r) {
        bool same = true;
        for (int c : columns)
            same = same && cell(model, r, c).toString() == names.at(c);
        if (same)
            return r;
    }
    return -1;
}

struct Symbol {
    const char* name;
    int platform;
    int stepType;
    int commissionType;
    double commission;
    double broker;
    int useLot;
    double lot;
    double step;
    double stepModifier;
    double risk;
    QVariant fixRate;
};

struct Trade {
    const char* account;
    const char* trader;
    const char* symbol;
    QDateTime open;
    QDateTime close;
    int direction;
    double openPrice;
    double closePrice;
    double volume;
};

struct Order {
    const char* account;
    const char* trader;
    const char* symbol;
    QDateTime dt;
    int direction;
};

// Money per trade (hand-worked): FUT one point = 0.2, c = 0.6 per lot and
// side, doubled across 19:00; OPT a tenth of the close price; USD one point
// = the evening rate 31 x lot 10, 0.01 % of turnover; STK 0.05 % of the
// larger price.
const Symbol kSymbols[] = {
    { "FUT", 121, 1, 1, 0.5, 0.1, 0, 1, 10, 2, 10, QVariant() },
    { "OPT", 122, 1, 1, 1, 0, 0, 1, 1, 1, 0, 2.0 },
    { "USD", 1, 2, 2, 0.01, 0, 1, 10, 0.01, 0.01, 0, QVariant() },
    { "STK", 1, 1, 3, 0.05, 0, 0, 1, 1, 1, 0, QVariant() },
    { "EDGE1", 1, 1, 1, 49.5, 0, 0, 1, 1, 1, 0, QVariant() },
    { "EDGE2", 1, 1, 1, 25, 0, 0, 1, 1, 1, 0, QVariant() },
};

const Trade kTrades[] = {
    // margin 20, commission 4.8 (crosses 19:00), profit 15.2
    { "A1", "T1", "FUT", at(6, 18), at(6, 19, 30), -1, 100, 150, 2 },
    // evening to morning: margin 1, commission 1.2, profit -0.2
    { "A1", "T1", "FUT", at(6, 19, 30), at(7, 10), 1, 110, 105, 1 },
    // margin -6, commission 0.3, profit -6.3
    { "A1", "T1", "OPT", at(7, 10), at(7, 12), -1, 5, 3, 3 },
    // closes with trade 1: margin 620, commission 6.138, profit 613.862
    { "A2", "T1", "USD", at(6, 12), at(6, 19, 30), 1, 50, 49, 2 },
    // margin 0, commission 0.01, profit -0.01
    { "A2", "T2", "STK", at(7, 11), at(7, 15), -1, 20, 20, 1 },
    // into the next day: margin -2, commission 2.4, profit -4.4
    { "A2", "T2", "FUT", at(7, 9), at(8, 10), -1, 100, 90, 1 },
    // the same close moment, in id order: profit 0.8, then -4.4
    { "A1", "T2", "FUT", at(8, 10), at(8, 12), 1, 110, 100, 1 },
    { "A1", "T2", "FUT", at(8, 10), at(8, 12), -1, 100, 95, 2 },
    // lot 0.01 and commission 0.99; lot 0.02 and commission 1
    { "E", "T1", "EDGE1", at(7, 13), at(7, 14), -1, 10, 11, 0.01 },
    { "E", "T1", "EDGE2", at(7, 13), at(7, 14), -1, 10, 11, 0.02 },
    // options at the floor (0.01) and at the fixed rate (2): -0.05 + 10 - 2.01
    { "E", "T1", "OPT", at(7, 16), at(7, 17), -1, 0.1, 0.05, 1 },
    { "E", "T1", "OPT", at(7, 16), at(7, 17), -1, 40, 50, 1 },
};

const Order kOrders[] = {
    { "A1", "T1", "FUT", at(6, 10), -1 },
    { "A1", "T1", "FUT", at(6, 11), -1 },
    { "A1", "T1", "FUT", at(6, 19, 30), 1 },
    { "A2", "T1", "FUT", at(7, 10), 1 },
    { "A2", "T1", "FUT", at(7, 16), -1 },
    { "E", "T1", "EDGE1", at(7, 13), -1 },
    { "E", "T1", "EDGE1", at(7, 14), 1 },
    { "E", "T1", "EDGE2", at(7, 13), -1 },
    { "E", "T1", "EDGE2", at(7, 14), 1 },
};

qint64 insertName(QSqlDatabase& db, const QString& table, const QString& name)
{
    QVariant id;
    if (!run(db, QStringLiteral("update or insert into %1 (name) values (?) matching (name) returning id").arg(table),
            { name }, &id))
        return -1;
    return id.toLongLong();
}

bool insertSymbol(QSqlDatabase& db, const Symbol& s)
{
    return run(db,
        QStringLiteral("insert into symbols (name, market_platform, steptype_id, commission_type, commission,"
                       " broker_commission, use_lot, lot_volume, step, step_modifier, risk, fix_rate, params_source)"
                       " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
        { QString::fromLatin1(s.name), s.platform, s.stepType, s.commissionType, s.commission, s.broker, s.useLot,
            s.lot, s.step, s.stepModifier, s.risk, s.fixRate.isValid() ? s.fixRate : QVariant(QVariant::Double) });
}

// A closed trade as the calculation leaves it: point_margin is the price
// points times the volume, two deals.
bool insertTrade(QSqlDatabase& db, const Trade& t, double pointMargin = std::nan(""))
{
    const qint64 account = insertName(db, QStringLiteral("accounts"), QString::fromLatin1(t.account));
    const qint64 trader = insertName(db, QStringLiteral("traders"), QString::fromLatin1(t.trader));
    QVariant symbol;
    if (!run(db, QStringLiteral("select id from symbols where name = ?"), { QString::fromLatin1(t.symbol) }, &symbol))
        return false;
    const double points = std::isnan(pointMargin) ? t.direction * (t.openPrice - t.closePrice) * t.volume : pointMargin;
    return run(db,
        QStringLiteral("insert into trades (account_id, trader_id, symbol_id, open_dt, open_t, close_dt, close_t,"
                       " direction, open_price, close_price, volume, point_margin, deals, open_sum, close_sum,"
                       " open_volume, close_volume, last_dt, last_deal_id)"
                       " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2, 0, 0, 0, 0, ?, 0)"),
        { account, trader, symbol, t.open, t.open.time(), t.close, t.close.time(), t.direction, t.openPrice,
            t.closePrice, t.volume, points, t.close });
}

bool insertOrder(QSqlDatabase& db, const Order& o, int number)
{
    return run(db, QStringLiteral("execute procedure insert_order (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        { number, QString::fromLatin1(o.account), QString::fromLatin1(o.trader), QString::fromLatin1(o.symbol), 1, o.dt,
            o.direction, 100.0, 1, 0, QStringLiteral("o") });
}

bool buildJournal(QSqlDatabase& db)
{
    for (const Symbol& s : kSymbols) {
        if (!insertSymbol(db, s))
            return false;
    }
    // USD rates; the evening value of a day is the next day's rate.
    const std::pair<int, double> rates[] = { { 6, 30 }, { 7, 31 }, { 8, 32 } };
    for (const auto& rate : rates) {
        if (!run(db,
                QStringLiteral("update or insert into steps (steptype_id, d, rate, rts_updated)"
                               " values (2, ?, ?, 1) matching (steptype_id, d)"),
                { QDate(2013, 5, rate.first), rate.second }))
            return false;
    }
    for (const Trade& t : kTrades) {
        if (!insertTrade(db, t))
            return false;
    }
    int number = 1;
    for (const Order& o : kOrders) {
        if (!insertOrder(db, o, number++))
            return false;
    }
    return true;
}

// The requests on which both computations must agree.
QList<std::pair<const char*, std::function<void(Request&)>>> requestVariants()
{
    return {
        { "everything", [](Request&) {} },
        { "longs", [](Request& r) { r.direction = -1; } },
        { "shorts", [](Request& r) { r.direction = 1; } },
        { "dates",
            [](Request& r) {
                r.begin = at(7, 0);
                r.end = at(8, 11);
            } },
        { "time window",
            [](Request& r) {
                r.timeFrom = QTime(10, 0);
                r.timeTo = QTime(12, 0);
            } },
        { "low bound", [](Request& r) { r.lowBound = QStringLiteral("1.5"); } },
        { "high bound", [](Request& r) { r.highBound = QStringLiteral("1"); } },
        { "no symbols",
            [](Request& r) {
                r.useSymbols = true;
                r.symbolIds.clear();
            } },
    };
}

} // namespace

class TestDatabaseSummaries : public GatewayTestCase {
    Q_OBJECT

    Logger log { QStringList { QStringLiteral("db") } };
    std::unique_ptr<JournalFixture> journal;
    QSqlDatabase side;
    QMap<QString, qint64> accountIds;
    QMap<QString, qint64> traderIds;
    QMap<QString, qint64> symbolIds;

    void readIds()
    {
        QSqlQuery q(side);
        const std::pair<const char*, QMap<QString, qint64>*> tables[]
            = { { "accounts", &accountIds }, { "traders", &traderIds }, { "symbols", &symbolIds } };
        for (const auto& t : tables) {
            QVERIFY(q.exec(QStringLiteral("select id, name from %1").arg(QLatin1String(t.first))));
            while (q.next())
                t.second->insert(q.value(1).toString(), q.value(0).toLongLong());
        }
    }

    // Applies a named variant; "no symbols" and the id lists need the ids.
    Request variant(int index) const
    {
        Request r;
        requestVariants().at(index).second(r);
        return r;
    }

    QList<Request> agreementRequests() const
    {
        QList<Request> list;
        for (int i = 0; i < requestVariants().size(); ++i)
            list << variant(i);
        Request accounts;
        accounts.useAccounts = true;
        accounts.accountIds = { accountIds.value(QStringLiteral("A1")) };
        list << accounts;
        Request mixed;
        mixed.useTraders = true;
        mixed.traderIds = { traderIds.value(QStringLiteral("T1")) };
        mixed.useSymbols = true;
        mixed.symbolIds = { symbolIds.value(QStringLiteral("FUT")), symbolIds.value(QStringLiteral("OPT")) };
        std::sort(mixed.symbolIds.begin(), mixed.symbolIds.end());
        list << mixed;
        return list;
    }

    Request mainAccounts() const
    {
        Request r;
        r.useAccounts = true;
        r.accountIds = { accountIds.value(QStringLiteral("A1")), accountIds.value(QStringLiteral("A2")) };
        std::sort(r.accountIds.begin(), r.accountIds.end());
        return r;
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<DatabaseGateway::TotalData>("DatabaseGateway::TotalData");
        QVERIFY2(captureLog(), "the QIBASE driver is missing");
        QVERIFY(openJournal(journal, side));
        QVERIFY(buildJournal(side));
        readIds();
    }

    void cleanupTestCase()
    {
        side = QSqlDatabase();
        journal.reset();
        releaseLog();
    }

    void allJoinedRowIsHandWorked()
    {
        Request r = mainAccounts();
        r.joinAccounts = r.joinTraders = r.joinSymbols = true;
        TableModel model;
        QVERIFY(fill_summary_model(side, &model, r, log));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.columnCount(), 20);
        for (int c = 0; c < 3; ++c)
            QVERIFY(cell(model, 0, c).isNull());
        const double commission = 4.8 + 1.2 + 0.3 + 6.138 + 0.01 + 2.4 + 1.2 + 2.4;
        const double profit = 633 - commission;
        const double plus = 15.2 + 613.862 + 0.8;
        const double minus = -0.2 - 6.3 - 0.01 - 4.4 - 4.4;
        const double expected[] = { 633, profit, profit / 13, commission, 49, 8, 16, 5, 5 / commission / 20,
            commission * 2 - 0.5, std::fabs(3 * plus / (5 * minus)) };
        for (int c = 3; c <= 13; ++c)
            QVERIFY2(near(cell(model, 0, c).toDouble(), expected[c - 3]),
                qPrintable(QStringLiteral("column %1: %2").arg(c).arg(cell(model, 0, c).toDouble(), 0, 'g', 12)));
        QCOMPARE(cell(model, 0, 14).toString(), QStringLiteral("37 / 62"));
        QVERIFY(near(cell(model, 0, 15).toDouble(), 13.0 / 8));
        QVERIFY(near(cell(model, 0, 16).toDouble(), plus / 3));
        QVERIFY(near(cell(model, 0, 17).toDouble(), minus / 5));
        // r only for FUT (risk 10)
        QVERIFY(near(cell(model, 0, 18).toDouble(), 0.7));
        QVERIFY(near(cell(model, 0, 19).toDouble(), 0.7 / 8));
        const QStringList headers { "Account", "Strategy", "Ticker", "Margin", "Profit", "LotProfit", "Comis", "Pips",
            "Trades", "Deals", "Orders", "TrCoef", "TrCost", "Quality", "%", "AvgVol", "Avg+", "Avg-", "SumR", "AvgR" };
        for (int c = 0; c < headers.size(); ++c)
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), headers.at(c));
    }

    void groupedForms_data()
    {
        QTest::addColumn<bool>("joinAccounts");
        QTest::addColumn<bool>("joinTraders");
        QTest::addColumn<bool>("joinSymbols");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("trades");
        QTest::addColumn<int>("orders");
        QTest::addColumn<double>("profit");
        // A1 and A2 hold 8 trades; A2/T1/FUT has orders only.
        QTest::newRow("none") << false << false << false << QStringList { "A2", "T1", "FUT" } << 7 << 0 << 2 << 0.0;
        QTest::newRow("strategies") << false << true << false << QStringList { "A2", "", "FUT" } << 5 << 1 << 2 << -4.4;
        QTest::newRow("accounts") << true << false << false << QStringList { "", "T2", "FUT" } << 5 << 3 << 0 << -8.0;
        QTest::newRow("accounts, symbols")
            << true << false << true << QStringList { "", "T1", "" } << 2 << 4 << 5 << 15.2 - 0.2 - 6.3 + 613.862;
        QTest::newRow("strategies, symbols")
            << false << true << true << QStringList { "A1", "", "" } << 2 << 5 << 3 << 15.2 - 0.2 - 6.3 + 0.8 - 4.4;
    }

    void groupedForms()
    {
        QFETCH(bool, joinAccounts);
        QFETCH(bool, joinTraders);
        QFETCH(bool, joinSymbols);
        QFETCH(QStringList, names);
        QFETCH(int, rows);
        Request r = mainAccounts();
        r.joinAccounts = joinAccounts;
        r.joinTraders = joinTraders;
        r.joinSymbols = joinSymbols;
        TableModel model;
        QVERIFY(fill_summary_model(side, &model, r, log));
        QCOMPARE(model.rowCount(), rows);
        const int row = findRow(model, names);
        QVERIFY(row >= 0);
        // A joined kind has no name.
        QCOMPARE(cell(model, row, 0).isNull(), joinAccounts);
        QCOMPARE(cell(model, row, 1).isNull(), joinTraders);
        QCOMPARE(cell(model, row, 2).isNull(), joinSymbols);
        QTEST(cell(model, row, 8).toInt(), "trades");
        QTEST(cell(model, row, 10).toInt(), "orders");
        QFETCH(double, profit);
        QVERIFY(near(cell(model, row, 4).toDouble(), profit));
    }

    void edgeRatios_data()
    {
        QTest::addColumn<QString>("ticker");
        QTest::addColumn<double>("lotProfit");
        QTest::addColumn<double>("trCoef");
        // lot volume 0.01 is not above 0.01; a commission of 0.99 is below 1.
        QTest::newRow("0.01 lot, 0.99 commission") << "EDGE1" << 0.0 << 0.0;
        QTest::newRow("0.02 lot, 1.0 commission") << "EDGE2" << -0.98 / 0.02 << 2 / 1.0 / 20;
    }

    void edgeRatios()
    {
        QFETCH(QString, ticker);
        Request r;
        r.useAccounts = true;
        r.accountIds = { accountIds.value(QStringLiteral("E")) };
        TableModel model;
        QVERIFY(fill_summary_model(side, &model, r, log));
        QCOMPARE(model.rowCount(), 3);
        const int row = findRow(model, { "E", "T1", ticker });
        QVERIFY(row >= 0);
        QCOMPARE(cell(model, row, 10).toInt(), 2);
        QVERIFY(cell(model, row, 6).toDouble() > 0.98);
        QFETCH(double, lotProfit);
        QFETCH(double, trCoef);
        QVERIFY2(near(cell(model, row, 5).toDouble(), lotProfit), qPrintable(cell(model, row, 5).toString()));
        QVERIFY2(near(cell(model, row, 11).toDouble(), trCoef), qPrintable(cell(model, row, 11).toString()));
        QCOMPARE(cell(model, row, 14).toString(), QStringLiteral("0 / 100"));
    }

    void optionCommissionFloorAndCap()
    {
        Request r;
        r.useAccounts = true;
        r.accountIds = { accountIds.value(QStringLiteral("E")) };
        TableModel model;
        QVERIFY(fill_summary_model(side, &model, r, log));
        const int row = findRow(model, { "E", "T1", "OPT" });
        QVERIFY(row >= 0);
        QCOMPARE(cell(model, row, 8).toInt(), 2);
        QVERIFY2(near(cell(model, row, 6).toDouble(), 2.01), qPrintable(cell(model, row, 6).toString()));
        QVERIFY(near(cell(model, row, 4).toDouble(), 9.95 - 2.01));
    }

    void percentTextOfOneWinnerAndTwoLosers()
    {
        // A1/T1/FUT has a winner and a loser, OPT one loser: 1 of 3 wins.
        Request r;
        r.useAccounts = true;
        r.accountIds = { accountIds.value(QStringLiteral("A1")) };
        r.useTraders = true;
        r.traderIds = { traderIds.value(QStringLiteral("T1")) };
        r.joinSymbols = true;
        TableModel model;
        QVERIFY(fill_summary_model(side, &model, r, log));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(cell(model, 0, 8).toInt(), 3);
        QCOMPARE(cell(model, 0, 14).toString(), QStringLiteral("33 / 66"));
    }

    void simulatedSummaryIgnoresFilters()
    {
        TableModel plain;
        TableModel expected;
        QVERIFY(fill_summary_model(side, &expected, Request(), log));
        QVERIFY(fill_simulated_summary_model(side, &plain, nullptr, Request(), log));
        Request narrow;
        narrow.begin = at(20, 0);
        narrow.direction = 1;
        narrow.timeFrom = QTime(23, 0);
        narrow.lowBound = QStringLiteral("100");
        narrow.useAccounts = true;
        TableModel filtered;
        TableModel totals;
        QVERIFY(fill_simulated_summary_model(side, &filtered, &totals, narrow, log));
        QCOMPARE(filtered.rowCount(), expected.rowCount());
        QCOMPARE(plain.rowCount(), expected.rowCount());
        QVERIFY(expected.rowCount() > 0);
        for (int r = 0; r < expected.rowCount(); ++r) {
            for (int c = 0; c < 20; ++c) {
                QCOMPARE(cell(filtered, r, c), cell(expected, r, c));
                QCOMPARE(cell(plain, r, c), cell(expected, r, c));
            }
        }
        const QStringList headers { "Max", "Min", "High", "Low" };
        for (int c = 14; c < 18; ++c)
            QCOMPARE(filtered.headerData(c, Qt::Horizontal).toString(), headers.at(c - 14));
        QCOMPARE(filtered.headerData(13, Qt::Horizontal).toString(), QStringLiteral("Quality"));

        // The totals are the sums over every row.
        QCOMPARE(totals.rowCount(), 1);
        QCOMPARE(totals.columnCount(), 9);
        const QStringList totalHeaders { "Margin", "Comis", "Profit", "Trades", "Deals", "Orders", "TrCoef", "TrCost",
            "Quality" };
        for (int c = 0; c < 9; ++c)
            QCOMPARE(totals.headerData(c, Qt::Horizontal).toString(), totalHeaders.at(c));
        double margin = 0, commission = 0;
        int trades = 0, orders = 0;
        for (int r = 0; r < expected.rowCount(); ++r) {
            margin += cell(expected, r, 3).toDouble();
            commission += cell(expected, r, 6).toDouble();
            trades += cell(expected, r, 8).toInt();
            orders += cell(expected, r, 10).toInt();
        }
        QVERIFY(near(cell(totals, 0, 0).toDouble(), margin));
        QVERIFY(near(cell(totals, 0, 1).toDouble(), commission));
        QCOMPARE(cell(totals, 0, 3).toInt(), trades);
        QCOMPARE(cell(totals, 0, 5).toInt(), orders);
        QCOMPARE(trades, 12);
        QCOMPARE(orders, 9);
        QVERIFY(near(cell(totals, 0, 6).toDouble(), orders / commission / 20));
        QVERIFY(near(cell(totals, 0, 7).toDouble(), commission * 2 - orders * 0.1));
    }

    void totalIsHandWorked()
    {
        DatabaseGateway::TotalData total;
        total.all.move = 7;
        total.all.lotProfitPP = 8;
        total.longs.plusMove = 9;
        total.shorts.lotLossPP = 10;
        total.all.maxDayDrawdown = -3;
        total.all.dayDrawdownDate = at(1, 1);
        QVERIFY(fill_total_model(side, total, mainAccounts(), log));
        const Block& all = total.all;
        QCOMPARE(all.trades, 8);
        QVERIFY(near(all.profit, 633 - 18.448));
        QCOMPARE(all.plusTrades, 3);
        QCOMPARE(all.minusTrades, 5);
        QCOMPARE(all.maxPlusSeries, 2);
        QCOMPARE(all.maxMinusSeries, 4);
        // Peak 629.062 after the two 19:30 trades; the -4.4 that closes
        // with the +0.8 comes after it (higher id).
        QVERIFY(near(all.maxDrawdown, -14.51));
        QCOMPARE(all.drawdownDate, at(8, 12));
        QCOMPARE(total.longs.trades, 5);
        QCOMPARE(total.shorts.trades, 3);
        // Fields the database does not give keep the caller's values.
        QCOMPARE(all.move, 7.0);
        QCOMPARE(all.lotProfitPP, 8.0);
        QCOMPARE(total.longs.plusMove, 9.0);
        QCOMPARE(total.shorts.lotLossPP, 10.0);
        for (const Block* b : { &total.all, &total.longs, &total.shorts }) {
            QCOMPARE(b->maxDayDrawdown, 0.0);
            QCOMPARE(b->dayDrawdownDate, b->drawdownDate);
        }
    }

    void emptyJournal()
    {
        JournalFixture empty;
        QVERIFY2(empty.isValid(), qPrintable(empty.errorString()));
        QSqlDatabase db = empty.open(QStringLiteral("empty"));
        QVERIFY(db.isOpen());
        Request joined;
        joined.joinAccounts = joined.joinTraders = joined.joinSymbols = true;
        TableModel model;
        QVERIFY(fill_summary_model(db, &model, joined, log));
        QCOMPARE(model.rowCount(), 1);
        for (int c = 0; c < 3; ++c)
            QVERIFY(cell(model, 0, c).isNull());
        for (int c = 3; c < 20; ++c) {
            if (c != 14)
                QCOMPARE(cell(model, 0, c).toDouble(), 0.0);
        }
        QCOMPARE(cell(model, 0, 14).toString(), QStringLiteral("0 / 0"));
        QVERIFY(fill_summary_model(db, &model, Request(), log));
        QCOMPARE(model.rowCount(), 0);
        TableModel totals;
        QVERIFY(fill_simulated_summary_model(db, &model, &totals, Request(), log));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(totals.rowCount(), 1);
        for (int c = 0; c < 9; ++c)
            QCOMPARE(cell(totals, 0, c).toDouble(), 0.0);

        DatabaseGateway::TotalData total;
        total.all.profit = 5;
        QVERIFY(fill_total_model(db, total, Request(), log));
        for (const Block* b : { &total.all, &total.longs, &total.shorts }) {
            QCOMPARE(b->profit, 0.0);
            QCOMPARE(b->trades, 0);
            QCOMPARE(b->avgProfit, 0.0);
            QCOMPARE(b->plusTradesPct, 0.0);
            QVERIFY(b->drawdownDate.isNull());
        }
    }

    void failingSelects()
    {
        // Two results near the largest double: each row is fine, their sum
        // overflows.
        JournalFixture huge;
        QVERIFY2(huge.isValid(), qPrintable(huge.errorString()));
        QSqlDatabase db = huge.open(QStringLiteral("huge"));
        QVERIFY(db.isOpen());
        const Symbol plain[] = { { "H1", 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, QVariant() },
            { "H2", 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, QVariant() } };
        for (const Symbol& s : plain)
            QVERIFY(insertSymbol(db, s));
        QVERIFY(insertTrade(db, { "A", "T", "H1", at(6, 10), at(6, 11), -1, 1, 2, 1 }, 1e308));
        QVERIFY(insertTrade(db, { "A", "T", "H2", at(6, 10), at(6, 12), -1, 1, 2, 1 }, 1e308));

        TableModel model;
        TableModel totals;
        totals.setContents({ QStringLiteral("x") }, { { 1 } });
        int from = mark();
        QVERIFY(!fill_simulated_summary_model(db, &model, &totals, Request(), log));
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(totals.rowCount(), 1);
        QCOMPARE(cell(totals, 0, 0).toInt(), 1);
        QVERIFY(waitLogged(QStringLiteral("[fill_simulated_summary_model] exec failed:"), from));

        DatabaseGateway::TotalData total;
        total.all.profit = 5;
        total.shorts.trades = 3;
        total.longs.drawdownDate = at(1, 2);
        from = mark();
        QVERIFY(!fill_total_model(db, total, Request(), log));
        QVERIFY(waitLogged(QStringLiteral("[fill_total_model] exec failed:"), from));
        QCOMPARE(total.all.profit, 5.0);
        QCOMPARE(total.shorts.trades, 3);
        QCOMPARE(total.longs.drawdownDate, at(1, 2));
        QCOMPARE(total.all.trades, 0);

        Request joined;
        joined.joinAccounts = joined.joinTraders = joined.joinSymbols = true;
        from = mark();
        model.setContents({ QStringLiteral("y") }, { { 2 } });
        QVERIFY(!fill_summary_model(db, &model, joined, log));
        QVERIFY(waitLogged(QStringLiteral("[fill_summary_model] exec failed:"), from));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(cell(model, 0, 0).toInt(), 2);
    }

    void badConnection()
    {
        QSqlDatabase closed;
        TableModel model;
        DatabaseGateway::TotalData total;
        total.all.profit = 1;
        int from = mark();
        QVERIFY(!fill_summary_model(closed, &model, Request(), log));
        QVERIFY(!fill_simulated_summary_model(closed, &model, nullptr, Request(), log));
        QVERIFY(!fill_total_model(closed, total, Request(), log));
        QCOMPARE(total.all.profit, 1.0);
        QVERIFY(waitLogged(QStringLiteral("Bad database connection"), from));
    }

    // The database's figures and the cached ones, side by side on the same
    // journal through the gateway.
    void agreesWithTheCache()
    {
        const int start = writer->count();
        DatabaseGateway gateway(JournalTesting::connectionTo(journal->folder()));
        QVERIFY(waitStarted(start));
        QSignalSpy cachedTotals(&gateway, &DatabaseGateway::reqRetTotal);
        QSignalSpy helpTotals(&gateway, &DatabaseGateway::reqRetTotal_help);

        const QList<Request> requests = agreementRequests();
        int nonEmpty = 0;
        for (int i = 0; i < requests.size(); ++i) {
            const QString what = QStringLiteral("request %1").arg(i);
            const Request& request = requests.at(i);

            const int before = cachedTotals.count();
            gateway.reqTotal(request);
            QTRY_COMPARE_WITH_TIMEOUT(cachedTotals.count(), before + 1, 20000);
            const auto cached = cachedTotals.last().at(0).value<DatabaseGateway::TotalData>();
            DatabaseGateway::TotalData computed;
            const int from = mark();
            QVERIFY2(gateway.reqTotalSql(request, &computed), qPrintable(what));
            QVERIFY(waitLogged(QStringLiteral("RequestTOTAL time: "), from, 2));
            QCOMPARE(helpTotals.count(), i + 1);
            QCOMPARE(helpTotals.last().at(0).value<DatabaseGateway::TotalData>().all.trades, computed.all.trades);
            const std::pair<const Block*, const Block*> blocks[] = { { &cached.all, &computed.all },
                { &cached.longs, &computed.longs }, { &cached.shorts, &computed.shorts } };
            for (const auto& pair : blocks) {
                const Block& c = *pair.first;
                const Block& s = *pair.second;
                const double numbers[][2] = { { c.profit, s.profit }, { c.commission, s.commission },
                    { c.avgProfit, s.avgProfit }, { c.lotProfit, s.lotProfit }, { c.profitPct, s.profitPct },
                    { c.avgTime, s.avgTime }, { c.plusTradesPct, s.plusTradesPct }, { c.income, s.income },
                    { c.avgIncome, s.avgIncome }, { c.lotIncome, s.lotIncome }, { c.lotIncomePct, s.lotIncomePct },
                    { c.avgPlusTime, s.avgPlusTime }, { c.minusTradesPct, s.minusTradesPct }, { c.loss, s.loss },
                    { c.avgLoss, s.avgLoss }, { c.lotLoss, s.lotLoss }, { c.lotLossPct, s.lotLossPct },
                    { c.avgMinusTime, s.avgMinusTime }, { c.maxDrawdown, s.maxDrawdown } };
                for (int k = 0; k < int(sizeof numbers / sizeof *numbers); ++k)
                    QVERIFY2(near(numbers[k][0], numbers[k][1]),
                        qPrintable(QStringLiteral("%1, value %2: %3 vs %4")
                                       .arg(what)
                                       .arg(k)
                                       .arg(numbers[k][0], 0, 'g', 12)
                                       .arg(numbers[k][1], 0, 'g', 12)));
                QCOMPARE(s.trades, c.trades);
                QCOMPARE(s.plusTrades, c.plusTrades);
                QCOMPARE(s.minusTrades, c.minusTrades);
                QCOMPARE(s.maxPlusSeries, c.maxPlusSeries);
                QCOMPARE(s.maxMinusSeries, c.maxMinusSeries);
                QCOMPARE(s.drawdownDate, c.drawdownDate);
            }
            nonEmpty += cached.all.trades > 0;

            // Summary rows: the cached view's columns against the database's.
            for (int joins = 0; joins < 8; ++joins) {
                Request r = request;
                r.joinAccounts = joins & 1;
                r.joinTraders = joins & 2;
                r.joinSymbols = joins & 4;
                TableModel cachedMain, cachedTotal, database;
                QVERIFY(gateway.fillModel2(DatabaseGateway::Summary, r, &cachedMain, &cachedTotal));
                QVERIFY(gateway.fillModel(DatabaseGateway::Summary, r, &database));
                QList<int> keyColumns;
                if (!r.joinAccounts)
                    keyColumns << 0;
                if (!r.joinTraders)
                    keyColumns << 1;
                if (!r.joinSymbols)
                    keyColumns << 2;
                if (joins == 7) {
                    // The database's one row against the cached totals row.
                    QCOMPARE(database.rowCount(), 1);
                    const int pairs[][2]
                        = { { 3, 0 }, { 6, 1 }, { 4, 2 }, { 8, 3 }, { 9, 4 }, { 10, 5 }, { 18, 13 }, { 15, 10 } };
                    for (const auto& p : pairs)
                        QVERIFY2(near(cell(database, 0, p[0]).toDouble(), cell(cachedTotal, 0, p[1]).toDouble()),
                            qPrintable(QStringLiteral("%1 joined column %2").arg(what).arg(p[0])));
                    if (cachedMain.rowCount() == 0)
                        continue;
                }
                QCOMPARE(database.rowCount(), cachedMain.rowCount());
                for (int row = 0; row < cachedMain.rowCount(); ++row) {
                    QStringList names;
                    for (int c = 0; c < 3; ++c)
                        names << cell(cachedMain, row, c).toString();
                    const int found = findRow(database, names, keyColumns);
                    QVERIFY2(found >= 0, qPrintable(what + QLatin1Char(' ') + names.join(QLatin1Char('/'))));
                    // database column, cached column
                    const int same[][2] = { { 3, 3 }, { 4, 4 }, { 6, 7 }, { 7, 6 }, { 8, 8 }, { 9, 9 }, { 10, 10 },
                        { 15, 15 }, { 16, 16 }, { 17, 17 }, { 18, 18 }, { 19, 19 } };
                    for (const auto& p : same)
                        QVERIFY2(near(cell(database, found, p[0]).toDouble(), cell(cachedMain, row, p[1]).toDouble()),
                            qPrintable(QStringLiteral("%1 joins %2 row %3 column %4: %5 vs %6")
                                           .arg(what)
                                           .arg(joins)
                                           .arg(names.join(QLatin1Char('/')))
                                           .arg(p[0])
                                           .arg(cell(database, found, p[0]).toDouble())
                                           .arg(cell(cachedMain, row, p[1]).toDouble())));
                    // The database reports the quality unsigned.
                    QVERIFY(
                        near(cell(database, found, 13).toDouble(), std::fabs(cell(cachedMain, row, 13).toDouble())));
                }
            }
        }
        QVERIFY(nonEmpty >= requests.size() - 1);
    }

    void gatewayServesTheDatabaseViews()
    {
        const int start = writer->count();
        DatabaseGateway gateway(JournalTesting::connectionTo(journal->folder()));
        QVERIFY(waitStarted(start));
        TableModel main, totals;
        int from = mark();
        QVERIFY(gateway.fillModel(DatabaseGateway::SimulatedSummary, Request(), &main));
        QCOMPARE(main.rowCount(), 10);
        QVERIFY(waitLogged(QStringLiteral("Request \"GET SIMULATEDSUMMARY\" rows: 10"), from, 2));
        QVERIFY(gateway.fillModel2(DatabaseGateway::SimulatedSummary, Request(), &main, &totals));
        QCOMPARE(totals.rowCount(), 1);
        QCOMPARE(cell(totals, 0, 3).toInt(), 12);
        from = mark();
        QVERIFY(gateway.fillModel(DatabaseGateway::Summary, Request(), &main));
        QVERIFY(waitLogged(QStringLiteral("Request \"GET SUMMARY\" rows: 10"), from, 2));
        // No record to fill: still computed and sent.
        QSignalSpy help(&gateway, &DatabaseGateway::reqRetTotal_help);
        QVERIFY(gateway.reqTotalSql(Request(), nullptr));
        QCOMPARE(help.count(), 1);
        QCOMPARE(help.at(0).at(0).value<DatabaseGateway::TotalData>().all.trades, 12);
    }
};

QTEST_GUILESS_MAIN(TestDatabaseSummaries)
#include "tst_databasesummaries.moc"
