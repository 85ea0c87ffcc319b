#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include "fixturehttpserver.h"

// The fixture server that the exchange tests talk to.
class TestFixtureHttpServer : public QObject
{
    Q_OBJECT

    QNetworkReply* get(QNetworkAccessManager& manager, FixtureHttpServer& server, const QString& target)
    {
        return manager.get(QNetworkRequest(QUrl(server.address() + target)));
    }

    static bool finish(QNetworkReply* reply)
    {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        return reply->isFinished() || finished.wait(5000);
    }

private slots:
    void routesByMethodPathAndFields_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addRow("path only") << QByteArray("GET") << "/a" << 200 << QByteArray("general");
        QTest::addRow("field matches") << QByteArray("GET") << "/a?code=SiH&x=%26" << 201 << QByteArray("narrow");
        QTest::addRow("field differs") << QByteArray("GET") << "/a?code=SiZ" << 200 << QByteArray("general");
        QTest::addRow("post on the same path") << QByteArray("POST") << "/a?type=F" << 500 << QByteArray("form");
        QTest::addRow("unrouted path") << QByteArray("GET") << "/b" << 404 << QByteArray("no route");
    }
    void routesByMethodPathAndFields()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        FixtureHttpServer server;
        QVERIFY(server.start());
        server.route("GET", QStringLiteral("/a"), FixtureHttpServer::bytes("general"));
        server.route("GET", QStringLiteral("/a"), FixtureHttpServer::bytes("narrow", 201),
                     { { QStringLiteral("code"), QStringLiteral("SiH") } });
        server.route("POST", QStringLiteral("/a"), FixtureHttpServer::bytes("form", 500),
                     { { QStringLiteral("type"), QStringLiteral("F") } });
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(server.address() + target));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QScopedPointer<QNetworkReply> reply(method == "POST" ? manager.post(request, QByteArray("type=F")) : manager.get(request));
        QVERIFY(finish(reply.data()));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(reply->readAll(), body);
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.requests().at(0).method, method);
        QCOMPARE(QString::fromLatin1(server.requests().at(0).target), target);
    }

    void logsBodiesAndTimesInOrder()
    {
        FixtureHttpServer server;
        QVERIFY(server.start());
        server.route("POST", QStringLiteral("/form"), FixtureHttpServer::bytes("ok"));
        QNetworkAccessManager manager;
        QNetworkRequest request(QUrl(server.address() + QStringLiteral("/form?type=F&pge=2")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QScopedPointer<QNetworkReply> first(manager.post(request, QByteArray("type=F&pge=2")));
        QVERIFY(finish(first.data()));
        QTest::qWait(60);
        QScopedPointer<QNetworkReply> second(get(manager, server, QStringLiteral("/form")));
        QVERIFY(finish(second.data()));
        const QList<FixtureHttpServer::Request> log = server.requests();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log.at(0).body, QByteArray("type=F&pge=2"));
        QCOMPARE(log.at(0).field(QStringLiteral("pge")), QStringLiteral("2"));
        QCOMPARE(log.at(1).method, QByteArray("GET"));
        QCOMPARE(second->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
        QVERIFY2(log.at(1).atMs - log.at(0).atMs >= 50, "times come from the server's clock");
    }

    void answersInTurnAndRepeatsTheLast()
    {
        FixtureHttpServer server;
        QVERIFY(server.start());
        server.route("GET", QStringLiteral("/r"),
                     { FixtureHttpServer::bytes("down", 500), FixtureHttpServer::bytes("one"),
                       FixtureHttpServer::bytes("two") });
        QNetworkAccessManager manager;
        QList<int> statuses;
        QList<QByteArray> bodies;
        for (int i = 0; i < 4; ++i) {
            QScopedPointer<QNetworkReply> reply(get(manager, server, QStringLiteral("/r")));
            QVERIFY(finish(reply.data()));
            statuses << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            bodies << reply->readAll();
        }
        QCOMPARE(statuses, (QList<int>{ 500, 200, 200, 200 }));
        QCOMPARE(bodies, (QList<QByteArray>{ "down", "one", "two", "two" }));
    }

    void hangsAndStreamsUntilTheClientLeaves()
    {
        FixtureHttpServer server;
        QVERIFY(server.start());
        server.route("GET", QStringLiteral("/hang"), FixtureHttpServer::hang());
        server.route("GET", QStringLiteral("/endless"), FixtureHttpServer::endless());
        QNetworkAccessManager manager;
        QScopedPointer<QNetworkReply> hanging(get(manager, server, QStringLiteral("/hang")));
        QScopedPointer<QNetworkReply> endless(get(manager, server, QStringLiteral("/endless")));
        QVERIFY(server.waitForRequests(2));
        qint64 received = 0;
        connect(endless.data(), &QNetworkReply::readyRead, this, [&] { received += endless->readAll().size(); });
        QTRY_VERIFY_WITH_TIMEOUT(received > 4 * 1024 * 1024, 10000);
        QVERIFY(!hanging->isFinished());
        QVERIFY(!endless->isFinished());
        QCOMPARE(server.openConnections(), 2);
        hanging->abort();
        endless->abort();
        QTRY_COMPARE(server.openConnections(), 0);
    }

    void stopsWithOpenConnections()
    {
        FixtureHttpServer server;
        QVERIFY(server.start());
        server.route("GET", QStringLiteral("/hang"), FixtureHttpServer::hang());
        QNetworkAccessManager manager;
        QScopedPointer<QNetworkReply> reply(get(manager, server, QStringLiteral("/hang")));
        QVERIFY(server.waitForRequests(1));
        server.stop();
        QVERIFY(finish(reply.data()));
        QVERIFY(reply->error() != QNetworkReply::NoError);
        QCOMPARE(server.port(), quint16(0));
    }
};

QTEST_MAIN(TestFixtureHttpServer)
#include "tst_fixturehttpserver.moc"
