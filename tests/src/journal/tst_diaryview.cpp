// The diary view: periods of days, weeks and months, their figures and
// comments, and the fill through the gateway.
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "diaryview.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"
#include "tablemodel.h"
#include "tradescache.h"

using Request = DatabaseGateway::RequestFilters;
using Trades = QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow>;
using Diary = QMap<QDate, QString>;
using DateList = QList<QDate>;
using CountList = QList<int>;
using ProfitList = QList<double>;
using MomentList = QList<QDateTime>;

namespace {

QDateTime on(int y, int mo, int d, int h = 12)
{
    return QDateTime(QDate(y, mo, d), QTime(h, 0));
}

// 2013-05-06 is a Monday.
QDateTime may(int day, int h = 12)
{
    return on(2013, 5, day, h);
}

DatabaseGateway::TradeRow trade(quint64 id, const QDateTime& close, double profit, int direction = -1,
    double volume = 1, double dealCount = 2, double commission = 0)
{
    DatabaseGateway::TradeRow t;
    t.id = id;
    t.accountId = 1;
    t.traderId = 1;
    t.symbolId = 1;
    t.closeDateTime = close;
    t.closeTime = close.time();
    t.openDateTime = close.addSecs(-60);
    t.openTime = t.openDateTime.time();
    t.direction = direction;
    t.openPrice = 100;
    t.closePrice = direction < 0 ? 110 : 90;
    t.volume = volume;
    t.margin = profit + commission;
    t.commission = commission;
    t.dealCount = dealCount;
    complete_trade_money(t);
    return t;
}

void add(Trades& trades, const DatabaseGateway::TradeRow& t)
{
    trades.insert(trade_key(t), t);
}

QVariant cell(const QAbstractItemModel& model, int row, int col)
{
    return model.data(model.index(row, col));
}

const QStringList kHeaders { "Date", "Margin", "Profit", "LotProfitPP", "Commis", "%", "Avg+", "Avg-", "Trades",
    "Deals", "High", "Low", "Comment", "ProfVolRatioPlus", "ProfVolRatioMinus" };

using JournalTesting::connectionTo;
using JournalTesting::insertClosedLongs;
using JournalTesting::run;

} // namespace

class DatabaseGatewayTest : public QObject {
    Q_OBJECT

private slots:
    void periods_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<MomentList>("closes");
        QTest::addColumn<DateList>("dates");
        QTest::addColumn<CountList>("counts");
        const QDate monday(2013, 5, 6);
        QTest::newRow("days: Monday and Wednesday")
            << 0 << MomentList { may(6), may(8) } << DateList { monday, QDate(2013, 5, 8) } << CountList { 1, 1 };
        QTest::newRow("days: one day") << 0 << MomentList { may(6, 9), may(6, 20), may(6, 23) } << DateList { monday }
                                       << CountList { 3 };
        QTest::newRow("weeks: Tuesday to Sunday")
            << 1 << MomentList { may(7), may(12) } << DateList { monday } << CountList { 2 };
        QTest::newRow("weeks: Sunday and the next Monday") << 1 << MomentList { may(12), may(13) }
                                                           << DateList { monday, QDate(2013, 5, 13) } << CountList { 1, 1 };
        QTest::newRow("weeks: Monday on its own") << 1 << MomentList { may(6), may(6), may(14) }
                                                  << DateList { monday, QDate(2013, 5, 13) } << CountList { 2, 1 };
        QTest::newRow("months: 31 January and 1 February")
            << 2 << MomentList { on(2013, 1, 31), on(2013, 2, 1) }
            << DateList { QDate(2013, 1, 1), QDate(2013, 2, 1) } << CountList { 1, 1 };
        QTest::newRow("months: January of two years")
            << 2 << MomentList { on(2012, 1, 10), on(2013, 1, 10) }
            << DateList { QDate(2012, 1, 1), QDate(2013, 1, 1) } << CountList { 1, 1 };
        QTest::newRow("months: one month") << 2 << MomentList { may(1), may(15), may(31) }
                                           << DateList { QDate(2013, 5, 1) } << CountList { 3 };
        QTest::newRow("other mode: one period")
            << 7 << MomentList { on(2012, 1, 10), may(6), may(20) } << DateList { QDate(2013, 5, 20) }
            << CountList { 3 };
        QTest::newRow("negative mode: one period")
            << -1 << MomentList { may(6), may(8) } << DateList { QDate(2013, 5, 8) } << CountList { 2 };
        QTest::newRow("no trades") << 0 << MomentList {} << DateList {} << CountList {};
    }

    void periods()
    {
        QFETCH(int, mode);
        QFETCH(MomentList, closes);
        QFETCH(DateList, dates);
        QFETCH(CountList, counts);
        Trades trades;
        quint64 id = 1;
        for (const QDateTime& close : closes)
            add(trades, trade(id++, close, 1));
        Request r;
        r.mode = mode;
        TableModel model;
        model.setContents({ QStringLiteral("old") }, { { 1 } });
        QVERIFY(fill_diary_model(trades, Diary(), &model, r));
        QCOMPARE(model.columnCount(), kHeaders.size());
        for (int c = 0; c < kHeaders.size(); ++c)
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), kHeaders.at(c));
        DateList gotDates;
        CountList gotCounts;
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(cell(model, row, 0).type(), QVariant::Date);
            gotDates << cell(model, row, 0).toDate();
            gotCounts << cell(model, row, 8).toInt();
            QCOMPARE(cell(model, row, 2).toDouble(), double(gotCounts.last()));
        }
        QCOMPARE(gotDates, dates);
        QCOMPARE(gotCounts, counts);
    }

    void figuresOfAPeriod()
    {
        Trades trades;
        // Monday: a long winner of volume 2, a short loser of volume 4, a
        // winner of volume 0; Tuesday: two losers.
        add(trades, trade(1, may(6, 10), 5, -1, 2, 2, 0.5));
        add(trades, trade(2, may(6, 11), -8, 1, 4, 3.5, 1));
        add(trades, trade(3, may(6, 12), 4, -1, 0, 1.6, 0.25));
        add(trades, trade(4, may(7, 10), -2, -1, 1, 1, 0));
        add(trades, trade(5, may(7, 11), -3, -1, 1, 1, 0));
        add(trades, trade(6, may(8, 11), 0.000005, -1, 1, 1, 0));
        TableModel model;
        QVERIFY(fill_diary_model(trades, Diary(), &model, Request()));
        QCOMPARE(model.rowCount(), 3);

        const QVariantList monday { QDate(2013, 5, 6), 2.75, 1.0, 30.0, 1.75, QStringLiteral("67/33"), 4.5, -8.0, 3, 6,
            5.0, -3.0, QString(), 1.25, -2.0 };
        const QVariantList tuesday { QDate(2013, 5, 7), -5.0, -5.0, 20.0, 0.0, QStringLiteral("0/100"), 0.0, -2.5, 2,
            2, 0.0, -5.0, QString(), 0.0, -2.5 };
        for (int c = 0; c < kHeaders.size(); ++c) {
            for (int row = 0; row < 2; ++row) {
                const QVariant expected = (row == 0 ? monday : tuesday).at(c);
                const QVariant got = cell(model, row, c);
                const QString what = kHeaders.at(c) + QLatin1Char(' ') + QString::number(row);
                if (expected.type() == QVariant::Double)
                    QVERIFY2(qAbs(got.toDouble() - expected.toDouble()) < 1e-9, qPrintable(what));
                else
                    QVERIFY2(got == expected, qPrintable(what));
            }
        }
        // A neutral trade alone: counted, neither winner nor loser.
        QCOMPARE(cell(model, 2, 8).toInt(), 1);
        QCOMPARE(cell(model, 2, 5).toString(), QStringLiteral("0/0"));
        QCOMPARE(cell(model, 2, 13).toDouble(), 0.0);
    }

    void comments_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("comments");
        QTest::newRow("days") << 0 << QStringList { "monday", "wednesday" };
        QTest::newRow("weeks: the Monday's only") << 1 << QStringList { "monday" };
        QTest::newRow("months: the first day's") << 2 << QStringList { "first" };
    }

    void comments()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, comments);
        Trades trades;
        add(trades, trade(1, may(6), 1));
        add(trades, trade(2, may(8), 1));
        const Diary diary { { QDate(2013, 5, 1), QStringLiteral("first") }, { QDate(2013, 5, 6), QStringLiteral("monday") },
            { QDate(2013, 5, 7), QStringLiteral("no trades") }, { QDate(2013, 5, 8), QStringLiteral("wednesday") } };
        Request r;
        r.mode = mode;
        TableModel model;
        QVERIFY(fill_diary_model(trades, diary, &model, r));
        QStringList got;
        for (int row = 0; row < model.rowCount(); ++row)
            got << cell(model, row, 12).toString();
        QCOMPARE(got, comments);
    }

    void filteredTrades()
    {
        Trades trades;
        add(trades, trade(1, may(6), 3, -1));
        add(trades, trade(2, may(6), 5, 1));
        add(trades, trade(3, may(7), 7, 1));
        Request r;
        r.direction = 1;
        r.end = may(6, 23);
        TableModel model;
        QVERIFY(fill_diary_model(trades, Diary(), &model, r));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(cell(model, 0, 2).toDouble(), 5.0);
        r.useAccounts = true;
        QVERIFY(fill_diary_model(trades, Diary(), &model, r));
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), kHeaders.size());

        QStandardItemModel other(1, 1);
        QVERIFY(!fill_diary_model(trades, Diary(), &other, Request()));
        QCOMPARE(other.columnCount(), 1);
    }

    void throughTheGateway()
    {
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        auto* manager = new LoggerManager;
        auto* writer = new CapturingWriter;
        manager->registerWriter(1, QStringLiteral("all"), writer);
        JournalFixture fixture;
        QVERIFY2(fixture.isValid(), qPrintable(fixture.errorString()));
        QSqlDatabase side = fixture.open(QStringLiteral("side"));
        QVERIFY(side.isOpen());
        QVERIFY(insertClosedLongs(side, { may(7, 15), may(6, 11), may(6, 12) }));
        QVERIFY(run(side, QStringLiteral("insert into diary (d, dicomment) values (?, ?)"),
            { QDate(2013, 5, 6), QStringLiteral("calm day") }));
        {
            DatabaseGateway gateway(connectionTo(fixture.folder()));
            QVERIFY(writer->waitFor(QStringLiteral("Request \"ALL_TRADES\" 3 rows, time:")));
            TableModel model;
            const int from = writer->count();
            QVERIFY(gateway.fillModel(DatabaseGateway::Diary, Request(), &model));
            QCOMPARE(model.rowCount(), 2);
            QCOMPARE(cell(model, 0, 0).toDate(), QDate(2013, 5, 6));
            QCOMPARE(cell(model, 0, 8).toInt(), 2);
            // Margin 8 and a commission of 2 per trade.
            QCOMPARE(cell(model, 0, 2).toDouble(), 12.0);
            QCOMPARE(cell(model, 0, 12).toString(), QStringLiteral("calm day"));
            QCOMPARE(cell(model, 1, 12).toString(), QString());
            QVERIFY(writer->waitFor(QStringLiteral("Request \"GET DIARY\" rows: 2, time: "), from));
            Request weeks;
            weeks.mode = 1;
            QVERIFY(gateway.fillModel(DatabaseGateway::Diary, weeks, &model));
            QCOMPARE(model.rowCount(), 1);
            QCOMPARE(cell(model, 0, 8).toInt(), 3);
        }
        delete manager;
    }
};

QTEST_GUILESS_MAIN(DatabaseGatewayTest)
#include "tst_diaryview.moc"
