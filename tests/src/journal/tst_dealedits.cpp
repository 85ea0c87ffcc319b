// Deal edits through the gateway while its worker calculates: validity
// changes, strategy moves, data edits, comments, the diary and deal counts.
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "databasegatewayprivate.h"
#include "gatewaytestcase.h"
#include "journalcomparison.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"

using namespace JournalTesting;
using namespace JournalComparison;

namespace {

const QDateTime kBase(QDate(2024, 3, 11), QTime(10, 0));

QList<DatabaseGateway::DealRow> rowsOf(const QVector<Deal>& deals)
{
    return JournalComparison::rowsOf(deals, kBase);
}

QVector<quint64> sorted(QVector<quint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

class DatabaseGatewayTest : public GatewayTestCase {
    Q_OBJECT

    static DatabaseGatewayPrivate* privateOf(DatabaseGateway& gateway) { return gateway.d; }

    static quint64 id(QSqlDatabase& db, qint64 number) { return quint64(dealId(db, number)); }

    // Stores the deals through the worker and waits for their calculation.
    static bool load(DatabaseGateway& gateway, QSqlDatabase& db, const QVector<Deal>& deals)
    {
        return storeThroughWorker(gateway, db, rowsOf(deals));
    }

private slots:
    void initTestCase() { QVERIFY2(captureLog(), "the QIBASE driver is missing"); }

    void cleanupTestCase() { releaseLog(); }

    void disablingADealInsideAClosedTradeAndRestoringIt()
    {
        JournalFixture journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(load(gateway, db,
            { { 1, "A1", "alpha", "RIH5", 1, 'B', 1, 90 }, { 2, "A1", "alpha", "RIH5", 2, 'S', 1, 95 },
                { 3, "A1", "alpha", "RIH5", 10, 'B', 2, 100 }, { 4, "A1", "alpha", "RIH5", 11, 'S', 1, 110 },
                { 5, "A1", "alpha", "RIH5", 12, 'S', 1, 120 }, { 6, "A1", "alpha", "RIH5", 20, 'B', 1, 105 },
                { 7, "A1", "alpha", "RIH5", 21, 'S', 1, 108 }, { 8, "A1", "alpha", "SiH5", 5, 'B', 1, 50 },
                { 9, "A1", "alpha", "SiH5", 15, 'S', 1, 55 } }));
        const QStringList original = tradesText(db);
        QCOMPARE(original.size(), 4);
        // the trade before the deal and the other symbol's trade are not rebuilt
        const qint64 earlier
            = tradeIds(db, QStringLiteral("A1"), QStringLiteral("alpha"), QStringLiteral("RIH5")).first();
        const QList<qint64> other = tradeIds(db, QStringLiteral("A1"), QStringLiteral("alpha"), QStringLiteral("SiH5"));
        const quint64 inside = id(db, 4);

        const int version = gateway.dealsVersion();
        QCOMPARE(gateway.updateDealsState({ inside }, false), QVector<quint64>());
        QVERIFY(gateway.dealsVersion() > version);
        QVERIFY(waitCalculated(db));
        QCOMPARE(text(db, QStringLiteral("select is_valid from deals where id = ?"), { inside }), QStringLiteral("0"));
        QString error;
        const QStringList without = tradesText(db);
        QCOMPARE(without, freshTradesText(db, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(without != original);
        QCOMPARE(tradeIds(db, QStringLiteral("A1"), QStringLiteral("alpha"), QStringLiteral("RIH5")).first(), earlier);
        QCOMPARE(tradeIds(db, QStringLiteral("A1"), QStringLiteral("alpha"), QStringLiteral("SiH5")), other);

        // asked again, the deal is reported as disabled before
        QCOMPARE(gateway.updateDealsState({ inside }, false), QVector<quint64> { inside });
        QCOMPARE(gateway.updateDealsState({ inside }, true), QVector<quint64> { inside });
        QVERIFY(waitCalculated(db));
        QCOMPARE(tradesText(db), original);
        QCOMPARE(tradeIds(db, QStringLiteral("A1"), QStringLiteral("alpha"), QStringLiteral("RIH5")).first(), earlier);
        QCOMPARE(tradeIds(db, QStringLiteral("A1"), QStringLiteral("alpha"), QStringLiteral("SiH5")), other);
    }

    void validityListsAndFlags()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(load(gateway, db,
            { { 1, "A1", "alpha", "RIH5", 1, 'B', 1, 100 }, { 2, "A1", "alpha", "RIH5", 2, 'S', 1, 101 },
                { 3, "A1", "alpha", "RIH5", 3, 'B', 1, 102 } }));
        const quint64 a = id(db, 1), b = id(db, 2), c = id(db, 3);
        DatabaseGatewayPrivate* d = privateOf(gateway);

        // an unknown id is passed over; the others report their old state
        QCOMPARE(gateway.updateDealsState({ c, 987654321, a, b }, false), QVector<quint64>());
        QCOMPARE(sorted(gateway.updateDealsState({ a, b, c }, true, { b })), sorted({ a, c }));
        QCOMPARE(gateway.updateDealsState({ c, b, a }, false, { b }), QVector<quint64> { b });
        QCOMPARE(text(db, QStringLiteral("select count(*) from deals where is_valid = 0")), QStringLiteral("3"));

        // an empty list still counts as a change to look at
        const int version = gateway.dealsVersion();
        // no calculation meanwhile: it would clear the flag
        gateway.setEdit(true);
        d->dirty = false;
        QCOMPARE(gateway.updateDealsState({}, true), QVector<quint64>());
        QVERIFY(gateway.dealsVersion() > version);
        QVERIFY(d->dirty);
        gateway.setEdit(false);

        QCOMPARE(sorted(gateway.updateDealsState({ a, b, c }, true)), sorted({ a, b, c }));
        QVERIFY(waitCalculated(db));
        QString error;
        QCOMPARE(tradesText(db), freshTradesText(db, &error));
        QCOMPARE(tradesText(db).size(), 2);
    }

    void aFailingValidityChangeChangesNothing()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        {
            // a deal the journal refuses to disable
            QSqlDatabase setup = journal.open(QStringLiteral("setup"));
            QVERIFY(run(setup, QStringLiteral("CREATE EXCEPTION edit_refused 'refused'")));
            QVERIFY(run(setup,
                QStringLiteral("CREATE TRIGGER deals_refuse FOR deals ACTIVE BEFORE UPDATE POSITION 5 AS BEGIN"
                               " IF (OLD.marker = 'locked' AND NEW.is_valid <> OLD.is_valid)"
                               " THEN EXCEPTION edit_refused; END")));
        }
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QList<DatabaseGateway::DealRow> rows = rowsOf({ { 1, "A1", "alpha", "RIH5", 1, 'B', 1, 100 },
            { 2, "A1", "alpha", "RIH5", 2, 'S', 1, 101 }, { 3, "A1", "alpha", "SiH5", 3, 'B', 1, 102 } });
        rows[1].marker = QStringLiteral("locked");
        QVERIFY(storeThroughWorker(gateway, db, rows));
        const QStringList original = tradesText(db);
        DatabaseGatewayPrivate* d = privateOf(gateway);

        const int version = gateway.dealsVersion();
        const int from = writer->count();
        // no calculation meanwhile: it would clear the flag
        gateway.setEdit(true);
        d->dirty = false;
        gateway.updateDealsState({ id(db, 1), id(db, 2), id(db, 3) }, false);
        QVERIFY(waitLogged(QStringLiteral("[update_deal_with_get_info] exec failed:"), from));
        QVERIFY(waitLogged(QStringLiteral(", req =  execute procedure update_deal_with_get_info (?,?)"), from));
        QCOMPARE(gateway.dealsVersion(), version);
        QVERIFY(d->dirty);
        gateway.setEdit(false);
        // the deal before the refused one is valid again: one transaction
        QCOMPARE(text(db, QStringLiteral("select count(*) from deals where is_valid = 0")), QStringLiteral("0"));
        QCOMPARE(tradesText(db), original);
    }

    void strategyMoves_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("deals") << "deals";
        QTest::newRow("deals of trades") << "trades";
        QTest::newRow("deals of a position") << "positions";
        QTest::newRow("trades directly") << "trades directly";
        QTest::newRow("position directly") << "position directly";
    }

    void strategyMoves()
    {
        QFETCH(QString, form);
        JournalFixture journal;
        QVERIFY(journal.isValid());
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        // alpha: a long closed by a reversing sale, the short rest partly bought back,
        // and a disabled deal; beta: a trade around the moved deals' time
        QVERIFY(load(gateway, db,
            { { 1, "A1", "alpha", "RIH5", 1, 'B', 1, 100 }, { 2, "A1", "alpha", "RIH5", 2, 'S', 3, 110 },
                { 3, "A1", "alpha", "RIH5", 3, 'B', 1, 105 }, { 4, "A1", "alpha", "RIH5", 4, 'B', 1, 99 },
                { 6, "A1", "beta", "RIH5", 0, 'B', 1, 100 }, { 7, "A1", "beta", "RIH5", 10, 'S', 1, 101 } }));
        const quint64 disabled = id(db, 4);
        QCOMPARE(gateway.updateDealsState({ disabled }, false), QVector<quint64>());
        QVERIFY(waitCalculated(db));
        // beta is hidden: the move makes it active again under its old id
        QVERIFY(run(db, QStringLiteral("update traders set is_active = 0 where name = 'beta'")));
        const QString betaId = text(db, QStringLiteral("select id from traders where name = 'beta'"));

        const QString closed = text(db,
            QStringLiteral("select t.id from trades t join traders tr on tr.id = t.trader_id"
                           " where tr.name = 'alpha' and t.close_dt is not null"));
        const QString open = text(db,
            QStringLiteral("select t.id from trades t join traders tr on tr.id = t.trader_id"
                           " where tr.name = 'alpha' and t.close_dt is null"));
        const QString position = text(db, QStringLiteral("select id from positions where trade_id = ?"), { open });
        QVERIFY(!closed.isEmpty() && !open.isEmpty() && !position.isEmpty());
        const QVector<quint64> trades { closed.toULongLong(), open.toULongLong() };

        QVector<quint64> deals;
        QVector<quint64> expectedMoved;
        bool directly = false;
        if (form == QLatin1String("deals")) {
            deals = { id(db, 2), id(db, 3), disabled };
            expectedMoved = deals;
        } else if (form.startsWith(QLatin1String("trades"))) {
            // the reversing sale belongs to both trades and is found once
            deals = gateway.dealIdsByTrade(trades);
            expectedMoved = { id(db, 1), id(db, 2), id(db, 3) };
            directly = form.endsWith(QLatin1String("directly"));
        } else {
            deals = gateway.dealIdsByPosition({ position.toULongLong() });
            expectedMoved = { id(db, 2), id(db, 3) };
            directly = form.endsWith(QLatin1String("directly"));
        }
        QCOMPARE(sorted(deals), sorted(expectedMoved));

        if (directly) {
            const int version = gateway.dealsVersion();
            const bool moved = form.startsWith(QLatin1String("trades"))
                ? gateway.updateTradesTraders(trades, QStringLiteral("beta"))
                : gateway.updatePositionsTraders({ position.toULongLong() }, QStringLiteral("beta"));
            QVERIFY(moved);
            QVERIFY(gateway.dealsVersion() > version);
            const QVector<quint64> before = gateway.updateDealsState(deals, false);
            QCOMPARE(before, QVector<quint64>());
            gateway.updateDealsState(deals, true, before);
        } else {
            // as the main window wraps a move
            const QVector<quint64> before = gateway.updateDealsState(deals, false);
            QCOMPARE(before, form == QLatin1String("deals") ? QVector<quint64> { disabled } : QVector<quint64>());
            QVERIFY(gateway.updateDealsTraders(deals, QStringLiteral("beta")));
            gateway.updateDealsState(deals, false);
            gateway.updateDealsState(deals, true, before);
        }
        QVERIFY(waitCalculated(db));

        for (quint64 deal : qAsConst(expectedMoved))
            QCOMPARE(text(db, QStringLiteral("select trader_id from deals where id = ?"), { deal }), betaId);
        QCOMPARE(
            text(db, QStringLiteral("select is_valid from deals where id = ?"), { disabled }), QStringLiteral("0"));
        QCOMPARE(text(db, QStringLiteral("select count(*) from traders where name = 'beta' and is_active = 1")),
            QStringLiteral("1"));
        QString error;
        const QStringList now = tradesText(db);
        QCOMPARE(now, freshTradesText(db, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(!tradeIds(db, QStringLiteral("*"), QStringLiteral("beta"), QStringLiteral("*")).isEmpty());
    }

    void movesToTheEmptyStrategyAndFailures()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(load(gateway, db,
            { { 1, "A1", "alpha", "RIH5", 1, 'B', 1, 100 }, { 2, "A1", "alpha", "RIH5", 2, 'S', 1, 101 } }));
        const quint64 deal = id(db, 1);
        // a null name is the empty strategy, not a missing one
        QVERIFY(gateway.updateDealsTraders({ deal }, QString()));
        QCOMPARE(text(db,
                     QStringLiteral("select '<' || tr.name || '>' from deals d join traders tr on tr.id = d.trader_id"
                                    " where d.id = ?"),
                     { deal }),
            QStringLiteral("<>"));

        // a name the journal cannot hold: logged, nothing moved, no strategy made
        QVERIFY(waitCalculated(db));
        const int from = writer->count();
        const int version = gateway.dealsVersion();
        QVERIFY(!gateway.updateDealsTraders({ id(db, 2) }, QString(300, QLatin1Char('x'))));
        QVERIFY(waitLogged(QStringLiteral("[updateDealsTraders] exec failed:"), from));
        QVERIFY(waitLogged(QStringLiteral(", req =  update or insert into traders"), from));
        QCOMPARE(gateway.dealsVersion(), version);
        QCOMPARE(text(db,
                     QStringLiteral("select tr.name from deals d join traders tr on tr.id = d.trader_id"
                                    " where d.id = ?"),
                     { id(db, 2) }),
            QStringLiteral("alpha"));
        QVERIFY(!gateway.updateTradesTraders({}, QString(300, QLatin1Char('x'))));
        QVERIFY(waitLogged(QStringLiteral("[updateTradesTraders] exec failed:"), from));
        // a lookup of a trade that is not there finds nothing and logs nothing
        QCOMPARE(gateway.dealIdsByTrade({ 999999 }), QVector<quint64>());
        QCOMPARE(gateway.dealIdsByPosition({ 999999 }), QVector<quint64>());
    }

    void dataEdits_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("strategy");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<int>("minute");
        QTest::addColumn<double>("price");

        QTest::newRow("ticker") << "A1"
                                << "alpha"
                                << "SiH5" << 2 << 110.0;
        QTest::newRow("date before the group's deals") << "A1"
                                                       << "alpha"
                                                       << "RIH5" << 0 << 110.0;
        QTest::newRow("date inside the other group") << "A1"
                                                     << "alpha"
                                                     << "SiH5" << 4 << 56.0;
        QTest::newRow("account") << "A2"
                                 << "alpha"
                                 << "RIH5" << 2 << 110.0;
        QTest::newRow("price only") << "A1"
                                    << "alpha"
                                    << "RIH5" << 2 << 130.0;
    }

    void dataEdits()
    {
        QFETCH(QString, account);
        QFETCH(QString, strategy);
        QFETCH(QString, symbol);
        QFETCH(int, minute);
        QFETCH(double, price);
        JournalFixture journal;
        QVERIFY(journal.isValid());
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(load(gateway, db,
            { { 1, "A1", "alpha", "RIH5", 1, 'B', 2, 100 }, { 2, "A1", "alpha", "RIH5", 2, 'S', 1, 110 },
                { 3, "A1", "alpha", "RIH5", 3, 'S', 1, 120 }, { 4, "A1", "alpha", "RIH5", 5, 'B', 1, 100 },
                { 5, "A1", "alpha", "SiH5", 2, 'B', 1, 50 }, { 6, "A1", "alpha", "SiH5", 6, 'S', 1, 55 } }));
        const QStringList original = tradesText(db);
        const quint64 deal = id(db, 2);

        DealData data;
        data.account = account;
        data.clientCode = strategy;
        data.secCode = symbol;
        data.dateTime = kBase.addSecs(60 * minute);
        data.isSell = true;
        data.price = price;
        data.qty = 1;
        data.comment = QStringLiteral("edited");
        // as the main window wraps an edit
        gateway.updateDealsState({ deal }, false);
        const int version = gateway.dealsVersion();
        QVERIFY(gateway.updateDealData(qint64(deal), data));
        QVERIFY(gateway.dealsVersion() > version);
        gateway.updateDealsState({ deal }, false);
        gateway.updateDealsState({ deal }, true);
        QVERIFY(waitCalculated(db));

        QCOMPARE(text(db,
                     QStringLiteral("select a.name || '/' || tr.name || '/' || s.name || '/' || d.marker"
                                    " from deals d join accounts a on a.id = d.account_id"
                                    " join traders tr on tr.id = d.trader_id join symbols s on s.id = d.symbol_id"
                                    " where d.id = ?"),
                     { deal }),
            QStringLiteral("%1/%2/%3/edited").arg(account, strategy, symbol));
        QString error;
        const QStringList now = tradesText(db);
        QCOMPARE(now, freshTradesText(db, &error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(now != original);
    }

    void dataListsAreAllOrNothing()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(load(gateway, db,
            { { 1, "A1", "alpha", "RIH5", 1, 'B', 1, 100 }, { 2, "A1", "alpha", "RIH5", 2, 'S', 1, 101 } }));
        DealData first;
        first.tradeNum = qint64(id(db, 1));
        first.account = QStringLiteral("A1");
        first.clientCode = QStringLiteral("alpha");
        first.secCode = QStringLiteral("RIH5");
        first.dateTime = kBase.addSecs(60);
        first.price = 90;
        first.qty = 1;
        DealData second = first;
        second.tradeNum = qint64(id(db, 2));
        second.isSell = true;
        second.qty = 0; // not a deal

        const int from = writer->count();
        const int version = gateway.dealsVersion();
        QVERIFY(!gateway.updateDealsData({ first, second }));
        QVERIFY(waitLogged(QStringLiteral("[updateDealData] exec failed:"), from));
        QCOMPARE(gateway.dealsVersion(), version);
        QCOMPARE(text(db, QStringLiteral("select price from deals where deal_num = 1")), QStringLiteral("100"));

        // a deal that is not there is a failure, not a silent success
        QVERIFY(!gateway.updateDealData(987654321, first));

        second.qty = 2;
        second.price = 95;
        QVERIFY(gateway.updateDealsData({ first, second }));
        QCOMPARE(gateway.dealsVersion(), version + 1);
        QCOMPARE(text(db, QStringLiteral("select price from deals where deal_num = 1")), QStringLiteral("90"));
        QCOMPARE(text(db, QStringLiteral("select volume from deals where deal_num = 2")), QStringLiteral("2"));
        QVERIFY(gateway.updateDealsData({}));
    }

    void commentsDiaryAndCounts()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        const int dayTwo = 24 * 60;
        QVERIFY(load(gateway, db,
            { { 1, "A1", "alpha", "RIH5", -30, 'B', 1, 100 }, { 2, "A1", "alpha", "RIH5", 600, 'S', 1, 101 },
                { 3, "A1", "alpha", "RIH5", dayTwo - 60, 'B', 1, 100 },
                { 4, "A2", "alpha", "SiH5", dayTwo + 1, 'B', 1, 50 },
                { 5, "A2", "beta", "SiH5", dayTwo + 2, 'S', 1, 51 },
                { 6, "A2", "beta", "SiH5", dayTwo + 900, 'S', 1, 52 } }));
        DatabaseGatewayPrivate* d = privateOf(gateway);

        int version = gateway.dealsVersion();
        QVERIFY(gateway.updateDealComment(qint64(id(db, 2)), QStringLiteral("note")));
        QCOMPARE(gateway.dealsVersion(), version + 1);
        QCOMPARE(text(db, QStringLiteral("select marker from deals where deal_num = 2")), QStringLiteral("note"));

        const QDate day = kBase.date();
        version = gateway.dealsVersion();
        QVERIFY(gateway.updateDiaryComment(day, QStringLiteral("first")));
        QCOMPARE(d->diary.value(day), QStringLiteral("first"));
        QVERIFY(gateway.updateDiaryComment(day, QStringLiteral("second")));
        QCOMPARE(d->diary.value(day), QStringLiteral("second"));
        QCOMPARE(text(db, QStringLiteral("select count(*) || ':' || max(dicomment) from diary")),
            QStringLiteral("1:second"));
        QCOMPARE(gateway.dealsVersion(), version);

        // from midnight of the day; disabled deals count too
        gateway.updateDealsState({ id(db, 6) }, false);
        gateway.dealCountsSince(QDateTime(day.addDays(1), QTime(15, 40)));
        const QVector<DatabaseGateway::DealCount> counts = gateway.dealCounts();
        QCOMPARE(counts.size(), 2);
        QCOMPARE(counts[0].account, QStringLiteral("A2"));
        QCOMPARE(counts[0].symbol, QStringLiteral("SiH5"));
        QCOMPARE(counts[0].count, qint64(3));
        QCOMPARE(counts[1].account, QStringLiteral("A1"));
        QCOMPARE(counts[1].count, qint64(1));
        gateway.dealCountsSince(QDateTime(day.addDays(5), QTime(0, 0)));
        QVERIFY(gateway.dealCounts().isEmpty());
    }

    void anEditGetsTheConnectionFromALargeBatch()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(load(gateway, db,
            { { 1, "A1", "alpha", "RIH5", 1, 'B', 1, 100 }, { 2, "A1", "alpha", "RIH5", 2, 'S', 1, 101 } }));
        const quint64 edited = id(db, 2);

        QList<DatabaseGateway::DealRow> batch;
        for (int i = 0; i < 7000; ++i)
            batch << dealRow(100 + i, QStringLiteral("A1"), QStringLiteral("bulk"), QStringLiteral("SiH5"),
                kBase.addSecs(3600 + i), i % 2 ? 1 : -1, 50 + i % 7, 1);
        QSignalSpy started(&gateway, &DatabaseGateway::onStartInsert);
        gateway.insertDeals(batch);
        QVERIFY(waitUntil([&] { return started.count() > 0; }));
        // the worker is writing the batch now
        QCOMPARE(gateway.updateDealsState({ edited }, false), QVector<quint64>());
        QVERIFY(gateway.updateDealComment(qint64(edited), QStringLiteral("edited meanwhile")));

        QVERIFY(waitStored(db, 7002, 240000));
        QCOMPARE(text(db, QStringLiteral("select count(distinct deal_num) from deals")), QStringLiteral("7002"));
        QCOMPARE(text(db, QStringLiteral("select is_valid || marker from deals where id = ?"), { edited }),
            QStringLiteral("0edited meanwhile"));
        QCOMPARE(text(db,
                     QStringLiteral("select count(*) from trades t join traders tr on tr.id = t.trader_id"
                                    " where tr.name = 'bulk'")),
            QStringLiteral("3500"));
        QString error;
        QCOMPARE(tradesText(db), freshTradesText(db, &error));
    }
};

QTEST_GUILESS_MAIN(DatabaseGatewayTest)
#include "tst_dealedits.moc"
