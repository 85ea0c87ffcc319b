// The QUIK link over both channels: the fake Trans2QUIK library calling from
// its own thread, and table blocks poked into the DDE service in process.
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QThread>

#include <memory>

#include "callbackgate.h"
#include "ddeclient.h"
#include "ddeserver.h"
#include "ddetable.h"
#include "faketrans2quik.h"
#include "inprocessddetransport.h"
#include "quik.h"
#include "xltableblock.h"

namespace {

// What a link emits, taken on the emitting thread.
class LinkEvents : public QObject
{
public:
    explicit LinkEvents(Quik* link)
    {
        const auto direct = Qt::DirectConnection;
        connect(link, &Quik::onDeal, this, [this](DealData d) {
            if (gate)
                gate->pass();
            add(d, deals);
        }, direct);
        connect(link, &Quik::onParams, this, [this](ParamsData p) { add(p, params); }, direct);
        connect(link, &Quik::onOrder, this, [this](OrderData o) { add(o, orders); }, direct);
        connect(link, &Quik::onDDEParseError, this,
                [this](QString title, QString message) { add(title + QLatin1Char(':') + message, errors); }, direct);
        connect(link, &Quik::onStatusChanged, this, [this] { add(QString(), statuses); }, direct);
    }

    template <typename T>
    void add(const T& value, QList<T>& list)
    {
        QMutexLocker lock(&mutex);
        list << value;
        threads << QThread::currentThread();
    }
    int dealCount()
    {
        QMutexLocker lock(&mutex);
        return deals.size();
    }

    // Holds a trade on its emitting thread.
    CallbackGate* gate = nullptr;
    QMutex mutex;
    QList<DealData> deals;
    QList<ParamsData> params;
    QList<OrderData> orders;
    QStringList errors;
    QStringList statuses;
    QList<QThread*> threads;
};

// A trade's fields in their declared order.
QString fieldsOf(const DealData& d)
{
    return QStringList{d.classCode, d.account, d.clientCode, d.secCode, QString::number(d.tradeNum),
                       QString::number(d.orderNum), d.dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz t")),
                       d.isSell ? "sell" : "buy", QString::number(d.price), QString::number(d.qty), d.comment}
        .join(QLatin1Char('|'));
}

FakeTrans2Quik& fake()
{
    return FakeTrans2Quik::instance();
}

const QVariantList kDealTitles{"TRADEDATE", "TRADETIME", "PRICE",    "QTY",    "ACCOUNT",  "BUYSELL",
                               "BROKERREF", "TRADENUM",  "ORDERNUM", "SECCODE", "CLASSCODE"};

QVariantList dealRow(const QString& classCode, const QString& ref, double number, const QString& side = "SELL")
{
    return {"23.05.2013", "10:05:01", 146250.0, 2.0, "SPBFUT00123", side, ref, number, 987654.0, "RIM3", classCode};
}

// The titles, then two trades, in one block.
QByteArray dealsTable()
{
    return XlTableBlock::table({kDealTitles, dealRow("SPBFUT", "ABC/xyz", 1001), dealRow("SPBFUT", "DEF/q", 1002, "BUY")});
}

// 23.05.2013 10:05:01 local time, as fieldsOf writes it.
QString sampleTime()
{
    return QDateTime(QDate(2013, 5, 23), QTime(10, 5, 1), Qt::LocalTime)
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz t"));
}

QByteArray ordersTable()
{
    return XlTableBlock::table({{"ORDERDATE", "ORDERTIME", "PRICE", "QTY", "BALANCE", "ACCOUNT", "BUYSELL", "BROKERREF",
                                 "ORDERNUM", "SECCODE", "STATUS", "CLASSCODE"},
                                {"23.05.2013", "10:05:01", 146250.0, 2.0, 1.0, "SPBFUT00123", "S", "ABC/xyz", 987654.0,
                                 "RIM3", "ACTIVE", "SPBFUT"}});
}

QByteArray paramsTable()
{
    return XlTableBlock::table({{"SHORTNAME", "offer", "bid"}, {"RIM3", 146300.0, 146200.0}});
}

// `table` with the column `title` left out.
QByteArray without(const QString& title, const QList<QVariantList>& rows)
{
    const int column = rows.first().indexOf(title);
    QList<QVariantList> cut = rows;
    for (QVariantList& row : cut)
        row.removeAt(column);
    return XlTableBlock::table(cut);
}

} // namespace

class QuikTest : public QObject
{
    Q_OBJECT

    InProcessDdeTransport* transport = nullptr;

    // Opens a conversation on `topic` and pokes `blocks`; each poke must be
    // acknowledged.
    int converse(const QByteArray& topic, const QList<QByteArray>& blocks)
    {
        const int id = transport->connect(topic);
        for (const QByteArray& block : blocks) {
            if (transport->poke(id, block) != Velmora::DdeTransport::Acknowledged)
                return 0;
        }
        return id;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fake().isValid(), qPrintable(fake().errorString()));
        qRegisterMetaType<DealData>("DealData");
    }

    void init()
    {
        fake().reset();
        transport = new InProcessDdeTransport;
        QVERIFY(Velmora::DdeServer::instance()->setTransport(transport));
    }

    void cleanup()
    {
        // The next test gets a server of its own.
        Velmora::DdeServer::instance()->stop();
    }

    void theLinkStartsTheService()
    {
        Quik link(QStringLiteral("QSVC"));
        QVERIFY(Velmora::DdeServer::instance()->isStarted());
        QCOMPARE(transport->registeredName(), QByteArray("QSVC"));
    }

    void clientsByTopic_data()
    {
        QTest::addColumn<QByteArray>("topic");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<int>("deals");
        QTest::addColumn<int>("params");
        QTest::addColumn<int>("clients");

        QTest::addRow("[Deals]Sheet1") << QByteArray("[Deals]Sheet1") << dealsTable() << 2 << 0 << 1;
        QTest::addRow("Deals") << QByteArray("Deals") << dealsTable() << 2 << 0 << 1;
        QTest::addRow("[deals]Sheet1 gets no client") << QByteArray("[deals]Sheet1") << dealsTable() << 0 << 0 << 0;
        QTest::addRow("[Orders]Sheet1: orders dropped") << QByteArray("[Orders]Sheet1") << ordersTable() << 0 << 0 << 1;
        QTest::addRow("Params") << QByteArray("Params") << paramsTable() << 0 << 1 << 1;
        QTest::addRow("[Params]") << QByteArray("[Params]") << paramsTable() << 0 << 1 << 1;
        QTest::addRow("another name") << QByteArray("[Trades]Sheet1") << dealsTable() << 0 << 0 << 0;
    }

    void clientsByTopic()
    {
        QFETCH(QByteArray, topic);
        QFETCH(QByteArray, block);
        QFETCH(int, deals);
        QFETCH(int, params);
        QFETCH(int, clients);

        Quik link(QStringLiteral("QSVC"));
        LinkEvents events(&link);
        QVERIFY(converse(topic, {block}) != 0);
        QCOMPARE(link.findChildren<Velmora::DdeClient*>().size(), clients);
        QCOMPARE(events.deals.size(), deals);
        QCOMPARE(events.params.size(), params);
        QCOMPARE(events.orders.size(), 0);
        QCOMPARE(events.errors, QStringList());
        for (QThread* thread : events.threads)
            QCOMPARE(thread, QThread::currentThread());
    }

    void ddeTradesFiltered()
    {
        Quik link(QStringLiteral("QSVC"));
        LinkEvents events(&link);
        QVERIFY(converse("[Deals]Sheet1",
                         {XlTableBlock::table({kDealTitles, dealRow("FUTEVN", "ABC/xyz", 1), dealRow("SPBFUT", "ABC/xyz", 2)}),
                          XlTableBlock::table({dealRow("SPBFUT", "xyz", 3)})}));
        QCOMPARE(events.deals.size(), 2);
        QCOMPARE(fieldsOf(events.deals.first()),
                 QStringLiteral("SPBFUT|SPBFUT00123||RIM3|2|987654|%1|sell|146250|2|xyz").arg(sampleTime()));
        // The table's own "UNKNOWN" client code goes like any other.
        QCOMPARE(events.deals.at(1).clientCode, QString());
        QCOMPARE(events.deals.at(1).comment, QStringLiteral("NULL"));
    }

    void parseErrorsRelayed_data()
    {
        QTest::addColumn<QByteArray>("topic");
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<int>("deals");

        const QString deals = QStringLiteral("Error:Wrong deals table format");
        const QString params = QStringLiteral("Error:Wrong params table format");
        QTest::addRow("deals without TRADENUM, at every poke")
            << QByteArray("[Deals]Sheet1") << without("TRADENUM", {kDealTitles, dealRow("SPBFUT", "ABC/xyz", 1)})
            << QStringList{deals, deals} << 0;
        QTest::addRow("params without bid, at every poke")
            << QByteArray("Params")
            << without("bid", {{"SHORTNAME", "offer", "bid"}, {"RIM3", 146300.0, 146200.0}}) << QStringList{params, params} << 0;
        QTest::addRow("orders without STATUS: nothing")
            << QByteArray("[Orders]Sheet1")
            << without("STATUS", {{"ORDERDATE", "ORDERTIME", "PRICE", "QTY", "BALANCE", "ACCOUNT", "BUYSELL",
                                   "BROKERREF", "ORDERNUM", "SECCODE", "STATUS", "CLASSCODE"},
                                  {"23.05.2013", "10:05:01", 1.0, 2.0, 1.0, "A", "S", "a/b", 5.0, "RIM3", "ACTIVE",
                                   "SPBFUT"}})
            << QStringList() << 0;
        QTest::addRow("a row without a date, then a good one")
            << QByteArray("Deals")
            << XlTableBlock::table({kDealTitles, {"23.05", "10:05:01", 1.0, 1.0, "A", "SELL", "a/b", 1.0, 1.0, "RIM3",
                                                  "SPBFUT"}})
            << QStringList{QStringLiteral("Error:Couldn't determine date format")} << 1;
    }

    void parseErrorsRelayed()
    {
        QFETCH(QByteArray, topic);
        QFETCH(QByteArray, block);
        QFETCH(QStringList, errors);
        QFETCH(int, deals);

        Quik link(QStringLiteral("QSVC"));
        LinkEvents events(&link);
        const int id = converse(topic, {block});
        QVERIFY(id != 0);
        QVERIFY(transport->poke(id, XlTableBlock::table({dealRow("SPBFUT", "a/b", 7)})) != 0);
        QCOMPARE(events.errors, errors);
        QCOMPARE(events.deals.size(), deals);
    }

    void aClosedConversationTakesNoMoreData()
    {
        Quik link(QStringLiteral("QSVC"));
        LinkEvents events(&link);
        const int id = converse("[Deals]Sheet1", {dealsTable()});
        QCOMPARE(events.deals.size(), 2);
        QCOMPARE(link.findChildren<Velmora::DdeClient*>().size(), 1);
        QVERIFY(transport->disconnect(id) != 0);
        QCOMPARE(link.findChildren<Velmora::DdeClient*>().size(), 0);
        // A late block under the same id is discarded (and freed).
        link.onDDEClientData(id, new Velmora::DdeTable(XlTableBlock::table({dealRow("SPBFUT", "a/b", 9)})));
        QCOMPARE(events.deals.size(), 2);
        link.onDDEClientDisconnected(id);
    }

    void libraryTrades_data()
    {
        QTest::addColumn<QByteArray>("classCode");
        QTest::addColumn<QByteArray>("brokerRef");
        QTest::addColumn<bool>("emitted");
        QTest::addColumn<QString>("comment");

        QTest::addRow("SPBFUT with a client code") << QByteArray("SPBFUT") << QByteArray("ABC/xyz") << true << "xyz";
        QTest::addRow("SPBOPT without a slash") << QByteArray("SPBOPT") << QByteArray("xyz") << true << "xyz";
        QTest::addRow("FUTEVN dropped") << QByteArray("FUTEVN") << QByteArray("ABC/xyz") << false << "";
        QTest::addRow("futevn in lower case kept") << QByteArray("futevn") << QByteArray("ABC/xyz") << true << "xyz";
    }

    void libraryTrades()
    {
        QFETCH(QByteArray, classCode);
        QFETCH(QByteArray, brokerRef);
        QFETCH(bool, emitted);
        QFETCH(QString, comment);

        Quik link(QStringLiteral("QSVC"));
        LinkEvents events(&link);
        QVERIFY(link.connectToQuik(fake().folder()));
        QVERIFY(link.startTrades());
        FakeTrans2QuikTrade t = FakeTrans2Quik::sampleTrade();
        t.classCode = classCode.constData();
        t.brokerRef = brokerRef.constData();
        fake().sendTrade(t);
        QVERIFY(fake().waitIdle());
        QCOMPARE(fake().delivered(), 1);
        QCOMPARE(events.deals.size(), emitted ? 1 : 0);
        if (!emitted)
            return;
        const DealData& d = events.deals.first();
        QVERIFY(events.threads.first() != QThread::currentThread());
        QCOMPARE(d.clientCode, QString());
        QCOMPARE(d.comment, comment);
        QCOMPARE(d.tradeNum, 123456789012LL);
        QCOMPARE(d.account, QStringLiteral("SPBFUT00123"));
    }

    void ordersAndStatusEmitNothing()
    {
        Quik link(QStringLiteral("QSVC"));
        LinkEvents events(&link);
        QVERIFY(link.connectToQuik(fake().folder()));
        QVERIFY(link.startOrders());
        FakeTrans2QuikOrder o{};
        o.classCode = "SPBFUT";
        o.secCode = "RIM3";
        o.number = 5;
        o.qty = 1;
        fake().sendOrder(o);
        for (int event = 8; event <= 11; ++event)
            fake().sendStatus(event);
        QVERIFY(fake().waitIdle());
        QCOMPARE(fake().delivered(), 5);
        QVERIFY(converse("Orders", {ordersTable()}));
        QCOMPARE(events.orders.size(), 0);
        QCOMPARE(events.statuses.size(), 0);
        QCOMPARE(events.deals.size(), 0);
    }

    void subscriptionCalls()
    {
        Quik link(QStringLiteral("QSVC"));
        QVERIFY(!link.startTrades());
        QVERIFY(!link.tradesStarted());

        int skip = fake().calls().size();
        QVERIFY(link.connectToQuik(fake().folder()));
        QCOMPARE(fake().calls().mid(skip),
                 (QList<QByteArray>{"IS_DLL_CONNECTED", "IS_DLL_CONNECTED", "CONNECT " + fake().folder().toLatin1(),
                                    "SET_CONNECTION_STATUS_CALLBACK"}));

        QVERIFY(link.startTrades());
        QVERIFY(link.tradesStarted());
        skip = fake().calls().size();
        QVERIFY(link.startTrades());
        QCOMPARE(fake().calls().mid(skip), QList<QByteArray>());

        QVERIFY(link.startOrders());
        QVERIFY(link.ordersStarted());
        QVERIFY(link.stopOrders());
        QVERIFY(!link.ordersStarted());
        QVERIFY(link.tradesStarted());
        QVERIFY(link.stopTrades());
        QVERIFY(!link.tradesStarted());

        // Connecting again ends the connection first.
        QVERIFY(link.connectToQuik(fake().folder()));
        skip = fake().calls().size();
        QVERIFY(link.disconnectFromQuik());
        QVERIFY(fake().calls().mid(skip).contains("DISCONNECT"));
        QVERIFY(!link.isDllConnected());
        QVERIFY(link.disconnectFromQuik());
    }

    void aTradeCrossesToTheGuiThreadWhole()
    {
        Quik link(QStringLiteral("QSVC"));
        QList<DealData> received;
        QObject receiver;
        connect(&link, &Quik::onDeal, &receiver, [&](DealData d) {
            QCOMPARE(QThread::currentThread(), QCoreApplication::instance()->thread());
            received << d;
        }, Qt::QueuedConnection);
        QVERIFY(link.connectToQuik(fake().folder()));
        QVERIFY(link.startTrades());
        fake().sendTrade(FakeTrans2Quik::sampleTrade());
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(fieldsOf(received.first()),
                 QStringLiteral("SPBFUT|SPBFUT00123||RIM3|123456789012|987654|%1|sell|146250|2|xyz").arg(sampleTime()));
    }

    // A second link stays off the library and the DDE service; ending it
    // deletes nothing of the first.
    void aSecondLinkIsRefused()
    {
        auto first = std::make_unique<Quik>(QStringLiteral("QSVC"));
        LinkEvents firstEvents(first.get());
        QVERIFY(first->connectToQuik(fake().folder()));
        QVERIFY(first->startTrades());
        auto second = std::make_unique<Quik>(QStringLiteral("OTHER"));
        LinkEvents secondEvents(second.get());
        QCOMPARE(transport->registeredName(), QByteArray("QSVC"));
        QCOMPARE(transport->initialiseCalls(), 1);
        QVERIFY(!second->connectToQuik(fake().folder()));
        QVERIFY(!second->startTrades());

        converse("[Deals]Sheet1", {dealsTable()});
        fake().sendTrade(FakeTrans2Quik::sampleTrade());
        QVERIFY(fake().waitIdle());
        QCOMPARE(firstEvents.deals.size(), 3);
        QCOMPARE(secondEvents.deals.size(), 0);
        QCOMPARE(second->findChildren<Velmora::DdeClient*>().size(), 0);

        second.reset();
        QVERIFY(first->isDllConnected());
        QVERIFY(first->tradesStarted());
        converse("Deals", {dealsTable()});
        QCOMPARE(firstEvents.deals.size(), 5);
        first.reset();
    }

    // The link goes while its 13th library trade is in flight and 1987 more
    // wait: it waits for that one only, and none of the rest reach it.
    void tearDownWhileTheLibraryStreams()
    {
        auto link = std::make_unique<Quik>(QStringLiteral("QSVC"));
        LinkEvents events(link.get());
        QVERIFY(link->connectToQuik(fake().folder()));
        QVERIFY(link->startTrades());
        converse("Deals", {dealsTable()});
        CallbackGate gate(13);
        events.gate = &gate;
        for (int i = 0; i < 2000; ++i)
            fake().sendTrade(FakeTrans2Quik::sampleTrade());
        QVERIFY(gate.waitHeld());
        QCOMPARE(events.dealCount(), 14);
        gate.tearDownWhileHeld([&] { link.reset(); });
        QCOMPARE(events.dealCount(), 15);
        QVERIFY(fake().waitIdle());
        QCOMPARE(fake().delivered(), 2000);
        QCOMPARE(events.dealCount(), 15);
    }
};

QTEST_GUILESS_MAIN(QuikTest)
#include "tst_quik.moc"
