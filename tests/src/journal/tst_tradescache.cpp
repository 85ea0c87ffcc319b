// The gateway's trades cache against a real journal: the money of a trade,
// the cache order, when it reloads, and the order counters.
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <cmath>
#include <memory>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "databasegatewayprivate.h"
#include "gatewaytestcase.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"
#include "requestmatcher.h"
#include "timestamptext.h"
#include "tradescache.h"

namespace {

using JournalTesting::run;
using JournalTesting::waitUntil;

// 2013-05-06 is a Monday.
QDateTime at(int day, int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(QDate(2013, 5, day), QTime(h, m, s, ms));
}

struct Symbol {
    int platform = 1;
    int stepType = 1;
    int commissionType = 1;
    double commission = 0;
    double brokerCommission = 0;
    int useLot = 0;
    double lot = 1;
    double step = 1;
    double stepModifier = 1;
    double risk = 0;
    QVariant fixRate = QVariant(QVariant::Double);
};

struct Trade {
    QDateTime open;
    QDateTime close;
    int direction = -1;
    double openPrice = 100;
    double closePrice = 100;
    double volume = 1;
};

} // namespace

Q_DECLARE_METATYPE(Symbol)
Q_DECLARE_METATYPE(Trade)

class DatabaseGatewayTest : public GatewayTestCase {
    Q_OBJECT

    std::unique_ptr<JournalFixture> journal;
    std::unique_ptr<DatabaseGateway> gateway;
    QSqlDatabase side;
    qint64 accountId = 0;
    qint64 traderId = 0;
    int symbolNo = 0;

    DatabaseGatewayPrivate* d() const { return gateway->d; }

    // Waits for the lines logged so far to reach the writer.
    void flushLog() { QVERIFY(mark() >= 0); }

    int reloadsSince(int from)
    {
        flushLog();
        int n = 0;
        const QList<CapturingWriter::Line> lines = writer->lines();
        for (int i = from; i < lines.size(); ++i)
            n += lines[i].text.startsWith(QLatin1String("Request \"ALL_TRADES\""));
        return n;
    }

    // The cache update as a fill runs it.
    bool update()
    {
        gateway->lockInterrupting();
        const bool ok = gateway->updateTradesCache();
        gateway->unlockDatabase();
        return ok;
    }

    // A reload at the next update, as after any change of deals.
    void touchDeals() { d()->dealsVersion.fetch_add(1); }

    qint64 addSymbol(const Symbol& s)
    {
        QVariant id;
        const QVariantList values { QStringLiteral("SYM%1").arg(++symbolNo), s.platform, s.stepType, s.commissionType,
            s.commission, s.brokerCommission, s.useLot, s.lot, s.step, s.stepModifier, s.risk, s.fixRate };
        if (!run(side,
                QStringLiteral("insert into symbols (name, market_platform, steptype_id, commission_type, commission,"
                               " broker_commission, use_lot, lot_volume, step, step_modifier, risk, fix_rate,"
                               " params_source) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1) returning id"),
                values, &id))
            return -1;
        return id.toLongLong();
    }

    // A closed trade as the calculation leaves it; an invalid close leaves it open.
    qint64 addTrade(qint64 symbolId, const Trade& t)
    {
        QVariant id;
        const bool closed = t.close.isValid();
        const QVariantList values { accountId, traderId, symbolId, t.open, t.open.time(),
            closed ? QVariant(t.close) : QVariant(QVariant::DateTime),
            closed ? QVariant(t.close.time()) : QVariant(QVariant::Time), t.direction, t.openPrice,
            closed ? QVariant(t.closePrice) : QVariant(QVariant::Double), t.volume,
            t.direction * (t.openPrice - t.closePrice) * t.volume, closed ? t.close : t.open };
        if (!run(side,
                QStringLiteral("insert into trades (account_id, trader_id, symbol_id, open_dt, open_t, close_dt,"
                               " close_t, direction, open_price, close_price, volume, point_margin, deals, open_sum,"
                               " close_sum, open_volume, close_volume, last_dt, last_deal_id)"
                               " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 2, 0, 0, 0, 0, ?, 0) returning id"),
                values, &id))
            return -1;
        return id.toLongLong();
    }

    const DatabaseGateway::TradeRow* cached(qint64 id) const
    {
        for (auto it = d()->trades.cbegin(); it != d()->trades.cend(); ++it) {
            if (it.key().id == quint64(id))
                return &it.value();
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(captureLog(), "the QIBASE driver is missing");
        QVERIFY(openJournal(journal, side));

        const int from = writer->count();
        QVERIFY(startGateway(gateway, journal->folder()));
        // The first load at start, of an empty journal.
        QVERIFY(writer->waitFor(QStringLiteral("Request \"ALL_TRADES\" 0 rows, time:"), from));
        QVERIFY(d()->trades.isEmpty());

        QVariant id;
        QVERIFY(run(side, QStringLiteral("insert into accounts (name) values ('ACC') returning id"), {}, &id));
        accountId = id.toLongLong();
        QVERIFY(run(side, QStringLiteral("insert into traders (name) values ('tr') returning id"), {}, &id));
        traderId = id.toLongLong();
        // USD: 30 on Monday, 32 on Tuesday, nothing later.
        QVERIFY(run(side, QStringLiteral("insert into steps (steptype_id, d, rate, rts_updated) values (2, ?, 30, 1)"),
            { QDate(2013, 5, 6) }));
        QVERIFY(run(side, QStringLiteral("insert into steps (steptype_id, d, rate, rts_updated) values (2, ?, 32, 1)"),
            { QDate(2013, 5, 7) }));
    }

    void cleanupTestCase()
    {
        gateway.reset();
        side = QSqlDatabase();
        journal.reset();
        releaseLog();
    }

    void moneyOfOneTrade_data()
    {
        QTest::addColumn<Symbol>("symbol");
        QTest::addColumn<Trade>("trade");
        QTest::addColumn<double>("margin");
        QTest::addColumn<double>("commission");
        QTest::addColumn<double>("r");

        auto trade = [](const QDateTime& open, const QDateTime& close, int direction, double o, double c, double v) {
            Trade t;
            t.open = open;
            t.close = close;
            t.direction = direction;
            t.openPrice = o;
            t.closePrice = c;
            t.volume = v;
            return t;
        };
        const Trade plain = trade(at(6, 10, 0), at(6, 11, 0), -1, 100, 110, 3);
        Symbol s;
        s.commission = 1.5;
        s.brokerCommission = 0.5;
        QTest::newRow("type 1: per contract, both sides") << s << plain << 30.0 << 12.0 << 0.0;

        s = Symbol();
        s.commissionType = 2;
        s.commission = 0.1;
        s.brokerCommission = 0.05;
        s.step = 0.5;
        s.stepModifier = 2;
        QTest::newRow("type 2: percent of the turnover")
            << s << trade(at(6, 10, 0), at(6, 11, 0), 1, 50, 40, 2) << 80.0 << 1.08 << 0.0;
        s = Symbol();
        s.commissionType = 3;
        s.commission = 0.2;
        QTest::newRow("type 3: percent of the open price")
            << s << trade(at(6, 10, 0), at(6, 11, 0), -1, 100, 90, 1) << -10.0 << 0.2 << 0.0;
        s.brokerCommission = 0.05;
        QTest::newRow("type 3: percent of the close price")
            << s << trade(at(6, 10, 0), at(6, 11, 0), -1, 90, 100, 2) << 20.0 << 0.5 << 0.0;
        s = Symbol();
        s.commissionType = 7;
        s.commission = 3;
        QTest::newRow("other types: none") << s << plain << 30.0 << 0.0 << 0.0;

        s = Symbol();
        s.stepType = 2;
        s.commission = 1;
        QTest::newRow("dollars: the day value until 18:59:59.999")
            << s << trade(at(6, 10, 0), at(6, 18, 59, 59, 999), -1, 100, 102, 1) << 60.0 << 2.0 << 0.0;
        QTest::newRow("dollars: the evening value from 19:00:00.000")
            << s << trade(at(6, 10, 0), at(6, 19, 0, 0, 0), -1, 100, 102, 1) << 64.0 << 2.0 << 0.0;
        QTest::newRow("dollars: a day without a rate takes the last one")
            << s << trade(at(8, 10, 0), at(8, 12, 0), -1, 100, 102, 1) << 64.0 << 2.0 << 0.0;

        s = Symbol();
        s.commissionType = 2;
        s.commission = 0.1;
        s.useLot = 1;
        s.lot = 10;
        QTest::newRow("lot use") << s << trade(at(6, 10, 0), at(6, 11, 0), -1, 100, 101, 2) << 20.0 << 4.02 << 0.0;
        s.useLot = 0;
        QTest::newRow("lot size without lot use")
            << s << trade(at(6, 10, 0), at(6, 11, 0), -1, 100, 101, 2) << 2.0 << 0.402 << 0.0;
        s = Symbol();
        s.commission = 2;
        s.step = 10;
        s.stepModifier = 12.5;
        QTest::newRow("step and step modifier")
            << s << trade(at(6, 10, 0), at(6, 11, 0), -1, 150000, 150100, 1) << 125.0 << 4.0 << 0.0;

        s = Symbol();
        s.platform = 122;
        s.commission = 5;
        const Trade option = trade(at(6, 10, 0), at(6, 12, 0), -1, 4, 5, 3);
        QTest::newRow("RTS option without a fixed rate") << s << option << 3.0 << 0.5 << 0.0;
        s.fixRate = 0.3;
        QTest::newRow("RTS option, fixed rate below") << s << option << 3.0 << 0.3 << 0.0;
        s.fixRate = 2.0;
        QTest::newRow("RTS option, fixed rate above") << s << option << 3.0 << 0.5 << 0.0;
        s.fixRate = QVariant(QVariant::Double);
        QTest::newRow("RTS option, at least 0.01")
            << s << trade(at(6, 10, 0), at(6, 12, 0), 1, 0.06, 0.05, 1) << 0.01 << 0.01 << 0.0;
        s.fixRate = 2.0;
        QTest::newRow("RTS option crossing 19:00")
            << s << trade(at(6, 18, 0), at(6, 19, 30), -1, 4, 5, 3) << 3.0 << 1.0 << 0.0;
        s.fixRate = QVariant(QVariant::Double);
        s.step = 10;
        s.stepModifier = 5;
        QTest::newRow("RTS option, step and modifier")
            << s << trade(at(6, 10, 0), at(6, 12, 0), -1, 40, 50, 1) << 5.0 << 2.5 << 0.0;

        s = Symbol();
        s.platform = 121;
        s.commission = 1;
        QTest::newRow("futures: across 19:00 on one day")
            << s << trade(at(6, 18, 59, 59), at(6, 19, 0, 0), -1, 100, 101, 1) << 1.0 << 4.0 << 0.0;
        QTest::newRow("futures: within the evening")
            << s << trade(at(6, 19, 0, 0), at(6, 23, 0), -1, 100, 101, 1) << 1.0 << 2.0 << 0.0;
        QTest::newRow("futures: within the day")
            << s << trade(at(6, 10, 0, 0), at(6, 18, 59, 59, 999), -1, 100, 101, 1) << 1.0 << 2.0 << 0.0;
        QTest::newRow("futures: evening to next morning")
            << s << trade(at(6, 19, 30), at(7, 10, 0), -1, 100, 101, 1) << 1.0 << 2.0 << 0.0;
        QTest::newRow("futures: day to next morning")
            << s << trade(at(6, 18, 0), at(7, 10, 0), -1, 100, 101, 1) << 1.0 << 4.0 << 0.0;
        QTest::newRow("futures: evening to next evening")
            << s << trade(at(6, 19, 30), at(7, 19, 30), -1, 100, 101, 1) << 1.0 << 4.0 << 0.0;
        QTest::newRow("futures: Friday to Monday")
            << s << trade(at(10, 12, 0), at(13, 12, 0), -1, 100, 101, 1) << 1.0 << 2.0 << 0.0;
        s.platform = 321;
        QTest::newRow("UX futures across 19:00")
            << s << trade(at(6, 18, 0), at(6, 19, 30), -1, 100, 101, 1) << 1.0 << 4.0 << 0.0;
        s.platform = 322;
        QTest::newRow("UX options: no option rule, doubled")
            << s << trade(at(6, 18, 0), at(6, 19, 30), -1, 100, 101, 1) << 1.0 << 4.0 << 0.0;
        s.platform = 1;
        QTest::newRow("stock market across 19:00")
            << s << trade(at(6, 18, 0), at(6, 19, 30), -1, 100, 101, 1) << 1.0 << 2.0 << 0.0;

        s = Symbol();
        s.commission = 0;
        s.risk = 0.01;
        QTest::newRow("risk 0.01: no r") << s << trade(at(6, 10, 0), at(6, 11, 0), -1, 100, 101, 1) << 1.0 << 0.0
                                         << 0.0;
        s.risk = 0.02;
        QTest::newRow("risk 0.02") << s << trade(at(6, 10, 0), at(6, 11, 0), -1, 100, 101, 1) << 1.0 << 0.0 << 50.0;
        s.risk = 4;
        QTest::newRow("risk and a loss") << s << trade(at(6, 10, 0), at(6, 11, 0), 1, 100, 101, 2) << -2.0 << 0.0
                                         << -0.5;
    }

    void moneyOfOneTrade()
    {
        QFETCH(Symbol, symbol);
        QFETCH(Trade, trade);
        QFETCH(double, margin);
        QFETCH(double, commission);
        QFETCH(double, r);

        const qint64 symbolId = addSymbol(symbol);
        QVERIFY(symbolId > 0);
        const qint64 id = addTrade(symbolId, trade);
        QVERIFY(id > 0);
        touchDeals();
        QVERIFY(update());
        const DatabaseGateway::TradeRow* row = cached(id);
        QVERIFY(row);
        QCOMPARE(row->margin, margin);
        QCOMPARE(row->commission, commission);
        QCOMPARE(row->profit, margin - commission);
        QCOMPARE(row->lotProfit, (margin - commission) / trade.volume);
        QCOMPARE(row->r, r);
        QCOMPARE(row->pips, trade.direction * (trade.openPrice - trade.closePrice));
        QCOMPARE(row->direction, trade.direction);
        QCOMPARE(row->volume, trade.volume);
        QCOMPARE(row->openDateTime, trade.open);
        QCOMPARE(row->closeDateTime, trade.close);
        QCOMPARE(row->openTime, trade.open.time());
        QCOMPARE(row->closeTime, trade.close.time());
        QCOMPARE(std::llround(row->interval * 86400000.0), trade.open.msecsTo(trade.close));
        QCOMPARE(row->dealCount, 2.0);
        QCOMPARE(row->symbolId, symbolId);
        QCOMPARE(row->symbol, QStringLiteral("SYM%1").arg(symbolNo));
        QCOMPARE(row->account, QStringLiteral("ACC"));
        QCOMPARE(row->trader, QStringLiteral("tr"));
        QCOMPARE(row->accountId, accountId);
        QCOMPARE(row->traderId, traderId);
    }

    void evenOneHourIsExact()
    {
        const qint64 id = addTrade(addSymbol(Symbol()), Trade { at(6, 10, 0), at(6, 11, 0), -1, 1, 2, 1 });
        touchDeals();
        QVERIFY(update());
        QVERIFY(cached(id));
        QCOMPARE(cached(id)->interval * 24, 1.0);
        QCOMPARE(cached(id)->interval, 1.0 / 24);
    }

    void cacheOrderAndKeys()
    {
        const qint64 symbolId = addSymbol(Symbol());
        const QDateTime moment = at(20, 10, 0, 0, 123);
        const qint64 first = addTrade(symbolId, Trade { at(20, 9, 0), moment, -1, 1, 2, 1 });
        const qint64 second = addTrade(symbolId, Trade { at(20, 9, 0), moment, -1, 1, 2, 1 });
        const qint64 earlier = addTrade(symbolId, Trade { at(20, 8, 0), at(20, 9, 59, 59, 999), -1, 1, 2, 1 });
        const qint64 open = addTrade(symbolId, Trade { at(20, 9, 0), QDateTime(), -1, 1, 2, 1 });
        QVERIFY(first > 0 && second > first && earlier > second && open > earlier);
        touchDeals();
        QVERIFY(update());
        QVERIFY(!cached(open));
        QList<qint64> order;
        DatabaseGateway::TradeKey last;
        for (auto it = d()->trades.cbegin(); it != d()->trades.cend(); ++it) {
            QVERIFY(last < it.key() || it == d()->trades.cbegin());
            last = it.key();
            QCOMPARE(it.key(), trade_key(it.value()));
            if (it.key().closeMoment >> 32 == 20130520)
                order << qint64(it.key().id);
        }
        QCOMPARE(order, QList<qint64>({ earlier, first, second }));
        DatabaseGateway::TradeKey key;
        for (auto it = d()->trades.cbegin(); it != d()->trades.cend(); ++it)
            if (it.key().id == quint64(first))
                key = it.key();
        QCOMPARE(key.closeMoment, (qint64(20130520) << 32) + 100000123);
    }

    void aReloadSeesChangedMoments()
    {
        const qint64 id = addTrade(addSymbol(Symbol()), Trade { at(24, 10, 0), at(24, 11, 0), -1, 1, 2, 1 });
        touchDeals();
        QVERIFY(update());
        QVERIFY(cached(id));
        QCOMPARE(cached(id)->openDateTime, at(24, 10, 0));
        QVERIFY(run(side, QStringLiteral("update trades set open_dt = ?, open_t = ? where id = ?"),
            { at(24, 9, 30), QTime(9, 30), id }));
        touchDeals();
        QVERIFY(update());
        QCOMPARE(cached(id)->openDateTime, at(24, 9, 30));
        QCOMPARE(cached(id)->openTime, QTime(9, 30));
        QCOMPARE(cached(id)->closeDateTime, at(24, 11, 0));
        QVERIFY(run(side, QStringLiteral("update trades set close_dt = ?, close_t = ? where id = ?"),
            { at(24, 12, 0, 0, 5), QTime(12, 0, 0, 5), id }));
        touchDeals();
        QVERIFY(update());
        QCOMPARE(cached(id)->closeDateTime, at(24, 12, 0, 0, 5));
        QCOMPARE(cached(id)->openDateTime, at(24, 9, 30));
        QCOMPARE(std::llround(cached(id)->interval * 86400000.0), at(24, 9, 30).msecsTo(at(24, 12, 0, 0, 5)));
    }

    void commissionRulesAlone()
    {
        // The rules apart from the journal, for what the journal cannot store.
        const QDateTime a = at(6, 18, 0);
        const QDateTime b = at(6, 19, 30);
        QCOMPARE(market_commission(3, 122, 5, 0, 1, false, 0, at(6, 10, 0), at(6, 11, 0)), 0.01);
        QCOMPARE(market_commission(3, 101, 5, 1, 1, false, 0, a, b), 3.0);
        QCOMPARE(market_commission(3, 121, 5, 1, 1, false, 0, a, b), 6.0);
        QVERIFY(crosses_evening_boundary(at(6, 18, 59, 59, 999), at(6, 19, 0)));
        QVERIFY(!crosses_evening_boundary(at(6, 10, 0), at(6, 18, 59, 59, 999)));
        QVERIFY(!crosses_evening_boundary(at(6, 19, 0), at(7, 18, 59, 59, 999)));
        QVERIFY(crosses_evening_boundary(at(6, 18, 59, 59, 999), at(7, 10, 0)));
        QVERIFY(!crosses_evening_boundary(at(6, 10, 0), at(8, 20, 0)));
    }

    void tradeFilterOnTheCache()
    {
        touchDeals();
        QVERIFY(update());
        QVERIFY(!d()->trades.isEmpty());
        DatabaseGateway::RequestFilters request;
        request.useSymbols = true;
        const RequestMatcher none(request);
        request.symbolIds = { d()->trades.first().symbolId };
        const RequestMatcher one(request);
        int passed = 0;
        for (auto it = d()->trades.cbegin(); it != d()->trades.cend(); ++it) {
            QVERIFY(!none.passes(it.key(), it.value()));
            passed += one.passes(it.key(), it.value());
            QCOMPARE(one.passes(it.value()), one.passes(it.key(), it.value()));
        }
        QVERIFY(passed >= 1);
        QVERIFY(passed < d()->trades.size());
    }

    void reloadsOnlyWhenDealsChange()
    {
        QVERIFY(update());
        int from = mark();
        QVERIFY(update());
        QCOMPARE(reloadsSince(from), 0);

        // One deal insert, calculated, between two fills.
        QSignalSpy calculated(gateway.get(), &DatabaseGateway::onCalculated);
        DatabaseGateway::DealRow row;
        row.marketPlatform = 1;
        row.account = QStringLiteral("LIVE");
        row.trader = QStringLiteral("tr");
        row.symbol = QStringLiteral("SBER");
        row.price = 100;
        row.volume = 2;
        QList<DatabaseGateway::DealRow> rows;
        row.dealNum = 1;
        row.dateTime = at(21, 10, 0);
        row.direction = -1;
        rows << row;
        row.dealNum = 2;
        row.dateTime = at(21, 11, 0);
        row.direction = 1;
        row.price = 103;
        rows << row;
        from = mark();
        gateway->setEdit(false);
        gateway->insertDeals(rows);
        QVERIFY(waitUntil([&] { return calculated.count() > 0; }));
        QVERIFY(update());
        QVERIFY(update());
        QCOMPARE(reloadsSince(from), 1);
        int live = 0;
        for (const DatabaseGateway::TradeRow& t : qAsConst(d()->trades)) {
            if (t.account == QLatin1String("LIVE")) {
                ++live;
                QCOMPARE(t.margin, 6.0);
            }
        }
        QCOMPARE(live, 1);

        // A diary comment moves no version.
        from = mark();
        QVERIFY(run(side, QStringLiteral("update or insert into diary (d, dicomment) values (?, ?) matching (d)"),
            { QDate(2013, 5, 21), QStringLiteral("calm day") }));
        QVERIFY(update());
        QCOMPARE(reloadsSince(from), 0);
        QVERIFY(!d()->diary.contains(QDate(2013, 5, 21)));
        // The next reload brings the diary with the trades.
        touchDeals();
        QVERIFY(update());
        QCOMPARE(d()->diary.value(QDate(2013, 5, 21)), QStringLiteral("calm day"));
    }

    void aFailedLoadKeepsTheCache()
    {
        QVERIFY(update());
        const int count = d()->trades.size();
        QVERIFY(count > 0);
        const int marker = d()->cacheDealsVersion;
        const int from = mark();
        gateway->lockInterrupting();
        d()->db.close();
        d()->dealsVersion.fetch_add(1);
        const bool failed = !gateway->updateTradesCache();
        const bool countersFailed = (d()->ordersVersion.fetch_add(1), !gateway->loadOrderCounters());
        const int keptVersion = d()->cacheDealsVersion;
        const int keptTrades = d()->trades.size();
        const bool reopened = d()->db.open();
        const bool retried = gateway->updateTradesCache();
        gateway->unlockDatabase();
        QVERIFY(failed);
        QVERIFY(countersFailed);
        QCOMPARE(keptVersion, marker);
        QCOMPARE(keptTrades, count);
        QVERIFY(reopened);
        QVERIFY(retried);
        QCOMPARE(d()->cacheDealsVersion, d()->dealsVersion.load());
        QCOMPARE(d()->trades.size(), count);
        QVERIFY(writer->waitFor(QStringLiteral("Bad database connection"), from));
        QCOMPARE(reloadsSince(from), 1);
    }

    void orderCounters()
    {
        const QVariantList orders[] = {
            { qint64(1), at(22, 10, 0), -1 },
            { qint64(2), at(22, 11, 0), -1 },
            { qint64(3), at(22, 12, 30), 1 },
            { qint64(4), at(23, 10, 0), -1 },
        };
        for (const QVariantList& o : orders)
            QVERIFY(run(side,
                QStringLiteral("execute procedure insert_order (?, 'OACC', 'otr', 'GAZP', 1, ?, ?, 150, 10,"
                               " 0, '')"),
                o));
        d()->ordersVersion.fetch_add(1);
        gateway->lockInterrupting();
        const bool loaded = gateway->loadOrderCounters();
        const QVector<DatabaseGateway::OrderCounter> counters = d()->orderCounters;
        gateway->unlockDatabase();
        QVERIFY(loaded);
        QVector<DatabaseGateway::OrderCounter> mine;
        for (const DatabaseGateway::OrderCounter& c : counters)
            if (c.account == QLatin1String("OACC"))
                mine << c;
        QCOMPARE(mine.size(), 3);
        QCOMPARE(mine[0].counter, 2);
        QCOMPARE(mine[0].direction, -1);
        QCOMPARE(mine[0].endDateTime, at(22, 11, 0));
        QCOMPARE(mine[0].trader, QStringLiteral("otr"));
        QCOMPARE(mine[0].symbol, QStringLiteral("GAZP"));
        QVERIFY(mine[0].accountId > 0 && mine[0].traderId > 0 && mine[0].symbolId > 0);
        QCOMPARE(mine[1].counter, 1);
        QCOMPARE(mine[1].direction, 1);
        QCOMPARE(mine[2].endDateTime, at(23, 10, 0));

        // Loaded again only when the orders version moved.
        const int from = mark();
        gateway->lockInterrupting();
        gateway->loadOrderCounters();
        gateway->unlockDatabase();
        flushLog();
        QVERIFY(!writer->contains(QStringLiteral("Request \"ALL_ORDER_COUNTERS\""), QString(), 0, from));
        d()->ordersVersion.fetch_add(1);
        gateway->lockInterrupting();
        gateway->loadOrderCounters();
        gateway->unlockDatabase();
        QVERIFY(writer->waitFor(QStringLiteral("Request \"ALL_ORDER_COUNTERS\""), from));
    }

    void timestampTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("varchar") << "2013-05-06 10:00:00.0000" << at(6, 10, 0);
        QTest::newRow("char, padded") << "2013-05-06 19:00:01.2340                        " << at(6, 19, 0, 1, 234);
        QTest::newRow("fraction cut to ms") << "2013-05-06 23:59:59.9999" << at(6, 23, 59, 59, 999);
        QTest::newRow("no fraction") << "2013-05-06 08:01:02" << at(6, 8, 1, 2);
        QTest::newRow("T separator") << "2013-05-06T08:01:02.5" << at(6, 8, 1, 2, 500);
        QTest::newRow("no moment") << "yesterday" << QDateTime();
        QTest::newRow("bad day") << "2013-02-30 10:00:00.0000" << QDateTime();
    }

    void timestampTexts()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QDate day;
        QTime time;
        const bool ok = parse_timestamp_text(text, &day, &time);
        QCOMPARE(ok, expected.isValid());
        if (ok)
            QCOMPARE(QDateTime(day, time), expected);
    }
};

QTEST_GUILESS_MAIN(DatabaseGatewayTest)
#include "tst_tradescache.moc"
