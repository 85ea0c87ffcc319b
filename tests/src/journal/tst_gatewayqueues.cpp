// The gateway's write queues and worker against a real journal.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "databasegatewayprivate.h"
#include "gatewaytestcase.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"

namespace {

DatabaseGateway::DealRow deal(qint64 number, const QString& symbol, const QDateTime& dt, int direction,
                              double price, double volume)
{
    DatabaseGateway::DealRow row;
    row.marketPlatform = 121;
    row.dealNum = number;
    row.orderNum = number + 1000000;
    row.account = QStringLiteral("ACC1");
    row.trader = QStringLiteral("scalp");
    row.symbol = symbol;
    row.dateTime = dt;
    row.direction = direction;
    row.price = price;
    row.volume = volume;
    return row;
}

QList<DatabaseGateway::DealRow> deals(int count, qint64 firstNumber = 1)
{
    QList<DatabaseGateway::DealRow> rows;
    const QDateTime start(QDate(2013, 5, 6), QTime(10, 0, 0));
    for (int i = 0; i < count; ++i)
        rows << deal(firstNumber + i, QStringLiteral("RIM3"), start.addSecs(i), i % 2 ? 1 : -1, 150000 + i, 1);
    return rows;
}

QList<DatabaseGateway::OrderRow> orders(int count)
{
    QList<DatabaseGateway::OrderRow> rows;
    for (int i = 0; i < count; ++i) {
        DatabaseGateway::OrderRow row;
        row.marketPlatform = 121;
        row.orderNum = 500 + i;
        row.account = QStringLiteral("ACC1");
        row.trader = QStringLiteral("scalp");
        row.symbol = QStringLiteral("SiM3");
        row.dateTime = QDateTime(QDate(2013, 5, 6), QTime(11, 0, 0)).addSecs(i);
        row.direction = -1;
        row.price = 32000;
        row.volume = 3;
        row.rest = 1;
        rows << row;
    }
    return rows;
}

} // namespace

using namespace JournalTesting;

class DatabaseGatewayTest : public GatewayTestCase
{
    Q_OBJECT

    static DatabaseGatewayPrivate* privateOf(DatabaseGateway& gateway) { return gateway.d; }

    // A gateway whose worker has ended, so that its queues hold still.
    static void stopWorker(DatabaseGateway& gateway)
    {
        gateway.d->stop = true;
        gateway.wait();
    }

    static int queuedDeals(DatabaseGateway& gateway)
    {
        QMutexLocker locker(&gateway.d->queueMutex);
        int n = 0;
        for (const auto& batch : gateway.d->dealQueue)
            n += batch.size();
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(captureLog(), "the QIBASE driver is missing");
    }

    void cleanupTestCase() { releaseLog(); }

    void listsAreMergedUpToTheLimits()
    {
        QTemporaryDir empty;
        DatabaseGateway gateway(connectionTo(empty.path() + QLatin1Char('/')));
        stopWorker(gateway);
        DatabaseGatewayPrivate* d = privateOf(gateway);

        gateway.insertDeals(deals(1500));
        gateway.insertDeals(deals(400));
        gateway.insertDeals(deals(300));
        QCOMPARE(d->dealQueue.size(), 2);
        QCOMPARE(d->dealQueue.at(0).size(), 1900);
        QCOMPARE(d->dealQueue.at(1).size(), 300);

        gateway.insertDeals(deals(7000));
        QCOMPARE(d->dealQueue.size(), 3);
        QCOMPARE(d->dealQueue.at(2).size(), 7000);

        gateway.insertOrders(orders(4000));
        gateway.insertOrders(orders(1000));
        gateway.insertOrders(orders(1));
        QCOMPARE(d->orderQueue.size(), 2);
        QCOMPARE(d->orderQueue.at(0).size(), 5000);
        QCOMPARE(d->orderQueue.at(1).size(), 1);

        gateway.insertL4IDeals(1, QString(), QStringLiteral("A"), QStringLiteral("t2"), QDate(2013, 2, 2), {});
        gateway.insertL4IDeals(1, QString(), QStringLiteral("A"), QStringLiteral("t1"), QDate(2013, 1, 1), {});
        QCOMPARE(d->l4iQueue.first().trader, QStringLiteral("t1"));
    }

    void putBackKeepsWhatWasNotWritten()
    {
        QTemporaryDir empty;
        DatabaseGateway gateway(connectionTo(empty.path() + QLatin1Char('/')));
        stopWorker(gateway);
        DatabaseGatewayPrivate* d = privateOf(gateway);
        const QList<DatabaseGateway::DealRow> batch = deals(100);

        gateway.putBack(3, batch);
        QCOMPARE(d->dealQueue.size(), 1);
        QCOMPARE(d->dealQueue.first().size(), 97);
        QCOMPARE(d->dealQueue.first().first().dealNum, qint64(4));

        gateway.putBack(0, batch);
        QCOMPARE(d->dealQueue.first().size(), 100);
        gateway.putBack(100, batch);
        gateway.putBack(-1, batch);
        QCOMPARE(d->dealQueue.size(), 2);
    }

    void samplesOfOneMomentReplaceEachOther()
    {
        QTemporaryDir empty;
        DatabaseGateway gateway(connectionTo(empty.path() + QLatin1Char('/')));
        stopWorker(gateway);
        ParamsData a;
        a.time = QDateTime(QDate(2013, 1, 1), QTime(10, 0));
        a.shortName = QStringLiteral("RIH3");
        a.offer = 1;
        ParamsData b = a;
        b.offer = 2;
        gateway.insertParams(a);
        gateway.insertParams(b);
        QCOMPARE(privateOf(gateway)->params.value(QStringLiteral("RIH3")).size(), 1);
        QCOMPARE(privateOf(gateway)->params.value(QStringLiteral("RIH3")).first().offer, 2.0);
    }

    void dealsAreWrittenAndCalculated()
    {
        JournalFixture journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSignalSpy calculated(&gateway, &DatabaseGateway::onCalculated);
        QSignalSpy endInsert(&gateway, &DatabaseGateway::onEndInsert);
        const int from = writer->count();
        const int version = gateway.dealsVersion();
        gateway.setEdit(false);
        gateway.insertDeals(deals(120));
        QVERIFY(waitUntil([&] { return calculated.count() > 0; }));
        QVERIFY(gateway.dealsVersion() > version);
        QCOMPARE(endInsert.first().at(0).toInt(), 120);

        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(db.isOpen());
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(120));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from get_notcalc_deals(10000)")), qint64(0));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from trades")), qint64(60));
        QVERIFY(writer->waitFor(QStringLiteral("Inserted 120 deals"), from));
    }

    void dealBatchesGoBeforeOrderBatches()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const int from = writer->count();
        DatabaseGateway gateway(connectionTo(journal.folder()));
        DatabaseGatewayPrivate* d = privateOf(gateway);
        {
            QMutexLocker locker(&d->queueMutex);
            d->orderQueue.append(orders(7));
            d->dealQueue.append(deals(5));
        }
        QVERIFY(writer->waitFor(QStringLiteral("Inserted 7 orders"), from));
        const QList<CapturingWriter::Line> lines = writer->lines();
        int dealsAt = -1;
        int ordersAt = -1;
        for (int i = from; i < lines.size(); ++i) {
            if (lines[i].text == QLatin1String("Inserted 5 deals"))
                dealsAt = i;
            if (lines[i].text == QLatin1String("Inserted 7 orders"))
                ordersAt = i;
        }
        QVERIFY(dealsAt >= 0);
        QVERIFY(dealsAt < ordersAt);
    }

    void aBadRowIsSetAsideAndTheRestIsStored()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const int from = writer->count();
        QList<DatabaseGateway::DealRow> batch = deals(8);
        // A name far beyond any column makes the statement itself fail.
        batch[4].account = QString(40000, QLatin1Char('A'));
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSignalSpy endInsert(&gateway, &DatabaseGateway::onEndInsert);
        gateway.insertDeals(batch);
        QVERIFY(writer->waitFor(QStringLiteral("Inserted 7 deals"), from));
        QVERIFY(writer->waitFor(QStringLiteral("deal set aside: deal 5,"), from));
        QVERIFY(writer->contains(QStringLiteral("deal set aside: deal 5,"), QStringLiteral("db"), 5, from));
        // The set-aside row counts as handled, so the pass keeps nothing back.
        QVERIFY(waitUntil([&] { return endInsert.count() > 0; }));
        QCOMPARE(endInsert.first().at(0).toInt(), 8);
        QCOMPARE(queuedDeals(gateway), 0);
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(7));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals where deal_num = 5")), qint64(0));
    }

    void ordersAreStoredOnceAndUpdated()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const int from = writer->count();
        DatabaseGateway gateway(connectionTo(journal.folder()));
        gateway.insertOrders(orders(3));
        QVERIFY(writer->waitFor(QStringLiteral("Inserted 3 orders"), from));
        QList<DatabaseGateway::OrderRow> again = orders(3);
        again[0].rest = 0;
        const int second = writer->count();
        gateway.insertOrders(again);
        QVERIFY(writer->waitFor(QStringLiteral("Inserted 3 orders"), second));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from orders")), qint64(3));
    }

    void queuedRowsAreWrittenAtShutDown()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        {
            DatabaseGateway gateway(connectionTo(journal.folder()));
            gateway.insertDeals(deals(2500));
            gateway.insertDeals(deals(2500, 100000));
            gateway.insertOrders(orders(40));
        }
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(5000));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from orders")), qint64(40));
    }

    void withoutConnectionRowsStayQueuedAndTheOutageIsLoggedOnce()
    {
        QTemporaryDir empty;
        const int from = writer->count();
        DatabaseGateway gateway(connectionTo(empty.path() + QLatin1Char('/')));
        gateway.insertDeals(deals(10));
        QTest::qWait(2500);
        QCOMPARE(queuedDeals(gateway), 10);
        int outages = 0;
        const QList<CapturingWriter::Line> lines = writer->lines();
        for (int i = from; i < lines.size(); ++i)
            outages += lines[i].text == QLatin1String("Bad database connection");
        QCOMPARE(outages, 1);
    }

    void aCancelledWriteKeepsTheRestForLater()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const int from = writer->count();
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QVERIFY(writer->waitFor(QStringLiteral("Database init success"), from));
        stopWorker(gateway);
        DatabaseGatewayPrivate* d = privateOf(gateway);

        const QList<DatabaseGateway::DealRow> batch = deals(100);
        QSet<QString> names;
        d->cancel = true; // asked for during the first row
        const int r = gateway.writeDeals(batch, &names);
        QCOMPARE(r, 1);
        QCOMPARE(names, QSet<QString>() << QStringLiteral("RIM3"));
        gateway.putBack(r, batch);
        QCOMPARE(d->dealQueue.first().size(), 99);
        QCOMPARE(d->dealQueue.first().first().dealNum, qint64(2));

        d->cancel = false;
        QCOMPARE(gateway.writeDeals(d->dealQueue.takeFirst(), &names), 99);
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(100));
    }

    void calculationRunsInStepsOfTenThousand()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const int from = writer->count();
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QVERIFY(writer->waitFor(QStringLiteral("Database init success"), from));
        stopWorker(gateway);
        DatabaseGatewayPrivate* d = privateOf(gateway);
        QSet<QString> names;
        QCOMPARE(gateway.writeDeals(deals(10050), &names), 10050);

        QSignalSpy calculated(&gateway, &DatabaseGateway::onCalculated);
        QSignalSpy endCalc(&gateway, &DatabaseGateway::onEndCalc);
        d->calcEnabled = true;
        d->dirty = true;
        gateway.calculateStep();
        QCOMPARE(endCalc.count(), 1);
        QCOMPARE(endCalc.at(0).at(0).toInt(), 10000);
        QCOMPARE(calculated.count(), 0);
        QVERIFY(d->dirty);

        // Switched off mid-way: what was done is committed and nothing is announced.
        d->calcEnabled = false;
        const int before = writer->count();
        gateway.calculateStep();
        QVERIFY(writer->waitFor(QStringLiteral("Calculation canceled"), before));
        QCOMPARE(endCalc.at(1).at(0).toInt(), 0);
        QCOMPARE(calculated.count(), 0);

        d->calcEnabled = true;
        gateway.calculateStep();
        QCOMPARE(endCalc.at(2).at(0).toInt(), 50);
        QCOMPARE(calculated.count(), 1);
        QVERIFY(!d->dirty);
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from get_notcalc_deals(100000)")), qint64(0));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from trades")), qint64(5025));
    }

    void aFullStepIsAnnouncedOnceNothingIsLeft()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const int from = writer->count();
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QVERIFY(writer->waitFor(QStringLiteral("Database init success"), from));
        stopWorker(gateway);
        DatabaseGatewayPrivate* d = privateOf(gateway);
        QSet<QString> names;
        QCOMPARE(gateway.writeDeals(deals(10000), &names), 10000);

        QSignalSpy calculated(&gateway, &DatabaseGateway::onCalculated);
        d->calcEnabled = true;
        d->dirty = true;
        gateway.calculateStep();
        QCOMPARE(calculated.count(), 0);
        QVERIFY(d->dirty);
        gateway.calculateStep();
        QCOMPARE(calculated.count(), 1);
        QVERIFY(!d->dirty);
        // Idle steps later announce nothing more.
        d->dirty = true;
        gateway.calculateStep();
        QCOMPARE(calculated.count(), 1);
    }

    void aMixedFeedEndsAsExactlyItsDeals()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSignalSpy calculated(&gateway, &DatabaseGateway::onCalculated);
        gateway.setEdit(false);
        const QList<DatabaseGateway::DealRow> all = deals(20000);
        // A live feed of single rows and imports of up to 3000 rows, interleaved.
        quint32 seed = 12345;
        int at = 0;
        while (at < all.size()) {
            seed = seed * 1103515245u + 12345u;
            const int size = (seed >> 16) % 4 == 0 ? int(1 + (seed >> 8) % 3000) : int(1 + (seed >> 8) % 3);
            gateway.insertDeals(all.mid(at, size));
            at += size;
            if ((seed >> 4) % 16 == 0)
                QTest::qWait(5);
        }
        QVERIFY(waitUntil([&] { return calculated.count() > 0 && queuedDeals(gateway) == 0; }, 240000));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(waitUntil([&] {
            return scalar(db, QStringLiteral("select count(*) from get_notcalc_deals(100000)")) == 0;
        }, 240000));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(20000));
        QCOMPARE(scalar(db, QStringLiteral("select count(distinct deal_num) from deals")), qint64(20000));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from trades")), qint64(10000));
        QVERIFY(writer->contains(QStringLiteral("Inserted ")));
    }

    void cancelStormLosesNoRow()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const int from = writer->count();
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QVERIFY(writer->waitFor(QStringLiteral("Database init success"), from));
        DatabaseGatewayPrivate* d = privateOf(gateway);
        // Callers keep asking for the connection: the worker yields after at
        // most a row each time and puts the rest back.
        gateway.insertDeals(deals(50));
        QElapsedTimer timer;
        timer.start();
        // While a pass looks at its batch the rows are out of the queue, so
        // one reading late in the storm that finds them queued is enough.
        bool heldBack = false;
        while (timer.elapsed() < 1500) {
            d->cancel = true;
            QThread::usleep(200);
            if (timer.elapsed() > 1000 && queuedDeals(gateway) > 0)
                heldBack = true;
        }
        QVERIFY(heldBack);
        // An empty queue may still mean a pass holding the rows: wait for
        // them in the journal.
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(waitUntil([&] {
            return queuedDeals(gateway) == 0 && scalar(db, QStringLiteral("select count(*) from deals")) == 50;
        }));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(50));
        QCOMPARE(scalar(db, QStringLiteral("select count(distinct deal_num) from deals")), qint64(50));
    }
};

QTEST_GUILESS_MAIN(DatabaseGatewayTest)
#include "tst_gatewayqueues.moc"
