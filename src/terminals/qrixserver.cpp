#include "qrixserver.h"

#include <QByteArray>
#include <QDataStream>
#include <QDebug>
#include <QTcpSocket>

#include "appsettings.h"

namespace {

const char kAddressKey[] = "QrixListenAddress";

} // namespace

QRIXServer::QRIXServer(quint16 port, QObject* parent)
    : QObject(parent)
{
    QObject::connect(&server, &QTcpServer::newConnection, this, &QRIXServer::newConnection);
    server.listen(listenAddress(), port);
}

QRIXServer::~QRIXServer()
{
    for (QTcpSocket* client : clients)
        client->close();
    server.close();
    // The sockets are children of the server and go with it.
}

QHostAddress QRIXServer::listenAddress()
{
    const QString value = AppSettings().value(QLatin1String(kAddressKey)).toString().trimmed();
    if (value.isEmpty())
        return QHostAddress(QHostAddress::LocalHost);
    QHostAddress address;
    if (!address.setAddress(value)) {
        qWarning().noquote() << "QRIX: listen address" << value << "is not an address; listening on 127.0.0.1";
        return QHostAddress(QHostAddress::LocalHost);
    }
    return address;
}

int QRIXServer::connectedClientCount() const
{
    int n = 0;
    for (const QTcpSocket* client : clients)
        n += client->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return n;
}

void QRIXServer::newConnection()
{
    while (QTcpSocket* client = server.nextPendingConnection()) {
        qDebug().noquote() << "NEW QRIX CONNECTED" << client->peerAddress().toString();
        // What a client sends is thrown away, so that it cannot pile up.
        QObject::connect(client, &QTcpSocket::readyRead, client, [client] { client->readAll(); });
        clients.append(client);
    }
}

void QRIXServer::catched(QDateTime date_time, QString ticker, qulonglong deal_id, qulonglong order_id, int amount)
{
    const QByteArray name = ticker.toLatin1();
    if (name.size() > MaxTickerBytes) {
        qWarning().noquote() << "QRIX: a ticker of" << name.size() << "bytes is too long to send; deal" << deal_id
                             << "not sent";
        return;
    }
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    writeDateTime(out, date_time);
    writeByteArray(out, name);
    out << quint64(deal_id) << quint64(order_id) << qint32(amount);
    broadcast(0, payload);
}

void QRIXServer::writeByteArray(QDataStream& out, const QByteArray& bytes)
{
    out << qint16(bytes.size());
    out.writeRawData(bytes.constData(), bytes.size());
}

void QRIXServer::writeString(QDataStream& out, const QString& text)
{
    writeByteArray(out, text.toLatin1());
}

void QRIXServer::writeDateTime(QDataStream& out, const QDateTime& at)
{
    const QDate day = at.date();
    const QTime time = at.time();
    out << qint32(day.year() * 10000 + day.month() * 100 + day.day())
        << qint32(time.hour() * 10000000 + time.minute() * 100000 + time.second() * 1000 + time.msec());
}

void QRIXServer::broadcast(qint16 type, const QByteArray& payload)
{
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << type << qint16(payload.size() + 4);
    out.writeRawData(payload.constData(), payload.size());

    for (int i = 0; i < clients.size();) {
        QTcpSocket* client = clients.at(i);
        if (client->state() != QAbstractSocket::ConnectedState) {
            drop(i);
            continue;
        }
        if (client->bytesToWrite() > MaxPendingBytes) {
            qWarning().noquote() << "QRIX client" << client->peerAddress().toString() << "dropped with" << client->bytesToWrite()
                       << "bytes unsent";
            client->abort();
            drop(i);
            continue;
        }
        client->write(frame);
        ++i;
    }
}

void QRIXServer::drop(int index)
{
    clients.takeAt(index)->deleteLater();
}
