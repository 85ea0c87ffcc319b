// Reporting of new futures and options after the worker's writes.
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "databasegatewayprivate.h"
#include "gatewaytestcase.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"
#include "referencedata.h"

using namespace JournalTesting;

namespace {

DatabaseGateway::DealRow deal(qint64 number, const QString& symbol, int platform = 121)
{
    DatabaseGateway::DealRow row;
    row.marketPlatform = platform;
    row.dealNum = number;
    row.orderNum = number + 1000;
    row.account = QStringLiteral("ACC1");
    row.trader = QStringLiteral("scalp");
    row.symbol = symbol;
    row.dateTime = QDateTime(QDate(2015, 2, 2), QTime(11, 0, 0)).addSecs(int(number));
    row.direction = number % 2 ? 1 : -1;
    row.price = 100 + number;
    row.volume = 1;
    return row;
}

QSet<QString> setOf(const QStringList& names)
{
    return QSet<QString>(names.begin(), names.end());
}

QVector<DatabaseGateway::SymbolInfo> reportAt(const QSignalSpy& spy, int i)
{
    return spy.at(i).at(0).value<QVector<DatabaseGateway::SymbolInfo>>();
}

QStringList sortedNames(const QVector<DatabaseGateway::SymbolInfo>& symbols)
{
    QStringList names;
    for (const DatabaseGateway::SymbolInfo& s : symbols)
        names << s.name;
    names.sort();
    return names;
}

qint64 idOf(QSqlDatabase& db, const QString& name)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select id from symbols where name = ?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

} // namespace

class DatabaseGatewayTest : public GatewayTestCase {
    Q_OBJECT

    static DatabaseGatewayPrivate* privateOf(DatabaseGateway& gateway) { return gateway.d; }

    static void stopWorker(DatabaseGateway& gateway)
    {
        gateway.d->stop = true;
        gateway.wait();
    }

    static QSet<QString> knownOf(DatabaseGateway& gateway)
    {
        QMutexLocker locker(&gateway.d->dbMutex);
        return gateway.d->knownSymbols;
    }

private slots:
    void initTestCase() { QVERIFY2(captureLog(), "the QIBASE driver is missing"); }

    void cleanupTestCase() { releaseLog(); }

    void codesAreTold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("code");
        QTest::newRow("futures") << "RIH5" << true;
        QTest::newRow("futures mixed case") << "SiM3" << true;
        QTest::newRow("option") << "RI150000BC5" << true;
        QTest::newRow("option with dots and A") << "Si65.5AX4" << true;
        QTest::newRow("option without letter") << "RI150000M5" << true;
        QTest::newRow("stock") << "SBER" << false;
        QTest::newRow("stock GAZP") << "GAZP" << false;
        QTest::newRow("two year digits") << "RIH55" << false;
        QTest::newRow("no month") << "RI5" << false;
        QTest::newRow("not a futures month") << "RIA5" << false;
        QTest::newRow("lower-case month") << "RIh5" << false;
        QTest::newRow("three leading letters") << "RTSH5" << false;
        QTest::newRow("trailing line feed") << "RIH5\n" << false;
        QTest::newRow("leading blank") << " RIH5" << false;
        QTest::newRow("empty") << "" << false;
    }

    void codesAreTold()
    {
        QFETCH(QString, name);
        QFETCH(bool, code);
        QCOMPARE(is_contract_code(name), code);
    }

    void newContractsAreReported_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("reported");
        QTest::addColumn<QStringList>("knownAfter");
        const QStringList none;
        QTest::newRow("futures among stocks")
            << QStringList { "RIH5", "SBER", "GAZP" } << none << QStringList { "RIH5", "SBER", "GAZP" }
            << QStringList { "RIH5" } << QStringList { "RIH5", "SBER", "GAZP" };
        QTest::newRow("a stock alone") << QStringList { "SBER" } << none << QStringList { "SBER" } << none << none;
        QTest::newRow("a known futures") << QStringList { "RIH5" } << QStringList { "RIH5" } << QStringList { "RIH5" }
                                         << none << QStringList { "RIH5" };
        QTest::newRow("no row") << QStringList { "RIH5", "SBER" } << none << QStringList { "SBER" } << none << none;
        QTest::newRow("one contract without row")
            << QStringList { "RIH5", "SiM5", "SBER" } << QStringList { "GAZP" } << QStringList { "RIH5", "SBER" }
            << QStringList { "RIH5" } << QStringList { "GAZP", "RIH5", "SBER" };
        QTest::newRow("two contracts") << QStringList { "RIH5", "SiM5" } << none << QStringList { "RIH5", "SiM5" }
                                       << QStringList { "RIH5", "SiM5" } << QStringList { "RIH5", "SiM5" };
        QTest::newRow("names that only look alike")
            << QStringList { "RIH55", "RIA5", "RIh5", "RTSH5", "RIH5\n" } << none
            << QStringList { "RIH55", "RIA5", "RIh5", "RTSH5", "RIH5\n" } << none << none;
        QTest::newRow("nothing") << none << none << none << none << none;
    }

    void newContractsAreReported()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, known);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, reported);
        QFETCH(QStringList, knownAfter);
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const int from = writer->count();
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QVERIFY(waitStarted(from));
        stopWorker(gateway);
        DatabaseGatewayPrivate* d = privateOf(gateway);
        QSqlDatabase db = journal.open(QStringLiteral("tickers"));
        for (const QString& name : stored)
            QVERIFY(run(db, QStringLiteral("insert into symbols (name, market_platform) values (?, 121)"), { name }));
        d->knownSymbols = setOf(known);

        QSignalSpy spy(&gateway, &DatabaseGateway::onInsertNewTickers);
        gateway.checkNewTickers(setOf(names));
        if (reported.isEmpty()) {
            QCOMPARE(spy.count(), 0);
        } else {
            QCOMPARE(spy.count(), 1);
            const QVector<DatabaseGateway::SymbolInfo> symbols = reportAt(spy, 0);
            QCOMPARE(sortedNames(symbols), reported);
            for (const DatabaseGateway::SymbolInfo& s : symbols) {
                QCOMPARE(s.id, idOf(db, s.name));
                QCOMPARE(s.marketPlatform, 121);
            }
        }
        QCOMPARE(d->knownSymbols, setOf(knownAfter));
    }

    void anOptionIsReportedWithItsRow()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const int from = writer->count();
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QVERIFY(waitStarted(from));
        stopWorker(gateway);
        QSqlDatabase db = journal.open(QStringLiteral("option"));
        QVERIFY(run(db,
            QStringLiteral("insert into symbols (name, market_platform, steptype_id, full_name, description,"
                           " commission_type, commission, broker_commission, use_lot, lot_volume, step,"
                           " step_modifier, expiration, risk, is_active) values"
                           " (?, 122, 2, 'RTS 150000 call', 'option', 1, 2.5, 0.5, 1, 1, 10, 0.02, ?, 100, 1)"),
            { QStringLiteral("RI150000BC5"), QDate(2015, 3, 16) }));
        QSignalSpy spy(&gateway, &DatabaseGateway::onInsertNewTickers);
        gateway.checkNewTickers({ QStringLiteral("RI150000BC5") });
        QCOMPARE(spy.count(), 1);
        const QVector<DatabaseGateway::SymbolInfo> symbols = reportAt(spy, 0);
        QCOMPARE(symbols.size(), 1);
        const DatabaseGateway::SymbolInfo& s = symbols.first();
        QCOMPARE(s.id, idOf(db, QStringLiteral("RI150000BC5")));
        QCOMPARE(s.marketPlatform, 122);
        QCOMPARE(s.name, QStringLiteral("RI150000BC5"));
        QCOMPARE(s.fullName, QStringLiteral("RTS 150000 call"));
        QCOMPARE(s.description, QStringLiteral("option"));
        QCOMPARE(s.currency, QStringLiteral("USD"));
        QCOMPARE(s.commissionType, 1);
        QCOMPARE(s.commission, 2.5);
        QCOMPARE(s.brokerCommission, 0.5);
        QCOMPARE(s.useLot, 1);
        QCOMPARE(s.lotVolume, 1.0);
        QCOMPARE(s.step, 10.0);
        QCOMPARE(s.stepModifier, 0.02);
        QCOMPARE(s.expiration, QDate(2015, 3, 16));
        QCOMPARE(s.risk, 100.0);
        QCOMPARE(s.isActive, 1);
    }

    void aKnownNameIsNotCollected()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const int from = writer->count();
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QVERIFY(waitStarted(from));
        stopWorker(gateway);
        privateOf(gateway)->knownSymbols = { QStringLiteral("RIH5") };
        QSet<QString> names;
        QCOMPARE(gateway.writeDeals({ deal(1, QStringLiteral("RIH5")), deal(2, QStringLiteral("SBER")),
                                        deal(3, QStringLiteral("SBER")) },
                     &names),
            3);
        QCOMPARE(names, QSet<QString>({ QStringLiteral("SBER") }));
    }

    // Through the worker: the reports follow the deal batches as they are written.
    void theWorkerReportsAfterEachWrite()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const int from = writer->count();
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QVERIFY(waitStarted(from));
        QSignalSpy tickers(&gateway, &DatabaseGateway::onInsertNewTickers);
        QSignalSpy ends(&gateway, &DatabaseGateway::onEndInsert);
        QSqlDatabase db = journal.open(QStringLiteral("worker"));

        gateway.insertDeals({ deal(1, QStringLiteral("RIH5")), deal(2, QStringLiteral("SBER"), 1),
            deal(3, QStringLiteral("GAZP"), 1) });
        QVERIFY(waitUntil([&] { return tickers.count() == 1; }));
        QVector<DatabaseGateway::SymbolInfo> symbols = reportAt(tickers, 0);
        QCOMPARE(symbols.size(), 1);
        QCOMPARE(symbols.first().name, QStringLiteral("RIH5"));
        QCOMPARE(symbols.first().id, idOf(db, QStringLiteral("RIH5")));
        QCOMPARE(symbols.first().marketPlatform, 121);
        QCOMPARE(symbols.first().step, 1.0);
        QCOMPARE(symbols.first().stepModifier, 1.0);
        QCOMPARE(knownOf(gateway),
            QSet<QString>({ QStringLiteral("RIH5"), QStringLiteral("SBER"), QStringLiteral("GAZP") }));

        // Known futures and a new stock: nothing to tell, the stock stays new.
        gateway.insertDeals({ deal(4, QStringLiteral("RIH5")), deal(5, QStringLiteral("LKOH"), 1) });
        QVERIFY(waitUntil([&] { return ends.count() == 2; }));
        QCOMPARE(tickers.count(), 1);
        QVERIFY(!knownOf(gateway).contains(QStringLiteral("LKOH")));

        // A futures whose only row is set aside has no symbol row: it stays
        // unknown and is reported with the batch that finally stores it.
        DatabaseGateway::DealRow bad = deal(6, QStringLiteral("SiZ5"));
        bad.account = QString(40000, QLatin1Char('A'));
        gateway.insertDeals({ deal(7, QStringLiteral("RI150000BC5"), 122), bad });
        QVERIFY(waitUntil([&] { return tickers.count() == 2; }));
        symbols = reportAt(tickers, 1);
        QCOMPARE(sortedNames(symbols), QStringList({ QStringLiteral("RI150000BC5") }));
        QCOMPARE(symbols.first().marketPlatform, 122);
        QCOMPARE(idOf(db, QStringLiteral("SiZ5")), qint64(-1));
        QVERIFY(!knownOf(gateway).contains(QStringLiteral("SiZ5")));
        QVERIFY(knownOf(gateway).contains(QStringLiteral("RI150000BC5")));

        gateway.insertDeals({ deal(8, QStringLiteral("SiZ5")) });
        QVERIFY(waitUntil([&] { return tickers.count() == 3; }));
        QCOMPARE(sortedNames(reportAt(tickers, 2)), QStringList({ QStringLiteral("SiZ5") }));

        // A contest package reports its new futures as well.
        DatabaseGateway::L4IDeal contest;
        contest.number = 1;
        contest.symbol = QStringLiteral("EuM5");
        contest.direction = 1;
        contest.price = 1.1;
        contest.volume = 2;
        contest.dateTime = QDateTime(QDate(2015, 2, 3), QTime(12, 0));
        gateway.insertL4IDeals(2, QStringLiteral("срочный"), QStringLiteral("L4I"), QStringLiteral("player"),
            QDate(2015, 2, 3), { contest });
        QVERIFY(waitUntil([&] { return tickers.count() == 4; }));
        symbols = reportAt(tickers, 3);
        QCOMPARE(sortedNames(symbols), QStringList({ QStringLiteral("EuM5") }));
        QCOMPARE(symbols.first().id, idOf(db, QStringLiteral("EuM5")));
        QVERIFY(knownOf(gateway).contains(QStringLiteral("EuM5")));
    }
};

QTEST_GUILESS_MAIN(DatabaseGatewayTest)
#include "tst_newtickers.moc"
