// The summary view from the cache: groups by account, strategy and ticker,
// joined kinds, order counters, the totals row, and the gateway's fill.
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"
#include "modeltesting.h"
#include "summaryview.h"
#include "tablemodel.h"
#include "tradescache.h"

using Request = DatabaseGateway::RequestFilters;
using Trades = QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow>;
using Counters = QVector<DatabaseGateway::OrderCounter>;
using IntList = QList<int>;

namespace {

QDateTime at(int month, int day, int h, int m = 0)
{
    return QDateTime(QDate(2013, month, day), QTime(h, m));
}

const char* const kAccounts[] = { "", "A1", "A2" };
const char* const kTraders[] = { "", "s1", "s2" };

QString symbolName(qint64 id)
{
    return id == 10 ? QStringLiteral("RIM3") : QStringLiteral("SiM3");
}

DatabaseGateway::TradeRow trade(quint64 id, const QDateTime& close, qint64 account, qint64 trader, qint64 symbol,
    int direction, double profit, double commission, double volume, double dealCount, double r)
{
    DatabaseGateway::TradeRow t;
    t.id = id;
    t.accountId = account;
    t.account = QString::fromLatin1(kAccounts[account]);
    t.traderId = trader;
    t.trader = QString::fromLatin1(kTraders[trader]);
    t.symbolId = symbol;
    t.symbol = symbolName(symbol);
    t.closeDateTime = close;
    t.closeTime = close.time();
    t.openDateTime = close.addSecs(-600);
    t.openTime = t.openDateTime.time();
    t.direction = direction;
    t.openPrice = 100;
    t.closePrice = direction < 0 ? 110 : 90;
    t.volume = volume;
    t.margin = profit + commission;
    t.commission = commission;
    t.dealCount = dealCount;
    complete_trade_money(t);
    t.r = r;
    return t;
}

DatabaseGateway::OrderCounter counter(const QDateTime& end, qint64 account, qint64 trader, qint64 symbol,
    int direction, int count)
{
    DatabaseGateway::OrderCounter c;
    c.accountId = account;
    c.account = QString::fromLatin1(kAccounts[account]);
    c.traderId = trader;
    c.trader = QString::fromLatin1(kTraders[trader]);
    c.symbolId = symbol;
    c.symbol = symbolName(symbol);
    c.endDateTime = end;
    c.direction = direction;
    c.counter = count;
    return c;
}

// Worked by hand: a winner of 10 and a loser of -0.05 in A1/s1/RIM3, a
// trade of exactly 0 in A1/s2/SiM3, one of 0.00005 in A2/s1/RIM3; the group
// A2/s2/SiM3 has order counters only.
Trades journalTrades()
{
    Trades trades;
    for (const DatabaseGateway::TradeRow& t : {
             trade(1, at(5, 6, 10), 1, 1, 10, -1, 10, 1, 2, 2, 1),
             trade(2, at(5, 6, 11), 1, 1, 10, 1, -0.05, 0.5, 1, 2.5, -0.5),
             trade(3, at(5, 7, 10), 1, 2, 20, -1, 0, 1, 3, 2, 0),
             trade(4, at(5, 7, 12), 2, 1, 10, 1, 0.00005, 0.2, 1, 1, 0),
         })
        trades.insert(trade_key(t), t);
    return trades;
}

Counters journalCounters()
{
    return Counters {
        counter(at(5, 6, 18), 1, 1, 10, -1, 4),
        counter(at(5, 7, 15), 2, 2, 20, 1, 3),
        counter(at(4, 1, 9), 1, 1, 10, 1, 100),
    };
}

QVariant cell(const QAbstractItemModel& model, int row, int col)
{
    return model.data(model.index(row, col));
}

const QStringList kRowHeaders { "Account", "Strategy", "Ticker", "Margin", "Profit", "LotProfit", "LotProfitPP",
    "Comis", "Trades", "Deals", "Orders", "TrCoef", "TrCost", "Quality", "%", "AvgVol", "Avg+", "Avg-", "SumR",
    "AvgR" };
const QStringList kTotalHeaders { "Margin", "Comis", "Profit", "Trades", "Deals", "Orders", "TrCoef", "TrCost",
    "Quality", "%", "AvgVol", "Avg+", "Avg-", "SumR", "AvgR" };

void compareRow(const QAbstractItemModel& model, int row, const QVariantList& expected, const QStringList& names)
{
    for (int c = 0; c < expected.size(); ++c) {
        const QVariant got = cell(model, row, c);
        const QString what = names.at(c) + QLatin1Char(' ') + QString::number(row) + QLatin1String(": ")
            + got.toString();
        if (expected.at(c).type() == QVariant::Double)
            QVERIFY2(qAbs(got.toDouble() - expected.at(c).toDouble()) < 1e-9, qPrintable(what));
        else
            QVERIFY2(got == expected.at(c), qPrintable(what));
    }
}

using JournalTesting::connectionTo;
using JournalTesting::insertClosedLongs;
using ModelTesting::headers;

} // namespace

class DatabaseGatewayTest : public QObject {
    Q_OBJECT

private slots:
    void percentPairText_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("raise the larger fraction, q") << 1 << 2 << 3 << "33/67";
        QTest::newRow("raise the larger fraction, p") << 1 << 5 << 6 << "17/83";
        QTest::newRow("two thirds first") << 2 << 1 << 3 << "67/33";
        QTest::newRow("short of 100 stays") << 1 << 1 << 3 << "33/33";
        QTest::newRow("halves") << 1 << 1 << 2 << "50/50";
        QTest::newRow("halves of six") << 3 << 3 << 6 << "50/50";
        QTest::newRow("all winners") << 4 << 0 << 4 << "100/0";
        QTest::newRow("one loser") << 0 << 1 << 1 << "0/100";
        QTest::newRow("sevenths") << 1 << 6 << 7 << "14/86";
        QTest::newRow("nothing shared") << 0 << 0 << 5 << "0/0";
        QTest::newRow("no total") << 1 << 0 << 0 << "0/0";
        QTest::newRow("negative total") << 1 << 1 << -2 << "0/0";
    }

    void percentPairText()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, total);
        QFETCH(QString, text);
        QCOMPARE(percent_pair_text(a, b, total), text);
    }

    void everyColumnOfRowsAndTotals()
    {
        TableModel main;
        TableModel totals;
        QVERIFY(fill_summary_model_cached(journalTrades(), journalCounters(), &main, &totals, Request()));
        QCOMPARE(headers(main), kRowHeaders);
        QCOMPARE(headers(totals), kTotalHeaders);
        QCOMPARE(main.rowCount(), 4);
        QCOMPARE(totals.rowCount(), 1);
        compareRow(main, 0,
            { "A1", "s1", "RIM3", 11.45, 9.95, 4.975, 20.0, 1.5, 2, 4, 104, 104 / 1.5 / 40, -4.4, -200.0, "50/50", 1.5,
                10.0, -0.05, 0.5, 0.25 },
            kRowHeaders);
        // Profit exactly 0 is a loss of its row.
        compareRow(main, 1,
            { "A1", "s2", "SiM3", 1.0, 0.0, 0.0, 10.0, 1.0, 1, 2, 0, 0.0, 4.0, 0.0, "0/100", 3.0, 0.0, 0.0, 0.0, 0.0 },
            kRowHeaders);
        compareRow(main, 2,
            { "A2", "s1", "RIM3", 0.20005, 0.00005, 0.00005, 10.0, 0.2, 1, 1, 0, 0.0, 0.8, 0.0, "0/100", 1.0, 0.0,
                0.00005, 0.0, 0.0 },
            kRowHeaders);
        // Order counters only.
        compareRow(main, 3,
            { "A2", "s2", "SiM3", 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0, 3, 0.0, -0.3, 0.0, "0/0", 0.0, 0.0, 0.0, 0.0, 0.0 },
            kRowHeaders);
        // 0.00005 is a winner of the totals, 0 neither; the losers' sum
        // squared is below 0.01, so no quality.
        compareRow(totals, 0,
            { 12.65005, 2.7, 9.95005, 4, 7.5, 107, 107 / 2.7 / 40, 0.1, 0.0, "67/33", 1.75, 5.000025, -0.05, 0.5,
                0.125 },
            kTotalHeaders);
        QCOMPARE(cell(totals, 0, 4).type(), QVariant::Double);
        QCOMPARE(cell(main, 0, 9).type(), QVariant::Int);
    }

    void totalsQualityWithRealLosses()
    {
        Trades trades;
        for (const DatabaseGateway::TradeRow& t : { trade(1, at(5, 6, 10), 1, 1, 10, -1, 10, 0, 1, 1, 0),
                 trade(2, at(5, 6, 11), 1, 1, 10, -1, 6, 0, 1, 1, 0),
                 trade(3, at(5, 6, 12), 1, 1, 10, -1, -2, 0, 1, 1, 0) })
            trades.insert(trade_key(t), t);
        TableModel main;
        TableModel totals;
        QVERIFY(fill_summary_model_cached(trades, Counters(), &main, &totals, Request()));
        // (2 x 16) / (1 x -2)
        QCOMPARE(cell(main, 0, 13).toDouble(), -16.0);
        QCOMPARE(cell(totals, 0, 8).toDouble(), -16.0);
    }

    void groupsAndFilters_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<IntList>("trades");
        QTest::addColumn<IntList>("orders");
        Request r;
        r.joinAccounts = true;
        QTest::newRow("accounts joined, first names kept")
            << r << QStringList { "A1/s1/RIM3", "A1/s2/SiM3" } << IntList { 3, 1 } << IntList { 104, 3 };
        r.joinTraders = true;
        r.joinSymbols = true;
        QTest::newRow("everything joined") << r << QStringList { "A1/s1/RIM3" } << IntList { 4 } << IntList { 107 };
        r = Request();
        r.begin = at(5, 6, 0);
        QTest::newRow("counter before the period")
            << r << QStringList { "A1/s1/RIM3", "A1/s2/SiM3", "A2/s1/RIM3", "A2/s2/SiM3" } << IntList { 2, 1, 1, 0 }
            << IntList { 4, 0, 0, 3 };
        r = Request();
        r.end = at(5, 7, 11);
        QTest::newRow("counter after the period")
            << r << QStringList { "A1/s1/RIM3", "A1/s2/SiM3" } << IntList { 2, 1 } << IntList { 104, 0 };
        r = Request();
        r.direction = 1;
        QTest::newRow("shorts") << r << QStringList { "A1/s1/RIM3", "A2/s1/RIM3", "A2/s2/SiM3" } << IntList { 1, 1, 0 }
                                << IntList { 100, 0, 3 };
        r = Request();
        r.timeFrom = QTime(11, 0);
        QTest::newRow("time of day") << r << QStringList { "A1/s1/RIM3", "A2/s1/RIM3", "A2/s2/SiM3" }
                                     << IntList { 1, 1, 0 } << IntList { 4, 0, 3 };
        r = Request();
        r.lowBound = QStringLiteral("2");
        QTest::newRow("volume bounds leave counters") << r << QStringList { "A1/s1/RIM3", "A1/s2/SiM3", "A2/s2/SiM3" }
                                                      << IntList { 1, 1, 0 } << IntList { 104, 0, 3 };
        r = Request();
        r.useSymbols = true;
        r.symbolIds = { 20 };
        QTest::newRow("one symbol") << r << QStringList { "A1/s2/SiM3", "A2/s2/SiM3" } << IntList { 1, 0 }
                                    << IntList { 0, 3 };
        r.symbolIds.clear();
        QTest::newRow("no symbol") << r << QStringList {} << IntList {} << IntList {};
    }

    void groupsAndFilters()
    {
        QFETCH(Request, request);
        QFETCH(QStringList, groups);
        QFETCH(IntList, trades);
        QFETCH(IntList, orders);
        TableModel main;
        TableModel totals;
        QVERIFY(fill_summary_model_cached(journalTrades(), journalCounters(), &main, &totals, request));
        QStringList gotGroups;
        IntList gotTrades;
        IntList gotOrders;
        int tradeSum = 0;
        int orderSum = 0;
        for (int row = 0; row < main.rowCount(); ++row) {
            gotGroups << cell(main, row, 0).toString() + QLatin1Char('/') + cell(main, row, 1).toString()
                    + QLatin1Char('/') + cell(main, row, 2).toString();
            gotTrades << cell(main, row, 8).toInt();
            gotOrders << cell(main, row, 10).toInt();
            tradeSum += gotTrades.last();
            orderSum += gotOrders.last();
        }
        QCOMPARE(gotGroups, groups);
        QCOMPARE(gotTrades, trades);
        QCOMPARE(gotOrders, orders);
        QCOMPARE(cell(totals, 0, 3).toInt(), tradeSum);
        QCOMPARE(cell(totals, 0, 5).toInt(), orderSum);
    }

    void emptyAndRefused()
    {
        TableModel main;
        TableModel totals;
        main.setContents({ QStringLiteral("old") }, { { 1 } });
        QVERIFY(fill_summary_model_cached(Trades(), Counters(), &main, &totals, Request()));
        QCOMPARE(headers(main), kRowHeaders);
        QCOMPARE(main.rowCount(), 0);
        QCOMPARE(totals.rowCount(), 1);
        for (int c = 0; c < kTotalHeaders.size(); ++c) {
            if (c == 9)
                QCOMPARE(cell(totals, 0, c).toString(), QStringLiteral("0/0"));
            else
                QVERIFY2(cell(totals, 0, c).toDouble() == 0.0, qPrintable(kTotalHeaders.at(c)));
        }

        QStandardItemModel other(1, 1);
        QVERIFY(!fill_summary_model_cached(journalTrades(), journalCounters(), &main, &other, Request()));
        QVERIFY(!fill_summary_model_cached(journalTrades(), journalCounters(), &main, nullptr, Request()));
        QCOMPARE(main.rowCount(), 0);
        QCOMPARE(other.columnCount(), 1);
    }

    void throughTheGateway()
    {
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        auto* manager = new LoggerManager;
        auto* writer = new CapturingWriter;
        manager->registerWriter(1, QStringLiteral("all"), writer);
        JournalFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.errorString()));
        QSqlDatabase side = fixture.open(QStringLiteral("side"));
        QVERIFY(side.isOpen());
        QVERIFY(insertClosedLongs(side, { at(5, 7, 15), at(5, 6, 11) }));
        {
            DatabaseGateway gateway(connectionTo(fixture.folder()));
            QVERIFY(writer->waitFor(QStringLiteral("Request \"ALL_TRADES\" 2 rows, time:")));
            TableModel main;
            TableModel totals;
            const int from = writer->count();
            QVERIFY(gateway.fillModel2(DatabaseGateway::Summary, Request(), &main, &totals));
            QCOMPARE(main.rowCount(), 1);
            QCOMPARE(cell(main, 0, 0).toString(), QStringLiteral("ACC"));
            QCOMPARE(cell(main, 0, 8).toInt(), 2);
            // Margin 8 and a commission of 2 per trade.
            QCOMPARE(cell(main, 0, 4).toDouble(), 12.0);
            QCOMPARE(cell(totals, 0, 2).toDouble(), 12.0);
            QCOMPARE(cell(totals, 0, 9).toString(), QStringLiteral("100/0"));
            QVERIFY(writer->waitFor(QStringLiteral("Request \"ALL_ORDER_COUNTERS\" 0 rows, time:"), from));
            QVERIFY(writer->waitFor(QStringLiteral("Request \"GET SUMMARY\" rows: 1, 1, time: "), from));
        }
        delete manager;
    }
};

QTEST_GUILESS_MAIN(DatabaseGatewayTest)
#include "tst_summaryview.moc"
