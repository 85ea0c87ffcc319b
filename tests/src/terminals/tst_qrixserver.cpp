// The trade push server over real loopback sockets: the bytes of its
// frames, clients that come and go, a client that never reads, and the
// address it listens on.
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>

#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "appsettings.h"
#include "debugcapture.h"
#include "qrixserver.h"

namespace {

const char kAddressKey[] = "QrixListenAddress";

QByteArray hex(const char* spaced)
{
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

QDateTime at(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

void setListenAddress(const QString& value)
{
    AppSettings store;
    if (value.isNull())
        store.remove(QLatin1String(kAddressKey));
    else
        store.setValue(QLatin1String(kAddressKey), value);
    store.sync();
}

// A reading client that keeps everything it got.
struct Client
{
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    QByteArray got;

    explicit Client(quint16 port, const QHostAddress& host = QHostAddress(QHostAddress::LocalHost))
    {
        socket->connectToHost(host, port);
    }
    bool connected(int timeoutMs = 5000) { return socket->waitForConnected(timeoutMs); }
    // Reads until `size` bytes have come in all, or the time is up.
    bool waitFor(int size, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] {
            got += socket->readAll();
            return got.size() >= size;
        }, timeoutMs);
    }
};

// A client whose socket holds only a few kilobytes and is never read.
class DeafClient
{
public:
    explicit DeafClient(quint16 port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int small = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ok = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~DeafClient()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool ok = false;

private:
    int fd = -1;
};

} // namespace

class QRIXServerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QRIXServer> listening()
    {
        auto server = std::make_unique<QRIXServer>(0);
        return server->isListening() ? std::move(server) : nullptr;
    }

    // Clients of `server`, each accepted by it.
    bool accepted(QRIXServer& server, int count)
    {
        return QTest::qWaitFor([&] { return server.clientCount() == count; }, 5000);
    }

private slots:
    void init() { setListenAddress(QString()); }
    void cleanup() { setListenAddress(QString()); }

    void frames_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("ticker");
        QTest::addColumn<qulonglong>("deal");
        QTest::addColumn<qulonglong>("order");
        QTest::addColumn<int>("amount");
        QTest::addColumn<QByteArray>("frame");

        QTest::addRow("four-letter ticker")
            << at("2013-05-23T10:05:01.250") << "SBER" << 1234567890123ULL << 42ULL << -3
            << hex("00 00 00 26 01 33 2a db 05 fd 87 02 00 04 53 42 45 52 00 00 01 1f 71 fb 04 cb"
                   " 00 00 00 00 00 00 00 2a ff ff ff fd");
        QTest::addRow("empty ticker")
            << at("2013-05-23T10:05:01.250") << "" << 1234567890123ULL << 42ULL << -3
            << hex("00 00 00 22 01 33 2a db 05 fd 87 02 00 00 00 00 01 1f 71 fb 04 cb"
                   " 00 00 00 00 00 00 00 2a ff ff ff fd");
        QTest::addRow("Cyrillic ticker") << at("2013-05-23T00:00:00.000") << QStringLiteral("Сбер") << 1ULL << 2ULL
                                         << int(0x80000000)
                                         << hex("00 00 00 26 01 33 2a db 00 00 00 00 00 04 3f 3f 3f 3f"
                                                " 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00 02 80 00 00 00");
        QTest::addRow("last moment of a year, unsigned ids")
            << at("1999-12-31T23:59:59.999") << QStringLiteral("\u20ac\u00e9") << 0xffffffffffffffffULL << 0ULL
            << 0x7fffffff
            << hex("00 00 00 24 01 31 0a bf 0e 10 76 bf 00 02 3f e9 ff ff ff ff ff ff ff ff"
                   " 00 00 00 00 00 00 00 00 7f ff ff ff");
    }

    void frames()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, ticker);
        QFETCH(qulonglong, deal);
        QFETCH(qulonglong, order);
        QFETCH(int, amount);
        QFETCH(QByteArray, frame);

        DebugCapture debug;
        auto server = listening();
        QVERIFY(server);
        Client client(server->serverPort());
        QVERIFY(client.connected());
        QVERIFY(accepted(*server, 1));
        QVERIFY(debug.lines().contains(QStringLiteral("NEW QRIX CONNECTED 127.0.0.1")));

        server->catched(when, ticker, deal, order, amount);
        QVERIFY(client.waitFor(frame.size()));
        QTest::qWait(50);
        client.got += client.socket->readAll();
        QCOMPARE(client.got.toHex(' '), frame.toHex(' '));
    }

    void clientThatClosedIsLeftOut()
    {
        auto server = listening();
        QVERIFY(server);
        Client leaving(server->serverPort());
        Client staying(server->serverPort());
        QVERIFY(leaving.connected() && staying.connected());
        QVERIFY(accepted(*server, 2));

        leaving.socket->disconnectFromHost();
        QVERIFY(QTest::qWaitFor([&] { return server->connectedClientCount() == 1; }, 5000));
        QCOMPARE(server->clientCount(), 2);
        server->catched(at("2013-05-23T10:05:01.250"), QStringLiteral("SBER"), 7, 8, 1);
        QCOMPARE(server->clientCount(), 1);
        QVERIFY(staying.waitFor(38));
        QCOMPARE(staying.got.size(), 38);
        QCOMPARE(leaving.socket->state(), QAbstractSocket::UnconnectedState);

        // The one left gets the next trade as well.
        server->catched(at("2013-05-23T10:05:02.000"), QStringLiteral("GAZP"), 9, 10, 2);
        QVERIFY(staying.waitFor(76));
        QCOMPARE(server->clientCount(), 1);
    }

    void noClientTakesNothing()
    {
        auto server = listening();
        QVERIFY(server);
        server->catched(at("2013-05-23T10:05:01.250"), QStringLiteral("SBER"), 1, 2, 3);
        QCOMPARE(server->clientCount(), 0);

        // A client that comes later gets only what is sent after it came.
        Client late(server->serverPort());
        QVERIFY(late.connected());
        QVERIFY(accepted(*server, 1));
        server->catched(at("2013-05-23T10:05:01.250"), QString(), 1, 2, 3);
        QVERIFY(late.waitFor(34));
        QTest::qWait(50);
        QCOMPARE(late.got.size() + late.socket->bytesAvailable(), 34);
    }

    void threeClientsAtOnce()
    {
        auto server = listening();
        QVERIFY(server);
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < 3; ++i)
            clients.push_back(std::make_unique<Client>(server->serverPort()));
        QVERIFY(accepted(*server, 3));
        server->catched(at("2013-05-23T10:05:01.250"), QStringLiteral("SBER"), 1234567890123ULL, 42, -3);
        for (auto& client : clients) {
            QVERIFY(client->waitFor(38));
            QCOMPARE(client->got.left(4), hex("00 00 00 26"));
        }
    }

    // A client that never reads is dropped once a mebibyte waits for it,
    // while the others keep every frame.
    void neverReadingClientIsDropped()
    {
        auto server = listening();
        QVERIFY(server);
        Client first(server->serverPort());
        DeafClient deaf(server->serverPort());
        QVERIFY(deaf.ok);
        Client second(server->serverPort());
        QVERIFY(accepted(*server, 3));

        const QString ticker(30000, QLatin1Char('T'));
        const int frameSize = 34 + ticker.size();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^QRIX client 127.0.0.1 dropped with \\d+ bytes unsent$")));
        int sent = 0;
        while (server->clientCount() == 3 && sent < 4000) {
            server->catched(at("2013-05-23T10:05:01.250"), ticker, quint64(sent), 1, 1);
            ++sent;
            QVERIFY(first.waitFor(sent * frameSize, 10000));
            QVERIFY(second.waitFor(sent * frameSize, 10000));
        }
        QCOMPARE(server->clientCount(), 2);
        // The unsent part it was dropped with is bounded by the limit.
        QVERIFY(qint64(sent) * frameSize > QRIXServer::MaxPendingBytes);

        for (int i = 0; i < 3; ++i, ++sent)
            server->catched(at("2013-05-23T10:05:01.250"), ticker, quint64(sent), 1, 1);
        QVERIFY(first.waitFor(sent * frameSize, 10000));
        QVERIFY(second.waitFor(sent * frameSize, 10000));
        QCOMPARE(first.got.size(), sent * frameSize);
        QCOMPARE(second.got, first.got);
        // Every frame whole and in order: its deal number counts up.
        for (int i = 0; i < sent; ++i) {
            const QByteArray one = first.got.mid(i * frameSize, frameSize);
            QCOMPARE(one.left(4), hex("00 00 75 52"));
            QCOMPARE(qFromBigEndian<quint64>(one.constData() + 14 + ticker.size()), quint64(i));
        }
    }

    void listenAddress_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("warned");

        QTest::addRow("no setting") << QString() << "127.0.0.1" << false;
        QTest::addRow("empty") << QString("") << "127.0.0.1" << false;
        QTest::addRow("every interface") << "0.0.0.0" << "0.0.0.0" << false;
        QTest::addRow("loopback named") << "127.0.0.1" << "127.0.0.1" << false;
        QTest::addRow("a name") << "localhost" << "127.0.0.1" << true;
        QTest::addRow("out of range") << "300.1.1.1" << "127.0.0.1" << true;
    }

    void listenAddress()
    {
        QFETCH(QString, setting);
        QFETCH(QString, address);
        QFETCH(bool, warned);

        setListenAddress(setting);
        if (warned)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("QRIX: listen address %1 is not an address; "
                                                           "listening on 127.0.0.1").arg(setting)));
        auto server = listening();
        QVERIFY(server);
        QCOMPARE(server->serverAddress(), QHostAddress(address));
        Client local(server->serverPort());
        QVERIFY(local.connected());
        QVERIFY(accepted(*server, 1));

        // Another address of this machine reaches only a server on every interface.
        for (const QHostAddress& other : QNetworkInterface::allAddresses()) {
            if (other.protocol() != QAbstractSocket::IPv4Protocol || other.isLoopback())
                continue;
            Client outside(server->serverPort(), other);
            QCOMPARE(outside.connected(2000), address == QLatin1String("0.0.0.0"));
            break;
        }
    }

    void longTicker_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<bool>("sent");

        QTest::addRow("largest that fits") << QRIXServer::MaxTickerBytes << true;
        QTest::addRow("one byte more") << QRIXServer::MaxTickerBytes + 1 << false;
    }

    void longTicker()
    {
        QFETCH(int, bytes);
        QFETCH(bool, sent);

        auto server = listening();
        QVERIFY(server);
        Client client(server->serverPort());
        QVERIFY(client.connected());
        QVERIFY(accepted(*server, 1));
        if (!sent)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("QRIX: a ticker of %1 bytes is too long to send; deal 5 not sent")
                                                .arg(bytes)));
        server->catched(at("2013-05-23T10:05:01.250"), QString(bytes, QLatin1Char('X')), 5, 6, 7);
        // A small frame after it shows where the stream stands.
        server->catched(at("2013-05-23T10:05:01.250"), QString(), 8, 9, 10);
        const int expected = (sent ? 34 + bytes : 0) + 34;
        QVERIFY(client.waitFor(expected));
        QTest::qWait(50);
        client.got += client.socket->readAll();
        QCOMPARE(client.got.size(), expected);
        if (sent)
            QCOMPARE(client.got.left(4), hex("00 00 7f ff"));
        QCOMPARE(client.got.right(34).left(4), hex("00 00 00 22"));
    }
};

QTEST_MAIN(QRIXServerTest)
#include "tst_qrixserver.moc"
