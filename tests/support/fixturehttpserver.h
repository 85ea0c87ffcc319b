#ifndef FIXTUREHTTPSERVER_H
#define FIXTUREHTTPSERVER_H

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrlQuery>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests of the exchange clients.
// Requests are routed by method, path and URL-query fields; each route
// answers bytes with a status, hangs (reads the request, never answers) or
// sends an endless body. Every request is logged. Every answer closes its
// connection.
class FixtureHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        enum Kind { Bytes, Hang, Endless };
        Kind kind = Bytes;
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    struct Request
    {
        QByteArray method;
        QByteArray target;  // as sent: path and query, undecoded
        QString path;       // decoded path
        QUrlQuery query;    // the target's query
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        qint64 atMs = 0;    // when the request was complete, ms since start()
        // The value of a query field, fully decoded (empty when absent).
        QString field(const QString& name) const;
    };

    static Answer bytes(const QByteArray& body, int status = 200,
                        const QByteArray& contentType = "text/html; charset=utf-8");
    static Answer hang();
    static Answer endless();

    explicit FixtureHttpServer(QObject* parent = nullptr);
    ~FixtureHttpServer() override;

    // Listens on 127.0.0.1 at a port the system picks; false when it cannot.
    bool start();
    // Closes the listener and every open connection.
    void stop();
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString address() const;

    // A route for `method` on `path`; `fields` are query fields the request
    // must carry with these values (others may be present too). Answers are
    // given in turn; the last one repeats. Routes added later are tried
    // first, so a narrower route can be added after a general one.
    void route(const QByteArray& method, const QString& path, const QList<Answer>& answers,
               const QList<QPair<QString, QString>>& fields = {});
    void route(const QByteArray& method, const QString& path, const Answer& answer,
               const QList<QPair<QString, QString>>& fields = {});
    // Forgets every route; unrouted requests get 404.
    void clearRoutes();

    QList<Request> requests() const { return m_requests; }
    int requestCount() const { return m_requests.size(); }
    void clearLog() { m_requests.clear(); }
    // Processes events until `count` requests were logged; false on timeout.
    bool waitForRequests(int count, int timeoutMs = 10000);
    // Connections the server holds open now (hanging or streaming ones).
    int openConnections() const;

signals:
    void requestLogged(int index);

private:
    struct Route
    {
        QByteArray method;
        QString path;
        QList<QPair<QString, QString>> fields;
        QList<Answer> answers;
        int served = 0;
    };
    struct Connection;

    void accept();
    void readFrom(QTcpSocket* socket);
    bool takeRequest(Connection* connection, Request* request);
    Answer answerFor(const Request& request);
    void respond(QTcpSocket* socket, const Answer& answer);
    void feedEndless(QTcpSocket* socket);
    void drop(QTcpSocket* socket);

    QTcpServer* m_server = nullptr;
    QList<Connection*> m_connections;
    QList<Route> m_routes;
    QList<Request> m_requests;
    QElapsedTimer m_clock;
};

#endif // FIXTUREHTTPSERVER_H
