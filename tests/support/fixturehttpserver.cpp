#include "fixturehttpserver.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace {

const QByteArray kHeaderEnd("\r\n\r\n");
const int kEndlessChunk = 64 * 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

struct FixtureHttpServer::Connection
{
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    bool handled = false;
};

QString FixtureHttpServer::Request::field(const QString& name) const
{
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

FixtureHttpServer::Answer FixtureHttpServer::bytes(const QByteArray& body, int status, const QByteArray& contentType)
{
    Answer a;
    a.body = body;
    a.status = status;
    a.contentType = contentType;
    return a;
}

FixtureHttpServer::Answer FixtureHttpServer::hang()
{
    Answer a;
    a.kind = Answer::Hang;
    return a;
}

FixtureHttpServer::Answer FixtureHttpServer::endless()
{
    Answer a;
    a.kind = Answer::Endless;
    a.contentType = "application/octet-stream";
    return a;
}

FixtureHttpServer::FixtureHttpServer(QObject* parent)
    : QObject(parent)
{
    m_clock.start();
}

FixtureHttpServer::~FixtureHttpServer()
{
    stop();
}

bool FixtureHttpServer::start()
{
    stop();
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &FixtureHttpServer::accept);
    m_clock.restart();
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        qWarning("fixture server: %s", qPrintable(m_server->errorString()));
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

void FixtureHttpServer::stop()
{
    const QList<Connection*> open = m_connections;
    m_connections.clear();
    for (Connection* c : open) {
        c->socket->disconnect(this);
        c->socket->abort();
        c->socket->deleteLater();
        delete c;
    }
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
}

quint16 FixtureHttpServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString FixtureHttpServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FixtureHttpServer::route(const QByteArray& method, const QString& path, const QList<Answer>& answers,
                              const QList<QPair<QString, QString>>& fields)
{
    Route r;
    r.method = method;
    r.path = path;
    r.fields = fields;
    r.answers = answers;
    m_routes.prepend(r);
}

void FixtureHttpServer::route(const QByteArray& method, const QString& path, const Answer& answer,
                              const QList<QPair<QString, QString>>& fields)
{
    route(method, path, QList<Answer>{ answer }, fields);
}

void FixtureHttpServer::clearRoutes()
{
    m_routes.clear();
}

bool FixtureHttpServer::waitForRequests(int count, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (m_requests.size() < count) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

int FixtureHttpServer::openConnections() const
{
    return m_connections.size();
}

void FixtureHttpServer::accept()
{
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        auto* c = new Connection;
        c->socket = socket;
        m_connections.append(c);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void FixtureHttpServer::readFrom(QTcpSocket* socket)
{
    Connection* c = nullptr;
    for (Connection* each : m_connections) {
        if (each->socket == socket)
            c = each;
    }
    if (!c)
        return;
    c->buffer += socket->readAll();
    Request request;
    if (c->handled || !takeRequest(c, &request))
        return;
    c->handled = true;
    request.atMs = m_clock.elapsed();
    m_requests.append(request);
    emit requestLogged(m_requests.size() - 1);
    respond(socket, answerFor(request));
}

bool FixtureHttpServer::takeRequest(Connection* c, Request* request)
{
    const int headerEnd = c->buffer.indexOf(kHeaderEnd);
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = c->buffer.left(headerEnd).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    if (start.size() < 2)
        return false;
    qint64 length = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines.at(i).left(colon).trimmed();
        const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
        headers.append(qMakePair(name, value));
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    const int bodyStart = headerEnd + kHeaderEnd.size();
    if (c->buffer.size() - bodyStart < length)
        return false;
    request->method = start.at(0);
    request->target = start.at(1);
    request->headers = headers;
    request->body = c->buffer.mid(bodyStart, int(length));
    const int question = request->target.indexOf('?');
    const QByteArray rawPath = question < 0 ? request->target : request->target.left(question);
    request->path = QUrl::fromPercentEncoding(rawPath);
    if (question >= 0)
        request->query = QUrlQuery(QString::fromLatin1(request->target.mid(question + 1)));
    return true;
}

FixtureHttpServer::Answer FixtureHttpServer::answerFor(const Request& request)
{
    for (Route& r : m_routes) {
        if (r.method != request.method || r.path != request.path)
            continue;
        bool matches = true;
        for (const auto& field : r.fields) {
            if (!request.query.hasQueryItem(field.first) || request.field(field.first) != field.second)
                matches = false;
        }
        if (!matches || r.answers.isEmpty())
            continue;
        const Answer a = r.answers.at(qMin(r.served, r.answers.size() - 1));
        ++r.served;
        return a;
    }
    return bytes("no route", 404, "text/plain");
}

void FixtureHttpServer::respond(QTcpSocket* socket, const Answer& answer)
{
    if (answer.kind == Answer::Hang)
        return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
    head += "Content-Type: " + answer.contentType + "\r\n";
    if (answer.kind == Answer::Bytes)
        head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    head += "Connection: close\r\n";
    for (const auto& h : answer.headers)
        head += h.first + ": " + h.second + "\r\n";
    head += "\r\n";
    socket->write(head);
    if (answer.kind == Answer::Endless) {
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feedEndless(socket); });
        feedEndless(socket);
        return;
    }
    socket->write(answer.body);
    socket->disconnectFromHost();
}

void FixtureHttpServer::feedEndless(QTcpSocket* socket)
{
    // Keeps a few chunks queued until the client goes away.
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 4 * kEndlessChunk)
        socket->write(QByteArray(kEndlessChunk, 'x'));
}

void FixtureHttpServer::drop(QTcpSocket* socket)
{
    for (int i = 0; i < m_connections.size(); ++i) {
        if (m_connections.at(i)->socket == socket) {
            delete m_connections.takeAt(i);
            socket->deleteLater();
            return;
        }
    }
}
