#include "inprocessddetransport.h"

#include <QList>

bool InProcessDdeTransport::initialise(Callback callback)
{
    ++m_initialiseCalls;
    if (m_failInitialise)
        return false;
    m_callback = std::move(callback);
    return true;
}

bool InProcessDdeTransport::registerName(const QByteArray& service)
{
    ++m_registerCalls;
    if (m_refuseNames || !m_callback)
        return false;
    m_name = service;
    return true;
}

QByteArray InProcessDdeTransport::topicText(Handle topic) const
{
    return m_topic && topic == reinterpret_cast<Handle>(m_topic) ? m_topic->left(255) : QByteArray();
}

QByteArray InProcessDdeTransport::pokeData(Handle data) const
{
    return m_data && data == reinterpret_cast<Handle>(m_data) ? *m_data : QByteArray();
}

void InProcessDdeTransport::uninitialise()
{
    m_callback = nullptr;
    m_name.clear();
    m_open.clear();
    m_topics.clear();
}

int InProcessDdeTransport::connect(const QByteArray& topic)
{
    if (!m_callback || m_name.isEmpty())
        return 0;
    const int id = ++m_lastId;
    if (call(Connect, id, &topic, nullptr) == 0)
        return 0;
    m_open.append(id);
    m_topics.append(topic);
    call(ConnectConfirm, id, &topic, nullptr);
    return id;
}

quint16 InProcessDdeTransport::poke(int conversation, const QByteArray& block)
{
    const int index = m_open.indexOf(conversation);
    if (index < 0)
        return 0;
    const QByteArray topic = m_topics.at(index);
    return call(Poke, conversation, &topic, &block);
}

quint16 InProcessDdeTransport::disconnect(int conversation)
{
    const int index = m_open.indexOf(conversation);
    if (index < 0)
        return 0;
    const QByteArray topic = m_topics.takeAt(index);
    m_open.removeAt(index);
    return call(Disconnect, conversation, &topic, nullptr);
}

quint16 InProcessDdeTransport::transact(quint16 type, int conversation)
{
    return call(type, conversation, nullptr, nullptr);
}

quint16 InProcessDdeTransport::call(quint16 type, int conversation, const QByteArray* topic, const QByteArray* data)
{
    if (!m_callback)
        return 0;
    const Callback callback = m_callback;
    m_topic = topic;
    m_data = data;
    const quint16 answer = callback(type, conversation, reinterpret_cast<Handle>(topic),
                                    reinterpret_cast<Handle>(data));
    m_topic = nullptr;
    m_data = nullptr;
    return answer;
}
