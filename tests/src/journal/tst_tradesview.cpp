// The trades view: rows in cache order, the totals row, the request's
// filters, and both fill entry points.
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "databasegatewayprivate.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"
#include "modeltesting.h"
#include "tablemodel.h"
#include "tradescache.h"
#include "tradesview.h"

using Request = DatabaseGateway::RequestFilters;
using Trades = QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow>;
using IdList = QList<quint64>;


namespace {

QDateTime at(int day, int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(QDate(2013, 5, day), QTime(h, m, s, ms));
}

DatabaseGateway::TradeRow trade(quint64 id, const QDateTime& close, int direction, double margin, double commission,
    double volume, double interval, double r)
{
    DatabaseGateway::TradeRow t;
    t.id = id;
    t.accountId = 1;
    t.account = QStringLiteral("ACC");
    t.traderId = 1;
    t.trader = QStringLiteral("tr");
    t.symbolId = 1;
    t.symbol = QStringLiteral("RIM3");
    t.closeDateTime = close;
    t.closeTime = close.time();
    t.openDateTime = close.addMSecs(-qint64(interval * 86400000.0));
    t.openTime = t.openDateTime.time();
    t.interval = interval;
    t.direction = direction;
    t.openPrice = 100 + id;
    t.closePrice = 110 + id;
    t.volume = volume;
    t.pips = direction * (t.openPrice - t.closePrice);
    t.margin = margin;
    t.commission = commission;
    t.dealCount = 2;
    t.risk = 0;
    complete_trade_money(t);
    t.r = r;
    return t;
}

// Worked by hand: ids 3 and 5 close in the same millisecond; id 1 is a
// neutral trade of direction 0 and volume 5; id 2 belongs to account 2.
Trades journal()
{
    QList<DatabaseGateway::TradeRow> rows {
        trade(5, at(6, 10, 0), -1, 12, 2, 2, 0.5, 1),
        trade(3, at(6, 10, 0), 1, -3, 1, 1, 0.25, -2),
        trade(1, at(7, 12, 0), 0, 1, 0.999995, 5, 1, 0),
        trade(2, at(8, 9, 30), -1, 7, 1, 3, 0.125, 0.5),
    };
    rows[3].accountId = 2;
    rows[3].account = QStringLiteral("ACC2");
    Trades trades;
    for (const DatabaseGateway::TradeRow& t : rows)
        trades.insert(trade_key(t), t);
    return trades;
}

IdList ids(const QAbstractItemModel& model)
{
    IdList list;
    for (int r = 0; r < model.rowCount(); ++r)
        list << model.data(model.index(r, 17)).toULongLong();
    return list;
}

QVariant cell(const QAbstractItemModel& model, int row, int col)
{
    return model.data(model.index(row, col));
}

const QStringList kMainHeaders { "Account", "Strategy", "Ticker", "Date", "OpenT", "CloseT", "Time", "Vol", "Dir",
    "Margin", "Profit", "LotProfit", "Pips", "Comis", "Open", "Close", "R", "ID" };
const QStringList kTotalHeaders { "Profit", "Comis", "%", "Count", "+Count", "-Count", "Avg+", "Avg-", "+Profit",
    "-Profit", "Long", "Short", "Time", "+AvgT", "-AvgT", "AvgVol", "SumR", "AvgR" };

using JournalTesting::connectionTo;
using JournalTesting::insertClosedLongs;
using ModelTesting::headers;

} // namespace

class DatabaseGatewayTest : public QObject {
    Q_OBJECT

private slots:
    void rowsInCacheOrderWithEveryColumn()
    {
        const Trades trades = journal();
        TableModel main;
        TableModel totals;
        QVERIFY(fill_trades_model(trades, &main, &totals, Request()));
        QCOMPARE(headers(main), kMainHeaders);
        QCOMPARE(ids(main), (IdList { 3, 5, 1, 2 }));

        // Every column of the long winner, id 5.
        const DatabaseGateway::TradeRow t = trades.value(trade_key(trade(5, at(6, 10, 0), -1, 0, 0, 1, 0, 0)));
        const QVariantList expected { QStringLiteral("ACC"), QStringLiteral("tr"), QStringLiteral("RIM3"),
            QDate(2013, 5, 6), t.openTime, QTime(10, 0), 0.5, 2.0, QStringLiteral("long"), 12.0, 10.0, 5.0,
            t.pips, 2.0, 105.0, 115.0, 1.0, QVariant::fromValue<quint64>(5) };
        for (int c = 0; c < expected.size(); ++c)
            QVERIFY2(cell(main, 1, c) == expected.at(c), qPrintable(kMainHeaders.at(c)));
        QCOMPARE(cell(main, 1, 4).toTime(), QTime(22, 0));
        QCOMPARE(cell(main, 1, 3).type(), QVariant::Date);
        QCOMPARE(cell(main, 1, 5).type(), QVariant::Time);

        // Direction 0 and a positive direction are both short.
        QCOMPARE(cell(main, 0, 8).toString(), QStringLiteral("short"));
        QCOMPARE(cell(main, 2, 8).toString(), QStringLiteral("short"));
        QCOMPARE(cell(main, 3, 8).toString(), QStringLiteral("long"));
        // The columns the equity chart reads: date, margin, commission.
        QCOMPARE(cell(main, 3, 3).toDate(), QDate(2013, 5, 8));
        QCOMPARE(cell(main, 3, 9).toDouble(), 7.0);
        QCOMPARE(cell(main, 3, 13).toDouble(), 1.0);
        QVERIFY(qAbs(cell(main, 2, 10).toDouble() - 0.000005) < 1e-12);
    }

    void totalsRow()
    {
        TableModel main;
        TableModel totals;
        QVERIFY(fill_trades_model(journal(), &main, &totals, Request()));
        QCOMPARE(headers(totals), kTotalHeaders);
        QCOMPARE(totals.rowCount(), 1);
        const QVariantList expected { 12.000005, 4.999995, QStringLiteral("67/33"), 4, 2, 1, 8.0, -4.0, 16.0, -4.0,
            2, 2, 1.875, 0.3125, 0.25, 2.75, -0.5, -0.125 };
        for (int c = 0; c < expected.size(); ++c) {
            const QVariant v = cell(totals, 0, c);
            if (expected.at(c).type() == QVariant::Double)
                QVERIFY2(qAbs(v.toDouble() - expected.at(c).toDouble()) < 1e-9, qPrintable(kTotalHeaders.at(c)));
            else
                QVERIFY2(v == expected.at(c), qPrintable(kTotalHeaders.at(c)));
        }
        QCOMPARE(cell(totals, 0, 3).type(), QVariant::Int);
    }

    void emptyResult_data()
    {
        QTest::addColumn<bool>("emptyCache");
        QTest::newRow("empty cache") << true;
        QTest::newRow("nothing passes") << false;
    }

    void emptyResult()
    {
        QFETCH(bool, emptyCache);
        Request r;
        r.useSymbols = true;
        TableModel main;
        TableModel totals;
        main.setContents({ QStringLiteral("old") }, { { 1 }, { 2 } });
        QVERIFY(fill_trades_model(emptyCache ? Trades() : journal(), &main, &totals, emptyCache ? Request() : r));
        QCOMPARE(headers(main), kMainHeaders);
        QCOMPARE(main.rowCount(), 0);
        QCOMPARE(headers(totals), kTotalHeaders);
        QCOMPARE(totals.rowCount(), 1);
        for (int c = 0; c < kTotalHeaders.size(); ++c) {
            if (c == 2)
                QCOMPARE(cell(totals, 0, c).toString(), QStringLiteral("0/0"));
            else
                QVERIFY2(cell(totals, 0, c).toDouble() == 0.0, qPrintable(kTotalHeaders.at(c)));
        }
    }

    void requestFilters_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<IdList>("expected");
        Request r;
        r.lowBound = QStringLiteral("5");
        r.highBound = QStringLiteral("5");
        QTest::newRow("volume 5 to 5") << r << IdList { 1 };
        r.lowBound = QStringLiteral("5.01");
        QTest::newRow("volume above 5") << r << IdList {};
        r = Request();
        r.highBound = QStringLiteral("2");
        QTest::newRow("volume up to 2") << r << IdList { 3, 5 };
        r = Request();
        r.direction = -1;
        QTest::newRow("longs and direction 0") << r << IdList { 5, 1, 2 };
        r.direction = 1;
        QTest::newRow("shorts and direction 0") << r << IdList { 3, 1 };
        r = Request();
        r.begin = at(7, 0, 0);
        QTest::newRow("from Tuesday") << r << IdList { 1, 2 };
        r = Request();
        r.end = at(6, 10, 0);
        QTest::newRow("up to the first moment") << r << IdList { 3, 5 };
        r = Request();
        r.timeFrom = QTime(9, 0);
        r.timeTo = QTime(11, 0);
        QTest::newRow("time of day") << r << IdList { 3, 5, 2 };
        r = Request();
        r.useAccounts = true;
        r.accountIds = { 2 };
        QTest::newRow("one account") << r << IdList { 2 };
        r.accountIds = { 1, 2 };
        QTest::newRow("both accounts") << r << IdList { 3, 5, 1, 2 };
    }

    void requestFilters()
    {
        QFETCH(Request, request);
        QFETCH(IdList, expected);
        TableModel main;
        TableModel totals;
        QVERIFY(fill_trades_model(journal(), &main, &totals, request));
        QCOMPARE(ids(main), expected);
        QCOMPARE(cell(totals, 0, 3).toInt(), expected.size());
    }

    void withoutTotalsOnlyTheRows()
    {
        TableModel main;
        QVERIFY(fill_trades_model(journal(), &main, nullptr, Request()));
        QCOMPARE(main.rowCount(), 4);
        QStandardItemModel other(2, 2);
        QVERIFY(!fill_trades_model(journal(), &other, nullptr, Request()));
        QVERIFY(!fill_trades_model(journal(), &main, &other, Request()));
        QCOMPARE(other.rowCount(), 2);
        QCOMPARE(main.rowCount(), 4);
    }

    // Both entry points of the gateway serve the view from its cache.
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
        QList<qint64> stored;
        QVERIFY(insertClosedLongs(side, { at(7, 15, 0), at(6, 11, 0) }, &stored));

        {
            DatabaseGateway gateway(connectionTo(fixture.folder()));
            QVERIFY(writer->waitFor(QStringLiteral("Request \"ALL_TRADES\" 2 rows, time:")));

            TableModel chart;
            QVERIFY(gateway.fillModel(DatabaseGateway::Trades, Request(), &chart));
            QCOMPARE(ids(chart), (IdList { quint64(stored[1]), quint64(stored[0]) }));
            gateway.lockInterrupting();
            const Trades cache = gateway.d->trades;
            gateway.unlockDatabase();
            int row = 0;
            for (const DatabaseGateway::TradeRow& t : cache) {
                QCOMPARE(cell(chart, row, 3).toDate(), t.closeDateTime.date());
                QCOMPARE(cell(chart, row, 9).toDouble(), t.margin);
                QCOMPARE(cell(chart, row, 13).toDouble(), t.commission);
                ++row;
            }
            QCOMPARE(cell(chart, 0, 9).toDouble(), 8.0);
            QCOMPARE(cell(chart, 0, 13).toDouble(), 2.0);
            QCOMPARE(cell(chart, 0, 6).toDouble(), 1.0 / 24);

            TableModel main;
            TableModel totals;
            const int from = writer->count();
            QVERIFY(gateway.fillModel2(DatabaseGateway::Trades, Request(), &main, &totals));
            QCOMPARE(main.rowCount(), 2);
            QCOMPARE(cell(totals, 0, 0).toDouble(), 12.0);
            QCOMPARE(cell(totals, 0, 3).toInt(), 2);
            QVERIFY(writer->waitFor(QStringLiteral("Request \"GET TRADES\" rows: 2, 1, time: "), from));
        }
        delete manager;
    }
};

QTEST_GUILESS_MAIN(DatabaseGatewayTest)
#include "tst_tradesview.moc"
