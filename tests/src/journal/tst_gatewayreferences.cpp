// The gateway's reference records and lists against a real journal.
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "databasegatewayprivate.h"
#include "gatewaytestcase.h"
#include "journalcomparison.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"
#include "referencedata.h"

using namespace JournalTesting;

namespace {

// Accounts and strategies with one hidden row and one stored as -1, and
// three symbols, stored before the gateway opens the journal.
bool seed(QSqlDatabase& db)
{
    const QString names[] = { QStringLiteral("accounts"), QStringLiteral("traders") };
    for (const QString& table : names) {
        const QString sql = QStringLiteral("insert into ") + table + QStringLiteral(" (name, is_active) values (?, ?)");
        if (!run(db, sql, { QStringLiteral("B-one"), 1 }) || !run(db, sql, { QStringLiteral("A-two"), 0 })
            || !run(db, sql, { QStringLiteral("C-three"), -1 }))
            return false;
    }
    const QString symbol = QStringLiteral(
        "insert into symbols (name, market_platform, steptype_id, full_name, description, commission_type,"
        " commission, broker_commission, use_lot, lot_volume, step, step_modifier, expiration, risk, is_active)"
        " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return run(db, symbol,
               { QStringLiteral("SiH5"), 121, 2, QStringLiteral("Si-3.25"), QStringLiteral("dollar futures"), 2, 0.5,
                   0.25, 1, 10.0, 1.0, 1.0, QDate(2025, 3, 20), 100.0, 1 })
        && run(db, symbol,
            { QStringLiteral("GAZP"), 1, 1, QStringLiteral("Gazprom"), QString(""), 1, 0.0, 0.0, 0, 1.0, 0.01, 0.01,
                QVariant(QVariant::Date), 0.0, 0 })
        && run(db, symbol,
            { QStringLiteral("AFLT"), 1, 1, QStringLiteral("Aeroflot"), QString(""), 3, 0.01, 0.02, 1, 100.0, 0.5, 0.5,
                QVariant(QVariant::Date), 0.0, 1 });
}

qint64 idOf(QSqlDatabase& db, const QString& table, const QString& name)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select id from ") + table + QStringLiteral(" where name = ?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// One column of one row by id, through a fresh statement.
QVariant columnOf(QSqlDatabase& db, const QString& table, const QString& column, qint64 id)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return QVariant();
    return q.value(0);
}

QStringList namesOf(QSqlDatabase& db, const QString& table)
{
    QStringList names;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("select name from ") + table + QStringLiteral(" order by id")))
        while (q.next())
            names << q.value(0).toString();
    return names;
}

template <typename Entry> QStringList entryNames(const QVector<Entry>& entries)
{
    QStringList names;
    for (const Entry& e : entries)
        names << e.name;
    return names;
}

template <typename Entry> QList<bool> entryFlags(const QVector<Entry>& entries)
{
    QList<bool> flags;
    for (const Entry& e : entries)
        flags << e.active;
    return flags;
}

DatabaseGateway::DealRow deal(qint64 number, const QString& symbol, int second, int direction, double price)
{
    return JournalComparison::dealRow(number, QStringLiteral("ACC1"), QStringLiteral("scalp"), symbol,
        QDateTime(QDate(2013, 5, 6), QTime(10, 0, 0)).addSecs(second), direction, price, 1);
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

    // A seeded journal and a gateway whose initialisation is done.
    struct Session {
        JournalFixture journal;
        QSqlDatabase check;
        std::unique_ptr<DatabaseGateway> gateway;
    };

    bool open(Session& s, const QString& connection, bool seeded = true)
    {
        if (!s.journal.isValid())
            return false;
        s.check = s.journal.open(connection);
        if (!s.check.isOpen() || (seeded && !seed(s.check)))
            return false;
        return startGateway(s.gateway, s.journal.folder());
    }

    // The first "db" line at ERROR level from `from` on that contains `part`
    // (records reach the writer asynchronously).
    QString errorLine(const QString& part, int from) const
    {
        if (!writer->waitFor(part, from, 10000, QStringLiteral("db")))
            return QString();
        const QList<CapturingWriter::Line> lines = writer->lines();
        for (int i = from; i < lines.size(); ++i) {
            if (lines[i].level == 5 && lines[i].categories.contains(QStringLiteral("db"))
                && lines[i].text.contains(part))
                return lines[i].text;
        }
        return QString();
    }

private slots:
    void initTestCase() { QVERIFY2(captureLog(), "the QIBASE driver is missing"); }

    void cleanupTestCase() { releaseLog(); }

    void nameListsAreOrderedByName_data()
    {
        QTest::addColumn<bool>("traders");
        QTest::addColumn<bool>("onlyActive");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<bool>>("active");
        // -1 is shown as active, yet only is_active > 0 passes the filter.
        const QStringList all { QStringLiteral("A-two"), QStringLiteral("B-one"), QStringLiteral("C-three") };
        QTest::newRow("accounts") << false << false << all << QList<bool> { false, true, true };
        QTest::newRow("active accounts") << false << true << QStringList { QStringLiteral("B-one") }
                                         << QList<bool> { true };
        QTest::newRow("strategies") << true << false << all << QList<bool> { false, true, true };
        QTest::newRow("active strategies")
            << true << true << QStringList { QStringLiteral("B-one") } << QList<bool> { true };
    }

    void nameListsAreOrderedByName()
    {
        QFETCH(bool, traders);
        QFETCH(bool, onlyActive);
        QFETCH(QStringList, names);
        QFETCH(QList<bool>, active);
        Session s;
        QVERIFY(open(s, QStringLiteral("lists")));
        const int version = s.gateway->dealsVersion();
        if (traders) {
            QVector<DatabaseGateway::TraderInfo> out(5);
            QVERIFY(s.gateway->fillTraderEntries(&out, onlyActive));
            QCOMPARE(entryNames(out), names);
            QCOMPARE(entryFlags(out), active);
            QCOMPARE(out.first().id, idOf(s.check, QStringLiteral("traders"), names.first()));
        } else {
            QVector<DatabaseGateway::AccountInfo> out(5);
            QVERIFY(s.gateway->fillAccountEntries(&out, onlyActive));
            QCOMPARE(entryNames(out), names);
            QCOMPARE(entryFlags(out), active);
            QCOMPARE(out.first().id, idOf(s.check, QStringLiteral("accounts"), names.first()));
        }
        QCOMPARE(s.gateway->dealsVersion(), version);
    }

    void symbolListCarriesEveryField()
    {
        Session s;
        QVERIFY(open(s, QStringLiteral("symbols")));
        QVector<DatabaseGateway::SymbolInfo> out;
        QVERIFY(s.gateway->fillSymbolEntries(&out, false));
        QCOMPARE(
            entryNames(out), QStringList({ QStringLiteral("AFLT"), QStringLiteral("GAZP"), QStringLiteral("SiH5") }));
        const DatabaseGateway::SymbolInfo& si = out.at(2);
        QCOMPARE(si.id, idOf(s.check, QStringLiteral("symbols"), QStringLiteral("SiH5")));
        QCOMPARE(si.marketPlatform, 121);
        QCOMPARE(si.fullName, QStringLiteral("Si-3.25"));
        QCOMPARE(si.description, QStringLiteral("dollar futures"));
        QCOMPARE(si.currency, QStringLiteral("USD"));
        QCOMPARE(si.commissionType, 2);
        QCOMPARE(si.commission, 0.5);
        QCOMPARE(si.brokerCommission, 0.25);
        QCOMPARE(si.useLot, 1);
        QCOMPARE(si.lotVolume, 10.0);
        QCOMPARE(si.step, 1.0);
        QCOMPARE(si.stepModifier, 1.0);
        QCOMPARE(si.expiration, QDate(2025, 3, 20));
        QCOMPARE(si.risk, 100.0);
        QCOMPARE(si.isActive, 1);
        QCOMPARE(out.at(0).currency, QStringLiteral("RUR"));
        QCOMPARE(out.at(0).step, 0.5);
        QCOMPARE(out.at(1).isActive, 0);
        QVERIFY(out.at(1).expiration.isNull());

        QVERIFY(s.gateway->fillSymbolEntries(&out, true));
        QCOMPARE(entryNames(out), QStringList({ QStringLiteral("AFLT"), QStringLiteral("SiH5") }));
    }

    void roubleSpellingsAreListedAsRur_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("listed");
        QTest::newRow("rub") << "rub"
                             << "RUR";
        QTest::newRow("Rub") << "Rub"
                             << "RUR";
        QTest::newRow("RUB") << "RUB"
                             << "RUR";
        QTest::newRow("USD") << "USD"
                             << "USD";
        QTest::newRow("rubles") << "rubles"
                                << "rubles";
        QTest::newRow("empty") << ""
                               << "";
    }

    void roubleSpellingsAreListedAsRur()
    {
        QFETCH(QString, stored);
        QFETCH(QString, listed);
        QCOMPARE(listed_currency(stored), listed);
    }

    // A null list is refused before the lock: a caller holding the mutex in
    // another thread is never asked to give it up.
    void aNullListIsRefusedWithoutTheLock_data()
    {
        QTest::addColumn<int>("which");
        QTest::newRow("symbols") << 0;
        QTest::newRow("accounts") << 1;
        QTest::newRow("strategies") << 2;
    }

    void aNullListIsRefusedWithoutTheLock()
    {
        QFETCH(int, which);
        Session s;
        QVERIFY(open(s, QStringLiteral("null"), false));
        stopWorker(*s.gateway);
        DatabaseGatewayPrivate* d = privateOf(*s.gateway);
        d->cancel = false;
        QSemaphore held;
        QSemaphore release;
        std::thread holder([&] {
            d->dbMutex.lock();
            held.release();
            release.acquire();
            d->dbMutex.unlock();
        });
        held.acquire();
        std::thread releaser([&] {
            QThread::msleep(300);
            release.release();
        });
        bool result = true;
        if (which == 0)
            result = s.gateway->fillSymbolEntries(nullptr, false);
        else if (which == 1)
            result = s.gateway->fillAccountEntries(nullptr, false);
        else
            result = s.gateway->fillTraderEntries(nullptr, true);
        const bool asked = d->cancel;
        releaser.join();
        holder.join();
        QVERIFY(!result);
        QVERIFY(!asked);
    }

    void aFailedListReadKeepsTheList_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("tag");
        QTest::newRow("symbols") << 0 << "[fillSymbolEntries] exec failed:";
        QTest::newRow("accounts") << 1 << "[fillAccountEntries] exec failed:";
        QTest::newRow("strategies") << 2 << "[fillTraderEntries] exec failed:";
    }

    void aFailedListReadKeepsTheList()
    {
        QFETCH(int, which);
        QFETCH(QString, tag);
        QTemporaryDir empty;
        DatabaseGateway gateway(connectionTo(empty.path() + QLatin1Char('/')));
        const int from = writer->count();
        bool result = true;
        int kept = 0;
        if (which == 0) {
            QVector<DatabaseGateway::SymbolInfo> out(2);
            out[0].name = QStringLiteral("kept");
            result = gateway.fillSymbolEntries(&out, false);
            kept = out.size() == 2 && out[0].name == QLatin1String("kept");
        } else if (which == 1) {
            QVector<DatabaseGateway::AccountInfo> out(2);
            out[0].name = QStringLiteral("kept");
            result = gateway.fillAccountEntries(&out, true);
            kept = out.size() == 2 && out[0].name == QLatin1String("kept");
        } else {
            QVector<DatabaseGateway::TraderInfo> out(2);
            out[0].name = QStringLiteral("kept");
            result = gateway.fillTraderEntries(&out, false);
            kept = out.size() == 2 && out[0].name == QLatin1String("kept");
        }
        QVERIFY(!result);
        QVERIFY(kept);
        const QString line = errorLine(tag, from);
        QVERIFY2(line.contains(QStringLiteral(", req:")) && line.contains(QStringLiteral(" order by name")),
            qPrintable(line));
    }

    void activeStateIsChanged_data()
    {
        QTest::addColumn<int>("tableId");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("name");
        QTest::newRow("account") << 2 << "accounts"
                                 << "B-one";
        QTest::newRow("strategy") << 3 << "traders"
                                  << "B-one";
        QTest::newRow("symbol") << 4 << "symbols"
                                << "SiH5";
    }

    void activeStateIsChanged()
    {
        QFETCH(int, tableId);
        QFETCH(QString, table);
        QFETCH(QString, name);
        Session s;
        QVERIFY(open(s, QStringLiteral("state")));
        const qint64 id = idOf(s.check, table, name);
        const int version = s.gateway->dealsVersion();
        QVERIFY(s.gateway->changeActiveState(tableId, id, false));
        QCOMPARE(columnOf(s.check, table, QStringLiteral("is_active"), id).toInt(), 0);
        QCOMPARE(
            scalar(s.check, QStringLiteral("select count(*) from ") + table + QStringLiteral(" where is_active = 0")),
            qint64(2));
        QVERIFY(s.gateway->changeActiveState(tableId, id, true));
        QCOMPARE(columnOf(s.check, table, QStringLiteral("is_active"), id).toInt(), 1);
        // Only that row.
        QCOMPARE(
            scalar(s.check, QStringLiteral("select count(*) from ") + table + QStringLiteral(" where is_active = 0")),
            qint64(1));
        QCOMPARE(s.gateway->dealsVersion(), version);
    }

    void anUnknownTableIdWritesNothing()
    {
        Session s;
        QVERIFY(open(s, QStringLiteral("badtable")));
        const qint64 id = idOf(s.check, QStringLiteral("accounts"), QStringLiteral("B-one"));
        const int from = writer->count();
        QVERIFY(!s.gateway->changeActiveState(5, id, false));
        QVERIFY(!s.gateway->changeActiveState(1, id, false));
        QCOMPARE(errorLine(QStringLiteral("[changeActiveState] unknown table id:"), from),
            QStringLiteral("[changeActiveState] unknown table id: 5"));
        QCOMPARE(scalar(s.check, QStringLiteral("select count(*) from accounts where is_active = 1")), qint64(1));
        QCOMPARE(scalar(s.check, QStringLiteral("select count(*) from traders where is_active = 1")), qint64(1));
        QCOMPARE(scalar(s.check, QStringLiteral("select count(*) from symbols where is_active = 1")), qint64(2));
    }

    void namesAreUpdatedAllOrNothing_data()
    {
        QTest::addColumn<bool>("traders");
        QTest::newRow("accounts") << false;
        QTest::newRow("strategies") << true;
    }

    void namesAreUpdatedAllOrNothing()
    {
        QFETCH(bool, traders);
        const QString table = traders ? QStringLiteral("traders") : QStringLiteral("accounts");
        const QString tag = traders ? QStringLiteral("[updateTraders] exec failed:")
                                    : QStringLiteral("[updateAccounts] exec failed:");
        Session s;
        QVERIFY(open(s, QStringLiteral("names")));
        const qint64 one = idOf(s.check, table, QStringLiteral("B-one"));
        const qint64 two = idOf(s.check, table, QStringLiteral("A-two"));
        auto update = [&](const QList<QPair<qint64, QPair<QString, bool>>>& rows) {
            if (traders) {
                QVector<DatabaseGateway::TraderInfo> list;
                for (const auto& r : rows)
                    list.append({ r.first, r.second.first, r.second.second });
                return s.gateway->updateTraders(list);
            }
            QVector<DatabaseGateway::AccountInfo> list;
            for (const auto& r : rows)
                list.append({ r.first, r.second.first, r.second.second });
            return s.gateway->updateAccounts(list);
        };

        int version = s.gateway->dealsVersion();
        QVERIFY(update({ { one, { QStringLiteral("Renamed"), false } }, { two, { QStringLiteral("A-two"), true } } }));
        QCOMPARE(s.gateway->dealsVersion(), version + 1);
        QCOMPARE(columnOf(s.check, table, QStringLiteral("name"), one).toString(), QStringLiteral("Renamed"));
        QCOMPARE(columnOf(s.check, table, QStringLiteral("is_active"), one).toInt(), 0);
        QCOMPARE(columnOf(s.check, table, QStringLiteral("is_active"), two).toInt(), 1);

        // The second row takes a name in use: the first one is undone too.
        const QStringList before = namesOf(s.check, table);
        const int from = writer->count();
        version = s.gateway->dealsVersion();
        QVERIFY(!update({ { one, { QStringLiteral("Fresh"), true } }, { two, { QStringLiteral("C-three"), false } } }));
        QCOMPARE(s.gateway->dealsVersion(), version);
        QCOMPARE(namesOf(s.check, table), before);
        QCOMPARE(columnOf(s.check, table, QStringLiteral("is_active"), one).toInt(), 0);
        QCOMPARE(columnOf(s.check, table, QStringLiteral("is_active"), two).toInt(), 1);
        const QString line = errorLine(tag, from);
        QVERIFY2(line.contains(QStringLiteral(", req =  update ") + table + QStringLiteral(" set NAME = ?")),
            qPrintable(line));

        // An empty list still counts as a change.
        QVERIFY(update({}));
        QCOMPARE(s.gateway->dealsVersion(), version + 1);
    }

    void storedSymbolsTakeTheValuesAsGiven()
    {
        Session s;
        QVERIFY(open(s, QStringLiteral("store")));
        QVector<DatabaseGateway::SymbolInfo> list;
        QVERIFY(s.gateway->fillSymbolEntries(&list, false));
        DatabaseGateway::SymbolInfo aflt = list.at(0);
        aflt.currency = QStringLiteral("usd");
        aflt.fullName = QStringLiteral("Aeroflot PJSC");
        aflt.commission = -1.0;
        aflt.commissionType = 2;
        aflt.isActive = 5;
        aflt.risk = 250.0;
        aflt.expiration = QDate(2030, 1, 1);
        const int version = s.gateway->dealsVersion();
        QVERIFY(s.gateway->storeSymbols({ aflt }));
        QCOMPARE(s.gateway->dealsVersion(), version + 1);
        const qint64 id = aflt.id;
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("steptype_id"), id).toInt(), 2);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("full_name"), id).toString(),
            QStringLiteral("Aeroflot PJSC"));
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("commission"), id).toDouble(), -1.0);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("commission_type"), id).toInt(), 2);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("is_active"), id).toInt(), 1);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("risk"), id).toDouble(), 250.0);
        // The expiration is not written by this update.
        QVERIFY(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("expiration"), id).isNull());

        // An empty currency is roubles; a second symbol taking a name in use
        // undoes the first one.
        DatabaseGateway::SymbolInfo first = list.at(0);
        first.currency = QString();
        first.description = QStringLiteral("changed");
        DatabaseGateway::SymbolInfo clash = list.at(1);
        clash.name = QStringLiteral("SiH5");
        const int from = writer->count();
        QVERIFY(!s.gateway->storeSymbols({ first, clash }));
        QCOMPARE(s.gateway->dealsVersion(), version + 1);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("steptype_id"), id).toInt(), 2);
        QCOMPARE(
            columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("description"), id).toString(), QString(""));
        const QString line = errorLine(QStringLiteral("[updateSymbols] exec failed:"), from);
        QVERIFY2(line.contains(QStringLiteral(", req =  update symbols set MARKET_PLATFORM = ?")), qPrintable(line));

        QVERIFY(s.gateway->storeSymbols({ first }));
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("steptype_id"), id).toInt(), 1);
    }

    void updatedSymbolsKeepWhatIsNotKnown()
    {
        Session s;
        QVERIFY(open(s, QStringLiteral("update")));
        const qint64 si = idOf(s.check, QStringLiteral("symbols"), QStringLiteral("SiH5"));
        QVector<DatabaseGateway::SymbolInfo> before;
        QVERIFY(s.gateway->fillSymbolEntries(&before, false));

        // Only the id and one commission: everything else stays.
        DatabaseGateway::SymbolInfo a;
        a.id = si;
        a.commission = 0.75;
        const int version = s.gateway->dealsVersion();
        QVERIFY(s.gateway->updateSymbols({ a }));
        QCOMPARE(s.gateway->dealsVersion(), version + 1);
        QVector<DatabaseGateway::SymbolInfo> after;
        QVERIFY(s.gateway->fillSymbolEntries(&after, false));
        DatabaseGateway::SymbolInfo expected = before.at(2);
        expected.commission = 0.75;
        const DatabaseGateway::SymbolInfo& got = after.at(2);
        QCOMPARE(got.name, expected.name);
        QCOMPARE(got.fullName, expected.fullName);
        QCOMPARE(got.description, expected.description);
        QCOMPARE(got.marketPlatform, expected.marketPlatform);
        QCOMPARE(got.currency, expected.currency);
        QCOMPARE(got.commissionType, expected.commissionType);
        QCOMPARE(got.commission, expected.commission);
        QCOMPARE(got.brokerCommission, expected.brokerCommission);
        QCOMPARE(got.useLot, expected.useLot);
        QCOMPARE(got.lotVolume, expected.lotVolume);
        QCOMPARE(got.step, expected.step);
        QCOMPARE(got.stepModifier, expected.stepModifier);
        QCOMPARE(got.expiration, expected.expiration);
        QCOMPARE(got.risk, expected.risk);
        QCOMPARE(got.isActive, expected.isActive);

        // "usd" is not "USD" here; a zero commission is a value; -0.000005
        // is passed as it is; a use-lot flag of 5 is 1.
        DatabaseGateway::SymbolInfo b;
        b.id = si;
        b.currency = QStringLiteral("usd");
        b.commission = 0.0;
        b.brokerCommission = -0.000005;
        b.useLot = 0;
        b.isActive = 0;
        b.expiration = QDate(2025, 6, 19);
        QVERIFY(s.gateway->updateSymbols({ b }));
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("steptype_id"), si).toInt(), 1);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("commission"), si).toDouble(), 0.0);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("broker_commission"), si).toDouble(),
            -0.000005);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("use_lot"), si).toInt(), 0);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("is_active"), si).toInt(), 0);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("expiration"), si).toDate(),
            QDate(2025, 6, 19));
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("lot_volume"), si).toDouble(), 10.0);

        DatabaseGateway::SymbolInfo c;
        c.id = si;
        c.currency = QStringLiteral("USD");
        c.useLot = 5;
        QVERIFY(s.gateway->updateSymbols({ c }));
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("steptype_id"), si).toInt(), 2);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("use_lot"), si).toInt(), 1);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("is_active"), si).toInt(), 0);

        // A failing symbol stops the list; those before it stay updated.
        DatabaseGateway::SymbolInfo d1;
        d1.id = idOf(s.check, QStringLiteral("symbols"), QStringLiteral("AFLT"));
        d1.description = QStringLiteral("kept");
        DatabaseGateway::SymbolInfo d2;
        d2.id = idOf(s.check, QStringLiteral("symbols"), QStringLiteral("GAZP"));
        d2.name = QStringLiteral("SiH5");
        DatabaseGateway::SymbolInfo d3;
        d3.id = si;
        d3.description = QStringLiteral("never");
        const int from = writer->count();
        const int failedFrom = s.gateway->dealsVersion();
        QVERIFY(!s.gateway->updateSymbols({ d1, d2, d3 }));
        QCOMPARE(s.gateway->dealsVersion(), failedFrom);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("description"), d1.id).toString(),
            QStringLiteral("kept"));
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("name"), d2.id).toString(),
            QStringLiteral("GAZP"));
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("description"), si).toString(),
            QStringLiteral("dollar futures"));
        const QString line = errorLine(QStringLiteral("[updateSymbols] exec failed:"), from);
        QVERIFY2(line.contains(QStringLiteral(", req =  execute procedure update_symbol (")), qPrintable(line));

        QVERIFY(s.gateway->updateSymbols({}));
        QCOMPARE(s.gateway->dealsVersion(), failedFrom + 1);
    }

    // A zero or negative step, step cost or lot never reaches the money
    // figures: the stored values stay, and a trade keeps its value.
    void aZeroStepNeverReachesADivisor_data()
    {
        QTest::addColumn<bool>("procedure");
        QTest::addColumn<double>("value");
        QTest::newRow("stored zero") << false << 0.0;
        QTest::newRow("stored negative") << false << -2.0;
        QTest::newRow("updated zero") << true << 0.0;
    }

    void aZeroStepNeverReachesADivisor()
    {
        QFETCH(bool, procedure);
        QFETCH(double, value);
        Session s;
        QVERIFY(open(s, QStringLiteral("zero"), false));
        stopWorker(*s.gateway);
        DatabaseGatewayPrivate* d = privateOf(*s.gateway);
        QSet<QString> names;
        QCOMPARE(s.gateway->writeDeals(
                     { deal(1, QStringLiteral("RIM3"), 0, -1, 150000), deal(2, QStringLiteral("RIM3"), 60, 1, 150010) },
                     &names),
            2);
        d->calcEnabled = true;
        s.gateway->calculateStep();
        const qint64 id = idOf(s.check, QStringLiteral("symbols"), QStringLiteral("RIM3"));
        // Step 10 worth 5 a step, lots of 2: one trade of 10 points is 10.
        QVERIFY(run(s.check,
            QStringLiteral("update symbols set step = 10, step_modifier = 5, lot_volume = 2,"
                           " use_lot = 1 where id = ?"),
            { id }));

        QVector<DatabaseGateway::SymbolInfo> list;
        QVERIFY(s.gateway->fillSymbolEntries(&list, false));
        QCOMPARE(list.size(), 1);
        DatabaseGateway::SymbolInfo sym = list.first();
        sym.step = value;
        sym.stepModifier = value;
        sym.lotVolume = value;
        QVERIFY(procedure ? s.gateway->updateSymbols({ sym }) : s.gateway->storeSymbols({ sym }));
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("step"), id).toDouble(), 10.0);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("step_modifier"), id).toDouble(), 5.0);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("lot_volume"), id).toDouble(), 2.0);

        {
            QMutexLocker locker(&d->dbMutex);
            QVERIFY(s.gateway->updateTradesCache());
        }
        QCOMPARE(d->trades.size(), 1);
        const DatabaseGateway::TradeRow trade = d->trades.first();
        QVERIFY(std::isfinite(trade.margin));
        QCOMPARE(trade.margin, 10.0);
    }

    void insertedSymbolsAnswerTheirId()
    {
        Session s;
        QVERIFY(open(s, QStringLiteral("insert")));
        const int version = s.gateway->dealsVersion();
        const QSet<QString> known = privateOf(*s.gateway)->knownSymbols;
        const qint64 id = s.gateway->insertSymbol(122, QStringLiteral("RI150000BC5"), QStringLiteral("RTS option"));
        QVERIFY(id > 0);
        QCOMPARE(idOf(s.check, QStringLiteral("symbols"), QStringLiteral("RI150000BC5")), id);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("market_platform"), id).toInt(), 122);
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("full_name"), id).toString(),
            QStringLiteral("RTS option"));
        // A name already stored answers its row; no second row appears.
        QCOMPARE(s.gateway->insertSymbol(122, QStringLiteral("RI150000BC5"), QStringLiteral("other")), id);
        QCOMPARE(scalar(s.check, QStringLiteral("select count(*) from symbols where name = 'RI150000BC5'")), qint64(1));
        QCOMPARE(columnOf(s.check, QStringLiteral("symbols"), QStringLiteral("full_name"), id).toString(),
            QStringLiteral("RTS option"));

        const int from = writer->count();
        QCOMPARE(s.gateway->insertSymbol(122, QString(), QStringLiteral("nameless")), qint64(0));
        QCOMPARE(errorLine(QStringLiteral("[updateSymbols]"), from), QStringLiteral("[updateSymbols] NULL"));
        const int tooLong = writer->count();
        QCOMPARE(s.gateway->insertSymbol(122, QString(2000, QLatin1Char('X')), QString()), qint64(0));
        QVERIFY(!errorLine(QStringLiteral("[updateSymbols] exec failed:"), tooLong).isEmpty());
        QCOMPARE(scalar(s.check, QStringLiteral("select count(*) from symbols")), qint64(4));
        QCOMPARE(s.gateway->dealsVersion(), version);
        QCOMPARE(privateOf(*s.gateway)->knownSymbols, known);
    }

    void activeStepTypesByName()
    {
        Session s;
        QVERIFY(open(s, QStringLiteral("steps")));
        QMap<QString, int> expected;
        expected.insert(QStringLiteral("AFLT"), 1);
        expected.insert(QStringLiteral("SiH5"), 2);
        QCOMPARE(s.gateway->activeSymbolStepTypes(), expected);
        QVERIFY(
            s.gateway->changeActiveState(4, idOf(s.check, QStringLiteral("symbols"), QStringLiteral("GAZP")), true));
        expected.insert(QStringLiteral("GAZP"), 1);
        QCOMPARE(s.gateway->activeSymbolStepTypes(), expected);

        QTemporaryDir empty;
        DatabaseGateway none(connectionTo(empty.path() + QLatin1Char('/')));
        QVERIFY(none.activeSymbolStepTypes().isEmpty());
    }

    void idsOfThreeNames()
    {
        Session s;
        QVERIFY(open(s, QStringLiteral("ids")));
        qint64 account = -7;
        qint64 trader = -7;
        qint64 symbol = -7;
        QVERIFY(s.gateway->p_get_ids(
            QStringLiteral("B-one"), QStringLiteral("A-two"), QStringLiteral("SiH5"), &account, &trader, &symbol));
        QCOMPARE(account, idOf(s.check, QStringLiteral("accounts"), QStringLiteral("B-one")));
        QCOMPARE(trader, idOf(s.check, QStringLiteral("traders"), QStringLiteral("A-two")));
        QCOMPARE(symbol, idOf(s.check, QStringLiteral("symbols"), QStringLiteral("SiH5")));

        // Missing names are created; a null name answers 0.
        QVERIFY(s.gateway->p_get_ids(
            QStringLiteral("New acc"), QString(), QStringLiteral("NEWSYM"), &account, &trader, &symbol));
        QCOMPARE(account, idOf(s.check, QStringLiteral("accounts"), QStringLiteral("New acc")));
        QVERIFY(account > 0);
        QCOMPARE(trader, qint64(0));
        QCOMPARE(symbol, idOf(s.check, QStringLiteral("symbols"), QStringLiteral("NEWSYM")));
        QVERIFY(symbol > 0);

        QTemporaryDir empty;
        DatabaseGateway none(connectionTo(empty.path() + QLatin1Char('/')));
        const int from = writer->count();
        account = trader = symbol = -7;
        QVERIFY(
            !none.p_get_ids(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), &account, &trader, &symbol));
        QCOMPARE(account, qint64(-7));
        QCOMPARE(trader, qint64(-7));
        QCOMPARE(symbol, qint64(-7));
        QVERIFY(!errorLine(QStringLiteral("[p_get_ids]"), from).isEmpty());
    }

    // The worker writes one large batch; a reference update asks for the
    // connection, gets it after the worker's current row, and every row of
    // the batch is stored once in the end.
    void anUpdateDuringALargeWriteLosesNoRow()
    {
        Session s;
        QVERIFY(open(s, QStringLiteral("contention")));
        DatabaseGatewayPrivate* d = privateOf(*s.gateway);
        std::atomic<bool> first { true };
        std::atomic<bool> waited { false };
        QSemaphore writing;
        // Runs on the worker with the mutex held, before the batch's first
        // row: the write starts only once the caller has asked.
        connect(
            s.gateway.get(), &DatabaseGateway::onStartInsert, s.gateway.get(),
            [&](int, int) {
                if (!first.exchange(false))
                    return;
                writing.release();
                for (int i = 0; i < 20000 && !d->cancel; ++i)
                    QThread::msleep(1);
                waited = d->cancel.load();
            },
            Qt::DirectConnection);
        QSignalSpy endInsert(s.gateway.get(), &DatabaseGateway::onEndInsert);

        QList<DatabaseGateway::DealRow> batch;
        for (int i = 0; i < 6000; ++i)
            batch << deal(i + 1, QStringLiteral("RIM3"), i, i % 2 ? 1 : -1, 150000 + i);
        s.gateway->insertDeals(batch);
        QVERIFY(writing.tryAcquire(1, 60000));
        const qint64 id = idOf(s.check, QStringLiteral("accounts"), QStringLiteral("B-one"));
        const int version = s.gateway->dealsVersion();
        QVERIFY(s.gateway->updateAccounts({ { id, QStringLiteral("During"), true } }));
        QVERIFY(waited);
        QVERIFY(s.gateway->dealsVersion() > version);
        QCOMPARE(columnOf(s.check, QStringLiteral("accounts"), QStringLiteral("name"), id).toString(),
            QStringLiteral("During"));

        QVERIFY(waitUntil([&] {
            QMutexLocker locker(&d->queueMutex);
            return d->dealQueue.isEmpty();
        }));
        QVERIFY(waitUntil([&] { return scalar(s.check, QStringLiteral("select count(*) from deals")) == 6000; }));
        QCOMPARE(scalar(s.check, QStringLiteral("select count(distinct deal_num) from deals")), qint64(6000));
        QVERIFY(waitUntil([&] { return endInsert.count() >= 2; }));
        // The first write stopped after its first row.
        QCOMPARE(endInsert.first().at(0).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(DatabaseGatewayTest)
#include "tst_gatewayreferences.moc"
