// Trades reaching the journal through the main window: pending rows, their
// hand-over limits, and a QScalp trade log followed end to end.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

#include <json/json.h>

#include <functional>
#include <memory>

#include "appsettings.h"
#include "databasegateway.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "mainwindow.h"
#include "mainwindowrun.h"

namespace {

QByteArray cp1251(const QString& text)
{
    return QTextCodec::codecForName("Windows-1251")->fromUnicode(text);
}

// SN;OrderId;Account;Client;Ticker;Operation;Comment;Date;Time;Quantity;Price
QByteArray tradeLine(qint64 serial, double quantity, double price, const QString& account = QStringLiteral("Счёт-1"))
{
    return cp1251(QStringLiteral("%1;%2;%3;;RIH3;%4;;01.02.2013;10:11:%5.250;%6;%7\r\n")
                      .arg(serial)
                      .arg(4700 + serial)
                      .arg(account, quantity < 0 ? QStringLiteral("S") : QStringLiteral("B"))
                      .arg(serial % 60, 2, 10, QLatin1Char('0'))
                      .arg(QString::number(quantity, 'g', 12), QString::number(price, 'g', 12)));
}

const QByteArray kHeader("SN;OrderId;Account;Client;Ticker;Operation;Comment;Date;Time;Quantity;Price\r\n");

void append(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write(bytes);
}

} // namespace

using namespace JournalTesting;

class MainWindowTradesTest : public QObject
{
    Q_OBJECT

    static std::unique_ptr<MainWindowRun> start(const QString& folder, int driveTemplate = 0,
                                                const QString& drivePath = QString())
    {
        return MainWindowRun::start(folder, driveTemplate, drivePath);
    }
    static void stop(std::unique_ptr<MainWindowRun>& run) { MainWindowRun::stop(run); }

private slots:
    void initTestCase()
    {
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        qRegisterMetaType<DealDriveData>("DealDriveData");
    }

    void dealsHandOverPastTheirLimit()
    {
        QTemporaryDir noJournal;
        auto run = start(noJournal.path() + QLatin1Char('/'));
        MainWindow& window = *run->window;
        DealData deal;
        deal.qty = 1;
        for (int i = 0; i < 5000; ++i)
            window.insertDeal(deal);
        QCOMPARE(window.pendingDealRows().size(), 5000);
        window.insertDeal(deal);
        QCOMPARE(window.pendingDealRows().size(), 0);

        OrderData order;
        order.qty = 1;
        for (int i = 0; i < 10000; ++i)
            window.quikOrder(order);
        QCOMPARE(window.pendingOrderRows().size(), 10000);
        window.quikOrder(order);
        QCOMPARE(window.pendingOrderRows().size(), 0);
    }

    void tinyVolumesAreDropped_data()
    {
        QTest::addColumn<double>("qty");
        QTest::addColumn<int>("kept");
        QTest::newRow("5e-8") << 5e-8 << 0;
        QTest::newRow("exactly 1e-7") << 1e-7 << 1;
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("negative") << -2.0 << 0;
        QTest::newRow("one lot") << 1.0 << 1;
    }

    void tinyVolumesAreDropped()
    {
        QFETCH(double, qty);
        QFETCH(int, kept);
        QTemporaryDir noJournal;
        auto run = start(noJournal.path() + QLatin1Char('/'));
        DealData deal;
        deal.qty = qty;
        run->window->insertDeal(deal);
        DealDriveData drive;
        drive.qty = qty;
        run->window->insertDealFromDrive(drive);
        QCOMPARE(run->window->pendingDealRows().size(), 2 * kept);
        OrderData order;
        order.qty = int(qty);
        run->window->quikOrder(order);
        QCOMPARE(run->window->pendingOrderRows().size(), order.qty >= 1 ? 1 : 0);
    }

    void theTimerHandsRowsToTheGatewayOnceASecond()
    {
        QTemporaryDir noJournal;
        auto run = start(noJournal.path() + QLatin1Char('/'));
        DealData deal;
        deal.qty = 1;
        run->window->insertDeal(deal);
        QCOMPARE(run->window->pendingDealRows().size(), 1);
        QVERIFY(waitUntil([&] { return run->window->pendingDealRows().isEmpty(); }, 3000));
    }

    void aTradeLogFollowedToTheJournal()
    {
        JournalFixture journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        QTemporaryDir drive;
        const QString log = drive.filePath(QStringLiteral("TradeLog.csv"));
        append(log, kHeader + tradeLine(1, 2, 150000) + tradeLine(2, -2, 150100));

        auto run = start(journal.folder(), 1, drive.path());
        run->window->show();
        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(waitUntil([&] { return scalar(db, QStringLiteral("select count(*) from deals")) == 2; }));

        // More trades arrive while the program runs: a malformed line, then a
        // trade written in two pieces, as a terminal flushes it.
        const QByteArray third = tradeLine(3, 1, 150200);
        append(log, QByteArray("garbage;line\r\n") + third.left(third.size() / 2));
        QTest::qWait(150);
        append(log, third.mid(third.size() / 2) + tradeLine(4, -1, 150300, QStringLiteral("Счёт-2")));
        QVERIFY(waitUntil([&] { return scalar(db, QStringLiteral("select count(*) from deals")) == 4; }));

        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("select d.deal_num, d.order_num, a.name, s.name, d.direction, d.price, d.volume "
                                      "from deals d join accounts a on a.id = d.account_id "
                                      "join symbols s on s.id = d.symbol_id order by d.deal_num")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), qint64(1));
        QCOMPARE(q.value(2).toString(), QStringLiteral("Счёт-1"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("RIH3"));
        QCOMPARE(q.value(4).toInt(), -1);
        QCOMPARE(q.value(5).toDouble(), 150000.0);
        QCOMPARE(q.value(6).toDouble(), 2.0);
        QVERIFY(q.next());
        QCOMPARE(q.value(4).toInt(), 1); // a negative quantity is a sale
        QCOMPARE(q.value(6).toDouble(), 2.0);
        QVERIFY(q.next());
        QCOMPARE(q.value(5).toDouble(), 150200.0); // the half-written line, whole
        QVERIFY(q.next());
        QCOMPARE(q.value(2).toString(), QStringLiteral("Счёт-2"));
        q.finish();

        // The round trip of the first two trades is calculated.
        QVERIFY(waitUntil([&] { return scalar(db, QStringLiteral("select count(*) from trades")) >= 1; }));

        // A trade written just before the close still reaches the journal.
        append(log, tradeLine(5, 1, 150400));
        QTest::qWait(1200);
        stop(run);
        QCOMPARE(AppSettings().value(QStringLiteral("QScalp_LastSN")).toLongLong(), qint64(5));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(5));

        // A second run over the same log takes nothing twice.
        auto again = start(journal.folder(), 1, drive.path());
        QTest::qWait(3000);
        stop(again);
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(5));
        QCOMPARE(scalar(db, QStringLiteral("select count(distinct deal_num) from deals")), qint64(5));
    }
};

QTEST_MAIN(MainWindowTradesTest)
#include "tst_mainwindowtrades.moc"
