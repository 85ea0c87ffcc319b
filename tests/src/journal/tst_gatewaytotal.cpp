// The gateway's request queue: Total statistics and filter lists are
// computed on the worker and come back by signal, in queue order.
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"

using Request = DatabaseGateway::RequestFilters;
using Entries = QVector<DatabaseGateway::FilterEntry>;

namespace {

QDateTime at(int day, int h, int m = 0)
{
    return QDateTime(QDate(2013, 5, day), QTime(h, m));
}

using JournalTesting::connectionTo;
using JournalTesting::insertClosedLongs;

} // namespace

class TestGatewayTotal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<DatabaseGateway::TotalData>("DatabaseGateway::TotalData");
        qRegisterMetaType<Entries>("QVector<DatabaseGateway::FilterEntry>");
    }

    void totalAndFilters()
    {
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        auto* manager = new LoggerManager;
        auto* writer = new CapturingWriter;
        manager->registerWriter(1, QStringLiteral("all"), writer);
        JournalFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.errorString()));
        QSqlDatabase side = fixture.open(QStringLiteral("side"));
        QVERIFY(side.isOpen());
        // Two longs of volume 2 from 100 to 104, one hour each, on two days.
        QVERIFY(insertClosedLongs(side, { at(7, 15), at(6, 11) }));

        {
            DatabaseGateway gateway(connectionTo(fixture.folder()));
            QSignalSpy totals(&gateway, &DatabaseGateway::reqRetTotal);
            QSignalSpy filters(&gateway, &DatabaseGateway::reqRetFilters);

            Request none;
            none.begin = at(20, 0);
            const int from = writer->count();
            gateway.reqTotal(Request());
            gateway.reqTotal(none);
            QTRY_COMPARE_WITH_TIMEOUT(totals.count(), 2, 20000);
            QVERIFY(writer->waitFor(QStringLiteral("Request TOTAL time: "), from));

            const auto first = totals.at(0).at(0).value<DatabaseGateway::TotalData>();
            // Each trade: margin 8, commission 2 (0.5 per lot, both deals), profit 6.
            QCOMPARE(first.all.trades, 2);
            QCOMPARE(first.all.profit, 12.0);
            QCOMPARE(first.all.commission, 4.0);
            QCOMPARE(first.all.move, 8.0);
            QCOMPARE(first.all.lotProfit, 3.0);
            QCOMPARE(first.all.plusTrades, 2);
            QCOMPARE(first.all.plusTradesPct, 100.0);
            QCOMPARE(first.all.maxPlusSeries, 2);
            QVERIFY(qAbs(first.all.avgTime - 1.0 / 24) < 1e-9);
            QCOMPARE(first.all.maxDrawdown, 0.0);
            QCOMPARE(first.all.drawdownDate, at(6, 11));
            QCOMPARE(first.longs.trades, 2);
            QCOMPARE(first.longs.profit, 12.0);
            QCOMPARE(first.shorts.trades, 0);
            QVERIFY(first.shorts.drawdownDate.isNull());

            // The second request's filter rejects both trades.
            const auto second = totals.at(1).at(0).value<DatabaseGateway::TotalData>();
            QCOMPARE(second.all.trades, 0);
            QCOMPARE(second.all.profit, 0.0);
            QVERIFY(second.all.drawdownDate.isNull());
            QVERIFY(second.all.dayDrawdownDate.isNull());

            gateway.reqFilters();
            QTRY_COMPARE_WITH_TIMEOUT(filters.count(), 1, 20000);
            const Entries accounts = filters.at(0).at(0).value<Entries>();
            const Entries strategies = filters.at(0).at(1).value<Entries>();
            const Entries symbols = filters.at(0).at(2).value<Entries>();
            QVERIFY(std::any_of(accounts.cbegin(), accounts.cend(),
                [&](const DatabaseGateway::FilterEntry& e) { return e.name == QLatin1String("ACC"); }));
            QVERIFY(std::any_of(strategies.cbegin(), strategies.cend(),
                [&](const DatabaseGateway::FilterEntry& e) { return e.name == QLatin1String("tr"); }));
            QVERIFY(std::any_of(symbols.cbegin(), symbols.cend(),
                [&](const DatabaseGateway::FilterEntry& e) { return e.name == QLatin1String("SYM"); }));

            // Served in the calling thread as well.
            const int before = totals.count();
            gateway.reqTotal(Request());
            gateway.reqTotalUpdate();
            QTRY_COMPARE_WITH_TIMEOUT(totals.count(), before + 1, 20000);
        }
        delete manager;
    }
};

QTEST_GUILESS_MAIN(TestGatewayTotal)
#include "tst_gatewaytotal.moc"
