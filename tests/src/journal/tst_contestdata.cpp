// Contest data against a real journal: days, statistics, stored deal
// downloads, and contest packages through the worker.
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "databasegatewayprivate.h"
#include "gatewaytestcase.h"
#include "importclock.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "l4ifilterswidget.h"
#include "l4iwidget.h"
#include "loggermanager.h"
#include "tablemodel.h"

using namespace JournalTesting;

namespace {

QDate may(int day)
{
    return QDate(2013, 5, day);
}

DatabaseGateway::L4IStatRow statRow(const QString& participant, int position, const QString& marketType)
{
    DatabaseGateway::L4IStatRow r;
    r.participant = participant;
    r.secondText = QStringLiteral("ignored");
    r.registrationDate = QDate(2012, 9, 1);
    r.startDeposit = 100000;
    r.dayDeals = 12;
    r.dayOrders = 20;
    r.dayProfitPct = 1.5;
    r.dayProfit = 1500;
    r.totalProfitPct = 25;
    r.totalProfit = 25000;
    r.hasDeals = 1;
    r.marketType = marketType;
    r.broker = QStringLiteral("Broker ") + participant;
    r.position = position;
    return r;
}

L4IWidget::DealsRequest download(int market, const QDate& day, const QString& trader)
{
    L4IWidget::DealsRequest r;
    r.market = market;
    r.date = day;
    r.trader = trader;
    return r;
}

QStringList texts(const QList<L4IWidget::DealsRequest>& list)
{
    QStringList out;
    for (const L4IWidget::DealsRequest& r : list)
        out << QStringLiteral("%1 %2 %3").arg(r.market).arg(r.date.toString(Qt::ISODate), r.trader);
    out.sort();
    return out;
}

DatabaseGateway::L4IDeal contestDeal(
    int number, const QString& symbol, const QDateTime& dt, int direction, double price)
{
    DatabaseGateway::L4IDeal deal;
    deal.number = number;
    deal.symbol = symbol;
    deal.direction = direction;
    deal.price = price;
    deal.volume = 1;
    deal.dateTime = dt;
    return deal;
}

} // namespace

Q_DECLARE_METATYPE(QList<DatabaseGateway::L4IStatRow>)

class DatabaseGatewayTest : public GatewayTestCase {
    Q_OBJECT

    std::unique_ptr<JournalFixture> journal;
    std::unique_ptr<DatabaseGateway> gateway;
    QSqlDatabase side;

    // The text of the first line from `from` on that starts with `start`.
    QString lineStarting(const QString& start, int from)
    {
        mark();
        for (const CapturingWriter::Line& line : writer->lines().mid(from))
            if (line.text.startsWith(start))
                return line.text;
        return QString();
    }

    QStringList statistics(int market, const QDate& day, int columns)
    {
        TableModel model;
        if (!gateway->l4iFillStatistics(market, day, &model))
            return { QStringLiteral("fill failed") };
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << model.data(model.index(r, c)).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    bool storeDownload(int market, const QString& name, const QDate& day, int valid)
    {
        return run(side, QStringLiteral(" execute procedure l4i_set_deals_download (?, ?, ?, ?, ?) "),
            { market, 2, name, day, valid });
    }

    qint64 traderId(const QString& name)
    {
        QVariant id;
        if (!run(side, QStringLiteral("select id from traders where name = ?"), { name }, &id) || !id.isValid())
            return -1;
        return id.toLongLong();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(captureLog(), "the QIBASE driver is missing");
        qRegisterMetaType<L4IWidget::DealsRequest>("L4IWidget::DealsRequest");
    }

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

    void daysOfAMarketAndYear()
    {
        QVERIFY(gateway->l4iAddDay(1, may(6)));
        QVERIFY(gateway->l4iAddDay(1, may(6)));
        QVERIFY(gateway->l4iAddDay(1, QDate(2013, 1, 1)));
        QVERIFY(gateway->l4iAddDay(1, QDate(2013, 12, 31)));
        QVERIFY(gateway->l4iAddDay(1, QDate(2012, 12, 31)));
        QVERIFY(gateway->l4iAddDay(1, QDate(2014, 1, 1)));
        QVERIFY(gateway->l4iAddDay(2, may(7)));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from l4i_dates")), qint64(6));

        QList<QDate> days { may(30) };
        QVERIFY(gateway->l4iFillDays(1, 2013, &days));
        QCOMPARE(days, QList<QDate>({ QDate(2013, 1, 1), may(6), QDate(2013, 12, 31) }));
        QVERIFY(gateway->l4iFillDays(2, 2013, &days));
        QCOMPARE(days, QList<QDate>({ may(7) }));
        // A year without contest days: an empty list, which makes the caller download them.
        QVERIFY(gateway->l4iFillDays(1, 2011, &days));
        QVERIFY(days.isEmpty());
        QVERIFY(gateway->l4iFillDays(3, 2013, &days));
        QVERIFY(days.isEmpty());
    }

    void aDayThatCannotBeStored()
    {
        const int from = mark();
        QVERIFY(!gateway->l4iAddDay(1, QDate()));
        const QString line = lineStarting(QStringLiteral("[l4iAddDay] exec failed: "), from);
        QVERIFY2(line.contains(QLatin1String(", req =  execute procedure l4i_add_date (?, ?)")), qPrintable(line));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from l4i_dates")), qint64(0));
    }

    void statisticsAreStoredOncePerParticipantAndDay()
    {
        const int from = mark();
        QVERIFY(gateway->l4iUpdateStatistics(1, may(6),
            { statRow(QStringLiteral("Ivan"), 2, QStringLiteral("срочный")),
                statRow(QStringLiteral("Petr"), 1, QString()) }));
        QVERIFY(logged(QStringLiteral("Update l4i stats 2"), from, 2));
        // The day and the participants were created.
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from l4i_dates where market = 1 and d = '2013-05-06'")),
            qint64(1));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from l4i_participants")), qint64(2));

        TableModel model;
        QVERIFY(gateway->l4iFillStatistics(1, may(6), &model));
        QCOMPARE(model.columnCount(), 17);
        QStringList headers;
        for (int c = 0; c < model.columnCount(); ++c)
            headers << model.headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers,
            QStringList({ "ID", "Position", "Market", "MarketType", "TraderID", "Trader", "Broker", "Registration date",
                "Deposit", "Orders", "Deals", "Profit %", "Profit", "Total %", "Total", "Downloaded", "TraderID" }));
        QCOMPARE(statistics(1, may(6), 17).size(), 2);
        // position, market, type, name, broker, registration, deposit, orders, deals, results, downloaded
        auto values = [&]() {
            QStringList out;
            for (const QString& row : statistics(1, may(6), 17)) {
                QStringList cells = row.split(QLatin1Char('|'));
                cells.removeAt(16);
                cells.removeAt(4);
                cells.removeAt(0);
                out << cells.join(QLatin1Char('|'));
            }
            out.sort();
            return out;
        };
        QCOMPARE(values(),
            QStringList({ "1|1||Petr|Broker Petr|2012-09-01|100000|20|12|1.5|1500|25|25000|0",
                "2|1|срочный|Ivan|Broker Ivan|2012-09-01|100000|20|12|1.5|1500|25|25000|0" }));

        // Stored again: updated, not duplicated.
        DatabaseGateway::L4IStatRow again = statRow(QStringLiteral("Ivan"), 1, QStringLiteral("срочный"));
        again.dayDeals = 30;
        again.totalProfit = 26000;
        QVERIFY(gateway->l4iUpdateStatistics(1, may(6), { again }));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from l4i_statistics")), qint64(2));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from l4i_participants")), qint64(2));
        QVERIFY(values().contains(
            QStringLiteral("1|1|срочный|Ivan|Broker Ivan|2012-09-01|100000|20|30|1.5|1500|25|26000|0")));

        // Another market's day is a day of its own.
        QCOMPARE(statistics(2, may(6), 17), QStringList());
    }

    void marketTypeCodes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("stock") << QStringLiteral("фондовый") << 1;
        QTest::newRow("futures") << QStringLiteral("срочный") << 2;
        QTest::newRow("currency") << QStringLiteral("валютный") << 3;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("other") << QStringLiteral("Срочный") << 0;
    }

    void marketTypeCodes()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QVERIFY(gateway->l4iUpdateStatistics(2, may(7), { statRow(QStringLiteral("Ivan"), 1, name) }));
        QCOMPARE(scalar(side, QStringLiteral("select market_type from l4i_statistics")), qint64(code));
        // The statistics list shows the type's name.
        const QStringList rows = statistics(2, may(7), 4);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().section(QLatin1Char('|'), 3, 3), code == 0 ? QString() : name);
    }

    void downloadedFlagAndStrategy()
    {
        QVERIFY(gateway->l4iUpdateStatistics(1, may(6),
            { statRow(QStringLiteral("Ivan"), 1, QString()), statRow(QStringLiteral("Petr"), 2, QString()) }));
        QVERIFY(storeDownload(1, QStringLiteral("Ivan"), may(6), 1));
        QVERIFY(storeDownload(1, QStringLiteral("Petr"), may(6), 0));
        QVERIFY(run(side, QStringLiteral("insert into traders (name) values ('Ivan')")));
        const qint64 ivan = traderId(QStringLiteral("Ivan"));
        QVERIFY(ivan > 0);
        QStringList got;
        for (const QString& row : statistics(1, may(6), 17)) {
            const QStringList cells = row.split(QLatin1Char('|'));
            got << cells[5] + QLatin1Char(' ') + cells[15] + QLatin1Char(' ') + cells[16];
        }
        got.sort();
        QCOMPARE(got, QStringList({ QStringLiteral("Ivan 1 %1").arg(ivan), QStringLiteral("Petr 0 ") }));
    }

    void aFailingRowStoresNothingOfTheCall()
    {
        const int from = mark();
        QVERIFY(!gateway->l4iUpdateStatistics(
            1, may(6), { statRow(QStringLiteral("Ivan"), 1, QString()), statRow(QString(), 2, QString()) }));
        QVERIFY(!lineStarting(QStringLiteral("[l4iUpdateStatistics] exec failed: "), from).isEmpty());
        QVERIFY(!logged(QStringLiteral("Update l4i stats"), from, 2));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from l4i_statistics")), qint64(0));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from l4i_participants")), qint64(0));
    }

    void invalidMarkets()
    {
        TableModel model;
        model.setContents({ QStringLiteral("kept") }, { { QStringLiteral("row") } });
        int from = mark();
        QVERIFY(!gateway->l4iFillStatistics(3, may(6), &model));
        QVERIFY(logged(QStringLiteral("Invalid market: 3"), from, 5));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("row"));

        from = mark();
        QVERIFY(!gateway->l4iUpdateStatistics(0, may(6), { statRow(QStringLiteral("Ivan"), 1, QString()) }));
        QVERIFY(logged(QStringLiteral("Invalid market: 0"), from, 5));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from l4i_statistics")), qint64(0));

        // Nothing to store is no failure, whatever the market.
        from = mark();
        QVERIFY(gateway->l4iUpdateStatistics(7, may(6), {}));
        QVERIFY(!logged(QStringLiteral("Invalid market"), from, 0));
    }

    void storedDownloads_data()
    {
        QTest::addColumn<int>("market");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        const QStringList all { "1 2013-05-06 A", "2 2013-05-07 B", "2 2013-05-08 C" };
        QTest::newRow("everything") << 0 << QDate() << QDate() << all;
        QTest::newRow("negative market: any") << -1 << QDate() << QDate() << all;
        QTest::newRow("market 2 up to a day") << 2 << QDate() << may(7) << QStringList { "2 2013-05-07 B" };
        QTest::newRow("market 2 from a day") << 2 << may(8) << QDate() << QStringList { "2 2013-05-08 C" };
        QTest::newRow("market 1 from a later day") << 1 << may(7) << QDate() << QStringList {};
        QTest::newRow("a range of any market")
            << 0 << may(6) << may(7) << QStringList { "1 2013-05-06 A", "2 2013-05-07 B" };
        QTest::newRow("one day, both ends") << 2 << may(8) << may(8) << QStringList { "2 2013-05-08 C" };
    }

    void storedDownloads()
    {
        QFETCH(int, market);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        QVERIFY(storeDownload(1, QStringLiteral("A"), may(6), 1));
        QVERIFY(storeDownload(2, QStringLiteral("B"), may(7), 1));
        QVERIFY(storeDownload(2, QStringLiteral("C"), may(8), 1));
        QVERIFY(storeDownload(2, QStringLiteral("D"), may(8), 0));
        // A download stored again keeps one row and its latest state.
        QVERIFY(storeDownload(2, QStringLiteral("E"), may(7), 1));
        QVERIFY(storeDownload(2, QStringLiteral("E"), may(7), 0));
        QList<L4IWidget::DealsRequest> list { download(9, may(1), QStringLiteral("old")) };
        QVERIFY(gateway->l4iFillDownloads(market, from, to, &list));
        QCOMPARE(texts(list), expected);
    }

    void withoutConnectionNothingIsTouched()
    {
        QTemporaryDir empty;
        DatabaseGateway none(connectionTo(empty.path() + QLatin1Char('/')));
        int from = mark();
        QList<QDate> days { may(1) };
        QVERIFY(!none.l4iFillDays(1, 2013, &days));
        QCOMPARE(days, QList<QDate>({ may(1) }));
        QVERIFY(logged(QStringLiteral("[l4iFillDays] exec failed:"), from, 5));

        from = mark();
        QList<L4IWidget::DealsRequest> list { download(1, may(1), QStringLiteral("old")) };
        QVERIFY(!none.l4iFillDownloads(0, QDate(), QDate(), &list));
        QCOMPARE(list.size(), 1);
        QVERIFY(logged(QStringLiteral("[l4iFillDownloads] exec failed:"), from, 5));

        from = mark();
        TableModel model;
        model.setContents({ QStringLiteral("kept") }, { { QStringLiteral("row") } });
        QVERIFY(!none.l4iFillStatistics(1, may(6), &model));
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(logged(QStringLiteral("[l4iFillStatistics] exec failed:"), from, 5));

        from = mark();
        QVERIFY(!none.l4iUpdateStatistics(1, may(6), { statRow(QStringLiteral("Ivan"), 1, QString()) }));
        QVERIFY(logged(QStringLiteral("Bad database connection"), from, 5));
        QVERIFY(!none.l4iAddDay(1, may(6)));
        QVERIFY(!none.l4iFillDays(1, 2013, nullptr));
        QVERIFY(!none.l4iFillDownloads(1, QDate(), QDate(), nullptr));
        QVERIFY(!none.l4iFillStatistics(1, may(6), nullptr));
    }

    // The duplicate check of the contest path finds a deal number by an
    // index of its own.
    void dealNumbersAreIndexed()
    {
        QCOMPARE(scalar(side,
                     QStringLiteral("select count(*) from rdb$indices i"
                                    " where i.rdb$relation_name = 'DEALS' and i.rdb$segment_count = 1"
                                    " and (select first 1 trim(s.rdb$field_name) from rdb$index_segments s"
                                    "      where s.rdb$index_name = i.rdb$index_name"
                                    "      order by s.rdb$field_position) = 'DEAL_NUM'")),
            qint64(1));
    }

    // A package of a strategy with deals at or after its first deal resets
    // that strategy's calculations before its deals go in.
    void packagesBeforeStoredDealsResetTheStrategy_data()
    {
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<bool>("reset");
        QTest::newRow("earlier") << QDateTime(may(6), QTime(11, 0)) << true;
        QTest::newRow("same moment as the latest") << QDateTime(may(7), QTime(10, 5)) << true;
        QTest::newRow("later") << QDateTime(may(8), QTime(11, 0)) << false;
    }

    void packagesBeforeStoredDealsResetTheStrategy()
    {
        QFETCH(QDateTime, first);
        QFETCH(bool, reset);
        const QString deal = QStringLiteral(" execute procedure insert_deal (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ");
        QVERIFY(run(side, deal,
            { qint64(11), qint64(11), QStringLiteral("L4I"), QStringLiteral("Ivan"), QStringLiteral("RIM3"), 121,
                QDateTime(may(7), QTime(10, 0)), -1, 150000.0, 1.0, QString(""), QVariant(QVariant::Double) }));
        QVERIFY(run(side, deal,
            { qint64(12), qint64(12), QStringLiteral("L4I"), QStringLiteral("Ivan"), QStringLiteral("RIM3"), 121,
                QDateTime(may(7), QTime(10, 5)), 1, 150100.0, 1.0, QString(""), QVariant(QVariant::Double) }));
        QVERIFY(run(side, QStringLiteral(" execute procedure CALCULATE_deal (?) "),
            { scalar(side, QStringLiteral("select max(id) from deals")) }));
        const qint64 ivan = traderId(QStringLiteral("Ivan"));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from trades where trader_id = %1").arg(ivan)), qint64(1));

        QSignalSpy inserted(gateway.get(), &DatabaseGateway::onL4IDealsInserted);
        const int from = mark();
        gateway->insertL4IDeals(1, QStringLiteral("срочный"), QStringLiteral("L4I"), QStringLiteral("Ivan"),
            first.date(),
            { contestDeal(1, QStringLiteral("RIM3"), first, -1, 150200),
                contestDeal(2, QStringLiteral("SiM3"), first.addSecs(60), 1, 32000) });
        QVERIFY(waitUntil([&] { return inserted.size() == 1; }));
        QCOMPARE(inserted.first().at(0).toInt(), 1);
        QCOMPARE(inserted.first().at(3).toInt(), 2);
        QCOMPARE(logged(QStringLiteral("delete old calculations"), from, 2), reset);
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from trades where trader_id = %1").arg(ivan)),
            qint64(reset ? 0 : 1));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from deals where trader_id = %1").arg(ivan)), qint64(4));
        QVERIFY(logged(QStringLiteral("Inserted (2) l4i 2 deals, "), from, 2));
        // The download is recorded, under the package's section.
        QList<L4IWidget::DealsRequest> list;
        QVERIFY(gateway->l4iFillDownloads(1, QDate(), QDate(), &list));
        QCOMPARE(texts(list), QStringList({ QStringLiteral("1 %1 Ivan").arg(first.date().toString(Qt::ISODate)) }));
        QCOMPARE(scalar(side, QStringLiteral("select market_type from l4i_deal_downloads")), qint64(2));
    }

    // Deals already stored by an earlier package count as handled; the rest go in once.
    void storedDealNumbersCountAsHandled()
    {
        const QDateTime t0(may(6), QTime(11, 0));
        const QList<DatabaseGateway::L4IDeal> firstTwo { contestDeal(1, QStringLiteral("RIM3"), t0, -1, 150000),
            contestDeal(2, QStringLiteral("RIM3"), t0.addSecs(5), 1, 150050) };
        QList<DatabaseGateway::L4IDeal> all = firstTwo;
        all << contestDeal(3, QStringLiteral("RIM3"), t0.addSecs(9), -1, 150100)
            << contestDeal(4, QStringLiteral("RIM3"), t0.addSecs(20), 1, 150200);

        QSignalSpy inserted(gateway.get(), &DatabaseGateway::onL4IDealsInserted);
        gateway->insertL4IDeals(2, QString(), QStringLiteral("L4I"), QStringLiteral("Petr"), may(6), firstTwo);
        QVERIFY(waitUntil([&] { return inserted.size() == 1; }));
        const int from = mark();
        gateway->insertL4IDeals(2, QString(), QStringLiteral("L4I"), QStringLiteral("Petr"), may(6), all);
        QVERIFY(waitUntil([&] { return inserted.size() == 2; }));
        QCOMPARE(inserted.at(1).at(0).toInt(), 2); // every deal handled
        QCOMPARE(inserted.at(1).at(3).toInt(), 4);
        QVERIFY(logged(QStringLiteral("Inserted (2) l4i 4 deals, "), from, 2));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from deals")), qint64(4));
        QCOMPARE(scalar(side, QStringLiteral("select count(distinct deal_num) from deals")), qint64(4));

        // The same package once more changes nothing.
        gateway->insertL4IDeals(2, QString(), QStringLiteral("L4I"), QStringLiteral("Petr"), may(6), all);
        QVERIFY(waitUntil([&] { return inserted.size() == 3; }));
        QCOMPARE(inserted.at(2).at(0).toInt(), 2);
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from deals")), qint64(4));
    }

    void theContestPageLearnsOfStoredDeals()
    {
        // The page lists stored deals once it shows a day of the contest.
        struct ClockGuard
        {
            ~ClockGuard() { ImportClock::reset(); }
        } clock;
        ImportClock::setFixed(QDateTime(may(10), QTime(12, 0)));
        L4IFiltersWidget panel;
        L4IWidget page(&panel);
        page.show();
        page.updateDays(1, 2013, { may(8), may(9) });
        QCOMPARE(panel.getEndDateCombo()->currentText(), QStringLiteral("2013-05-09"));

        connect(gateway.get(), &DatabaseGateway::onL4IDealsInserted, &page, &L4IWidget::dealsInserted,
            Qt::QueuedConnection);
        gateway->insertL4IDeals(1, QStringLiteral("фондовый"), QStringLiteral("L4I"), QStringLiteral("Olga"), may(8),
            { contestDeal(7, QStringLiteral("SBER"), QDateTime(may(8), QTime(10, 30)), -1, 98.5) });
        gateway->insertL4IDeals(2, QString(), QStringLiteral("L4I"), QStringLiteral("Olga"), may(9), {});
        const QString both = QStringLiteral("Olga(2013-05-08) loaded\nOlga(2013-05-09) loaded\n");
        QVERIFY(waitUntil([&] { return panel.getInfoLabel()->text() == both; }));
        // Both downloads are recorded.
        QList<L4IWidget::DealsRequest> list;
        QVERIFY(gateway->l4iFillDownloads(0, QDate(), QDate(), &list));
        QCOMPARE(texts(list), QStringList({ "1 2013-05-08 Olga", "2 2013-05-09 Olga" }));
    }

    void dealsRequestTravelsByName()
    {
        const int type = QMetaType::type("L4IWidget::DealsRequest");
        QVERIFY(type != QMetaType::UnknownType);
        const L4IWidget::DealsRequest r = download(2, may(7), QStringLiteral("Ivan"));
        const QVariant v = QVariant::fromValue(r);
        QCOMPARE(v.userType(), type);
        QVERIFY(v.value<L4IWidget::DealsRequest>() == r);
        QCOMPARE(v.value<L4IWidget::DealsRequest>().market, 2);
    }
};

QTEST_MAIN(DatabaseGatewayTest)
#include "tst_contestdata.moc"
