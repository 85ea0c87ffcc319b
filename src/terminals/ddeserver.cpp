#include "ddeserver.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QPointer>

#include "ddesockettransport.h"
#include "ddetable.h"
#include "ddetopic.h"

namespace Velmora {

namespace {

QPointer<DdeServer> processServer;

} // namespace

DdeServer::DdeServer(QObject* parent)
    : DdeServer(new DdeSocketTransport, parent)
{
}

DdeServer::DdeServer(DdeTransport* transport, QObject* parent)
    : QObject(parent)
    , m_transport(transport)
{
}

DdeServer::~DdeServer()
{
    if (m_started)
        m_transport->uninitialise();
}

DdeServer* DdeServer::instance()
{
    if (!processServer)
        processServer = new DdeServer;
    return processServer;
}

void DdeServer::setServiceName(const QString& name)
{
    m_serviceName = name;
}

QString DdeServer::serviceName() const
{
    return m_serviceName;
}

bool DdeServer::isStarted() const
{
    return m_started;
}

bool DdeServer::setTransport(DdeTransport* transport)
{
    if (m_started || !transport)
        return false;
    m_transport.reset(transport);
    return true;
}

DdeTransport* DdeServer::transport() const
{
    return m_transport.get();
}

bool DdeServer::start()
{
    if (m_started)
        return false;
    const bool initialised = m_transport->initialise(
        [this](quint16 type, int conversation, DdeTransport::Handle topic, DdeTransport::Handle data) {
            return transaction(type, conversation, topic, data);
        });
    if (!initialised)
        return false;
    if (!m_transport->registerName(m_serviceName.toLatin1()))
        return false;
    m_started = true;
    return true;
}

bool DdeServer::stop()
{
    m_transport->uninitialise();
    m_started = false;
    if (processServer == this) {
        processServer = nullptr;
        // Whoever took the pointer may still hold it.
        if (!parent() && QCoreApplication::instance())
            setParent(QCoreApplication::instance());
    }
    return true;
}

quint16 DdeServer::transaction(quint16 type, int conversation, DdeTransport::Handle topic,
                               DdeTransport::Handle data)
{
    // Records nobody receives are not left behind.
    switch (type) {
    case DdeTransport::ConnectConfirm:
        if (isSignalConnected(QMetaMethod::fromSignal(&DdeServer::clientConnected)))
            emit clientConnected(conversation, new DdeTopic(QString::fromUtf8(m_transport->topicText(topic))));
        break;
    case DdeTransport::Poke:
        if (isSignalConnected(QMetaMethod::fromSignal(&DdeServer::clientDataReceived)))
            emit clientDataReceived(conversation, new DdeTable(m_transport->pokeData(data)));
        break;
    case DdeTransport::Disconnect:
        emit clientDisconnected(conversation);
        break;
    default:
        break;
    }
    return DdeTransport::Acknowledged;
}

} // namespace Velmora
