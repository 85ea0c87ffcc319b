// USD rates against a real journal: the journal's own provisional rows, the
// gateway's listing and storing of the exchange's rates, the latest rate.
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "databasegatewayprivate.h"
#include "gatewaytestcase.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"

using namespace JournalTesting;

namespace {

QDate may(int day)
{
    return QDate(2013, 5, day);
}

DatabaseGateway::UsdRate usd(const QDate& day, double rate)
{
    DatabaseGateway::UsdRate r;
    r.day = day;
    r.rate = rate;
    return r;
}

} // namespace

class DatabaseGatewayTest : public GatewayTestCase {
    Q_OBJECT

    std::unique_ptr<JournalFixture> journal;
    std::unique_ptr<DatabaseGateway> gateway;
    QSqlDatabase side;

    DatabaseGatewayPrivate* d() const { return gateway->d; }

    qint64 symbol(const QString& name, int stepType)
    {
        QVariant id;
        if (!run(side,
                QStringLiteral("insert into symbols (name, steptype_id, params_source) values (?, ?, 1) returning id"),
                { name, stepType }, &id))
            return -1;
        return id.toLongLong();
    }

    // A stored deal through the procedure every deal path uses.
    qint64 deal(qint64 number, const QString& symbolName, const QDateTime& dt, int direction, double price)
    {
        QSqlQuery q(side);
        q.prepare(QStringLiteral(" execute procedure insert_deal (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "));
        const QVariantList values { number, number, QStringLiteral("ACC"), QStringLiteral("usd"), symbolName, 121, dt,
            direction, price, 1.0, QString(""), QVariant(QVariant::Double) };
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec() || !q.next()) {
            qWarning() << q.lastError().text();
            return -1;
        }
        return q.value(1).toLongLong();
    }

    // "d rate rts_updated" of every USD row, in day order.
    QStringList usdRows()
    {
        QStringList out;
        QSqlQuery q(side);
        if (!q.exec(QStringLiteral("select d, rate, rts_updated from steps where steptype_id = 2 order by d")))
            return { QStringLiteral("select failed: ") + q.lastError().text() };
        while (q.next())
            out << QStringLiteral("%1 %2 %3")
                       .arg(q.value(0).toDate().toString(Qt::ISODate), q.value(1).toString(), q.value(2).toString());
        return out;
    }

    QVector<QDate> fakeDays(bool* ok)
    {
        QVector<QDate> days;
        *ok = gateway->getFakeUsdRates(&days);
        return days;
    }

private slots:
    void initTestCase() { QVERIFY2(captureLog(), "the QIBASE driver is missing"); }

    void cleanupTestCase() { releaseLog(); }

    void init()
    {
        QVERIFY(openJournal(journal, side));
        QVERIFY(startGateway(gateway, journal->folder()));
    }

    void cleanup()
    {
        gateway.reset();
        side = QSqlDatabase();
        journal.reset();
    }

    void provisionalDaysAreListedInDayOrder()
    {
        const QString row = QStringLiteral("insert into steps (steptype_id, d, rate, rts_updated) values (?, ?, ?, ?)");
        QVERIFY(run(side, row, { 2, may(6), 30.0, 0 }));
        QVERIFY(run(side, row, { 2, may(3), 29.0, QVariant(QVariant::Int) }));
        QVERIFY(run(side, row, { 2, may(4), 29.5, 1 }));
        QVERIFY(run(side, row, { 1, may(2), 1.0, 0 }));

        QVector<QDate> days { may(20) };
        const int from = mark();
        QVERIFY(gateway->getFakeUsdRates(&days));
        QCOMPARE(days, QVector<QDate>({ may(3), may(6) }));
        QVERIFY(logged(QStringLiteral("Get fake usd rates"), from, 2));

        QVERIFY(!gateway->getFakeUsdRates(nullptr));
    }

    void noProvisionalDayGivesAnEmptyList()
    {
        QVERIFY(run(side, QStringLiteral("insert into steps (steptype_id, d, rate, rts_updated) values (2, ?, 30, 1)"),
            { may(6) }));
        QVector<QDate> days { may(1), may(2) };
        QVERIFY(gateway->getFakeUsdRates(&days));
        QVERIFY(days.isEmpty());
    }

    // Which days a stored deal gives a provisional row, and with what rate.
    void provisionalRowsOfStoredDeals_data()
    {
        QTest::addColumn<QStringList>("confirmed"); // "day rate"
        QTest::addColumn<int>("stepType");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no rate at all: 1") << QStringList {} << 2 << QStringList { "2013-05-07 1 0", "2013-05-09 1 0" };
        QTest::newRow("latest earlier rate")
            << QStringList { "6 30.5", "8 31.25" } << 2
            << QStringList { "2013-05-06 30.5 1", "2013-05-07 30.5 0", "2013-05-08 31.25 1", "2013-05-09 31.25 0" };
        QTest::newRow("else the next later one")
            << QStringList { "8 31.25" } << 2
            << QStringList { "2013-05-07 31.25 0", "2013-05-08 31.25 1", "2013-05-09 31.25 0" };
        QTest::newRow("a confirmed day stays as it is")
            << QStringList { "7 30", "9 33" } << 2 << QStringList { "2013-05-07 30 1", "2013-05-09 33 1" };
        QTest::newRow("rouble symbol: none") << QStringList { "6 30.5" } << 1 << QStringList { "2013-05-06 30.5 1" };
    }

    void provisionalRowsOfStoredDeals()
    {
        QFETCH(QStringList, confirmed);
        QFETCH(int, stepType);
        QFETCH(QStringList, expected);
        for (const QString& c : confirmed)
            QVERIFY(
                run(side, QStringLiteral("insert into steps (steptype_id, d, rate, rts_updated) values (2, ?, ?, 1)"),
                    { may(c.section(' ', 0, 0).toInt()), c.section(' ', 1, 1).toDouble() }));
        QVERIFY(symbol(QStringLiteral("SiM3"), stepType) > 0);
        QVERIFY(deal(1, QStringLiteral("SiM3"), QDateTime(may(7), QTime(10, 0)), -1, 32000) > 0);
        QVERIFY(deal(2, QStringLiteral("SiM3"), QDateTime(may(7), QTime(23, 50)), 1, 32010) > 0);
        QVERIFY(deal(3, QStringLiteral("SiM3"), QDateTime(may(9), QTime(0, 0)), -1, 32020) > 0);
        QCOMPARE(usdRows(), expected);
        // Rouble rows are never written for deals: the views give them.
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from steps where steptype_id <> 2")), qint64(0));
    }

    void laterDollarSymbolsAndMovedDealsGetTheirDays()
    {
        QVERIFY(symbol(QStringLiteral("RIM3"), 1) > 0);
        const qint64 id = deal(1, QStringLiteral("RIM3"), QDateTime(may(6), QTime(10, 0)), -1, 150000);
        QVERIFY(id > 0);
        QVERIFY(deal(2, QStringLiteral("RIM3"), QDateTime(may(8), QTime(10, 0)), 1, 150100) > 0);
        QCOMPARE(usdRows(), QStringList());

        // The exchange's contract details make the symbol dollar-stepped.
        QVERIFY(run(side, QStringLiteral("update symbols set steptype_id = 2 where name = 'RIM3'")));
        QCOMPARE(usdRows(), QStringList({ "2013-05-06 1 0", "2013-05-08 1 0" }));

        QVERIFY(run(
            side, QStringLiteral("update deals set dt = ? where id = ?"), { QDateTime(may(10), QTime(12, 0)), id }));
        QCOMPARE(usdRows(), QStringList({ "2013-05-06 1 0", "2013-05-08 1 0", "2013-05-10 1 0" }));
    }

    void storingRatesConfirmsThem()
    {
        QVERIFY(symbol(QStringLiteral("SiM3"), 2) > 0);
        QVERIFY(deal(1, QStringLiteral("SiM3"), QDateTime(may(6), QTime(10, 0)), -1, 32000) > 0);
        QVERIFY(deal(2, QStringLiteral("SiM3"), QDateTime(may(7), QTime(10, 0)), 1, 32010) > 0);
        QVERIFY(deal(3, QStringLiteral("SiM3"), QDateTime(may(8), QTime(10, 0)), 1, 32010) > 0);
        bool ok = false;
        QCOMPARE(fakeDays(&ok), QVector<QDate>({ may(6), may(7), may(8) }));
        QVERIFY(ok);

        const int version = gateway->dealsVersion();
        const int from = mark();
        // 1 and below are no rates; a day without a row gets one.
        QVERIFY(gateway->updateUSDRates(
            { usd(may(6), 30.5), usd(may(7), 1.0), usd(may(8), 0.5), usd(may(9), 31.0), usd(may(8), -3) }));
        QCOMPARE(gateway->dealsVersion(), version + 1);
        QVERIFY(logged(QStringLiteral("Update usd rates"), from, 2));
        QCOMPARE(
            usdRows(), QStringList({ "2013-05-06 30.5 1", "2013-05-07 1 0", "2013-05-08 1 0", "2013-05-09 31 1" }));
        QCOMPARE(fakeDays(&ok), QVector<QDate>({ may(7), may(8) }));

        // A confirmed rate is overwritten by a newer one.
        QVERIFY(gateway->updateUSDRates({ usd(may(6), 30.75), usd(may(7), 30.6), usd(may(8), 30.7) }));
        QCOMPARE(usdRows(),
            QStringList({ "2013-05-06 30.75 1", "2013-05-07 30.6 1", "2013-05-08 30.7 1", "2013-05-09 31 1" }));
        QCOMPARE(fakeDays(&ok), QVector<QDate>());
        QVERIFY(ok);

        QVERIFY(gateway->updateUSDRates({}));
        QCOMPARE(gateway->dealsVersion(), version + 3);
    }

    void aFailingRateKeepsTheEarlierOnesAndTheVersion()
    {
        // A journal that refuses one rate value.
        gateway.reset();
        QVERIFY(run(side, QStringLiteral("create exception refused_rate 'refused'")));
        QVERIFY(run(side,
            QStringLiteral("create trigger refuse_rate for steps before insert or update as"
                           " begin if (new.rate = 66.5) then exception refused_rate; end")));
        QVERIFY(startGateway(gateway, journal->folder()));

        const int version = gateway->dealsVersion();
        const int from = mark();
        QVERIFY(!gateway->updateUSDRates({ usd(may(6), 30.5), usd(may(7), 66.5), usd(may(8), 32.0) }));
        QCOMPARE(gateway->dealsVersion(), version);
        QCOMPARE(usdRows(), QStringList({ "2013-05-06 30.5 1" }));
        mark();
        bool found = false;
        for (const CapturingWriter::Line& line : writer->lines().mid(from))
            found = found
                || (line.level == 5 && line.text.startsWith(QLatin1String("[updateUSDRates] exec failed: "))
                    && line.text.contains(QLatin1String("REFUSED_RATE"))
                    && line.text.contains(QLatin1String(", req =  update or insert into steps"))
                    && line.text.contains(QLatin1String("matching (steptype_id, d)")));
        QVERIFY(found);
    }

    void daysThatAreNoDatesAreNotStored()
    {
        const int version = gateway->dealsVersion();
        QVERIFY(gateway->updateUSDRates({ usd(QDate(), 31.0), usd(may(8), 32.0) }));
        QCOMPARE(gateway->dealsVersion(), version + 1);
        QCOMPARE(usdRows(), QStringList({ "2013-05-08 32 1" }));
    }

    void latestRate()
    {
        QCOMPARE(gateway->usdRate(), 1.0);
        const QString row = QStringLiteral("insert into steps (steptype_id, d, rate, rts_updated) values (?, ?, ?, ?)");
        QVERIFY(run(side, row, { 2, may(6), 30.5, 1 }));
        QVERIFY(run(side, row, { 2, may(3), 29.0, 1 }));
        QVERIFY(run(side, row, { 1, may(9), 1.0, 1 }));
        QCOMPARE(gateway->usdRate(), 30.5);
        // The provisional row of a later day counts as the latest rate.
        QVERIFY(run(side, row, { 2, may(7), 30.25, 0 }));
        QCOMPARE(gateway->usdRate(), 30.25);
        // A day without a rate is skipped instead of giving 0.
        QVERIFY(run(side, row, { 2, may(8), QVariant(QVariant::Double), 0 }));
        QCOMPARE(gateway->usdRate(), 30.25);
    }

    // A trade of a day the exchange has no rate for yet is valued with the
    // provisional rate, and again when the exchange's rate arrives.
    void tradesOfADayWithoutRateStayInTheCache()
    {
        QVERIFY(run(side, QStringLiteral("insert into steps (steptype_id, d, rate, rts_updated) values (2, ?, 30, 1)"),
            { may(6) }));
        QVERIFY(symbol(QStringLiteral("SiM3"), 2) > 0);
        const qint64 buy = deal(1, QStringLiteral("SiM3"), QDateTime(may(8), QTime(11, 0)), -1, 100);
        const qint64 sell = deal(2, QStringLiteral("SiM3"), QDateTime(may(8), QTime(12, 0)), 1, 110);
        QVERIFY(buy > 0 && sell > 0);
        QVERIFY(run(side, QStringLiteral(" execute procedure CALCULATE_deal (?) "), { sell }));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from trades where close_dt is not null")), qint64(1));
        bool ok = false;
        QCOMPARE(fakeDays(&ok), QVector<QDate>({ may(8) }));

        auto cachedMargin = [&](double* margin) {
            d()->dealsVersion.fetch_add(1);
            gateway->lockInterrupting();
            const bool loaded = gateway->updateTradesCache();
            const int count = d()->trades.size();
            if (count == 1)
                *margin = d()->trades.first().margin;
            gateway->unlockDatabase();
            return loaded && count == 1;
        };
        double margin = 0;
        QVERIFY(cachedMargin(&margin));
        QCOMPARE(margin, 10.0 * 30);

        QVERIFY(gateway->updateUSDRates({ usd(may(8), 32.5) }));
        QVERIFY(cachedMargin(&margin));
        QCOMPARE(margin, 10.0 * 32.5);
        QCOMPARE(fakeDays(&ok), QVector<QDate>());
    }

    void withoutConnectionTheListStays()
    {
        QTemporaryDir empty;
        DatabaseGateway none(connectionTo(empty.path() + QLatin1Char('/')));
        QVector<QDate> days { may(1) };
        const int from = mark();
        QVERIFY(!none.getFakeUsdRates(&days));
        QCOMPARE(days, QVector<QDate>({ may(1) }));
        QVERIFY(logged(QStringLiteral("[getFakeUsdRates] exec failed:"), from, 5));
        QVERIFY(!none.updateUSDRates({ usd(may(6), 30.0) }));
        QCOMPARE(none.usdRate(), 1.0);
    }
};

QTEST_GUILESS_MAIN(DatabaseGatewayTest)
#include "tst_usdrates.moc"
