#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

#include "boundeddownload.h"
#include "fixturehttpserver.h"

Q_DECLARE_METATYPE(FixtureHttpServer::Answer)

// The limits of every exchange download.
class TestBoundedDownload : public QObject
{
    Q_OBJECT

    FixtureHttpServer m_server;
    QNetworkAccessManager m_manager;

    static bool finish(QNetworkReply* reply, int timeoutMs = 20000)
    {
        QSignalSpy finished(reply, &QNetworkReply::finished);
        return reply->isFinished() || finished.wait(timeoutMs);
    }

private slots:
    void init() { QVERIFY(m_server.start()); }
    void cleanup()
    {
        m_server.stop();
        m_server.clearRoutes();
        m_server.clearLog();
        BoundedDownload::setTimeouts();
    }

    void endsBadRepliesAsErrors_data()
    {
        QTest::addColumn<FixtureHttpServer::Answer>("answer");
        QTest::addColumn<int>("idleMs");
        QTest::addColumn<int>("totalMs");
        QTest::addColumn<bool>("cancelled");
        const QByteArray cap(int(BoundedDownload::kBodyCap), 'a');
        QTest::addRow("small body") << FixtureHttpServer::bytes("<rates/>") << 300 << 2000 << false;
        QTest::addRow("body of exactly the cap") << FixtureHttpServer::bytes(cap) << 5000 << 20000 << false;
        QTest::addRow("one byte past the cap") << FixtureHttpServer::bytes(cap + 'b') << 5000 << 20000 << true;
        QTest::addRow("9 MiB") << FixtureHttpServer::bytes(QByteArray(9 * 1024 * 1024, 'c')) << 5000 << 20000 << true;
        QTest::addRow("endless body") << FixtureHttpServer::endless() << 5000 << 60000 << true;
        QTest::addRow("hang, idle time") << FixtureHttpServer::hang() << 300 << 60000 << true;
        QTest::addRow("hang, total time") << FixtureHttpServer::hang() << 60000 << 300 << true;
    }
    void endsBadRepliesAsErrors()
    {
        QFETCH(FixtureHttpServer::Answer, answer);
        QFETCH(int, idleMs);
        QFETCH(int, totalMs);
        QFETCH(bool, cancelled);
        BoundedDownload::setTimeouts(idleMs, totalMs);
        m_server.route("GET", QStringLiteral("/x"), answer);
        QScopedPointer<QNetworkReply> reply(
            BoundedDownload::get(&m_manager, QNetworkRequest(QUrl(m_server.address() + QStringLiteral("/x")))));
        QVERIFY(finish(reply.data()));
        QCOMPARE(m_server.requestCount(), 1);
        QCOMPARE(reply->error() == QNetworkReply::OperationCanceledError, cancelled);
        if (!cancelled) {
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->readAll(), answer.body);
        }
    }

    void followsNoRedirect_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addRow("get") << QByteArray("GET");
        QTest::addRow("post") << QByteArray("POST");
    }
    void followsNoRedirect()
    {
        QFETCH(QByteArray, method);
        FixtureHttpServer::Answer moved = FixtureHttpServer::bytes("moved", 302);
        moved.headers.append(qMakePair(QByteArray("Location"), (m_server.address() + QStringLiteral("/to")).toLatin1()));
        m_server.route(method, QStringLiteral("/from"), moved);
        m_server.route("GET", QStringLiteral("/to"), FixtureHttpServer::bytes("landed"));
        QNetworkRequest request(QUrl(m_server.address() + QStringLiteral("/from?type=F")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QScopedPointer<QNetworkReply> reply(method == "POST" ? BoundedDownload::post(&m_manager, request, "type=F")
                                                             : BoundedDownload::get(&m_manager, request));
        QVERIFY(finish(reply.data()));
        QTest::qWait(100);
        QCOMPARE(m_server.requestCount(), 1);
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
        QVERIFY(reply->readAll() != QByteArray("landed"));
        QCOMPARE(m_server.requests().at(0).body, method == "POST" ? QByteArray("type=F") : QByteArray());
    }

    void defaultsComeBack()
    {
        BoundedDownload::setTimeouts(10, 20);
        QCOMPARE(BoundedDownload::idleMs(), 10);
        QCOMPARE(BoundedDownload::totalMs(), 20);
        BoundedDownload::setTimeouts();
        QCOMPARE(BoundedDownload::idleMs(), 30 * 1000);
        QCOMPARE(BoundedDownload::totalMs(), 300 * 1000);
    }
};

QTEST_MAIN(TestBoundedDownload)
#include "tst_boundeddownload.moc"
