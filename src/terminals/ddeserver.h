#ifndef DDESERVER_H
#define DDESERVER_H

#include <QObject>
#include <QString>

#include <memory>

#include "ddetransport.h"

namespace Velmora {

class DdeTable;
class DdeTopic;

// The process's DDE service: every conversation a terminal opens, every block
// it pokes and every conversation's end become signals. Every transaction is
// acknowledged. Lives on the thread that starts it.
class DdeServer : public QObject
{
    Q_OBJECT
public:
    // Talks through the local socket transport.
    explicit DdeServer(QObject* parent = nullptr);
    // Talks through `transport`, which the server takes.
    explicit DdeServer(DdeTransport* transport, QObject* parent = nullptr);
    ~DdeServer() override;

    // The process-wide server, made without parent by the first call.
    static DdeServer* instance();

    void setServiceName(const QString& name);
    QString serviceName() const;
    bool isStarted() const;

    // Replaces the transport (taken by the server); refused while started.
    bool setTransport(DdeTransport* transport);
    DdeTransport* transport() const;

    // False when already started, or when the transport cannot be set up or
    // refuses the service name.
    bool start();
    // Uninitialises the transport. A stopped process-wide server is no longer
    // the instance: the next instance() makes a new one, and the old one
    // stays alive until the application ends.
    bool stop();

signals:
    // The receiver owns the topic record.
    void clientConnected(int id, Velmora::DdeTopic* topic);
    // The receiver owns the table.
    void clientDataReceived(int id, Velmora::DdeTable* topic);
    void clientDisconnected(int id);

private:
    quint16 transaction(quint16 type, int conversation, DdeTransport::Handle topic, DdeTransport::Handle data);

    QString m_serviceName;
    bool m_started = false;
    std::unique_ptr<DdeTransport> m_transport;
};

} // namespace Velmora

#endif // DDESERVER_H
