// The TRANSAQ connector over the fake connector library: its set-up, the
// commands it sends, the messages it reads and its tear-down while the
// connector calls back from a thread of its own.
#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

#include "capturingwriter.h"
#include "debugcapture.h"
#include "faketxmlconnector.h"
#include "loggermanager.h"
#include "transaq/transaq.h"

namespace {

const char kUninitializing[] = "Uninitializing library...";
const char kUninitialized[] = "Library uninitialized successfully!";
const char kFatal[] = "A fatal error occurred: ";

FakeTxmlConnector& fake()
{
    return FakeTxmlConnector::whole();
}

// A trade as the connector sends it.
QByteArray trade(const char* client, const char* time, const char* tradeno, const char* orderno,
                 const char* buysell, const char* price, const char* secid, const char* quantity)
{
    return QByteArray("<trade><secid>") + secid + "</secid><tradeno>" + tradeno + "</tradeno><orderno>" + orderno
        + "</orderno><client>" + client + "</client><buysell>" + buysell + "</buysell><time>" + time
        + "</time><quantity>" + quantity + "</quantity><price>" + price + "</price></trade>";
}

QByteArray trades(const QByteArray& children)
{
    return "<trades>" + children + "</trades>";
}

QString describe(const DealData& d)
{
    const QString at = d.dateTime.isNull() ? QStringLiteral("null")
                                           : d.dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return QStringLiteral("deal %1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(d.account, d.secCode)
        .arg(d.tradeNum)
        .arg(d.orderNum)
        .arg(at, d.isSell ? QStringLiteral("S") : QStringLiteral("B"))
        .arg(d.price)
        .arg(d.qty)
        .arg(d.classCode + d.clientCode + d.comment);
}

// Every signal of a connector, in the order it came.
class Recorder : public QObject
{
public:
    explicit Recorder(Transaq& transaq, Qt::ConnectionType type = Qt::DirectConnection)
    {
        QObject::connect(&transaq, &Transaq::onConnected, this, [this] { add(QStringLiteral("connected")); }, type);
        QObject::connect(&transaq, &Transaq::onDisconnected, this, [this] { add(QStringLiteral("disconnected")); },
                         type);
        QObject::connect(&transaq, &Transaq::onError, this, [this](QString e) { add(QStringLiteral("error ") + e); },
                         type);
        QObject::connect(&transaq, &Transaq::onDealRecieved, this, [this](DealData d) { add(describe(d)); }, type);
    }
    QStringList events;

private:
    void add(const QString& event) { events << event; }
};

} // namespace

class TransaqTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<LoggerManager> manager;
    CapturingWriter* writer = nullptr;
    QTemporaryDir empty;

    // A connector set up over the fake, with the given credentials.
    std::unique_ptr<Transaq> connected(const QString& password = QStringLiteral("secret"))
    {
        Transaq::setLibraryFolder(fake().folder());
        auto transaq = std::make_unique<Transaq>();
        transaq->setLogin(QStringLiteral("L1"), password);
        transaq->setServer(QStringLiteral("127.0.0.1"), QStringLiteral("3900"));
        return transaq;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(fake().isValid(), qPrintable(fake().errorString()));
        QVERIFY2(FakeTxmlConnector::withoutCallback().isValid(),
                 qPrintable(FakeTxmlConnector::withoutCallback().errorString()));
        qRegisterMetaType<DealData>("DealData");
        manager = std::make_unique<LoggerManager>();
        writer = new CapturingWriter;
        manager->registerWriter(1, QStringLiteral("all"), writer);
    }

    void init()
    {
        fake().reset();
        FakeTxmlConnector::withoutCallback().reset();
    }

    void cleanup() { Transaq::setLibraryFolder(QString()); }

    void setUp_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("initializeError");
        QTest::addColumn<QList<QByteArray>>("calls");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("debug");

        QTest::addRow("whole connector")
            << "whole" << QString() << QList<QByteArray>{"SetCallback", "Initialize .\\LOGS 1"} << true
            << QStringList();
        QTest::addRow("no SetCallback")
            << "nocallback" << QString() << QList<QByteArray>{"UnInitialize"} << false
            << QStringList{kFatal, kUninitializing, kUninitialized};
        QTest::addRow("Initialize refuses")
            << "whole" << "no log folder" << QList<QByteArray>{"SetCallback", "Initialize .\\LOGS 1", "UnInitialize"}
            << false << QStringList{kFatal, kUninitializing, kUninitialized};
        QTest::addRow("no library") << "none" << QString() << QList<QByteArray>() << false << QStringList();
    }

    void setUp()
    {
        QFETCH(QString, library);
        QFETCH(QString, initializeError);
        QFETCH(QList<QByteArray>, calls);
        QFETCH(bool, loaded);
        QFETCH(QStringList, debug);

        FakeTxmlConnector& used = library == QLatin1String("nocallback") ? FakeTxmlConnector::withoutCallback() : fake();
        Transaq::setLibraryFolder(library == QLatin1String("none") ? empty.path() : used.folder());
        if (!initializeError.isEmpty())
            used.fail("Initialize", qPrintable(initializeError));

        DebugCapture captured;
        auto transaq = std::make_unique<Transaq>();
        QCOMPARE(used.commands(), calls);
        QCOMPARE(transaq->isLoaded(), loaded);
        QCOMPARE(captured.lines(), debug);
        QCOMPARE(used.handedOut(), initializeError.isEmpty() ? 0 : 1);
        QCOMPARE(used.freed(), used.handedOut());
        if (!initializeError.isEmpty())
            QVERIFY(used.calls().contains("FreeMemory " + initializeError.toUtf8()));

        // Commands of a connector that is not set up only log.
        transaq->setLogin(QStringLiteral("L1"), QStringLiteral("pw"));
        transaq->setServer(QStringLiteral("h"), QStringLiteral("1"));
        transaq->connect();
        transaq->subscribe();
        transaq->disconnect();
        const QList<QByteArray> sent = used.commands().mid(calls.size());
        QCOMPARE(sent.size(), loaded ? 3 : 0);
        QCOMPARE(captured.lines().mid(debug.size()),
                 (QStringList{"Connecting to Transaq server h:1with login L1", "Sending \"subscribe\" command...",
                              "Disconnecting from Transaq"}));

        transaq.reset();
        QCOMPARE(used.commands().size(), calls.size() + sent.size() + (loaded ? 1 : 0));
        QCOMPARE(used.freed(), used.handedOut());
        QCOMPARE(used.strays(), 0);
    }

    void connectCommand_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("escaped");

        QTest::addRow("plain") << "secret" << QByteArray("secret");
        QTest::addRow("markup characters") << "a<b&c'\"" << QByteArray("a&lt;b&amp;c'&quot;");
        QTest::addRow("the options dialog's") << "p<&w" << QByteArray("p&lt;&amp;w");
        QTest::addRow("Cyrillic") << QStringLiteral("пароль>") << QStringLiteral("пароль&gt;").toUtf8();
        QTest::addRow("empty") << "" << QByteArray();
    }

    void connectCommand()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, escaped);

        DebugCapture captured;
        const int logged = writer->count();
        auto transaq = connected(password);
        transaq->connect();
        transaq->subscribe();
        transaq->disconnect();
        const QList<QByteArray> calls = fake().commands();
        QCOMPARE(calls.size(), 5);
        QVERIFY(calls.at(2).startsWith("SendCommand "));
        const QByteArray command = calls.at(2).mid(int(qstrlen("SendCommand ")));
        QCOMPARE(command, "<command id='connect'><login>L1</login><password>" + escaped
                              + "</password><host>127.0.0.1</host><port>3900</port><logsdir>.\\LOGS\\</logsdir>"
                                "<loglevel>0</loglevel></command>");

        // It reads back as the connector reads it.
        QDomDocument document;
        QVERIFY(document.setContent(QString::fromUtf8(command)));
        const QDomElement root = document.documentElement();
        QCOMPARE(root.tagName(), QStringLiteral("command"));
        QCOMPARE(root.attribute(QStringLiteral("id")), QStringLiteral("connect"));
        QStringList names;
        QStringList values;
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            names << e.tagName();
            values << e.text();
        }
        QCOMPARE(names, (QStringList{"login", "password", "host", "port", "logsdir", "loglevel"}));
        QCOMPARE(values, (QStringList{"L1", password, "127.0.0.1", "3900", ".\\LOGS\\", "0"}));

        QCOMPARE(calls.at(3), QByteArray("SendCommand <command id='subscribe'><alltrades><secid>4116</secid>"
                                         "</alltrades></command>"));
        QCOMPARE(calls.at(4), QByteArray("SendCommand <command id='disconnect'/>"));
        QCOMPARE(captured.lines().first(), QStringLiteral("Connecting to Transaq server 127.0.0.1:3900with login L1"));

        transaq.reset();
        QCOMPARE(fake().freed(), fake().handedOut());
        if (!password.isEmpty()) {
            for (const QString& line : captured.lines())
                QVERIFY2(!line.contains(password), qPrintable(line));
            for (const CapturingWriter::Line& line : writer->lines().mid(logged))
                QVERIFY2(!line.text.contains(password), qPrintable(line.text));
        }
    }

    void messages_data()
    {
        QTest::addColumn<QList<QByteArray>>("messages");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("events");

        const QByteArray sber = "<securities><security secid='4116'><seccode>SBER</seccode></security></securities>";
        const QByteArray one = trade("C1", "01.02.2013 10:00:00", "11", "22", "S", "100.5", "4116", "3");

        QTest::addRow("a trade of a known security")
            << QList<QByteArray>{sber, trades(one)} << QString()
            << QStringList{"deal C1|SBER|11|22|2013-02-01 10:00:00|S|100.5|3|"};
        QTest::addRow("id 7 twice keeps the first code")
            << QList<QByteArray>{"<securities><security secid='7'><seccode>A</seccode></security>"
                                 "<security secid='7'><seccode>B</seccode></security></securities>",
                                 "<securities><security secid='7'><seccode>C</seccode></security></securities>",
                                 trades(trade("C1", "01.02.2013 10:00:00", "1", "2", "B", "1", "7", "1"))}
            << QString() << QStringList{"deal C1|A|1|2|2013-02-01 10:00:00|B|1|1|"};
        QTest::addRow("two trades in document order")
            << QList<QByteArray>{trades(trade("C1", "01.02.2013 10:00:00", "1", "2", "S", "1", "1", "1")
                                        + trade("C2", "01.02.2013 10:00:01", "3", "4", "B", "2", "1", "2"))}
            << QString()
            << QStringList{"deal C1||1|2|2013-02-01 10:00:00|S|1|1|", "deal C2||3|4|2013-02-01 10:00:01|B|2|2|"};
        QTest::addRow("B and lower-case s are purchases")
            << QList<QByteArray>{trades(trade("C1", "01.02.2013 10:00:00", "1", "2", "B", "1", "1", "1")
                                        + trade("C1", "01.02.2013 10:00:00", "1", "2", "s", "1", "1", "1"))}
            << QString()
            << QStringList{"deal C1||1|2|2013-02-01 10:00:00|B|1|1|", "deal C1||1|2|2013-02-01 10:00:00|B|1|1|"};
        QTest::addRow("whole and fractional quantities")
            << QList<QByteArray>{trades(trade("C1", "01.02.2013 10:00:00", "1", "2", "S", "1", "1", "10")
                                        + trade("C1", "01.02.2013 10:00:00", "1", "2", "S", "1", "1", "2.5"))}
            << QString()
            << QStringList{"deal C1||1|2|2013-02-01 10:00:00|S|1|10|", "deal C1||1|2|2013-02-01 10:00:00|S|1|0|"};
        QTest::addRow("server error with a text")
            << QList<QByteArray>{"<server_status connected='error'>Wrong password</server_status>"} << QString()
            << QStringList{"error Transaq: Wrong password"};
        QTest::addRow("server error without a text")
            << QList<QByteArray>{"<server_status connected='error'/>"} << QString() << QStringList{"error Transaq: "};
        QTest::addRow("server connected") << QList<QByteArray>{"<server_status connected='true'/>"} << QString()
                                          << QStringList{"connected"};
        QTest::addRow("server lost") << QList<QByteArray>{"<server_status connected='false'/>"} << QString()
                                     << QStringList{"error Transaq disconnected"};
        QTest::addRow("another server state") << QList<QByteArray>{"<server_status connected='maybe'/>"} << QString()
                                              << QStringList();
        QTest::addRow("disconnect succeeded") << QList<QByteArray>{"<result success='true'/>"} << "disconnect"
                                              << QStringList{"disconnected"};
        QTest::addRow("the same reply to connect") << QList<QByteArray>{"<result success='true'/>"} << "connect"
                                                   << QStringList();
        QTest::addRow("disconnect refused") << QList<QByteArray>{"<result success='false'/>"} << "disconnect"
                                            << QStringList();
        QTest::addRow("server status before the result")
            << QList<QByteArray>{"<reply><result success='true'/><server_status connected='true'/></reply>"}
            << "disconnect" << QStringList{"connected"};
        QTest::addRow("a time in another form is null")
            << QList<QByteArray>{trades(trade("C1", "2013-02-01 10:00:00", "1", "2", "S", "1", "1", "1")
                                        + trade("C1", "31.02.2013 10:00:00", "1", "2", "S", "1", "1", "1"))}
            << QString()
            << QStringList{"deal C1||1|2|null|S|1|1|", "deal C1||1|2|null|S|1|1|"};
        QTest::addRow("an unknown secid has no code")
            << QList<QByteArray>{sber, trades(trade("C1", "01.02.2013 10:00:00", "1", "2", "S", "1", "4117", "1")
                                              + trade("C1", "01.02.2013 10:00:00", "1", "2", "S", "1", "x", "1"))}
            << QString()
            << QStringList{"deal C1||1|2|2013-02-01 10:00:00|S|1|1|", "deal C1||1|2|2013-02-01 10:00:00|S|1|1|"};
        QTest::addRow("numbers that are not numbers")
            << QList<QByteArray>{trades(trade("C1", "01.02.2013 10:00:00", "12a", "9223372036854775807", "S", "x",
                                              "1", "q"))}
            << QString() << QStringList{"deal C1||0|9223372036854775807|2013-02-01 10:00:00|S|0|0|"};
        QTest::addRow("not XML") << QList<QByteArray>{"<trades><trade>", "", "plain text"} << QString()
                                 << QStringList();
        QTest::addRow("none of the four") << QList<QByteArray>{"<news><title>x</title></news>"} << "disconnect"
                                          << QStringList();
        QTest::addRow("UTF-8 texts") << QList<QByteArray>{trades(trade("Клиент", "01.02.2013 10:00:00", "1", "2", "S", "1",
                                                                      "1", "1"))}
                                     << QString() << QStringList{"deal Клиент||1|2|2013-02-01 10:00:00|S|1|1|"};
    }

    void messages()
    {
        QFETCH(QList<QByteArray>, messages);
        QFETCH(QString, command);
        QFETCH(QStringList, events);

        Transaq::setLibraryFolder(empty.path());
        Transaq transaq;
        Recorder recorder(transaq);
        for (const QByteArray& message : messages)
            transaq.processXml(message, command);
        QCOMPARE(recorder.events, events);
    }

    // Replies go through the same reading; a null reply is no reply.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("none");
        QTest::addColumn<QStringList>("events");

        QTest::addRow("success") << QByteArray("<result success='true'/>") << false << QStringList{"disconnected"};
        QTest::addRow("null reply") << QByteArray() << true << QStringList();
        QTest::addRow("status in the reply")
            << QByteArray("<server_status connected='false'/>") << false << QStringList{"error Transaq disconnected"};
    }

    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, none);
        QFETCH(QStringList, events);

        fake().setReply("disconnect", none ? nullptr : reply.constData());
        auto transaq = connected();
        Recorder recorder(*transaq);
        transaq->disconnect();
        QCOMPARE(recorder.events, events);
        QCOMPARE(fake().handedOut(), none ? 0 : 1);
        QCOMPARE(fake().freed(), fake().handedOut());
        QCOMPARE(fake().strays(), 0);
    }

    // What the connector pushes from its thread reaches receivers in
    // theirs, every text given back.
    void pushesFromTheConnectorsThread()
    {
        fake().addPush("<server_status connected='true'/>");
        fake().addPush("<securities><security secid='4116'><seccode>SBER</seccode></security></securities>");
        fake().addPush(trades(trade("C1", "01.02.2013 10:00:00", "11", "22", "S", "100.5", "4116", "3")));
        auto transaq = connected();
        QSignalSpy connectedSpy(transaq.get(), &Transaq::onConnected);
        QSignalSpy deals(transaq.get(), &Transaq::onDealRecieved);
        std::atomic<QThread*> emitter{nullptr};
        QObject::connect(transaq.get(), &Transaq::onDealRecieved, transaq.get(),
                         [&emitter](DealData) { emitter = QThread::currentThread(); }, Qt::DirectConnection);
        Recorder queued(*transaq, Qt::QueuedConnection);
        transaq->connect();
        QVERIFY(deals.count() == 1 || deals.wait(5000));
        QCOMPARE(connectedSpy.count(), 1);
        QVERIFY(emitter.load() != nullptr);
        QVERIFY(emitter.load() != QThread::currentThread());
        QTRY_COMPARE(queued.events,
                     (QStringList{"connected", "deal C1|SBER|11|22|2013-02-01 10:00:00|S|100.5|3|"}));
        transaq->subscribe();
        QCOMPARE(fake().delivered(), 3);
        transaq.reset();
        QCOMPARE(fake().commands().last(), QByteArray("UnInitialize"));
        QCOMPARE(fake().freed(), fake().handedOut());
        QCOMPARE(fake().strays(), 0);
    }

    void destroyedWhilePushing_data()
    {
        QTest::addColumn<int>("delayUs");
        QTest::addColumn<int>("before");

        QTest::addRow("right after connect") << 0 << 0;
        QTest::addRow("in the middle") << 20 << 50;
        QTest::addRow("in a slow stream") << 200 << 5;
    }

    void destroyedWhilePushing()
    {
        QFETCH(int, delayUs);
        QFETCH(int, before);

        const int total = 5000;
        fake().addPush("<securities><security secid='1'><seccode>RIM3</seccode></security></securities>");
        for (int i = 1; i < total; ++i)
            fake().addPush(trades(trade("C1", "01.02.2013 10:00:00", QByteArray::number(i).constData(), "2", "S", "1",
                                        "1", "1")));
        fake().setPushDelay(delayUs);
        auto transaq = connected();
        Recorder queued(*transaq, Qt::QueuedConnection);
        transaq->connect();
        QVERIFY(QTest::qWaitFor([&] { return fake().delivered() >= before; }, 10000));
        transaq.reset();
        const int delivered = fake().delivered();
        QVERIFY2(delivered < total, "the connector had stopped pushing before the end");
        QCoreApplication::sendPostedEvents();
        QVERIFY(queued.events.size() <= delivered);
        QCOMPARE(fake().commands().last(), QByteArray("UnInitialize"));
        QCOMPARE(fake().freed(), fake().handedOut());
        QCOMPARE(fake().strays(), 0);
    }

    // A connector that refuses to uninitialise stays loaded: its late
    // callbacks only give their text back, and the next connector set up
    // runs on it.
    void refusedUninitialize()
    {
        fake().fail("UnInitialize", "still connected");
        DebugCapture captured;
        auto transaq = connected();
        QVERIFY(transaq->isLoaded());
        transaq.reset();
        QCOMPARE(captured.lines(),
                 (QStringList{kUninitializing,
                              "The TRANSAQ connector did not uninitialize, it stays loaded: still connected"}));
        QCOMPARE(fake().handedOut(), 1);
        QCOMPARE(fake().freed(), 1);

        fake().send("<server_status connected='true'/>");
        fake().send(trades(trade("C1", "01.02.2013 10:00:00", "1", "2", "S", "1", "1", "1")));
        fake().waitIdle();
        QCOMPARE(fake().delivered(), 2);
        QCOMPARE(fake().handedOut(), 3);
        QCOMPARE(fake().freed(), 3);

        fake().fail("UnInitialize", nullptr);
        auto next = connected();
        QVERIFY(next->isLoaded());
        Recorder recorder(*next);
        next->disconnect();
        QCOMPARE(recorder.events, QStringList{"disconnected"});
        next.reset();
        QVERIFY(captured.lines().contains(kUninitialized));
        QCOMPARE(fake().freed(), fake().handedOut());
        QCOMPARE(fake().strays(), 0);
    }

    // A failed set-up whose tear-down is refused leaves the connector
    // loaded, both error texts given back.
    void refusedSetUpAndTearDown()
    {
        fake().fail("Initialize", "bad folder");
        fake().fail("UnInitialize", "busy");
        DebugCapture captured;
        auto transaq = connected();
        QVERIFY(!transaq->isLoaded());
        QCOMPARE(captured.lines(),
                 (QStringList{kFatal, kUninitializing,
                              "The TRANSAQ connector did not uninitialize, it stays loaded: busy"}));
        QCOMPARE(fake().handedOut(), 2);
        QCOMPARE(fake().freed(), 2);
        // Callbacks reach no object that is not set up.
        QSignalSpy status(transaq.get(), &Transaq::onConnected);
        fake().send("<server_status connected='true'/>");
        fake().waitIdle();
        QCoreApplication::processEvents();
        QCOMPARE(status.count(), 0);
        QCOMPARE(fake().freed(), 3);
        transaq.reset();
        QCOMPARE(fake().commands(), (QList<QByteArray>{"SetCallback", "Initialize .\\LOGS 1", "UnInitialize"}));
        fake().fail("UnInitialize", nullptr);
    }

    // While one connector lives, a second loads nothing and sends nothing.
    void secondConnectorIsRefused()
    {
        auto first = connected();
        const int logged = writer->count();
        auto second = std::make_unique<Transaq>();
        QVERIFY(!second->isLoaded());
        QVERIFY(writer->waitFor(QStringLiteral("A second TRANSAQ connector is refused while one is active"), logged,
                                5000, QStringLiteral("main")));
        second->connect();
        second->disconnect();
        second.reset();
        QCOMPARE(fake().commands(), (QList<QByteArray>{"SetCallback", "Initialize .\\LOGS 1"}));

        // The first one still works, and once it is gone a new one may load.
        first->subscribe();
        QCOMPARE(fake().commands().size(), 3);
        first.reset();
        auto third = connected();
        QVERIFY(third->isLoaded());
    }
};

QTEST_MAIN(TransaqTest)
#include "tst_transaq.moc"
