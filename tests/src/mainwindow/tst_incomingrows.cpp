#include <QTest>

#include "incomingrows.h"

class IncomingRowsTest : public QObject
{
    Q_OBJECT

private slots:
    void marketPlatformFromClassCode_data()
    {
        QTest::addColumn<QString>("classCode");
        QTest::addColumn<int>("platform");
        QTest::newRow("futures") << QStringLiteral("SPBFUT") << 121;
        QTest::newRow("evening futures") << QStringLiteral("FUTEVN") << 121;
        QTest::newRow("options") << QStringLiteral("SPBOPT") << 122;
        QTest::newRow("evening options") << QStringLiteral("OPTEVN") << 122;
        QTest::newRow("rts standard") << QStringLiteral("RTSST") << 101;
        QTest::newRow("micex board") << QStringLiteral("EQBR") << 1;
        QTest::newRow("lower case board") << QStringLiteral("eqbr") << -1;
        QTest::newRow("lower case futures") << QStringLiteral("spbfut") << -1;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("just E") << QStringLiteral("E") << -1;
        QTest::newRow("other") << QStringLiteral("TQBR") << -1;
    }

    void marketPlatformFromClassCode()
    {
        QFETCH(QString, classCode);
        QFETCH(int, platform);
        QCOMPARE(IncomingRows::marketPlatform(classCode), platform);
    }

    void dealRowTakesEveryField()
    {
        DealData deal;
        deal.classCode = QStringLiteral("SPBFUT");
        deal.account = QStringLiteral("SPBFUT00K7Q");
        deal.clientCode = QStringLiteral("scalp");
        deal.secCode = QStringLiteral("RIH3");
        deal.tradeNum = 9000000000123LL;
        deal.orderNum = 8000000000456LL;
        deal.dateTime = QDateTime(QDate(2013, 3, 1), QTime(10, 0, 1, 250));
        deal.isSell = true;
        deal.price = 150010;
        deal.qty = 3;
        deal.comment = QStringLiteral("robot-1");
        const DatabaseGateway::DealRow row = IncomingRows::dealRow(deal);
        QCOMPARE(row.marketPlatform, 121);
        QCOMPARE(row.dealNum, deal.tradeNum);
        QCOMPARE(row.orderNum, deal.orderNum);
        QCOMPARE(row.account, deal.account);
        QCOMPARE(row.trader, deal.clientCode);
        QCOMPARE(row.symbol, deal.secCode);
        QCOMPARE(row.dateTime, deal.dateTime);
        QCOMPARE(row.direction, 1);
        QCOMPARE(row.price, 150010.0);
        QCOMPARE(row.volume, 3.0);
        QCOMPARE(row.marker, deal.comment);
        QCOMPARE(row.pointValue, -1.0);
        deal.isSell = false;
        QCOMPARE(IncomingRows::dealRow(deal).direction, -1);
    }

    void driveNumbers_data()
    {
        QTest::addColumn<qint64>("tradeNum");
        QTest::addColumn<qint64>("orderNum");
        QTest::addColumn<qint64>("serial");
        QTest::addColumn<qint64>("dealNum");
        QTest::addColumn<qint64>("rowOrderNum");
        QTest::newRow("no order number") << qint64(5) << qint64(-1) << qint64(12345) << qint64(12345) << qint64(12345);
        QTest::newRow("order number given") << qint64(5) << qint64(77) << qint64(12345) << qint64(5) << qint64(77);
        QTest::newRow("order number zero") << qint64(5) << qint64(0) << qint64(12345) << qint64(5) << qint64(0);
    }

    void driveNumbers()
    {
        QFETCH(qint64, tradeNum);
        QFETCH(qint64, orderNum);
        QFETCH(qint64, serial);
        QFETCH(qint64, dealNum);
        QFETCH(qint64, rowOrderNum);
        DealDriveData deal;
        deal.tradeNum = tradeNum;
        deal.orderNum = orderNum;
        deal.serialNumber = serial;
        deal.qty = 1;
        const DatabaseGateway::DealRow row = IncomingRows::dealRow(deal);
        QCOMPARE(row.dealNum, dealNum);
        QCOMPARE(row.orderNum, rowOrderNum);
        QCOMPARE(row.marketPlatform, -1);
    }

    void orderRowTakesEveryFieldButTheStatus()
    {
        OrderData order;
        order.classCode = QStringLiteral("EQNE");
        order.account = QStringLiteral("L01-00000F00");
        order.clientCode = QStringLiteral("swing");
        order.secCode = QStringLiteral("SBER");
        order.orderNum = 4242;
        order.dateTime = QDateTime(QDate(2013, 3, 1), QTime(11, 0));
        order.isSell = false;
        order.price = 99.5;
        order.qty = 10;
        order.balance = 4;
        order.status = 2;
        order.comment = QStringLiteral("c");
        const DatabaseGateway::OrderRow row = IncomingRows::orderRow(order);
        QCOMPARE(row.marketPlatform, 1);
        QCOMPARE(row.orderNum, qint64(4242));
        QCOMPARE(row.trader, QStringLiteral("swing"));
        QCOMPARE(row.symbol, QStringLiteral("SBER"));
        QCOMPARE(row.direction, -1);
        QCOMPARE(row.volume, 10);
        QCOMPARE(row.rest, 4);
        QCOMPARE(row.marker, QStringLiteral("c"));
    }
};

QTEST_GUILESS_MAIN(IncomingRowsTest)
#include "tst_incomingrows.moc"
