// The gateway's request records, filter query ids, fill dispatch, deals,
// orders and reference list views against a real journal.
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "databasegatewayprivate.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "journalviews.h"
#include "loggermanager.h"
#include "modeltesting.h"
#include "requestfilters.h"
#include "requestmatcher.h"
#include "tablemodel.h"

using Request = DatabaseGateway::RequestFilters;
using IdList = QList<qint64>;

namespace {

using JournalTesting::calculateAll;
using JournalTesting::connectionTo;
using JournalTesting::run;
using ModelTesting::headers;
using ModelTesting::prefilled;
using ModelTesting::untouched;

qint64 scalar(QSqlDatabase& db, const QString& sql, const QVariantList& values = QVariantList())
{
    QVariant v;
    if (!run(db, sql, values, &v))
        return -1;
    return v.toLongLong();
}

QVariantList column(const QAbstractItemModel& model, int col)
{
    QVariantList values;
    for (int r = 0; r < model.rowCount(); ++r)
        values << model.data(model.index(r, col));
    return values;
}

IdList numbers(const QAbstractItemModel& model, int col)
{
    IdList ids;
    for (const QVariant& v : column(model, col))
        ids << v.toLongLong();
    return ids;
}

IdList sorted(IdList ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

struct Deal {
    qint64 number;
    const char* account;
    const char* trader;
    const char* symbol;
    QDateTime dt;
    int direction;
    int volume;
};

QDateTime at(int day, int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2013, 5, day), QTime(h, m, s, ms));
}

// The filter journal: every deal has an order with the same attributes and
// number. Deal 9 is stored before deal 8 at the same moment; 7 is the earliest.
const QVector<Deal>& filterDeals()
{
    static const QVector<Deal> deals {
        { 1, "A1", "s1", "RIM3", at(6, 10, 0, 0), -1, 1 },
        { 2, "A1", "s1", "RIM3", at(6, 18, 59, 59, 999), 1, 1 },
        { 3, "A1", "s2", "SiM3", at(6, 19, 0, 0), -1, 10 },
        { 4, "A2", "s1", "SiM3", at(7, 9, 30, 0, 500), 1, 5 },
        { 5, "A2", "s2", "GZM3", at(7, 12, 0, 0), -1, 3 },
        { 6, "A1", "s1", "GZM3", at(8, 23, 59, 59), 1, 2 },
        { 7, "A2", "s2", "RIM3", at(5, 8, 0, 0), 1, 10 },
        { 9, "A1", "s1", "RIM3", at(6, 10, 0, 0), -1, 4 },
        { 8, "A1", "s1", "RIM3", at(6, 10, 0, 0), -1, 4 },
    };
    return deals;
}

} // namespace

class DatabaseGatewayTest : public QObject {
    Q_OBJECT

    LoggerManager* manager = nullptr;
    CapturingWriter* writer = nullptr;
    std::unique_ptr<JournalFixture> journal;
    std::unique_ptr<DatabaseGateway> gateway;
    QSqlDatabase side;
    QMap<QString, qint64> accountIds;
    QMap<QString, qint64> traderIds;
    QMap<QString, qint64> symbolIds;

    // One gateway at a time: they share the connection name.
    bool startGateway(const QString& folder)
    {
        gateway.reset();
        const int from = mark();
        gateway.reset(new DatabaseGateway(connectionTo(folder)));
        return writer->waitFor(QStringLiteral("Database init success"), from);
    }

    // Waits for the lines logged so far to reach the writer.
    void flushLog()
    {
        const QString marker = QStringLiteral("flush %1").arg(writer->count());
        LoggerManager::log(2, QStringList() << QStringLiteral("db"), marker);
        QVERIFY(writer->waitFor(marker));
    }

    // The index of the next line, once everything logged so far has arrived.
    int mark()
    {
        flushLog();
        return writer->count();
    }

    bool logged(const QString& part, int from, int level = 5)
    {
        if (!writer->waitFor(part, from, 5000))
            return false;
        return writer->contains(part, QStringLiteral("db"), level, from);
    }

    QVector<qint64> ids(const QMap<QString, qint64>& map, const QStringList& names) const
    {
        QVector<qint64> list;
        for (const QString& n : names)
            list << map.value(n);
        std::sort(list.begin(), list.end());
        return list;
    }

    bool storeFilterJournal()
    {
        for (const Deal& d : filterDeals()) {
            const QVariantList deal { d.number, d.number + 1000, QString::fromLatin1(d.account),
                QString::fromLatin1(d.trader), QString::fromLatin1(d.symbol), 121, d.dt, d.direction, 100.0 + d.number,
                double(d.volume), QStringLiteral("m%1").arg(d.number), QVariant(QVariant::Double) };
            if (!run(side, QStringLiteral("execute procedure insert_deal (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), deal))
                return false;
            const QVariantList order { d.number, QString::fromLatin1(d.account), QString::fromLatin1(d.trader),
                QString::fromLatin1(d.symbol), 121, d.dt, d.direction, 100.0 + d.number, d.volume, d.volume / 2,
                QStringLiteral("o%1").arg(d.number) };
            if (!run(side, QStringLiteral("execute procedure insert_order (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), order))
                return false;
        }
        // Deal 6 is disabled; it is still listed.
        return run(side, QStringLiteral("update deals set is_valid = 0 where deal_num = 6"));
    }

    void readIds()
    {
        QVector<DatabaseGateway::FilterEntry> entries;
        const std::pair<int, QMap<QString, qint64>*> lists[] = { { DatabaseGateway::Accounts, &accountIds },
            { DatabaseGateway::Traders, &traderIds }, { DatabaseGateway::Symbols, &symbolIds } };
        for (const auto& list : lists) {
            QVERIFY(gateway->fillFilterEntries(list.first, &entries, false));
            for (const DatabaseGateway::FilterEntry& e : qAsConst(entries))
                list.second->insert(e.name, e.id);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        manager = new LoggerManager;
        writer = new CapturingWriter;
        manager->registerWriter(1, QStringLiteral("all"), writer);
        journal.reset(new JournalFixture);
        QVERIFY2(journal->isValid(), qPrintable(journal->errorString()));
        side = journal->open(QStringLiteral("side"));
        QVERIFY2(side.isOpen(), qPrintable(journal->errorString()));
        QVERIFY(storeFilterJournal());
        QVERIFY(startGateway(journal->folder()));
        readIds();
        QCOMPARE(accountIds.size(), 2);
        QCOMPARE(traderIds.size(), 2);
        QCOMPARE(symbolIds.size(), 3);
    }

    void cleanupTestCase()
    {
        gateway.reset();
        side = QSqlDatabase();
        journal.reset();
        delete manager;
    }

    // ---- the request record and its builder ----

    void requestRecordDefaultsClearAndEquality()
    {
        Request r;
        QVERIFY(r.begin.isNull() && r.end.isNull() && r.timeFrom.isNull() && r.timeTo.isNull());
        QCOMPARE(r.reservedId, qint64(-1));
        QCOMPARE(r.direction, 0);
        QVERIFY(!r.useAccounts && !r.useTraders && !r.useSymbols);
        QVERIFY(!r.joinAccounts && !r.joinTraders && !r.joinSymbols);

        Request changed;
        changed.begin = at(6, 10, 0, 0);
        changed.timeTo = QTime(12, 0);
        changed.reservedId = 5;
        changed.direction = 1;
        changed.lowBound = QStringLiteral("1");
        changed.orderIds = { 3 };
        changed.useSymbols = true;
        changed.symbolIds = { 1, 2 };
        changed.mode = 2;
        QVERIFY(changed != r);
        Request copy = changed;
        QCOMPARE(copy.mode, 2);
        QVERIFY(copy == changed);
        changed.clear();
        QCOMPARE(changed.mode, 2);
        QVERIFY(changed == r);

        Request a;
        Request b;
        b.mode = 1;
        QVERIFY(a == b);
        a.accountIds = { 1, 2 };
        b.accountIds = { 2, 1 };
        QVERIFY(a != b);
        b.accountIds = { 1, 2 };
        QVERIFY(a == b);
        b.tradeIds = { 0 };
        QVERIFY(a != b);
    }

    void requestFromTheFilterPanel()
    {
        FiltersWidget::FilterData f;
        f.flags.fromOn = true;
        f.flags.toOn = false;
        f.flags.dayRangeOn = true;
        f.from = at(6, 9, 0, 0);
        f.to = at(7, 9, 0, 0);
        f.dayFrom = QTime(10, 0);
        f.dayTo = QTime(11, 0);
        f.direction = -1;
        f.minVolume = QStringLiteral("1.000000");
        f.maxVolume = QString();
        f.mode = 1;
        f.joinTraders = true;
        auto item = [](qint64 id, bool active, bool checked) {
            FiltersWidget::FilterItem i;
            i.id = id;
            i.name = QString::number(id);
            i.isActive = active;
            i.isChecked = checked;
            return i;
        };
        // Names order differs from id order.
        f.accounts.insert(QStringLiteral("a"), item(30, true, true));
        f.accounts.insert(QStringLiteral("b"), item(10, true, true));
        f.accounts.insert(QStringLiteral("c"), item(20, true, false));
        f.accounts.insert(QStringLiteral("d"), item(5, false, true));
        f.traders.insert(QStringLiteral("a"), item(7, true, false));
        f.traders.insert(QStringLiteral("b"), item(3, false, false));
        f.traders.insert(QStringLiteral("c"), item(4, true, true));

        Request r = makeRequestFilters(f);
        QCOMPARE(r.begin, f.from);
        QVERIFY(r.end.isNull());
        QCOMPARE(r.timeFrom, QTime(10, 0));
        QCOMPARE(r.timeTo, QTime(11, 0));
        QCOMPARE(r.direction, -1);
        QCOMPARE(r.lowBound, f.minVolume);
        QVERIFY(r.highBound.isEmpty());
        QCOMPARE(r.mode, 1);
        QCOMPARE(r.reservedId, qint64(-1));
        QVERIFY(r.orderIds.isEmpty() && r.tradeIds.isEmpty());
        QVERIFY(r.useAccounts && r.useTraders && r.useSymbols);
        QVERIFY(!r.joinAccounts && r.joinTraders && !r.joinSymbols);
        QCOMPARE(r.accountIds, QVector<qint64>({ 10, 30 }));
        // A joined kind takes every shown entry, ticked or not.
        QCOMPARE(r.traderIds, QVector<qint64>({ 4, 7 }));
        // An empty panel list stays an empty list that is used.
        QVERIFY(r.symbolIds.isEmpty());

        f.showHidden = true;
        f.flags.fromOn = false;
        f.flags.dayRangeOn = false;
        r = makeRequestFilters(f);
        QVERIFY(r.begin.isNull());
        QVERIFY(r.timeFrom.isNull() && r.timeTo.isNull());
        QCOMPARE(r.accountIds, QVector<qint64>({ 5, 10, 30 }));
        QCOMPARE(r.traderIds, QVector<qint64>({ 3, 4, 7 }));
    }

    // ---- filter query ids ----

    void queryIdsFollowTheUseFlags()
    {
        const Logger log(QStringList() << QStringLiteral("db"));
        const QString current = QStringLiteral("select gen_id(gen_query_id, 0) from rdb$database");
        qint64 a = -1, t = -1, s = -1;

        Request none;
        none.accountIds = { 1 };
        const qint64 before = scalar(side, current);
        QVERIFY(make_filter_ids(side, none, &a, &t, &s, log));
        QCOMPARE(QList<qint64>({ a, t, s }), QList<qint64>({ 0, 0, 0 }));
        QCOMPARE(scalar(side, current), before);

        Request symbols;
        symbols.useSymbols = true;
        symbols.symbolIds = { 4, 9 };
        QVERIFY(make_filter_ids(side, symbols, &a, &t, &s, log));
        QCOMPARE(a, qint64(0));
        QCOMPARE(t, qint64(0));
        QVERIFY(s > 0);
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from filter_entries where qid = ? and kind = 4"), { s }),
            qint64(2));
        QCOMPARE(scalar(side, QStringLiteral("select sum(id) from filter_entries where qid = ?"), { s }), qint64(13));

        Request emptyAccounts;
        emptyAccounts.useAccounts = true;
        emptyAccounts.useTraders = true;
        emptyAccounts.traderIds = { 2 };
        QVERIFY(make_filter_ids(side, emptyAccounts, &a, &t, &s, log));
        QVERIFY(a > 0);
        QCOMPARE(t, a);
        QCOMPARE(s, qint64(0));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from filter_entries where qid = ? and kind = 2"), { a }),
            qint64(0));
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from filter_entries where qid = ? and kind = 3"), { a }),
            qint64(1));
    }

    void filterParametersAndListText()
    {
        QCOMPARE(filter_list_text({ 7, 12 }), QStringLiteral("~7~12~"));
        QCOMPARE(filter_list_text({}), QStringLiteral("~"));

        Request r;
        QVector<QVariant> p = filter_parameters(r, 0, 0, 0);
        QCOMPARE(p.size(), 10);
        QCOMPARE(p.at(0).toLongLong() + p.at(1).toLongLong() + p.at(2).toLongLong(), qint64(0));
        for (int i = 4; i < 8; ++i)
            QVERIFY2(p.at(i).isNull(), qPrintable(QString::number(i)));
        QCOMPARE(p.at(4).type(), QVariant::DateTime);
        QCOMPARE(p.at(6).type(), QVariant::Time);
        QCOMPARE(p.at(8).toString(), QStringLiteral("-1e300"));
        QCOMPARE(p.at(9).toString(), QStringLiteral("1e300"));

        r.direction = -1;
        r.begin = at(6, 1, 2, 3);
        r.timeTo = QTime(4, 5, 6, 7);
        r.lowBound = QStringLiteral("5");
        r.highBound = QStringLiteral("abc");
        p = filter_parameters(r, 0, 0, 33);
        QCOMPARE(p.at(2).toLongLong(), qint64(33));
        QCOMPARE(p.at(3).toInt(), -1);
        QCOMPARE(p.at(4).toDateTime(), r.begin);
        QVERIFY(p.at(5).isNull());
        QCOMPARE(p.at(7).toTime(), r.timeTo);
        QCOMPARE(p.at(8).toString(), QStringLiteral("5"));
        QCOMPARE(p.at(9).toString(), QStringLiteral("abc"));
    }

    void filterListsOfAnySizeAndForm()
    {
        const Logger log(QStringList() << QStringLiteral("db"));
        // Long enough to be read in several chunks, with duplicates.
        QVector<qint64> many;
        for (qint64 i = 1; i <= 3000; ++i)
            many << i * 1000003;
        many << 1000003 << 2000006;
        const qint64 qid = make_query_id(side, log);
        QVERIFY(qid > 0);
        QVERIFY(insert_filter_data(side, qid, 4, many, log));
        QCOMPARE(
            scalar(side, QStringLiteral("select count(*) from filter_entries where qid = ?"), { qid }), qint64(3000));
        QCOMPARE(scalar(side, QStringLiteral("select max(id) from filter_entries where qid = ?"), { qid }),
            qint64(3000) * 1000003);

        // Other separators, blanks and junk tokens.
        QVERIFY(run(side, QStringLiteral("execute procedure add_filter (?, 3, 77, ?)"),
            { qid, QStringLiteral(" 5, 6;x7 ~~8~-9~12345678901234567890~") }));
        QSqlQuery q(side);
        q.prepare(QStringLiteral("select id from filter_entries where qid = ? and kind = 3 order by id"));
        q.addBindValue(qid);
        QVERIFY(q.exec());
        IdList got;
        while (q.next())
            got << q.value(0).toLongLong();
        QCOMPARE(got, IdList({ 5, 6, 8, 77 }));
    }

    void oldQueryIdsAreDropped()
    {
        const Logger log(QStringList() << QStringLiteral("db"));
        const qint64 first = make_query_id(side, log);
        QVERIFY(insert_filter_data(side, first, 2, { 1, 2, 3 }, log));
        for (int i = 0; i < 150; ++i)
            QVERIFY(make_query_id(side, log) > first);
        QCOMPARE(
            scalar(side, QStringLiteral("select count(*) from filter_entries where qid = ?"), { first }), qint64(3));
        for (int i = 0; i < 60; ++i)
            make_query_id(side, log);
        QCOMPARE(
            scalar(side, QStringLiteral("select count(*) from filter_entries where qid = ?"), { first }), qint64(0));
    }

    void queryIdFunctionsWithoutConnection()
    {
        const Logger log(QStringList() << QStringLiteral("db"));
        QSqlDatabase none;
        const int from = mark();
        QCOMPARE(make_query_id(none, log), qint64(0));
        QVERIFY(!insert_filter_data(none, 1, 2, { 1 }, log));
        Request r;
        r.useTraders = true;
        qint64 a = 5, t = 5, s = 5;
        QVERIFY(!make_filter_ids(none, r, &a, &t, &s, log));
        QCOMPARE(a + t + s, qint64(0));
        QVERIFY(logged(QStringLiteral("Bad database connection"), from));
    }

    // ---- the filter semantics, in memory and in the database ----

    void filtersAgreeEverywhere_data()
    {
        QTest::addColumn<Request>("request");
        QTest::addColumn<IdList>("expected");

        const IdList all { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
        Request r;
        QTest::newRow("no restriction") << r << all;
        r.clear();
        r.begin = at(6, 18, 59, 59, 999);
        QTest::newRow("begin is inclusive") << r << IdList { 2, 3, 4, 5, 6 };
        r.clear();
        r.end = at(6, 10, 0, 0);
        QTest::newRow("end is inclusive") << r << IdList { 1, 7, 8, 9 };
        r.clear();
        r.begin = at(6, 19, 0, 0);
        r.end = at(7, 12, 0, 0);
        QTest::newRow("begin and end") << r << IdList { 3, 4, 5 };
        r.clear();
        r.timeFrom = QTime(9, 30, 0, 500);
        r.timeTo = QTime(12, 0);
        QTest::newRow("time window is inclusive") << r << IdList { 1, 4, 5, 8, 9 };
        r.clear();
        r.timeFrom = QTime(9, 30, 0, 501);
        QTest::newRow("time window by the millisecond") << r << IdList { 1, 2, 3, 5, 6, 8, 9 };
        r.clear();
        r.timeTo = QTime(18, 59, 59, 998);
        QTest::newRow("window end by the millisecond") << r << IdList { 1, 4, 5, 7, 8, 9 };
        r.clear();
        r.timeFrom = QTime(20, 0);
        r.timeTo = QTime(8, 0);
        QTest::newRow("window over midnight") << r << IdList {};
        r.clear();
        r.direction = -1;
        QTest::newRow("purchases") << r << IdList { 1, 3, 5, 8, 9 };
        r.direction = 1;
        QTest::newRow("sales") << r << IdList { 2, 4, 6, 7 };
        r.clear();
        r.lowBound = QStringLiteral("10.0000005");
        QTest::newRow("lower bound within the tolerance") << r << IdList { 3, 7 };
        r.lowBound = QStringLiteral("10.01");
        QTest::newRow("lower bound above") << r << IdList {};
        r.clear();
        r.lowBound = QStringLiteral("2.000000");
        r.highBound = QStringLiteral("5.000000");
        QTest::newRow("both bounds") << r << IdList { 4, 5, 6, 8, 9 };
        r.clear();
        r.highBound = QStringLiteral("2.9999995");
        QTest::newRow("upper bound within the tolerance") << r << IdList { 1, 2, 5, 6 };
        r.clear();
        r.lowBound = QStringLiteral("abc");
        QTest::newRow("lower bound no number is 0") << r << all;
        r.clear();
        r.highBound = QStringLiteral("abc");
        QTest::newRow("upper bound no number is 0") << r << IdList {};
        r.clear();
        r.useAccounts = true;
        r.accountIds = ids(accountIds, { QStringLiteral("A2") });
        QTest::newRow("one account") << r << IdList { 4, 5, 7 };
        r.accountIds.clear();
        QTest::newRow("accounts used, none listed") << r << IdList {};
        r.clear();
        r.useTraders = true;
        r.traderIds = ids(traderIds, { QStringLiteral("s2") });
        QTest::newRow("one strategy") << r << IdList { 3, 5, 7 };
        r.traderIds.clear();
        QTest::newRow("strategies used, none listed") << r << IdList {};
        r.clear();
        r.useSymbols = true;
        r.symbolIds = ids(symbolIds, { QStringLiteral("RIM3"), QStringLiteral("GZM3") });
        QTest::newRow("two symbols") << r << IdList { 1, 2, 5, 6, 7, 8, 9 };
        r.symbolIds.clear();
        QTest::newRow("symbols used, none listed") << r << IdList {};
        r.clear();
        r.symbolIds = ids(symbolIds, { QStringLiteral("RIM3") });
        r.accountIds = ids(accountIds, { QStringLiteral("A2") });
        QTest::newRow("lists not used") << r << all;
        r.clear();
        r.joinAccounts = r.joinTraders = r.joinSymbols = true;
        QTest::newRow("join flags restrict nothing") << r << all;
        r.useAccounts = r.useTraders = r.useSymbols = true;
        r.accountIds = ids(accountIds, accountIds.keys());
        r.traderIds = ids(traderIds, traderIds.keys());
        r.symbolIds = ids(symbolIds, symbolIds.keys());
        QTest::newRow("joined and every entry listed") << r << all;
        r.clear();
        r.useAccounts = r.useTraders = true;
        r.accountIds = ids(accountIds, { QStringLiteral("A1") });
        r.traderIds = ids(traderIds, { QStringLiteral("s1") });
        r.direction = 1;
        r.end = at(8, 23, 59, 59);
        QTest::newRow("combined") << r << IdList { 2, 6 };
    }

    void filtersAgreeEverywhere()
    {
        QFETCH(Request, request);
        QFETCH(IdList, expected);

        TableModel deals;
        QVERIFY(gateway->fillModel(DatabaseGateway::Deals, request, &deals));
        QCOMPARE(sorted(numbers(deals, 10)), expected);

        TableModel orders;
        QVERIFY(gateway->fillModel(DatabaseGateway::Orders, request, &orders));
        QCOMPARE(numbers(orders, 10), expected);

        // The cached views' test on trades closing like these deals.
        const RequestMatcher matcher(request);
        IdList passed;
        for (const Deal& d : filterDeals()) {
            DatabaseGateway::TradeRow t;
            t.id = quint64(d.number);
            t.accountId = accountIds.value(QString::fromLatin1(d.account));
            t.traderId = traderIds.value(QString::fromLatin1(d.trader));
            t.symbolId = symbolIds.value(QString::fromLatin1(d.symbol));
            t.closeDateTime = d.dt;
            t.closeTime = d.dt.time();
            t.direction = d.direction;
            t.volume = d.volume;
            if (matcher.passes(t))
                passed << d.number;
        }
        QCOMPARE(sorted(passed), expected);
    }

    void unsortedListsAreStillFound()
    {
        Request r;
        r.useSymbols = true;
        r.symbolIds = ids(symbolIds, symbolIds.keys());
        std::reverse(r.symbolIds.begin(), r.symbolIds.end());
        const RequestMatcher matcher(r);
        for (qint64 id : symbolIds)
            QVERIFY(matcher.passes(0, 0, 0, 0, 0, id, 1));
        QVERIFY(!matcher.passes(0, 0, 0, 0, 0, 999999, 1));
    }

    // ---- the views ----

    void dealsViewRowsAndOrder()
    {
        TableModel model;
        QVERIFY(gateway->fillModel(DatabaseGateway::Deals, Request(), &model));
        QCOMPARE(headers(model),
            QStringList({ "ID", "Account", "Strategy", "Ticker", "Date/Time", "Dir", "Price", "Vol", "Marker", "Valid",
                "DealNum", "OrderNum" }));
        // Time order; deals of one moment by number whatever order they came in.
        QCOMPARE(numbers(model, 10), IdList({ 7, 1, 8, 9, 2, 3, 4, 5, 6 }));
        const int row = 4; // deal 2
        auto cell = [&](int c) { return model.data(model.index(row, c)); };
        QCOMPARE(cell(0).type(), QVariant::ULongLong);
        QCOMPARE(cell(0).toLongLong(), scalar(side, QStringLiteral("select id from deals where deal_num = 2")));
        QCOMPARE(cell(1).toString(), QStringLiteral("A1"));
        QCOMPARE(cell(2).toString(), QStringLiteral("s1"));
        QCOMPARE(cell(3).toString(), QStringLiteral("RIM3"));
        QCOMPARE(cell(4).type(), QVariant::DateTime);
        QCOMPARE(cell(4).toDateTime(), at(6, 18, 59, 59, 999));
        QCOMPARE(cell(5).toString(), QStringLiteral("sell"));
        QCOMPARE(cell(6).toDouble(), 102.0);
        QCOMPARE(cell(7).toDouble(), 1.0);
        QCOMPARE(cell(8).toString(), QStringLiteral("m2"));
        QCOMPARE(cell(9).toString(), QString());
        QCOMPARE(cell(11).toLongLong(), qint64(1002));
        QCOMPARE(model.data(model.index(1, 5)).toString(), QStringLiteral("buy"));
        QCOMPARE(model.data(model.index(8, 9)).toString(), QStringLiteral("DEL"));
    }

    void ordersViewRows()
    {
        TableModel model;
        Request r;
        r.direction = 1;
        QVERIFY(gateway->fillModel(DatabaseGateway::Orders, r, &model));
        QCOMPARE(headers(model),
            QStringList({ "ID", "Account", "Strategy", "Ticker", "Date/Time", "Dir", "Price", "Vol", "Rest", "Marker",
                "OrderNum" }));
        QCOMPARE(numbers(model, 10), IdList({ 2, 4, 6, 7 }));
        auto cell = [&](int c) { return model.data(model.index(1, c)); };
        QCOMPARE(cell(0).toLongLong(), scalar(side, QStringLiteral("select id from orders where order_num = 4")));
        QCOMPARE(cell(1).toString(), QStringLiteral("A2"));
        QCOMPARE(cell(3).toString(), QStringLiteral("SiM3"));
        QCOMPARE(cell(4).toString().size(), 32);
        QCOMPARE(QDateTime::fromString(cell(4).toString().trimmed(), Qt::ISODate), at(7, 9, 30, 0, 500));
        QCOMPARE(cell(5).toString(), QStringLiteral("sell"));
        QCOMPARE(cell(7).toDouble(), 5.0);
        QCOMPARE(cell(8).toDouble(), 2.0);
        QCOMPARE(cell(9).toString(), QStringLiteral("o4"));
        r.direction = -1;
        QVERIFY(gateway->fillModel(DatabaseGateway::Orders, r, &model));
        QCOMPARE(model.data(model.index(0, 5)).toString(), QStringLiteral("buy"));
    }

    void dealsOfOrdersAndTrades()
    {
        JournalFixture own;
        QVERIFY(own.isValid());
        QSqlDatabase side = own.open(QStringLiteral("own"));
        QVERIFY(side.isOpen());
        // A reversal: buy 1, sell 3 (closes 1, opens a short of 2), buy 2.
        const QDateTime t0(QDate(2013, 6, 3), QTime(11, 0));
        const QVariantList rows[] = {
            { qint64(101), qint64(501), "R1", "rev", "SBER", 1, t0, -1, 100.0, 1.0, "", QVariant(QVariant::Double) },
            { qint64(102), qint64(502), "R1", "rev", "SBER", 1, t0.addSecs(60), 1, 110.0, 3.0, "",
                QVariant(QVariant::Double) },
            { qint64(103), qint64(503), "R1", "rev", "SBER", 1, t0.addSecs(120), -1, 105.0, 2.0, "",
                QVariant(QVariant::Double) },
        };
        for (const QVariantList& v : rows)
            QVERIFY(run(side, QStringLiteral("execute procedure insert_deal (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), v));
        QVERIFY(calculateAll(side));
        const QString trade = QStringLiteral("select first 1 skip %1 t.id from trades t join symbols s on"
                                             " s.id = t.symbol_id where s.name = 'SBER' order by t.open_dt, t.id");
        const qint64 first = scalar(side, trade.arg(0));
        const qint64 second = scalar(side, trade.arg(1));
        QVERIFY(first > 0 && second > first);
        QVERIFY(startGateway(own.folder()));
        struct Restore {
            DatabaseGatewayTest* test;
            ~Restore() { test->startGateway(test->journal->folder()); }
        } restore { this };

        TableModel model;
        Request r;
        r.tradeIds = { first };
        QVERIFY(gateway->fillModel(DatabaseGateway::Deals2, r, &model));
        QCOMPARE(headers(model),
            QStringList({ "ID", "Account", "Strategy", "Ticker", "Date/Time", "Dir", "Price", "Vol", "Part", "Marker",
                "Valid", "DealNum", "OrderNum" }));
        QCOMPARE(numbers(model, 11), IdList({ 101, 102 }));
        QCOMPARE(column(model, 8), QVariantList({ 1.0, 1.0 }));
        QCOMPARE(column(model, 7), QVariantList({ 1.0, 3.0 }));
        QCOMPARE(column(model, 5), QVariantList({ "buy", "sell" }));
        QCOMPARE(column(model, 10), QVariantList({ "", "" }));
        QCOMPARE(model.data(model.index(0, 4)).toString().size(), 32);
        QCOMPARE(model.data(model.index(0, 3)).toString(), QStringLiteral("SBER"));
        QCOMPARE(numbers(model, 12), IdList({ 501, 502 }));

        r.tradeIds = { second };
        QVERIFY(gateway->fillModel(DatabaseGateway::Deals2, r, &model));
        QCOMPARE(numbers(model, 11), IdList({ 102, 103 }));
        QCOMPARE(column(model, 8), QVariantList({ 2.0, 2.0 }));

        r.tradeIds.clear();
        r.orderIds = { 502 };
        QVERIFY(gateway->fillModel(DatabaseGateway::Deals2, r, &model));
        QCOMPARE(numbers(model, 11), IdList({ 102 }));
        QCOMPARE(column(model, 8), QVariantList({ 3.0 }));

        r.orderIds = { 503, 501 };
        r.tradeIds = { second };
        QVERIFY(gateway->fillModel(DatabaseGateway::Deals2, r, &model));
        QCOMPARE(numbers(model, 11), IdList({ 101, 103 }));

        // Neither list: the rows go, the headers stay.
        const int from = mark();
        QVERIFY(gateway->fillModel(DatabaseGateway::Deals2, Request(), &model));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 13);
        QVERIFY(logged(QStringLiteral("Request \"GET DEALS 2\" rows: 0, time: "), from, 2));
    }

    void referenceLists()
    {
        QVERIFY(run(side, QStringLiteral("update accounts set is_active = 0 where name = 'A2'")));
        QVERIFY(run(side, QStringLiteral("update symbols set market_platform = 0 where name = 'GZM3'")));
        QVERIFY(run(side, QStringLiteral("update symbols set market_platform = 1 where name = 'SiM3'")));
        const QVariantList rates[]
            = { { QDate(2013, 5, 6), 30.5, 1 }, { QDate(2013, 5, 8), 31.0, 0 }, { QDate(2013, 5, 7), 30.75, 1 } };
        for (const QVariantList& v : rates)
            QVERIFY(run(side,
                QStringLiteral("update or insert into steps (steptype_id, d, rate, rts_updated)"
                               " values (2, ?, ?, ?) matching (steptype_id, d)"),
                v));

        TableModel accounts;
        QVERIFY(gateway->fillModel(DatabaseGateway::Accounts, Request(), &accounts));
        QCOMPARE(headers(accounts), QStringList({ "ID", "Name", "Visible" }));
        QCOMPARE(column(accounts, 1).mid(0, 2), QVariantList({ "A1", "A2" }));
        QCOMPARE(column(accounts, 2).mid(0, 2), QVariantList({ "", "Hidden" }));

        TableModel traders;
        QVERIFY(gateway->fillModel(DatabaseGateway::Traders, Request(), &traders));
        QCOMPARE(headers(traders), QStringList({ "ID", "Name", "Visible" }));
        QVERIFY(column(traders, 1).contains(QStringLiteral("s2")));

        TableModel symbols;
        QVERIFY(gateway->fillModel(DatabaseGateway::Symbols, Request(), &symbols));
        QCOMPARE(headers(symbols),
            QStringList({ "ID", "market_platform", "Market", "Name", "FullName", "Currency", "Commission",
                "BrokerCommission", "Lot", "Step", "Description", "is_active", "Visible" }));
        QMap<QString, QPair<int, QString>> markets;
        for (int r = 0; r < symbols.rowCount(); ++r)
            markets.insert(symbols.data(symbols.index(r, 3)).toString(),
                { symbols.data(symbols.index(r, 1)).toInt(), symbols.data(symbols.index(r, 2)).toString() });
        QCOMPARE(markets.value(QStringLiteral("GZM3")), qMakePair(0, QStringLiteral("Unknown")));
        QCOMPARE(markets.value(QStringLiteral("SiM3")), qMakePair(1, QStringLiteral("MICEX")));
        QCOMPARE(markets.value(QStringLiteral("RIM3")), qMakePair(121, QStringLiteral("RTS_Futures")));
        QCOMPARE(column(symbols, 12).value(0).toString(), QString());

        TableModel usd;
        QVERIFY(gateway->fillModel(DatabaseGateway::UsdRates, Request(), &usd));
        QCOMPARE(headers(usd), QStringList({ "Date", "USD Rate", "RTS Upd" }));
        QCOMPARE(column(usd, 0), QVariantList({ QDate(2013, 5, 8), QDate(2013, 5, 7), QDate(2013, 5, 6) }));
        QCOMPARE(column(usd, 1), QVariantList({ 31.0, 30.75, 30.5 }));
        QCOMPARE(column(usd, 2).value(0).toInt(), 0);

        QVERIFY(run(side, QStringLiteral("update accounts set is_active = 1 where name = 'A2'")));
    }

    void filterEntries()
    {
        QVERIFY(run(side, QStringLiteral("update traders set is_active = 0 where name = 's2'")));
        QVector<DatabaseGateway::FilterEntry> entries;
        QVERIFY(gateway->fillFilterEntries(DatabaseGateway::Traders, &entries, false));
        QStringList names;
        qint64 last = 0;
        for (const DatabaseGateway::FilterEntry& e : qAsConst(entries)) {
            QVERIFY(e.id > last);
            last = e.id;
            QVERIFY(e.checked);
            QCOMPARE(e.active, e.name != QLatin1String("s2"));
            names << e.name;
        }
        QVERIFY(names.contains(QStringLiteral("s2")));
        QVERIFY(gateway->fillFilterEntries(DatabaseGateway::Traders, &entries, true));
        names.clear();
        for (const DatabaseGateway::FilterEntry& e : qAsConst(entries))
            names << e.name;
        QVERIFY(names.contains(QStringLiteral("s1")));
        QVERIFY(!names.contains(QStringLiteral("s2")));

        const int from = mark();
        const int before = entries.size();
        QVERIFY(!gateway->fillFilterEntries(DatabaseGateway::UsdRates, &entries, true));
        QCOMPARE(entries.size(), before);
        QVERIFY(logged(QStringLiteral("[fillFilterEntries] unknown table id: 5"), from));
        QVERIFY(run(side, QStringLiteral("update traders set is_active = 1 where name = 's2'")));
    }

    // ---- the dispatch ----

    void dispatchRejectsWhatItCannotServe_data()
    {
        QTest::addColumn<bool>("two");
        QTest::addColumn<int>("tableId");
        QTest::addColumn<QString>("message");
        QTest::newRow("fillModel 1") << false << 1 << "[fillModel] unknown table id: 1";
        QTest::newRow("fillModel 14") << false << 14 << "[fillModel] unknown table id: 14";
        QTest::newRow("fillModel2 6") << true << 6 << "[fillModel2] unknown table id: 6";
        QTest::newRow("fillModel2 13") << true << 13 << "[fillModel2] unknown table id: 13";
        QTest::newRow("fillModel2 without totals") << true << -9 << "[fillModel2] no table model for table id: 9";
    }

    void dispatchRejectsWhatItCannotServe()
    {
        QFETCH(bool, two);
        QFETCH(int, tableId);
        QFETCH(QString, message);
        std::unique_ptr<TableModel> main(prefilled());
        std::unique_ptr<TableModel> totals(prefilled());
        const int from = mark();
        bool ok = true;
        if (tableId < 0)
            ok = gateway->fillModel2(-tableId, Request(), main.get(), nullptr);
        else if (two)
            ok = gateway->fillModel2(tableId, Request(), main.get(), totals.get());
        else
            ok = gateway->fillModel(tableId, Request(), main.get());
        QVERIFY(!ok);
        QVERIFY(untouched(*main));
        QVERIFY(untouched(*totals));
        QVERIFY2(logged(message, from), qPrintable(message));
        flushLog();
        QVERIFY(!writer->contains(QStringLiteral("Request \""), QStringLiteral("db"), 0, from));
    }

    void aModelThatIsNoTableModelIsRefused()
    {
        QStandardItemModel other(2, 2);
        QVERIFY(!gateway->fillModel(DatabaseGateway::Orders, Request(), &other));
        QVERIFY(!gateway->fillModel(DatabaseGateway::Orders, Request(), nullptr));
        QCOMPARE(other.rowCount(), 2);
    }

    void timingLines_data()
    {
        QTest::addColumn<int>("tableId");
        QTest::addColumn<QString>("name");
        QTest::newRow("accounts") << 2 << "GET ACCOUNTS";
        QTest::newRow("traders") << 3 << "GET TRADERS";
        QTest::newRow("symbols") << 4 << "GET SYMBOLS";
        QTest::newRow("usd rates") << 5 << "GET USDRATES";
        QTest::newRow("deals") << 6 << "GET DEALS";
        QTest::newRow("orders") << 8 << "GET ORDERS";
    }

    void timingLines()
    {
        QFETCH(int, tableId);
        QFETCH(QString, name);
        TableModel model;
        const int from = mark();
        QVERIFY(gateway->fillModel(tableId, Request(), &model));
        flushLog();
        const QRegularExpression line(QStringLiteral("^Request \"%1\" rows: %2, time: \\d+ms$")
                                          .arg(QRegularExpression::escape(name))
                                          .arg(model.rowCount()));
        int found = 0;
        const QList<CapturingWriter::Line> lines = writer->lines();
        for (int i = from; i < lines.size(); ++i)
            found += lines[i].level == 2 && line.match(lines[i].text).hasMatch();
        QCOMPARE(found, 1);

        // A fill with no rows still reports.
        Request none;
        none.direction = 1;
        none.end = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
        if (tableId == DatabaseGateway::Deals || tableId == DatabaseGateway::Orders) {
            const int again = mark();
            QVERIFY(gateway->fillModel(tableId, none, &model));
            QCOMPARE(model.rowCount(), 0);
            QVERIFY(logged(QStringLiteral("Request \"%1\" rows: 0, time: ").arg(name), again, 2));
        }
    }

    void withoutConnectionEveryFillFailsAndLeavesTheModel()
    {
        QTemporaryDir empty;
        DatabaseGateway lost(connectionTo(empty.path() + QLatin1Char('/')));
        Request r;
        r.useAccounts = true;
        r.orderIds = { 1 };
        for (int tableId : { 2, 3, 4, 5, 6, 7, 8 }) {
            const int from = mark();
            std::unique_ptr<TableModel> model(prefilled());
            QVERIFY2(!lost.fillModel(tableId, r, model.get()), qPrintable(QString::number(tableId)));
            QVERIFY(untouched(*model));
            QVERIFY(logged(QStringLiteral("Bad database connection"), from));
        }
        QVector<DatabaseGateway::FilterEntry> entries(1);
        QVERIFY(!lost.fillFilterEntries(DatabaseGateway::Accounts, &entries, false));
        QCOMPARE(entries.size(), 1);
    }
};

QTEST_GUILESS_MAIN(DatabaseGatewayTest)
#include "tst_gatewayviews.moc"
