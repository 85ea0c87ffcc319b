// The main window's side of a QUIK link handed in its start settings: the
// first show, the subscription switches, and trades of both channels
// followed into a real journal.
#include <QApplication>
#include <QMessageBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "capturingwriter.h"
#include "ddeserver.h"
#include "ddesocketexport.h"
#include "faketrans2quik.h"
#include "guipause.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"
#include "mainwindow.h"
#include "mainwindowrun.h"
#include "modalanswer.h"
#include "quik.h"
#include "tablemodel.h"
#include "xltableblock.h"

using namespace JournalTesting;

namespace {

FakeTrans2Quik& fake()
{
    return FakeTrans2Quik::instance();
}

const QVariantList kDealTitles{"TRADEDATE", "TRADETIME", "PRICE",    "QTY",    "ACCOUNT",  "BUYSELL",
                               "BROKERREF", "TRADENUM",  "ORDERNUM", "SECCODE", "CLASSCODE"};

} // namespace

class MainWindowQuikTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoggerManager> manager;
    CapturingWriter* writer = nullptr;
    QTemporaryDir noJournal;
    int service = 0;

    // A link on a service name of its own.
    std::unique_ptr<Quik> newLink()
    {
        return std::make_unique<Quik>(QStringLiteral("mwq%1").arg(++service));
    }

    std::unique_ptr<MainWindowRun> start(const QString& folder, Quik* link, const QString& quikPath)
    {
        MainWindowSettings settings;
        settings.quik = link;
        settings.quikPath = quikPath;
        return MainWindowRun::start(folder, settings);
    }

    int connectCalls() const
    {
        int n = 0;
        for (const QByteArray& call : fake().calls())
            n += call.startsWith("CONNECT ") ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fake().isValid(), qPrintable(fake().errorString()));
        QVERIFY2(JournalFixture::driverAvailable(), "the QIBASE driver is missing");
        qRegisterMetaType<DealData>("DealData");
        qRegisterMetaType<OrderData>("OrderData");
        qRegisterMetaType<ParamsData>("ParamsData");
        manager = std::make_unique<LoggerManager>();
        writer = new CapturingWriter;
        manager->registerWriter(1, QStringLiteral("all"), writer);
        GuiPause::setHook([](int) {});
    }

    void cleanupTestCase() { GuiPause::setHook(GuiPause::Hook()); }

    void init() { fake().reset(); }
    // Every test's link starts the service under its own name.
    void cleanup() { Velmora::DdeServer::instance()->stop(); }

    void firstShow_data()
    {
        QTest::addColumn<bool>("withLink");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("trades");

        QString backslashed = fake().folder();
        backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));
        QTest::addRow("no link") << false << fake().folder() << QString() << 0 << false;
        QTest::addRow("the terminal's folder") << true << fake().folder() << "Deal import started" << 2 << true;
        QTest::addRow("the folder with backslashes") << true << backslashed << "Deal import started" << 2 << true;
        QTest::addRow("a folder without a terminal")
            << true << QStringLiteral("/nonexistent/quik") << "Can't connect to quik" << 5 << false;
        QTest::addRow("no folder") << true << QString() << "Can't connect to quik" << 5 << false;
    }

    void firstShow()
    {
        QFETCH(bool, withLink);
        QFETCH(QString, folder);
        QFETCH(QString, logged);
        QFETCH(int, level);
        QFETCH(bool, trades);

        std::unique_ptr<Quik> link = withLink ? newLink() : nullptr;
        auto run = start(noJournal.path() + QLatin1Char('/'), link.get(), folder);
        const int from = writer->count();
        run->window->show();
        if (!logged.isEmpty())
            QVERIFY(writer->waitFor(logged, from, 10000, QStringLiteral("ui")));
        QVERIFY(!writer->contains(logged == QLatin1String("Deal import started") ? QStringLiteral("Can't connect to quik")
                                                                                 : QStringLiteral("Deal import started"),
                                  QString(), 0, from));
        if (!logged.isEmpty())
            QVERIFY(writer->contains(logged, QStringLiteral("ui"), level, from));
        QCOMPARE(fake().calls().contains("START_TRADES"), trades);
        QVERIFY(!fake().calls().contains("START_ORDERS"));
        QCOMPARE(connectCalls(), withLink && !folder.isEmpty() ? 1 : 0);
        if (link)
            QCOMPARE(link->tradesStarted(), trades);

        // Shown again: nothing more.
        run->window->hide();
        run->window->show();
        QCOMPARE(connectCalls(), withLink && !folder.isEmpty() ? 1 : 0);
        MainWindowRun::stop(run);
    }

    // The link's records reach the window only through its event loop.
    void recordsAreQueued()
    {
        auto link = newLink();
        auto run = start(noJournal.path() + QLatin1Char('/'), link.get(), fake().folder());
        run->window->show();
        run->window->timerTimeout();

        DealData deal;
        deal.classCode = QStringLiteral("SPBFUT");
        deal.qty = 2;
        emit link->onDeal(deal);
        OrderData order;
        order.qty = 3;
        emit link->onOrder(order);
        QCOMPARE(run->window->pendingDealRows().size(), 0);
        QCOMPARE(run->window->pendingOrderRows().size(), 0);
        QCoreApplication::sendPostedEvents(run->window.get(), QEvent::MetaCall);
        QCOMPARE(run->window->pendingDealRows().size(), 1);
        QCOMPARE(run->window->pendingDealRows().first().volume, 2.0);
        QCOMPARE(run->window->pendingOrderRows().size(), 1);

        // A trade from the library's own thread becomes a pending row.
        run->window->timerTimeout();
        fake().sendTrade(FakeTrans2Quik::sampleTrade());
        QVERIFY(fake().waitIdle());
        QCOMPARE(run->window->pendingDealRows().size(), 0);
        QCoreApplication::sendPostedEvents(run->window.get(), QEvent::MetaCall);
        QCOMPARE(run->window->pendingDealRows().size(), 1);
        const DatabaseGateway::DealRow row = run->window->pendingDealRows().first();
        QCOMPARE(row.dealNum, 123456789012LL);
        QCOMPARE(row.trader, QString());
        QCOMPARE(row.marker, QStringLiteral("xyz"));

        // Parse errors of the export show no message box.
        const bool boxShown = ModalAnswer::answered<QMessageBox>(
            [&] {
                emit link->onDDEParseError(QStringLiteral("Error"), QStringLiteral("Wrong deals table format"));
                QTest::qWait(100);
            },
            [](QMessageBox* box) { box->close(); });
        QVERIFY(!boxShown);
        MainWindowRun::stop(run);
    }

    void subscriptionSwitches_data()
    {
        QTest::addColumn<bool>("withLink");
        QTest::addColumn<bool>("deals");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QList<QByteArray>>("calls");
        QTest::addColumn<bool>("tradesAfter");

        QTest::addRow("deals on after off")
            << true << true << true
            << QList<QByteArray>{"IS_DLL_CONNECTED", "SUBSCRIBE_TRADES null null", "START_TRADES"}
            << true;
        QTest::addRow("deals off") << true << true << false << QList<QByteArray>{"UNSUBSCRIBE_TRADES"} << false;
        QTest::addRow("orders off") << true << false << false << QList<QByteArray>{"UNSUBSCRIBE_ORDERS"} << true;
        QTest::addRow("orders on does nothing") << true << false << true << QList<QByteArray>() << true;
        QTest::addRow("no link, deals on") << false << true << true << QList<QByteArray>() << false;
        QTest::addRow("no link, deals off") << false << true << false << QList<QByteArray>() << false;
        QTest::addRow("no link, orders off") << false << false << false << QList<QByteArray>() << false;
    }

    void subscriptionSwitches()
    {
        QFETCH(bool, withLink);
        QFETCH(bool, deals);
        QFETCH(bool, on);
        QFETCH(QList<QByteArray>, calls);
        QFETCH(bool, tradesAfter);

        std::unique_ptr<Quik> link = withLink ? newLink() : nullptr;
        auto run = start(noJournal.path() + QLatin1Char('/'), link.get(), fake().folder());
        run->window->show();
        MainWindow& window = *run->window;
        if (deals && on)
            window.deals2dbChanged(false);
        const int skip = fake().calls().size();
        if (deals)
            window.deals2dbChanged(on);
        else
            window.orders2dbChanged(on);
        QCOMPARE(fake().calls().mid(skip), calls);
        if (link)
            QCOMPARE(link->tradesStarted(), tradesAfter);
        MainWindowRun::stop(run);
    }

    // Trades of the library and of the table export, and a price sample,
    // through a real main window into a real journal.
    void bothChannelsIntoTheJournal()
    {
        JournalFixture journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        QVERIFY(fake().writeTrades(
            {QStringLiteral("SPBFUT\t20130523\t100501\tRIM3\t123456789012\t987654\t146250\t2\tsell\tSPBFUT00123\tABC/xyz"),
             QStringLiteral("FUTEVN\t20130523\t190501\tRIM3\t123456789013\t987655\t146300\t5\tbuy\tSPBFUT00123\tABC/e")}));

        const QByteArray service = "mwq-journal";
        auto link = std::make_unique<Quik>(QString::fromLatin1(service));
        QVERIFY(Velmora::DdeServer::instance()->isStarted());
        auto run = start(journal.folder(), link.get(), fake().folder());
        const int from = writer->count();
        run->window->show();
        QVERIFY(writer->waitFor(QStringLiteral("Deal import started"), from, 10000, QStringLiteral("ui")));
        QVERIFY(fake().waitIdle());
        QCOMPARE(fake().delivered(), 2);

        DdeSocketExport terminal(service);
        const QByteArray deals = XlTableBlock::table(
            {kDealTitles,
             {"23.05.2013", "11:00:00", 146100.0, 1.0, "SPBFUT00123", "BUY", "DEF/m1", 2001.0, 3001.0, "RIM3", "SPBFUT"},
             {"23.05.2013", "11:30:00", 31000.0, 3.0, "SPBFUT00123", "SELL", "plain", 2002.0, 3002.0, "SiM3", "SPBFUT"}});
        QCOMPARE(terminal.send("[Deals]Sheet1", {deals}), (QList<quint16>{0x8000, 0x8000}));
        const QByteArray params = XlTableBlock::table({{"SHORTNAME", "offer", "bid"}, {"RIM3", 146230.0, 146200.0}});
        QCOMPARE(terminal.send("[Params]Sheet1", {params}), (QList<quint16>{0x8000, 0x8000}));

        QSqlDatabase db = journal.open(QStringLiteral("check"));
        QVERIFY(waitUntil([&] { return scalar(db, QStringLiteral("select count(*) from deals")) == 3; }, 30000));
        QVERIFY(waitUntil([&] { return scalar(db, QStringLiteral("select count(*) from positions")) == 2; }, 30000));
        QTest::qWait(1500);
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(3));

        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral(
            "select d.deal_num, d.order_num, a.name, t.name, s.name, d.dt, d.direction, d.price, d.volume, d.marker "
            "from deals d join accounts a on a.id = d.account_id join traders t on t.id = d.trader_id "
            "join symbols s on s.id = d.symbol_id order by d.deal_num")));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 10; ++i)
                cells << (i == 5 ? q.value(i).toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                 : q.value(i).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        q.finish();
        QCOMPARE(rows, (QStringList{
                           "2001|3001|SPBFUT00123||RIM3|2013-05-23 11:00:00|-1|146100|1|m1",
                           "2002|3002|SPBFUT00123||SiM3|2013-05-23 11:30:00|1|31000|3|NULL",
                           "123456789012|987654|SPBFUT00123||RIM3|2013-05-23 10:05:01|1|146250|2|xyz",
                       }));

        // The open short RIM3 lot is valued at the sampled bid.
        TableModel main;
        TableModel totals;
        QVERIFY(run->gateway->fillModel2(DatabaseGateway::Positions, DatabaseGateway::RequestFilters(), &main, &totals));
        int rim3 = -1;
        for (int row = 0; row < main.rowCount(); ++row) {
            if (main.data(main.index(row, 3)).toString() == QLatin1String("RIM3"))
                rim3 = row;
        }
        QVERIFY(rim3 >= 0);
        QCOMPARE(main.data(main.index(rim3, 9)).toDouble(), 1.0);
        QCOMPARE(main.data(main.index(rim3, 13)).toDouble(), 50.0);
        QCOMPARE(totals.data(totals.index(0, 1)).toDouble(), 50.0);

        MainWindowRun::stop(run);
    }
};

QTEST_MAIN(MainWindowQuikTest)
#include "tst_mainwindowquik.moc"
