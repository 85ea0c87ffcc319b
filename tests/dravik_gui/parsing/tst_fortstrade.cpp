// Folding of one instrument's deals into round trips.
#include "fortstrade.h"

#include <QtTest/QtTest>

using Velmora::Forts::Trade;

namespace {

// "price:quantity price:quantity ...", quantities signed.
Trade fold(const QString& deals)
{
    Trade trade;
    for (const QString& deal : deals.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = deal.split(QLatin1Char(':'));
        trade.add(parts.at(0).toDouble(), parts.at(1).toDouble());
    }
    return trade;
}

} // namespace

class TestFortsTrade : public QObject {
    Q_OBJECT
private slots:
    void fresh();
    void folding_data();
    void folding();
    void closedEntry();
    void reversalEntries();
    void roundingResidueStaysOpen();
    void zeroQuantityOnFlat();
    void copiesAreIndependent();
};

void TestFortsTrade::fresh()
{
    Trade trade;
    QCOMPARE(trade.position(), 0.0);
    QCOMPARE(trade.openPrice(), 0.0);
    QCOMPARE(trade.sellPrice(), 0.0);
    QCOMPARE(trade.buyPrice(), 0.0);
    QCOMPARE(trade.margin(), 0.0);
    QCOMPARE(trade.lastMargin(), 0.0);
    QCOMPARE(trade.count(), 0);
    QCOMPARE(trade.direction(), int(Trade::Flat));
    QCOMPARE(trade.dAbs(-2.5), 2.5);
    QCOMPARE(trade.dAbs(3.0), 3.0);
}

void TestFortsTrade::folding_data()
{
    QTest::addColumn<QString>("deals");
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("lastMargin");
    QTest::addColumn<double>("margin");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("openPrice");
    QTest::addColumn<double>("buyPrice");
    QTest::addColumn<double>("sellPrice");

    QTest::newRow("long round trip") << "100:2 110:-2" << 0.0 << 20.0 << 20.0 << 1 << 2 << 0.0 << 0.0 << 0.0;
    QTest::newRow("short round trip") << "10:-3 8:3" << 0.0 << 6.0 << 6.0 << 1 << 2 << 0.0 << 0.0 << 0.0;
    QTest::newRow("scale-in averages the entry")
        << "100:1 110:1" << 2.0 << 0.0 << 0.0 << 0 << 0 << 105.0 << 105.0 << 0.0;
    QTest::newRow("scale-in closed at the average")
        << "100:1 102:1 101:-2" << 0.0 << 0.0 << 0.0 << 1 << 2 << 0.0 << 0.0 << 0.0;
    QTest::newRow("running total over two trips")
        << "100:1 102:1 101:-2 50:1 45:-1" << 0.0 << -5.0 << -5.0 << 2 << 2 << 0.0 << 0.0 << 0.0;
    QTest::newRow("running total adds gains")
        << "100:2 110:-2 10:-3 8:3" << 0.0 << 6.0 << 26.0 << 2 << 2 << 0.0 << 0.0 << 0.0;
    QTest::newRow("partial close keeps the trip open")
        << "100:2 110:-1" << 1.0 << 0.0 << 0.0 << 0 << 0 << 100.0 << 100.0 << -110.0;
    QTest::newRow("partial close of a short") << "50:-4 45:1" << -3.0 << 0.0 << 0.0 << 0 << 1 << 50.0 << 45.0 << -50.0;
    QTest::newRow("partial close then the rest")
        << "100:2 110:-1 120:-1" << 0.0 << 30.0 << 30.0 << 1 << 2 << 0.0 << 0.0 << 0.0;
    QTest::newRow("reversal long to short") << "100:1 105:-3" << -2.0 << 5.0 << 5.0 << 1 << 1 << 105.0 << 0.0 << -105.0;
    QTest::newRow("reversal short to long") << "50:-2 40:5" << 3.0 << 20.0 << 20.0 << 1 << 0 << 40.0 << 40.0 << 0.0;
    QTest::newRow("two reversals") << "100:1 105:-3 95:4" << 2.0 << 20.0 << 25.0 << 2 << 0 << 95.0 << 95.0 << 0.0;
}

void TestFortsTrade::folding()
{
    QFETCH(QString, deals);
    QFETCH(double, position);
    QFETCH(double, lastMargin);
    QFETCH(double, margin);
    QFETCH(int, count);
    QFETCH(int, direction);
    QFETCH(double, openPrice);
    QFETCH(double, buyPrice);
    QFETCH(double, sellPrice);

    Trade trade = fold(deals);
    QCOMPARE(trade.position(), position);
    QCOMPARE(trade.lastMargin(), lastMargin);
    QCOMPARE(trade.margin(), margin);
    QCOMPARE(trade.count(), count);
    QCOMPARE(trade.direction(), direction);
    QCOMPARE(trade.openPrice(), openPrice);
    QCOMPARE(trade.buyPrice(), buyPrice);
    QCOMPARE(trade.sellPrice(), sellPrice);
}

void TestFortsTrade::closedEntry()
{
    const Trade trade = fold(QStringLiteral("100:2 110:-2"));
    QCOMPARE(trade.count(), 1);
    const Trade& entry = trade.at(0);
    QCOMPARE(entry.sellAmount(), -220.0);
    QCOMPARE(entry.buyAmount(), 200.0);
    QCOMPARE(entry.sellQuantity(), -2.0);
    QCOMPARE(entry.buyQuantity(), 2.0);
    QCOMPARE(entry.lastMargin(), 20.0);
    QCOMPARE(entry.margin(), 20.0);
    QCOMPARE(const_cast<Trade&>(entry).direction(), int(Trade::Long));
    QCOMPARE(entry.count(), 0);
    QCOMPARE(&trade[0], &entry);
    // The aggregator itself is flat and empty again.
    QCOMPARE(trade.sellAmount(), 0.0);
    QCOMPARE(trade.buyQuantity(), 0.0);
}

void TestFortsTrade::reversalEntries()
{
    Trade trade = fold(QStringLiteral("100:1 105:-3 95:4"));
    QCOMPARE(trade.count(), 2);
    Trade first = trade.at(0);
    Trade second = trade.at(1);
    QCOMPARE(first.direction(), int(Trade::Long));
    QCOMPARE(first.lastMargin(), 5.0);
    QCOMPARE(first.margin(), 5.0);
    QCOMPARE(second.direction(), int(Trade::Short));
    QCOMPARE(second.sellQuantity(), -2.0);
    QCOMPARE(second.sellAmount(), -210.0);
    QCOMPARE(second.buyAmount(), 190.0);
    QCOMPARE(second.lastMargin(), 20.0);
    QCOMPARE(second.margin(), 25.0);
}

void TestFortsTrade::roundingResidueStaysOpen()
{
    const Trade trade = fold(QStringLiteral("10:0.1 10:0.2 10:-0.3"));
    QVERIFY(trade.position() != 0.0);
    QVERIFY(qAbs(trade.position()) < 1e-12);
    QCOMPARE(trade.count(), 0);
    QCOMPARE(trade.lastMargin(), 0.0);
}

void TestFortsTrade::zeroQuantityOnFlat()
{
    Trade trade;
    trade.add(100, 0);
    QCOMPARE(trade.direction(), int(Trade::Short));
    QCOMPARE(trade.position(), 0.0);
    trade.add(100, 2);
    QCOMPARE(trade.direction(), int(Trade::Long));
    QCOMPARE(trade.position(), 2.0);
    trade.add(103, -2);
    QCOMPARE(trade.count(), 1);
    QCOMPARE(trade.lastMargin(), 6.0);
}

void TestFortsTrade::copiesAreIndependent()
{
    Trade original = fold(QStringLiteral("100:2 110:-2 100:1"));
    Trade copy(original);
    QCOMPARE(copy.count(), 1);
    QCOMPARE(copy.position(), 1.0);
    original.add(120, -1);
    QCOMPARE(original.count(), 2);
    QCOMPARE(copy.count(), 1);
    QCOMPARE(copy.position(), 1.0);
    QCOMPARE(copy.at(0).lastMargin(), 20.0);
}

QTEST_GUILESS_MAIN(TestFortsTrade)
#include "tst_fortstrade.moc"
