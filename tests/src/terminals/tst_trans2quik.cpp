// The Trans2QUIK binding over the fake library: the calls it makes, and the
// records its callbacks build on the library's own thread.
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <limits>
#include <memory>

#include <unistd.h>

#include "callbackgate.h"
#include "faketrans2quik.h"
#include "trans2quik.h"

namespace {

// A bare binding that keeps what its handlers get and the threads they ran on.
class Recorder : public Trans2Quik
{
public:
    ~Recorder() override { leave(); }

    void connectionStatusChanged(int status) override
    {
        QMutexLocker lock(&mutex);
        statuses << status;
        threads << QThread::currentThread();
    }
    void orderReceived(const OrderData& order) override
    {
        QMutexLocker lock(&mutex);
        orders << order;
        threads << QThread::currentThread();
    }
    void tradeReceived(const DealData& deal) override
    {
        if (gate)
            gate->pass();
        {
            QMutexLocker lock(&mutex);
            trades << deal;
            threads << QThread::currentThread();
        }
        if (done)
            ++*done;
    }

    QMutex mutex;
    QList<int> statuses;
    QList<OrderData> orders;
    QList<DealData> trades;
    QList<QThread*> threads;
    // Holds a trade in flight.
    CallbackGate* gate = nullptr;
    // Counted as the last step of a trade, to be read after the object is gone.
    std::atomic<int>* done = nullptr;
};

FakeTrans2Quik& fake()
{
    return FakeTrans2Quik::instance();
}

QString home()
{
    return fake().folder();
}

QByteArray connectCall(const QString& folder)
{
    return "CONNECT " + folder.toLatin1();
}

// "<null>" stands for a null text.
const char* nullable(const QByteArray& text)
{
    return text == "<null>" ? nullptr : text.constData();
}

QDateTime local(const QString& text)
{
    return QDateTime::fromString(text, QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"));
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class Trans2QuikTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(fake().isValid(), qPrintable(fake().errorString())); }
    void init() { fake().reset(); }

    void connectCallOrder_data()
    {
        QTest::addColumn<bool>("connectedBefore");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("connectResult"); // -1: the fake decides
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QList<QByteArray>>("calls");

        const QByteArray set("SET_CONNECTION_STATUS_CALLBACK");
        QString backslashed = home();
        backslashed.replace(QLatin1Char('/'), QLatin1Char('\\'));

        QTest::addRow("first connect") << false << home() << -1 << true
                                       << QList<QByteArray>{"IS_DLL_CONNECTED", connectCall(home()), set};
        QTest::addRow("connected before: disconnects first")
            << true << home() << -1 << true
            << QList<QByteArray>{"IS_DLL_CONNECTED", "IS_DLL_CONNECTED", "UNSUBSCRIBE_ORDERS", "UNSUBSCRIBE_TRADES",
                                 "DISCONNECT", connectCall(home()), set};
        QTest::addRow("refused: the callback is set all the same")
            << false << home() << 2 << false << QList<QByteArray>{"IS_DLL_CONNECTED", connectCall(home()), set};
        QTest::addRow("backslashes read as slashes")
            << false << backslashed << -1 << true << QList<QByteArray>{"IS_DLL_CONNECTED", connectCall(home()), set};
        QTest::addRow("a folder without the terminal")
            << false << QStringLiteral("/nonexistent/quik") << -1 << false
            << QList<QByteArray>{"IS_DLL_CONNECTED", "CONNECT /nonexistent/quik", set};
    }

    void connectCallOrder()
    {
        QFETCH(bool, connectedBefore);
        QFETCH(QString, folder);
        QFETCH(int, connectResult);
        QFETCH(bool, expected);
        QFETCH(QList<QByteArray>, calls);

        Recorder link;
        if (connectedBefore)
            QVERIFY(link.connect(home()));
        const int skip = fake().calls().size();
        if (connectResult >= 0)
            fake().force("CONNECT", connectResult);
        QCOMPARE(link.connect(folder), expected);
        QCOMPARE(fake().calls().mid(skip), calls);
        QCOMPARE(link.isDllConnected(), expected);
    }

    // The folder reaches the library as Latin-1 bytes: only those name the
    // link to the terminal folder made here.
    void connectPassesLatin1Folder()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/termin\u00e9");
        const QByteArray latin1 = folder.toLatin1();
        QVERIFY(::symlink(QFile::encodeName(home()).constData(), latin1.constData()) == 0);

        Recorder link;
        QVERIFY(link.connect(folder));
        QVERIFY(fake().calls().contains("CONNECT " + latin1));
    }

    void connectionQueries_data()
    {
        QTest::addColumn<bool>("connect");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("dll");
        QTest::addColumn<bool>("quik");

        QTest::addRow("not connected") << false << true << false << false;
        QTest::addRow("connected, terminal online") << true << true << true << true;
        QTest::addRow("connected, terminal off its server") << true << false << true << false;
    }

    void connectionQueries()
    {
        QFETCH(bool, connect);
        QFETCH(bool, online);
        QFETCH(bool, dll);
        QFETCH(bool, quik);

        Recorder link;
        fake().setOnline(online);
        if (connect)
            QVERIFY(link.connect(home()));
        QCOMPARE(link.isDllConnected(), dll);
        QCOMPARE(link.isQuikConnected(), quik);
    }

    void disconnectEndsSubscriptions_data()
    {
        QTest::addColumn<bool>("connect");
        QTest::addColumn<int>("disconnectResult"); // -1: the fake decides
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QList<QByteArray>>("calls");

        QTest::addRow("not connected: only asks") << false << -1 << true << QList<QByteArray>{"IS_DLL_CONNECTED"};
        QTest::addRow("connected")
            << true << -1 << true
            << QList<QByteArray>{"IS_DLL_CONNECTED", "UNSUBSCRIBE_ORDERS", "UNSUBSCRIBE_TRADES", "DISCONNECT"};
        QTest::addRow("refused: subscriptions ended all the same")
            << true << 1 << false
            << QList<QByteArray>{"IS_DLL_CONNECTED", "UNSUBSCRIBE_ORDERS", "UNSUBSCRIBE_TRADES", "DISCONNECT"};
    }

    void disconnectEndsSubscriptions()
    {
        QFETCH(bool, connect);
        QFETCH(int, disconnectResult);
        QFETCH(bool, expected);
        QFETCH(QList<QByteArray>, calls);

        Recorder link;
        if (connect) {
            QVERIFY(link.connect(home()));
            QVERIFY(link.startOrders());
            QVERIFY(link.startTrades());
        }
        if (disconnectResult >= 0)
            fake().force("DISCONNECT", disconnectResult);
        const int skip = fake().calls().size();
        QCOMPARE(link.disconnect(), expected);
        QCOMPARE(fake().calls().mid(skip), calls);
        QVERIFY(!link.ordersStarted());
        QVERIFY(!link.tradesStarted());
    }

    void subscriptions_data()
    {
        QTest::addColumn<bool>("connect");
        QTest::addColumn<bool>("trades");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QList<QByteArray>>("startCalls");
        QTest::addColumn<QList<QByteArray>>("stopCalls");

        QTest::addRow("trades while connected")
            << true << true << true << QList<QByteArray>{"IS_DLL_CONNECTED", "SUBSCRIBE_TRADES null null", "START_TRADES"}
            << QList<QByteArray>{"UNSUBSCRIBE_TRADES"};
        QTest::addRow("orders while connected")
            << true << false << true << QList<QByteArray>{"IS_DLL_CONNECTED", "SUBSCRIBE_ORDERS null null", "START_ORDERS"}
            << QList<QByteArray>{"UNSUBSCRIBE_ORDERS"};
        QTest::addRow("trades while not connected")
            << false << true << false << QList<QByteArray>{"IS_DLL_CONNECTED"} << QList<QByteArray>{"UNSUBSCRIBE_TRADES"};
        QTest::addRow("orders while not connected")
            << false << false << false << QList<QByteArray>{"IS_DLL_CONNECTED"} << QList<QByteArray>{"UNSUBSCRIBE_ORDERS"};
    }

    void subscriptions()
    {
        QFETCH(bool, connect);
        QFETCH(bool, trades);
        QFETCH(bool, started);
        QFETCH(QList<QByteArray>, startCalls);
        QFETCH(QList<QByteArray>, stopCalls);

        Recorder link;
        if (connect)
            QVERIFY(link.connect(home()));
        int skip = fake().calls().size();
        QCOMPARE(trades ? link.startTrades() : link.startOrders(), started);
        QCOMPARE(fake().calls().mid(skip), startCalls);
        QCOMPARE(trades ? link.tradesStarted() : link.ordersStarted(), started);
        QVERIFY(!(trades ? link.ordersStarted() : link.tradesStarted()));

        skip = fake().calls().size();
        QVERIFY(trades ? link.stopTrades() : link.stopOrders());
        QCOMPARE(fake().calls().mid(skip), stopCalls);
        QVERIFY(!link.tradesStarted());
        QVERIFY(!link.ordersStarted());
    }

    void tradeRecords_data()
    {
        QTest::addColumn<QByteArray>("classCode");
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("time");
        QTest::addColumn<QByteArray>("brokerRef");
        QTest::addColumn<QByteArray>("account");
        QTest::addColumn<double>("number");
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<QString>("clientCode");
        QTest::addColumn<QString>("comment");
        QTest::addColumn<qint64>("tradeNum");

        const QByteArray ref("ABC/xyz");
        const QByteArray acc("SPBFUT00123");
        const double n = 123456789012.0;
        const qint64 whole = 123456789012LL;
        QTest::addRow("date and time integers")
            << QByteArray("SPBFUT") << 20130523 << 100501 << ref << acc << n << local("23.05.2013 10:05:01.000")
            << "ABC" << "xyz" << whole;
        QTest::addRow("midnight") << QByteArray("SPBFUT") << 20130523 << 0 << ref << acc << n
                                  << local("23.05.2013 00:00:00.000") << "ABC" << "xyz" << whole;
        QTest::addRow("FUTEVN Monday booked on Friday")
            << QByteArray("FUTEVN") << 20130527 << 190000 << ref << acc << n << local("24.05.2013 19:00:00.000")
            << "ABC" << "xyz" << whole;
        QTest::addRow("FUTEVN Tuesday booked on Monday")
            << QByteArray("FUTEVN") << 20130528 << 190000 << ref << acc << n << local("27.05.2013 19:00:00.000")
            << "ABC" << "xyz" << whole;
        QTest::addRow("FUTEVN Sunday booked on Friday")
            << QByteArray("FUTEVN") << 20130526 << 190000 << ref << acc << n << local("24.05.2013 19:00:00.000")
            << "ABC" << "xyz" << whole;
        QTest::addRow("FUTEVN across a month") << QByteArray("FUTEVN") << 20130601 << 190000 << ref << acc << n
                                               << local("31.05.2013 19:00:00.000") << "ABC" << "xyz" << whole;
        QTest::addRow("futevn in lower case keeps its date")
            << QByteArray("futevn") << 20130527 << 190000 << ref << acc << n << local("27.05.2013 19:00:00.000")
            << "ABC" << "xyz" << whole;
        QTest::addRow("another class keeps Monday")
            << QByteArray("SPBFUT") << 20130527 << 190000 << ref << acc << n << local("27.05.2013 19:00:00.000")
            << "ABC" << "xyz" << whole;
        const QDateTime at = local("23.05.2013 10:05:01.000");
        QTest::addRow("reference without slash") << QByteArray("SPBFUT") << 20130523 << 100501 << QByteArray("xyz")
                                                 << acc << n << at << "" << "xyz" << whole;
        QTest::addRow("reference starting with slash") << QByteArray("SPBFUT") << 20130523 << 100501
                                                       << QByteArray("/xyz") << acc << n << at << "" << "xyz" << whole;
        QTest::addRow("reference with two slashes") << QByteArray("SPBFUT") << 20130523 << 100501
                                                    << QByteArray("a/b/c") << acc << n << at << "a" << "b/c" << whole;
        QTest::addRow("null reference") << QByteArray("SPBFUT") << 20130523 << 100501 << QByteArray("<null>") << acc
                                        << n << at << "" << "" << whole;
        QTest::addRow("UTF-8 reference") << QByteArray("SPBFUT") << 20130523 << 100501
                                         << QStringLiteral("Клиент/заметка").toUtf8() << acc << n << at
                                         << QStringLiteral("Клиент") << QStringLiteral("заметка") << whole;
        QTest::addRow("fraction truncated") << QByteArray("SPBFUT") << 20130523 << 100501 << ref << acc << 123.9
                                            << at << "ABC" << "xyz" << qint64(123);
        QTest::addRow("negative fraction toward zero") << QByteArray("SPBFUT") << 20130523 << 100501 << ref << acc
                                                       << -5.7 << at << "ABC" << "xyz" << qint64(-5);
        QTest::addRow("NaN gives 0") << QByteArray("SPBFUT") << 20130523 << 100501 << ref << acc << kNaN << at << "ABC"
                                     << "xyz" << qint64(0);
        QTest::addRow("beyond 64 bits gives 0") << QByteArray("SPBFUT") << 20130523 << 100501 << ref << acc << 1e20
                                                << at << "ABC" << "xyz" << qint64(0);
        QTest::addRow("null account") << QByteArray("SPBFUT") << 20130523 << 100501 << ref << QByteArray("<null>") << n
                                      << at << "ABC" << "xyz" << whole;
    }

    void tradeRecords()
    {
        QFETCH(QByteArray, classCode);
        QFETCH(int, date);
        QFETCH(int, time);
        QFETCH(QByteArray, brokerRef);
        QFETCH(QByteArray, account);
        QFETCH(double, number);
        QFETCH(QDateTime, dateTime);
        QFETCH(QString, clientCode);
        QFETCH(QString, comment);
        QFETCH(qint64, tradeNum);

        Recorder link;
        QVERIFY(link.connect(home()));
        QVERIFY(link.startTrades());
        FakeTrans2QuikTrade t = FakeTrans2Quik::sampleTrade();
        t.classCode = classCode.constData();
        t.date = date;
        t.time = time;
        t.brokerRef = nullable(brokerRef);
        t.account = nullable(account);
        t.number = number;
        fake().sendTrade(t);
        QVERIFY(fake().waitIdle());

        QCOMPARE(link.trades.size(), 1);
        const DealData& d = link.trades.first();
        QVERIFY(link.threads.first() != QThread::currentThread());
        QCOMPARE(d.classCode, QString::fromLatin1(classCode));
        QCOMPARE(d.account, account == "<null>" ? QString() : QString::fromUtf8(account));
        QCOMPARE(d.clientCode, clientCode);
        QCOMPARE(d.secCode, QStringLiteral("RIM3"));
        QCOMPARE(d.tradeNum, tradeNum);
        QCOMPARE(d.orderNum, qint64(987654));
        QCOMPARE(d.dateTime, dateTime);
        QCOMPARE(d.dateTime.timeSpec(), Qt::LocalTime);
        QCOMPARE(d.isSell, true);
        QCOMPARE(d.price, 146250.0);
        QCOMPARE(d.qty, 2.0);
        QCOMPARE(d.comment, comment);
    }

    void orderRecords_data()
    {
        QTest::addColumn<QByteArray>("classCode");
        QTest::addColumn<int>("date");
        QTest::addColumn<double>("number");
        QTest::addColumn<int>("isSell");
        QTest::addColumn<QByteArray>("brokerRef");
        QTest::addColumn<QDateTime>("dateTime");
        QTest::addColumn<qint64>("orderNum");
        QTest::addColumn<QString>("clientCode");
        QTest::addColumn<QString>("comment");

        QTest::addRow("a sell order") << QByteArray("SPBFUT") << 20130523 << 987654.0 << 1 << QByteArray("ABC/xyz")
                                      << local("23.05.2013 10:05:01.000") << qint64(987654) << "ABC" << "xyz";
        QTest::addRow("a buy flag of 0") << QByteArray("SPBFUT") << 20130523 << 987654.0 << 0 << QByteArray("xyz")
                                         << local("23.05.2013 10:05:01.000") << qint64(987654) << "" << "xyz";
        QTest::addRow("FUTEVN orders keep their date")
            << QByteArray("FUTEVN") << 20130527 << 1.5 << 1 << QByteArray("<null>") << local("27.05.2013 10:05:01.000")
            << qint64(1) << "" << "";
    }

    void orderRecords()
    {
        QFETCH(QByteArray, classCode);
        QFETCH(int, date);
        QFETCH(double, number);
        QFETCH(int, isSell);
        QFETCH(QByteArray, brokerRef);
        QFETCH(QDateTime, dateTime);
        QFETCH(qint64, orderNum);
        QFETCH(QString, clientCode);
        QFETCH(QString, comment);

        Recorder link;
        QVERIFY(link.connect(home()));
        QVERIFY(link.startOrders());
        FakeTrans2QuikOrder o{};
        o.classCode = classCode.constData();
        o.secCode = "RIM3";
        o.number = number;
        o.price = 146000.5;
        o.qty = 5;
        o.balance = 3;
        o.isSell = isSell;
        o.status = 1;
        o.date = date;
        o.time = 100501;
        o.brokerRef = nullable(brokerRef);
        o.account = "SPBFUT00123";
        fake().sendOrder(o);
        QVERIFY(fake().waitIdle());

        QCOMPARE(link.orders.size(), 1);
        const OrderData& d = link.orders.first();
        QVERIFY(link.threads.first() != QThread::currentThread());
        QCOMPARE(d.classCode, QString::fromLatin1(classCode));
        QCOMPARE(d.account, QStringLiteral("SPBFUT00123"));
        QCOMPARE(d.clientCode, clientCode);
        QCOMPARE(d.secCode, QStringLiteral("RIM3"));
        QCOMPARE(d.orderNum, orderNum);
        QCOMPARE(d.dateTime, dateTime);
        QCOMPARE(d.isSell, isSell != 0);
        QCOMPARE(d.price, 146000.5);
        QCOMPARE(d.qty, 5);
        QCOMPARE(d.balance, 3);
        QCOMPARE(d.status, 1);
        QCOMPARE(d.comment, comment);
    }

    void statusEvents_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<QList<int>>("statuses");

        QTest::addRow("terminal connected") << 8 << QList<int>{0};
        QTest::addRow("terminal lost its server") << 9 << QList<int>{1};
        QTest::addRow("library connected") << 10 << QList<int>{2};
        QTest::addRow("library lost the terminal") << 11 << QList<int>{3};
        QTest::addRow("event 12 is ignored") << 12 << QList<int>();
        QTest::addRow("event 7 is ignored") << 7 << QList<int>();
    }

    void statusEvents()
    {
        QFETCH(int, event);
        QFETCH(QList<int>, statuses);

        Recorder link;
        QVERIFY(link.connect(home()));
        fake().sendStatus(event);
        QVERIFY(fake().waitIdle());
        QCOMPARE(fake().delivered(), 1);
        QCOMPARE(link.statuses, statuses);
        for (QThread* thread : link.threads)
            QVERIFY(thread != QThread::currentThread());
    }

    void errorTextIsFixed()
    {
        Recorder link;
        QCOMPARE(link.errorText(), QStringLiteral("Unknown Error!!!"));
    }

    // The second binding stays off the library; the first keeps it.
    void secondBindingIsRefused()
    {
        Recorder first;
        QVERIFY(first.connect(home()));
        QVERIFY(first.startTrades());
        {
            Recorder second;
            const int skip = fake().calls().size();
            QVERIFY(!second.connect(home()));
            QVERIFY(!second.isDllConnected());
            QVERIFY(!second.isQuikConnected());
            QVERIFY(!second.startTrades());
            QVERIFY(!second.startOrders());
            QVERIFY(second.stopTrades());
            QVERIFY(second.stopOrders());
            QVERIFY(second.disconnect());
            QCOMPARE(fake().calls().mid(skip), QList<QByteArray>());
            fake().sendTrade(FakeTrans2Quik::sampleTrade());
            QVERIFY(fake().waitIdle());
            QCOMPARE(second.trades.size(), 0);
        }
        // Its end left the first one's registration and connection alone.
        QCOMPARE(first.trades.size(), 1);
        QVERIFY(first.isDllConnected());
        fake().sendTrade(FakeTrans2Quik::sampleTrade());
        QVERIFY(fake().waitIdle());
        QCOMPARE(first.trades.size(), 2);
    }

    void nextBindingRegistersAfterTheFirstEnds()
    {
        {
            Recorder first;
            QVERIFY(first.connect(home()));
        }
        Recorder next;
        QVERIFY(next.connect(home()));
        QVERIFY(next.startTrades());
        fake().sendTrade(FakeTrans2Quik::sampleTrade());
        QVERIFY(fake().waitIdle());
        QCOMPARE(next.trades.size(), 1);
    }

    void destructionDisconnects()
    {
        {
            Recorder link;
            QVERIFY(link.connect(home()));
            QVERIFY(link.startTrades());
        }
        const QList<QByteArray> calls = fake().calls();
        QCOMPARE(calls.mid(calls.size() - 3),
                 (QList<QByteArray>{"UNSUBSCRIBE_ORDERS", "UNSUBSCRIBE_TRADES", "DISCONNECT"}));
        Recorder probe;
        QVERIFY(!probe.isDllConnected());
    }

    // The destructor waits for the callback that is running; callbacks that
    // begin while it waits, and later ones, find nobody to call.
    void tearDownWaitsForCallbackInFlight_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("queued");

        QTest::addRow("the first trade held, nothing queued") << 1 << 1;
        QTest::addRow("the first trade held, 2000 queued behind it") << 1 << 2000;
        QTest::addRow("the 13th trade held, 2000 queued") << 13 << 2000;
    }

    void tearDownWaitsForCallbackInFlight()
    {
        QFETCH(int, held);
        QFETCH(int, queued);

        std::atomic<int> done{0};
        CallbackGate gate(held);
        auto link = std::make_unique<Recorder>();
        link->gate = &gate;
        link->done = &done;
        QVERIFY(link->connect(home()));
        QVERIFY(link->startTrades());
        for (int i = 0; i < queued; ++i)
            fake().sendTrade(FakeTrans2Quik::sampleTrade());
        QVERIFY(gate.waitHeld());
        QCOMPARE(done.load(), held - 1);
        gate.tearDownWhileHeld([&] { link.reset(); });
        QCOMPARE(done.load(), held);
        for (int i = 0; i < 50; ++i)
            fake().sendTrade(FakeTrans2Quik::sampleTrade());
        fake().sendStatus(8);
        QVERIFY(fake().waitIdle());
        QCOMPARE(fake().delivered(), queued + 51);
        QCOMPARE(done.load(), held);
        QCOMPARE(gate.passed(), held);
    }

    void tearDownWhileStreaming()
    {
        auto link = std::make_unique<Recorder>();
        QVERIFY(link->connect(home()));
        QVERIFY(link->startTrades());
        for (int i = 0; i < 2000; ++i)
            fake().sendTrade(FakeTrans2Quik::sampleTrade());
        QTRY_VERIFY(fake().delivered() > 10);
        link.reset();
        QVERIFY(fake().waitIdle());
        QCOMPARE(fake().delivered(), 2000);
    }

    void tradesFilePlayedAfterStart()
    {
        QVERIFY(fake().writeTrades({QStringLiteral("# class\tdate\ttime\tsec"),
                                    QStringLiteral("SPBFUT\t20130523\t100501\tRIM3\t123456789012\t987654\t146250\t2\tsell"
                                                   "\tSPBFUT00123\tABC/xyz"),
                                    QString(),
                                    QStringLiteral("FUTEVN\t20130527\t190000\tSiM3\t55\t66\t31000\t1\tbuy\tSPBFUT00123")}));
        Recorder link;
        QVERIFY(link.connect(home()));
        QVERIFY(fake().waitIdle());
        QCOMPARE(link.trades.size(), 0);
        QVERIFY(link.startTrades());
        QVERIFY(fake().waitIdle());
        QCOMPARE(link.trades.size(), 2);
        QCOMPARE(link.trades[0].tradeNum, 123456789012LL);
        QCOMPARE(link.trades[0].comment, QStringLiteral("xyz"));
        QCOMPARE(link.trades[1].secCode, QStringLiteral("SiM3"));
        QCOMPARE(link.trades[1].isSell, false);
        QCOMPARE(link.trades[1].dateTime, local("24.05.2013 19:00:00.000"));
        QCOMPARE(link.trades[1].comment, QString());
    }
};

QTEST_GUILESS_MAIN(Trans2QuikTest)
#include "tst_trans2quik.moc"
