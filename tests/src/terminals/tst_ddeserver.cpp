#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "ddeserver.h"
#include "ddeserverevents.h"
#include "ddesockettransport.h"
#include "ddetable.h"
#include "ddetopic.h"
#include "inprocessddetransport.h"
#include "xltableblock.h"

using Velmora::DdeServer;
using Velmora::DdeTable;
using Velmora::DdeTopic;
using Velmora::DdeTransport;

namespace {

// A server started on a fresh in-process transport under the name QSVC.
struct StartedServer
{
    StartedServer()
        : transport(new InProcessDdeTransport)
        , server(transport)
        , receiver(&server)
    {
        server.setServiceName(QStringLiteral("QSVC"));
        server.start();
    }

    InProcessDdeTransport* transport;
    DdeServer server;
    DdeServerEvents receiver;
};

} // namespace

class TestDdeServer : public QObject
{
    Q_OBJECT

private slots:
    void topicsSplitAtTheLastBracket_data();
    void topicsSplitAtTheLastBracket();
    void startRegistersTheNameOnce_data();
    void startRegistersTheNameOnce();
    void conversationsBecomeSignals();
    void everyTransactionIsAcknowledged_data();
    void everyTransactionIsAcknowledged();
    void stopEndsTheService();
    void theProcessServerTalksOverTheSocket();
};

void TestDdeServer::topicsSplitAtTheLastBracket_data()
{
    QTest::addColumn<QByteArray>("topic");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rest");

    QTest::addRow("Params") << QByteArray("Params") << "Params" << "";
    QTest::addRow("[Orders]") << QByteArray("[Orders]") << "Orders" << "";
    QTest::addRow("[Deals]Sheet1") << QByteArray("[Deals]Sheet1") << "Deals" << "Sheet1";
    QTest::addRow("]abc") << QByteArray("]abc") << "" << "abc";
    QTest::addRow("[]x") << QByteArray("[]x") << "" << "x";
    QTest::addRow("the last bracket counts") << QByteArray("[a]b]c") << "a]b" << "c";
    QTest::addRow("the first character is dropped") << QByteArray("xDeals]1") << "Deals" << "1";
    QTest::addRow("empty") << QByteArray() << "" << "";
    QTest::addRow("UTF-8") << QByteArray("[Сделки]Лист") << QStringLiteral("Сделки") << QStringLiteral("Лист");
    QTest::addRow("cut to 255 bytes") << QByteArray("[Deals]") + QByteArray(300, 'r') << "Deals"
                                      << QString(248, QLatin1Char('r'));
}

void TestDdeServer::topicsSplitAtTheLastBracket()
{
    QFETCH(QByteArray, topic);
    StartedServer started;
    QVERIFY(started.server.isStarted());

    const int id = started.transport->connect(topic);

    QVERIFY(id > 0);
    QCOMPARE(started.receiver.events.size(), 1);
    QFETCH(QString, name);
    QFETCH(QString, rest);
    QCOMPARE(started.receiver.events.first(), QStringLiteral("connected %1 [%2] [%3]").arg(id).arg(name, rest));
    const DdeTopic direct(QString::fromUtf8(topic.left(255)));
    QCOMPARE(direct.name(), name);
    QCOMPARE(direct.rest(), rest);
}

void TestDdeServer::startRegistersTheNameOnce_data()
{
    QTest::addColumn<bool>("failInitialise");
    QTest::addColumn<bool>("refuseName");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("registerCalls");

    QTest::addRow("registered") << false << false << true << 1;
    QTest::addRow("no library") << true << false << false << 0;
    QTest::addRow("name refused") << false << true << false << 1;
}

void TestDdeServer::startRegistersTheNameOnce()
{
    QFETCH(bool, failInitialise);
    QFETCH(bool, refuseName);
    QFETCH(bool, started);
    auto* transport = new InProcessDdeTransport;
    transport->failInitialise(failInitialise);
    transport->refuseNames(refuseName);
    DdeServer server(transport);
    server.setServiceName(QStringLiteral("Quik\u00e9"));

    QCOMPARE(server.start(), started);
    QCOMPARE(server.isStarted(), started);
    QCOMPARE(server.start(), false);

    QCOMPARE(transport->initialiseCalls(), started ? 1 : 2);
    QFETCH(int, registerCalls);
    QCOMPARE(transport->registerCalls(), started ? 1 : 2 * registerCalls);
    QCOMPARE(transport->registeredName(), started ? QByteArray("Quik\xe9") : QByteArray());
    QCOMPARE(server.serviceName(), QStringLiteral("Quik\u00e9"));
    // A started server keeps its transport; a stopped one takes another.
    auto* other = new InProcessDdeTransport;
    QCOMPARE(server.setTransport(other), !started);
    QCOMPARE(server.transport(), started ? transport : other);
    if (started)
        delete other;
}

void TestDdeServer::conversationsBecomeSignals()
{
    StartedServer started;
    QVERIFY(started.server.isStarted());
    const QByteArray block = XlTableBlock(1, 2).texts({ "TRADENUM" }).numbers({ 5 });

    const int deals = started.transport->connect("[Deals]Sheet1");
    const int params = started.transport->connect("Params");
    QCOMPARE(started.transport->poke(deals, block), DdeTransport::Acknowledged);
    QCOMPARE(started.transport->poke(params, XlTableBlock(-2, -3)), DdeTransport::Acknowledged);
    QCOMPARE(started.transport->disconnect(deals), DdeTransport::Acknowledged);
    QCOMPARE(started.transport->poke(deals, block), quint16(0));

    QCOMPARE(started.receiver.events, QStringList({
                                  QStringLiteral("connected 1 [Deals] [Sheet1]"),
                                  QStringLiteral("connected 2 [Params] []"),
                                  QStringLiteral("table 1 1x2 tTRADENUM|n5"),
                                  QStringLiteral("table 2 -2x-3 "),
                                  QStringLiteral("disconnected 1"),
                              }));
}

void TestDdeServer::everyTransactionIsAcknowledged_data()
{
    QTest::addColumn<quint16>("type");
    QTest::addColumn<int>("events");

    QTest::addRow("connect") << quint16(DdeTransport::Connect) << 0;
    QTest::addRow("connect confirm") << quint16(DdeTransport::ConnectConfirm) << 1;
    QTest::addRow("poke") << quint16(DdeTransport::Poke) << 1;
    QTest::addRow("disconnect") << quint16(DdeTransport::Disconnect) << 1;
    QTest::addRow("request") << quint16(0x20B0) << 0;
    QTest::addRow("advise start") << quint16(0x1030) << 0;
    QTest::addRow("execute") << quint16(0x4050) << 0;
    QTest::addRow("unknown") << quint16(0x7777) << 0;
}

void TestDdeServer::everyTransactionIsAcknowledged()
{
    QFETCH(quint16, type);
    StartedServer started;
    QVERIFY(started.server.isStarted());

    // Without handles the topic and the block read as empty.
    QCOMPARE(started.transport->transact(type, 7), DdeTransport::Acknowledged);
    QTEST(int(started.receiver.events.size()), "events");
}

void TestDdeServer::stopEndsTheService()
{
    DdeServer* first = DdeServer::instance();
    QCOMPARE(DdeServer::instance(), first);
    auto* transport = new InProcessDdeTransport;
    QVERIFY(first->setTransport(transport));
    first->setServiceName(QStringLiteral("QSVC"));
    QVERIFY(first->start());
    QPointer<DdeServer> alive(first);

    QVERIFY(first->stop());

    QVERIFY(!first->isStarted());
    QVERIFY(!transport->isInitialised());
    QCOMPARE(transport->connect("Deals"), 0);
    DdeServer* second = DdeServer::instance();
    QVERIFY(second != first);
    QCoreApplication::processEvents();
    QVERIFY(alive);
    // A stopped server starts again.
    QVERIFY(first->start());
    DdeServerEvents receiver(first);
    QCOMPARE(transport->connect("Deals"), 1);
    QCOMPARE(receiver.events.size(), 1);
    first->stop();
    second->stop();
}

void TestDdeServer::theProcessServerTalksOverTheSocket()
{
    DdeServer* server = DdeServer::instance();
    QVERIFY(dynamic_cast<Velmora::DdeSocketTransport*>(server->transport()));
    server->setServiceName(QStringLiteral("QSVC"));
    QVERIFY(server->start());
    const QString path = static_cast<Velmora::DdeSocketTransport*>(server->transport())->path();
    QCOMPARE(path, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/velmora-dde-QSVC"));
    QVERIFY(QFileInfo::exists(path));
    server->stop();
    QVERIFY(!QFileInfo::exists(path));
}

QTEST_GUILESS_MAIN(TestDdeServer)

#include "tst_ddeserver.moc"
