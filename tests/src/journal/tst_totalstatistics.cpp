// The Total statistics: the three blocks, series, drawdowns and guarded
// divisions, worked by hand.
#include <QTest>

#include "databasegateway.h"
#include "totalstatistics.h"

using Data = DatabaseGateway::TotalData::Data;
using TradeList = QList<DatabaseGateway::TradeRow>;

Q_DECLARE_METATYPE(TradeList)

namespace {

QDateTime at(int day, int h, int m = 0)
{
    return QDateTime(QDate(2014, 3, day), QTime(h, m));
}

DatabaseGateway::TradeRow trade(const QDateTime& close, int direction, double profit, double openPrice = 100,
    double closePrice = 100, double volume = 1, double interval = 0, double commission = 0)
{
    static quint64 nextId = 1;
    DatabaseGateway::TradeRow t;
    t.id = nextId++;
    t.closeDateTime = close;
    t.closeTime = close.time();
    t.direction = direction;
    t.profit = profit;
    t.openPrice = openPrice;
    t.closePrice = closePrice;
    t.volume = volume;
    t.interval = interval;
    t.commission = commission;
    return t;
}

QVariantMap fields(const Data& d)
{
    return QVariantMap {
        { "profit", d.profit }, { "move", d.move }, { "commission", d.commission }, { "trades", d.trades },
        { "avgProfit", d.avgProfit }, { "lotProfit", d.lotProfit }, { "lotProfitPP", d.lotProfitPP },
        { "profitPct", d.profitPct }, { "avgTime", d.avgTime }, { "plusTrades", d.plusTrades },
        { "plusTradesPct", d.plusTradesPct }, { "income", d.income }, { "plusMove", d.plusMove },
        { "avgIncome", d.avgIncome }, { "lotIncome", d.lotIncome }, { "lotIncomePP", d.lotIncomePP },
        { "lotIncomePct", d.lotIncomePct }, { "avgPlusTime", d.avgPlusTime }, { "maxPlusSeries", d.maxPlusSeries },
        { "minusTrades", d.minusTrades }, { "minusTradesPct", d.minusTradesPct }, { "loss", d.loss },
        { "minusMove", d.minusMove }, { "avgLoss", d.avgLoss }, { "lotLoss", d.lotLoss }, { "lotLossPP", d.lotLossPP },
        { "lotLossPct", d.lotLossPct }, { "avgMinusTime", d.avgMinusTime }, { "maxMinusSeries", d.maxMinusSeries },
        { "maxDrawdown", d.maxDrawdown }, { "drawdownDate", d.drawdownDate }, { "maxDayDrawdown", d.maxDayDrawdown },
        { "dayDrawdownDate", d.dayDrawdownDate },
    };
}

// Every field of the block against the expected values (absent: 0 or null).
bool sameFields(const Data& actual, const QVariantMap& changes, QString* why)
{
    QVariantMap expected = fields(Data());
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (!expected.contains(it.key())) {
            *why = QStringLiteral("unknown field ") + it.key();
            return false;
        }
        expected[it.key()] = it.value();
    }
    const QVariantMap got = fields(actual);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant g = got.value(it.key());
        bool ok;
        if (it.value().type() == QVariant::DateTime) {
            ok = g.toDateTime() == it.value().toDateTime() && g.toDateTime().isNull() == it.value().toDateTime().isNull();
        } else {
            const double value = g.toDouble();
            ok = qIsFinite(value) && qAbs(value - it.value().toDouble()) < 1e-9;
        }
        if (!ok) {
            *why = QStringLiteral("%1: got %2, expected %3").arg(it.key(), g.toString(), it.value().toString());
            return false;
        }
    }
    return true;
}

const Data& block(const DatabaseGateway::TotalData& total, int which)
{
    return which < 0 ? total.longs : which > 0 ? total.shorts : total.all;
}

} // namespace

class TestTotalStatistics : public QObject {
    Q_OBJECT

private slots:
    void blocks_data()
    {
        QTest::addColumn<TradeList>("trades");
        QTest::addColumn<int>("which"); // 0 all, -1 longs, +1 shorts
        QTest::addColumn<QVariantMap>("expected");

        const TradeList oneLoss { trade(at(3, 10), -1, -100, 100, 95, 2, 0.5, 1) };
        const QVariantMap oneLossFields { { "profit", -100 }, { "move", -5 }, { "commission", 1 }, { "trades", 1 },
            { "avgProfit", -100 }, { "lotProfit", -50 }, { "lotProfitPP", -5 }, { "avgTime", 0.5 },
            { "minusTrades", 1 }, { "minusTradesPct", 100 }, { "loss", -100 }, { "minusMove", -5 },
            { "avgLoss", -100 }, { "lotLoss", -50 }, { "lotLossPP", -5 }, { "lotLossPct", 50 },
            { "avgMinusTime", 0.5 }, { "maxMinusSeries", 1 }, { "maxDrawdown", -100 },
            { "drawdownDate", at(3, 10) }, { "maxDayDrawdown", -100 }, { "dayDrawdownDate", at(3, 10) } };
        QTest::newRow("one loss, all") << oneLoss << 0 << oneLossFields;
        QTest::newRow("one loss, longs") << oneLoss << -1 << oneLossFields;
        QTest::newRow("one loss, shorts empty") << oneLoss << 1 << QVariantMap();

        const TradeList gainsThenLoss { trade(at(4, 10), 1, 50, 100, 90, 1, 0.1),
            trade(at(4, 11), 1, 30, 100, 97, 1, 0.2), trade(at(4, 12), 1, -60, 100, 106, 1, 0.3) };
        const QVariantMap gainsThenLossFields { { "profit", 20 }, { "move", 7 }, { "trades", 3 },
            { "avgProfit", 20.0 / 3 }, { "lotProfit", 20.0 / 3 }, { "lotProfitPP", 7 }, { "profitPct", 100.0 / 3 },
            { "avgTime", 0.2 }, { "plusTrades", 2 }, { "plusTradesPct", 200.0 / 3 }, { "income", 80 },
            { "plusMove", 13 }, { "avgIncome", 40 }, { "lotIncome", 40 }, { "lotIncomePP", 13 },
            { "lotIncomePct", 50 }, { "avgPlusTime", 0.15 }, { "maxPlusSeries", 2 }, { "minusTrades", 1 },
            { "minusTradesPct", 100.0 / 3 }, { "loss", -60 }, { "minusMove", -6 }, { "avgLoss", -60 },
            { "lotLoss", -60 }, { "lotLossPP", -6 }, { "lotLossPct", 100 }, { "avgMinusTime", 0.3 },
            { "maxMinusSeries", 1 }, { "maxDrawdown", -60 }, { "drawdownDate", at(4, 12) },
            { "maxDayDrawdown", -60 }, { "dayDrawdownDate", at(4, 12) } };
        QTest::newRow("gains then a loss, shorts") << gainsThenLoss << 1 << gainsThenLossFields;
        QTest::newRow("gains then a loss, all") << gainsThenLoss << 0 << gainsThenLossFields;
        QTest::newRow("gains then a loss, longs empty") << gainsThenLoss << -1 << QVariantMap();

        // Neutral trades count but end both series.
        const TradeList neutral { trade(at(5, 9), 0, 10), trade(at(5, 10), 0, 10), trade(at(5, 11), 0, 0.000005),
            trade(at(5, 12), 0, 10), trade(at(5, 13), 0, -5), trade(at(5, 14), 0, -0.00001), trade(at(5, 15), 0, -5),
            trade(at(5, 16), 0, -5) };
        QTest::newRow("neutral trades break the series") << neutral << 0
            << QVariantMap { { "profit", 14.999995 }, { "trades", 8 }, { "avgProfit", 14.999995 / 8 },
                   { "lotProfit", 14.999995 / 8 }, { "profitPct", 12.5 }, { "plusTrades", 3 },
                   { "plusTradesPct", 50 }, { "income", 30 }, { "avgIncome", 10 }, { "lotIncome", 10 },
                   { "lotIncomePct", 100.0 / 3 }, { "maxPlusSeries", 2 }, { "minusTrades", 3 },
                   { "minusTradesPct", 50 }, { "loss", -15 }, { "avgLoss", -5 }, { "lotLoss", -5 },
                   { "lotLossPct", 100.0 / 3 }, { "maxMinusSeries", 2 }, { "maxDrawdown", -15.00001 },
                   { "drawdownDate", at(5, 16) }, { "maxDayDrawdown", -15.00001 },
                   { "dayDrawdownDate", at(5, 16) } };
        QTest::newRow("direction 0 stays out of longs") << neutral << -1 << QVariantMap();

        // The overall fall spans two days; the deepest day is the first.
        const TradeList days { trade(at(6, 10), -1, 10), trade(at(6, 11), -1, -30), trade(at(7, 10), -1, -25),
            trade(at(7, 11), -1, 5), trade(at(8, 9), -1, 5) };
        QTest::newRow("drawdown across days") << days << -1
            << QVariantMap { { "profit", -35 }, { "trades", 5 }, { "avgProfit", -7 }, { "lotProfit", -7 },
                   { "plusTrades", 3 }, { "plusTradesPct", 60 }, { "income", 20 }, { "avgIncome", 20.0 / 3 },
                   { "lotIncome", 20.0 / 3 }, { "lotIncomePct", 100.0 / 3 }, { "maxPlusSeries", 2 },
                   { "minusTrades", 2 }, { "minusTradesPct", 40 }, { "loss", -55 }, { "avgLoss", -27.5 },
                   { "lotLoss", -27.5 }, { "lotLossPct", 50 }, { "maxMinusSeries", 2 }, { "maxDrawdown", -55 },
                   { "drawdownDate", at(7, 10) }, { "maxDayDrawdown", -30 }, { "dayDrawdownDate", at(6, 11) } };

        QTest::newRow("a day of gains only") << TradeList { trade(at(9, 10), 1, 5, 100, 99), trade(at(9, 11), 1, 7, 100, 99) } << 1
            << QVariantMap { { "profit", 12 }, { "move", 2 }, { "trades", 2 }, { "avgProfit", 6 },
                   { "lotProfit", 6 }, { "lotProfitPP", 2 }, { "profitPct", 50 }, { "plusTrades", 2 },
                   { "plusTradesPct", 100 }, { "income", 12 }, { "plusMove", 2 }, { "avgIncome", 6 },
                   { "lotIncome", 6 }, { "lotIncomePP", 2 }, { "lotIncomePct", 50 }, { "maxPlusSeries", 2 },
                   { "drawdownDate", at(9, 10) }, { "dayDrawdownDate", at(9, 10) } };

        // No volume: the per-lot fields stay 0 instead of dividing by it.
        QTest::newRow("break-even only, no volume")
            << TradeList { trade(at(10, 10), -1, 0, 100, 101, 0, 1), trade(at(10, 11), -1, 0.00001, 100, 101, 0, 1) }
            << 0
            << QVariantMap { { "profit", 0.00001 }, { "move", 2 }, { "trades", 2 }, { "avgProfit", 0.000005 },
                   { "avgTime", 1 }, { "drawdownDate", at(10, 10) }, { "dayDrawdownDate", at(10, 10) } };

        QTest::newRow("empty") << TradeList() << 0 << QVariantMap();
    }

    void blocks()
    {
        QFETCH(TradeList, trades);
        QFETCH(int, which);
        QFETCH(QVariantMap, expected);
        const DatabaseGateway::TotalData total = TotalStatistics::compute(trades);
        QString why;
        QVERIFY2(sameFields(block(total, which), expected, &why), qPrintable(why));
    }

    // The price move is taken in each trade's favour, per block.
    void moves()
    {
        const TradeList trades { trade(at(3, 10), -1, 10, 100, 110), trade(at(3, 11), 1, -10, 100, 110),
            trade(at(3, 12), 0, 0, 100, 110) };
        const DatabaseGateway::TotalData total = TotalStatistics::compute(trades);
        QCOMPARE(total.all.move, -10.0);
        QCOMPARE(total.longs.move, 10.0);
        QCOMPARE(total.shorts.move, -10.0);
        QCOMPARE(total.all.trades, 3);
        QCOMPARE(total.longs.trades, 1);
        QCOMPARE(total.shorts.trades, 1);
        QCOMPARE(total.all.plusMove, 10.0);
        QCOMPARE(total.all.minusMove, -10.0);
    }
};

QTEST_GUILESS_MAIN(TestTotalStatistics)
#include "tst_totalstatistics.moc"
