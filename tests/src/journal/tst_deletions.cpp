// Deletions of deals, orders and calculations through the gateway while its
// worker calculates.
#include <QMutexLocker>
#include <QSqlQuery>
#include <QTest>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "databasegatewayprivate.h"
#include "dealedits.h"
#include "gatewaytestcase.h"
#include "journalcomparison.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"

using namespace JournalTesting;
using namespace JournalComparison;

namespace {

const QDateTime kBase(QDate(2024, 3, 11), QTime(10, 0));

// Two accounts, two strategies, two symbols; each group has a closed trade
// around minute 1 and one around minute 30, and A1/s1/RIH5 an open one.
const QVector<Deal> kJournal = {
    { 1, "A1", "s1", "RIH5", 1, 'B', 1, 100 },
    { 2, "A1", "s1", "RIH5", 2, 'S', 1, 105 },
    { 3, "A1", "s1", "RIH5", 30, 'B', 2, 110 },
    { 4, "A1", "s1", "RIH5", 31, 'S', 2, 112 },
    { 5, "A1", "s1", "RIH5", 40, 'B', 1, 113 },
    { 6, "A1", "s1", "SiH5", 1, 'S', 1, 50 },
    { 7, "A1", "s1", "SiH5", 3, 'B', 1, 49 },
    { 8, "A1", "s1", "SiH5", 30, 'S', 1, 51 },
    { 9, "A1", "s1", "SiH5", 33, 'B', 1, 52 },
    { 10, "A1", "s2", "RIH5", 1, 'B', 1, 100 },
    { 11, "A1", "s2", "RIH5", 4, 'S', 1, 101 },
    { 12, "A1", "s2", "RIH5", 30, 'B', 1, 102 },
    { 13, "A1", "s2", "RIH5", 35, 'S', 1, 99 },
    { 14, "A2", "s1", "RIH5", 1, 'S', 3, 100 },
    { 15, "A2", "s1", "RIH5", 5, 'B', 3, 98 },
    { 16, "A2", "s1", "RIH5", 30, 'B', 1, 97 },
    { 17, "A2", "s1", "RIH5", 36, 'S', 1, 98 },
};

QString nameId(QSqlDatabase& db, const char* table, const char* name)
{
    QVariant v;
    run(db, QStringLiteral("select id from %1 where name = ?").arg(QLatin1String(table)), { QLatin1String(name) }, &v);
    return v.toString();
}

} // namespace

class DatabaseGatewayTest : public GatewayTestCase {
    Q_OBJECT

    static DatabaseGatewayPrivate* privateOf(DatabaseGateway& gateway) { return gateway.d; }

    static bool load(DatabaseGateway& gateway, QSqlDatabase& db, const QVector<Deal>& deals)
    {
        return storeThroughWorker(gateway, db, rowsOf(deals, kBase));
    }

    // Stores the test journal with its row `keep` marked 'keep'.
    static bool loadKeeping(DatabaseGateway& gateway, QSqlDatabase& db, int keep)
    {
        QList<DatabaseGateway::DealRow> rows = rowsOf(kJournal, kBase);
        rows[keep].marker = QStringLiteral("keep");
        return storeThroughWorker(gateway, db, rows);
    }

    // A journal whose deals with the marker 'keep' cannot be deleted.
    static void refuseDeletions(JournalFixture& journal)
    {
        QSqlDatabase setup = journal.open(QStringLiteral("setup"));
        QVERIFY(run(setup, QStringLiteral("CREATE EXCEPTION delete_refused 'refused'")));
        QVERIFY(run(setup,
            QStringLiteral("CREATE TRIGGER deals_keep FOR deals ACTIVE BEFORE DELETE POSITION 5 AS"
                           " BEGIN IF (OLD.marker = 'keep') THEN EXCEPTION delete_refused; END")));
    }

private slots:
    void initTestCase() { QVERIFY2(captureLog(), "the QIBASE driver is missing"); }

    void cleanupTestCase() { releaseLog(); }

    void deletingDeals()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        refuseDeletions(journal);
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(loadKeeping(gateway, db, 3));
        const QStringList original = tradesText(db);
        DatabaseGatewayPrivate* d = privateOf(gateway);

        // an empty list: nothing goes, but the change is announced
        int version = gateway.dealsVersion();
        // no calculation meanwhile: it would clear the flag
        gateway.setEdit(true);
        d->dirty = false;
        QVERIFY(gateway.deleteDeals({}));
        QCOMPARE(gateway.dealsVersion(), version + 1);
        QVERIFY(d->dirty);
        gateway.setEdit(false);

        // the second deletion fails: the first deal stays
        const int from = writer->count();
        version = gateway.dealsVersion();
        QVERIFY(!gateway.deleteDeals({ quint64(dealId(db, 3)), quint64(dealId(db, 4)) }));
        QVERIFY(waitLogged(QStringLiteral("Can't delete deal"), from));
        QCOMPARE(gateway.dealsVersion(), version);
        QVERIFY(dealId(db, 3) > 0);
        QCOMPARE(tradesText(db), original);

        QVERIFY(gateway.deleteDeals({ quint64(dealId(db, 3)), quint64(dealId(db, 8)) }));
        QVERIFY(gateway.dealsVersion() > version);
        QVERIFY(waitCalculated(db));
        QCOMPARE(dealId(db, 3), qint64(-1));
        QCOMPARE(dealId(db, 8), qint64(-1));
        QString error;
        const QStringList now = tradesText(db);
        QCOMPARE(now, freshTradesText(db, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(now != original);
    }

    void deletingDisabledDeals()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        refuseDeletions(journal);
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(loadKeeping(gateway, db, 10));
        DatabaseGatewayPrivate* d = privateOf(gateway);

        // as the main window does it: disable, then delete
        const QVector<quint64> gone { quint64(dealId(db, 2)), quint64(dealId(db, 16)) };
        gateway.updateDealsState(gone, false);
        const int version = gateway.dealsVersion();
        // no calculation meanwhile: it would clear the flag
        gateway.setEdit(true);
        d->dirty = false;
        // a valid deal in the list is left alone
        QVERIFY(gateway.deleteDisabledDeals({ gone[0], quint64(dealId(db, 5)), gone[1] }));
        QVERIFY(gateway.dealsVersion() > version);
        QVERIFY(d->dirty);
        gateway.setEdit(false);
        QCOMPARE(dealId(db, 2), qint64(-1));
        QCOMPARE(dealId(db, 16), qint64(-1));
        QVERIFY(dealId(db, 5) > 0);
        QVERIFY(waitCalculated(db));
        QString error;
        QCOMPARE(tradesText(db), freshTradesText(db, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const int before = gateway.dealsVersion();
        QVERIFY(gateway.deleteDisabledDeals({}));
        QVERIFY(gateway.dealsVersion() > before);

        // one refused: none of the call goes
        const QVector<quint64> refused { quint64(dealId(db, 12)), quint64(dealId(db, 11)) };
        gateway.updateDealsState(refused, false);
        const int from = writer->count();
        QVERIFY(!gateway.deleteDisabledDeals(refused));
        QVERIFY(waitLogged(QStringLiteral("Can't prepare for [delete_disabled_deal]. Query:  execute procedure "
                                          "delete_disabled_deal(?)"),
            from));
        QVERIFY(dealId(db, 12) > 0);
        QVERIFY(dealId(db, 11) > 0);
    }

    void deletingOrdersUpToAMoment()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QList<DatabaseGateway::OrderRow> orders;
        const QDateTime evening(kBase.date(), QTime(19, 0, 0));
        const QVector<int> offsets { -7200, -1, 0, 1, 86400 };
        for (int i = 0; i < offsets.size(); ++i) {
            DatabaseGateway::OrderRow row;
            row.marketPlatform = 121;
            row.orderNum = 700 + i;
            row.account = QStringLiteral("A1");
            row.trader = QStringLiteral("s1");
            row.symbol = QStringLiteral("RIH5");
            row.dateTime = evening.addSecs(offsets[i]);
            row.direction = -1;
            row.price = 100;
            row.volume = 2;
            row.rest = 0;
            orders << row;
        }
        gateway.insertOrders(orders);
        QVERIFY(waitUntil([&] { return scalar(db, QStringLiteral("select count(*) from orders")) == 5; }));
        DatabaseGatewayPrivate* d = privateOf(gateway);
        auto counted = [&] {
            QMutexLocker locker(&d->dbMutex);
            gateway.loadOrderCounters();
            int n = 0;
            for (const DatabaseGateway::OrderCounter& c : qAsConst(d->orderCounters))
                n += c.counter;
            return n;
        };
        QCOMPARE(counted(), 5);

        const int deals = gateway.dealsVersion();
        const int ordersVersion = d->ordersVersion.load();
        QVERIFY(gateway.deleteOrders(evening));
        QCOMPARE(gateway.dealsVersion(), deals + 1);
        QVERIFY(d->ordersVersion.load() > ordersVersion);
        // up to and including the moment
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from orders")), qint64(2));
        QCOMPARE(scalar(db, QStringLiteral("select min(order_num) from orders")), qint64(703));
        QCOMPARE(counted(), 2);
    }

    void deletingCalculations_data()
    {
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QStringList>("strategies");
        QTest::addColumn<QStringList>("symbols");
        QTest::addColumn<int>("fromMinute"); // -1: no moment
        // the groups whose trades go, as account/strategy/symbol, and from which minute
        QTest::addColumn<QStringList>("reset");

        const QStringList all { "A1/s1/RIH5", "A1/s1/SiH5", "A1/s2/RIH5", "A2/s1/RIH5" };
        QTest::newRow("everything") << QStringList() << QStringList() << QStringList() << -1 << all;
        QTest::newRow("one account") << QStringList { "A1" } << QStringList() << QStringList() << -1
                                     << QStringList { "A1/s1/RIH5", "A1/s1/SiH5", "A1/s2/RIH5" };
        QTest::newRow("one strategy") << QStringList() << QStringList { "s2" } << QStringList() << -1
                                      << QStringList { "A1/s2/RIH5" };
        QTest::newRow("one symbol") << QStringList() << QStringList() << QStringList { "SiH5" } << -1
                                    << QStringList { "A1/s1/SiH5" };
        QTest::newRow("two accounts, one symbol")
            << QStringList { "A1", "A2" } << QStringList() << QStringList { "RIH5" } << -1
            << QStringList { "A1/s1/RIH5", "A1/s2/RIH5", "A2/s1/RIH5" };
        QTest::newRow("from a moment") << QStringList() << QStringList() << QStringList() << 20 << all;
        QTest::newRow("account and moment")
            << QStringList { "A2" } << QStringList() << QStringList() << 20 << QStringList { "A2/s1/RIH5" };
    }

    void deletingCalculations()
    {
        QFETCH(QStringList, accounts);
        QFETCH(QStringList, strategies);
        QFETCH(QStringList, symbols);
        QFETCH(int, fromMinute);
        QFETCH(QStringList, reset);
        JournalFixture journal;
        QVERIFY(journal.isValid());
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(load(gateway, db, kJournal));
        const QStringList original = tradesText(db);
        DatabaseGatewayPrivate* d = privateOf(gateway);

        auto ids = [&](const QStringList& names, const char* table) {
            QVector<qint64> out;
            for (const QString& n : names)
                out << nameId(db, table, n.toLatin1().constData()).toLongLong();
            return out;
        };
        const QDateTime from = fromMinute < 0 ? QDateTime() : kBase.addSecs(60 * fromMinute);
        // what must stay: every trade of the other groups, and in the reset
        // groups those closed before the moment
        QList<qint64> kept;
        const QStringList groups { "A1/s1/RIH5", "A1/s1/SiH5", "A1/s2/RIH5", "A2/s1/RIH5" };
        for (const QString& g : groups) {
            const QList<qint64> trades = tradeIds(db, g.section('/', 0, 0), g.section('/', 1, 1), g.section('/', 2, 2));
            if (!reset.contains(g)) {
                kept << trades;
                continue;
            }
            for (qint64 t : trades) {
                QVariant close;
                run(db, QStringLiteral("select close_dt from trades where id = ?"), { t }, &close);
                if (from.isValid() && !close.isNull() && close.toDateTime() < from)
                    kept << t;
            }
        }
        std::sort(kept.begin(), kept.end());

        // the worker holds still while the result is looked at
        gateway.setEdit(true);
        const int version = gateway.dealsVersion();
        const int fromLine = writer->count();
        d->dirty = false;
        const QVector<qint64> a = ids(accounts, "accounts");
        const QVector<qint64> s = ids(strategies, "traders");
        const QVector<qint64> y = ids(symbols, "symbols");
        QVERIFY(gateway.deleteCalculations(a, s, y, from));
        QCOMPARE(gateway.dealsVersion(), version + 1);
        QVERIFY(d->dirty);
        // a trailing blank of the line is dropped
        const QString line = QStringLiteral("DELETE TRADES: ") + calculation_list_text(a) + QStringLiteral(", ")
            + calculation_list_text(s) + QStringLiteral(", ") + calculation_list_text(y);
        QVERIFY(waitLogged(line.trimmed(), fromLine, 2));
        QList<qint64> left = tradeIds(db, QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"));
        QCOMPARE(left, kept);
        QVERIFY(scalar(db, QStringLiteral("select count(*) from get_notcalc_deals (100000)")) > 0);

        // the next idle pass calculates them again, as they were
        gateway.setEdit(false);
        QVERIFY(waitCalculated(db));
        QCOMPARE(tradesText(db), original);
    }

    void calculationListTexts()
    {
        QCOMPARE(calculation_list_text({ 12, 40 }), QStringLiteral("~12~40~"));
        QCOMPARE(calculation_list_text({ 7 }), QStringLiteral("~7~"));
        QVERIFY(calculation_list_text({}).isNull());

        // the form the stored procedure gets: ~1~, NULL, NULL and the moment or NULL
        JournalFixture journal;
        QVERIFY(journal.isValid());
        QSqlDatabase db = journal.open(QStringLiteral("direct"));
        QVariant result;
        QVERIFY(run(db, QStringLiteral(" execute procedure delete_calculation (?, ?, ?, ?) "),
            { calculation_list_text({ 1 }), QVariant(calculation_list_text({})), QVariant(QVariant::String),
                QVariant(QVariant::DateTime) },
            &result));
        QCOMPARE(result.toInt(), 1);
    }

    void aFailedCalculationDeletionChangesNothing()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(load(gateway, db, kJournal));
        const QStringList original = tradesText(db);
        DatabaseGatewayPrivate* d = privateOf(gateway);
        // a list longer than the procedure takes
        QVector<qint64> many;
        for (int i = 0; i < 2000; ++i)
            many << 1000000 + i;
        const int version = gateway.dealsVersion();
        const int from = writer->count();
        d->dirty = false;
        QVERIFY(!gateway.deleteCalculations(many, {}, {}, QDateTime()));
        QVERIFY(waitLogged(QStringLiteral("[deleteCalculations] exec failed:"), from));
        QCOMPARE(gateway.dealsVersion(), version);
        QVERIFY(!d->dirty);
        QCOMPARE(tradesText(db), original);
    }
};

QTEST_GUILESS_MAIN(DatabaseGatewayTest)
#include "tst_deletions.moc"
