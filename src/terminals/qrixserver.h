#ifndef QRIXSERVER_H
#define QRIXSERVER_H

#include <QDateTime>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QByteArray;
class QDataStream;
class QTcpSocket;

// Pushes single trades to every connected client as binary frames. Nothing
// a client sends is used. The server listens on the address of the setting
// "QrixListenAddress", loopback when the setting is absent or unreadable.
class QRIXServer : public QObject
{
    Q_OBJECT
public:
    // Frames whose 16-bit length would overflow are not sent.
    static constexpr int MaxTickerBytes = 32733;
    // A client with more than this waiting unsent is dropped.
    static constexpr qint64 MaxPendingBytes = 1024 * 1024;

    explicit QRIXServer(quint16 port, QObject* parent = nullptr);
    ~QRIXServer() override;

    // The address and port actually listened on (port 0 picks a free one).
    QHostAddress serverAddress() const { return server.serverAddress(); }
    quint16 serverPort() const { return server.serverPort(); }
    bool isListening() const { return server.isListening(); }
    // Clients in the list, and those of them still connected.
    int clientCount() const { return clients.size(); }
    int connectedClientCount() const;

    // The address "QrixListenAddress" names, loopback when it names none.
    static QHostAddress listenAddress();

    static void writeByteArray(QDataStream& out, const QByteArray& bytes);
    static void writeString(QDataStream& out, const QString& text);
    static void writeDateTime(QDataStream& out, const QDateTime& at);

public slots:
    void newConnection();
    void catched(QDateTime date_time, QString ticker, qulonglong deal_id, qulonglong order_id, int amount);

private:
    void broadcast(qint16 type, const QByteArray& payload);
    void drop(int index);

    QTcpServer server;
    QList<QTcpSocket*> clients;
};

#endif // QRIXSERVER_H
