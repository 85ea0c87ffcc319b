#ifndef INPROCESSDDETRANSPORT_H
#define INPROCESSDDETRANSPORT_H

#include <QByteArray>
#include <QList>

#include "ddetransport.h"

// A DDE transport whose partner is the test itself: connect, poke and
// disconnect run the server's callback at once, on the calling thread, with
// the transactions a terminal's conversation makes.
class InProcessDdeTransport : public Velmora::DdeTransport
{
public:
    bool initialise(Callback callback) override;
    bool registerName(const QByteArray& service) override;
    QByteArray topicText(Handle topic) const override;
    QByteArray pokeData(Handle data) const override;
    void uninitialise() override;

    // Makes the next initialise or registerName fail.
    void failInitialise(bool fail) { m_failInitialise = fail; }
    void refuseNames(bool refuse) { m_refuseNames = refuse; }

    // The conversation's id, or 0 when no service is registered or the
    // server refuses the topic.
    int connect(const QByteArray& topic);
    // The server's answer; 0 for a conversation that is not open.
    quint16 poke(int conversation, const QByteArray& block);
    quint16 disconnect(int conversation);
    // Runs any other transaction through the callback.
    quint16 transact(quint16 type, int conversation);

    bool isInitialised() const { return bool(m_callback); }
    QByteArray registeredName() const { return m_name; }
    int initialiseCalls() const { return m_initialiseCalls; }
    int registerCalls() const { return m_registerCalls; }

private:
    quint16 call(quint16 type, int conversation, const QByteArray* topic, const QByteArray* data);

    Callback m_callback;
    QByteArray m_name;
    bool m_failInitialise = false;
    bool m_refuseNames = false;
    int m_initialiseCalls = 0;
    int m_registerCalls = 0;
    int m_lastId = 0;
    QList<int> m_open;
    QList<QByteArray> m_topics;
    const QByteArray* m_topic = nullptr;
    const QByteArray* m_data = nullptr;
};

#endif // INPROCESSDDETRANSPORT_H
