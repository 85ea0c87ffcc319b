// A journal edited at random through the gateway, while its worker
// calculates, ends with the trades and positions of a journal that holds
// only the remaining valid deals and was calculated afresh.
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <random>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "databasegatewayprivate.h"
#include "journalcomparison.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"

using namespace JournalTesting;
using namespace JournalComparison;

namespace {

const QDateTime kBase(QDate(2024, 3, 11), QTime(10, 0));
const QStringList kAccounts { "A1", "A2" };
const QStringList kStrategies { "s1", "s2", "" };
const QStringList kSymbols { "RIH5", "SiH5", "GZH5" };

QList<qint64> column(QSqlDatabase& db, const QString& sql)
{
    QList<qint64> out;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

} // namespace

class DatabaseGatewayTest : public QObject {
    Q_OBJECT

    LoggerManager* manager = nullptr;
    std::mt19937 random;
    QStringList applied;

    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); }

    template <typename T> QVector<quint64> some(const QList<T>& from, int most)
    {
        QVector<quint64> out;
        if (from.isEmpty())
            return out;
        const int n = 1 + pick(most);
        for (int i = 0; i < n; ++i)
            out << quint64(from.at(pick(from.size())));
        return out;
    }

    DatabaseGateway::DealRow randomDeal(qint64 number)
    {
        return dealRow(number, kAccounts.at(pick(kAccounts.size())), kStrategies.at(pick(kStrategies.size())),
            kSymbols.at(pick(kSymbols.size())), kBase.addSecs(37 * number + pick(30)), pick(2) ? 1 : -1, 100 + pick(21),
            1 + pick(3));
    }

    // The main window's wrap of a change that moves deals between groups.
    static void moveDeals(DatabaseGateway& gateway, const QVector<quint64>& deals, const QString& strategy)
    {
        const QVector<quint64> before = gateway.updateDealsState(deals, false);
        gateway.updateDealsTraders(deals, strategy);
        gateway.updateDealsState(deals, false);
        gateway.updateDealsState(deals, true, before);
    }

    void randomEdit(DatabaseGateway& gateway, QSqlDatabase& db)
    {
        const QList<qint64> deals = column(db, QStringLiteral("select id from deals order by id"));
        const QList<qint64> trades = column(db, QStringLiteral("select id from trades order by id"));
        const QList<qint64> positions = column(db, QStringLiteral("select id from positions order by id"));
        switch (pick(10)) {
        case 0:
            applied << QStringLiteral("disable");
            gateway.updateDealsState(some(deals, 4), false);
            break;
        case 1: {
            applied << QStringLiteral("enable");
            gateway.updateDealsState(
                some(column(db, QStringLiteral("select id from deals where is_valid = 0")), 4), true);
            break;
        }
        case 2:
            applied << QStringLiteral("move deals");
            moveDeals(gateway, some(deals, 5), kStrategies.at(pick(kStrategies.size())));
            break;
        case 3:
            applied << QStringLiteral("move trades");
            moveDeals(gateway, gateway.dealIdsByTrade(some(trades, 3)), kStrategies.at(pick(kStrategies.size())));
            break;
        case 4:
            applied << QStringLiteral("move positions");
            moveDeals(gateway, gateway.dealIdsByPosition(some(positions, 2)), kStrategies.at(pick(kStrategies.size())));
            break;
        case 5: {
            applied << QStringLiteral("edit data");
            const QVector<quint64> one = some(deals, 1);
            if (one.isEmpty())
                break;
            DealData data;
            data.account = kAccounts.at(pick(kAccounts.size()));
            data.clientCode = kStrategies.at(pick(kStrategies.size()));
            data.secCode = kSymbols.at(pick(kSymbols.size()));
            data.dateTime = kBase.addSecs(pick(37 * 300));
            data.isSell = pick(2) == 1;
            data.price = 100 + pick(21);
            data.qty = 1 + pick(3);
            gateway.updateDealsState(one, false);
            gateway.updateDealData(qint64(one.first()), data);
            gateway.updateDealsState(one, false);
            gateway.updateDealsState(one, true);
            break;
        }
        case 6:
            applied << QStringLiteral("delete deals");
            gateway.deleteDeals(some(deals, 3));
            break;
        case 7: {
            applied << QStringLiteral("delete disabled deals");
            const QVector<quint64> gone = some(deals, 3);
            gateway.updateDealsState(gone, false);
            gateway.deleteDisabledDeals(gone);
            break;
        }
        case 8: {
            applied << QStringLiteral("delete calculations");
            QVector<qint64> accounts;
            QVector<qint64> symbols;
            if (pick(2))
                accounts = column(db, QStringLiteral("select id from accounts")).mid(pick(2), 1).toVector();
            if (pick(2))
                symbols = column(db, QStringLiteral("select id from symbols")).mid(pick(3), 2).toVector();
            const QDateTime from = pick(2) ? kBase.addSecs(pick(37 * 300)) : QDateTime();
            gateway.deleteCalculations(accounts, {}, symbols, from);
            break;
        }
        default:
            applied << QStringLiteral("move trades directly");
            if (!trades.isEmpty()) {
                const QVector<quint64> chosen = some(trades, 2);
                const QVector<quint64> ofTrades = gateway.dealIdsByTrade(chosen);
                gateway.updateTradesTraders(chosen, kStrategies.at(pick(kStrategies.size())));
                gateway.updateDealsState(ofTrades, false);
                gateway.updateDealsState(ofTrades, true);
            }
            break;
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        qRegisterMetaType<QVector<DatabaseGateway::SymbolInfo>>("QVector<DatabaseGateway::SymbolInfo>");
        manager = new LoggerManager;
    }

    void cleanupTestCase() { delete manager; }

    void editedJournalEqualsAFreshOne_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::newRow("seed 11") << 11u;
        QTest::newRow("seed 2024") << 2024u;
        QTest::newRow("seed 77777") << 77777u;
    }

    void editedJournalEqualsAFreshOne()
    {
        QFETCH(unsigned, seed);
        random.seed(seed);
        applied.clear();
        JournalFixture journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        gateway.setEdit(false);
        QList<DatabaseGateway::DealRow> rows;
        for (int i = 1; i <= 300; ++i)
            rows << randomDeal(i);
        gateway.insertDeals(rows);
        QVERIFY(waitStored(db, rows.size()));
        QVERIFY(scalar(db, QStringLiteral("select count(*) from trades where close_dt is not null")) > 20);

        for (int round = 0; round < 5; ++round) {
            const int edits = 2 + pick(5);
            for (int i = 0; i < edits; ++i)
                randomEdit(gateway, db);
            const QString history = applied.join(QStringLiteral(", "));
            QVERIFY2(waitCalculated(db), qPrintable(history));
            QString error;
            const QStringList fresh = freshTradesText(db, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            const QStringList edited = tradesText(db);
            if (edited != fresh) {
                for (const QString& line : edited)
                    if (!fresh.contains(line))
                        std::fprintf(stderr, "edited only: %s\n", qPrintable(line));
                for (const QString& line : fresh)
                    if (!edited.contains(line))
                        std::fprintf(stderr, "fresh only: %s\n", qPrintable(line));
            }
            QVERIFY2(edited == fresh, qPrintable(QStringLiteral("round %1 after: %2").arg(round).arg(history)));
            QCOMPARE(scalar(db, QStringLiteral("select count(*) from positions")),
                scalar(db, QStringLiteral("select count(*) from trades where close_dt is null")));
        }
    }
};

QTEST_GUILESS_MAIN(DatabaseGatewayTest)
#include "tst_journalproperty.moc"
