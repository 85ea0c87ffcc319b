#ifndef DDETRANSPORT_H
#define DDETRANSPORT_H

#include <QByteArray>
#include <QtGlobal>

#include <functional>

namespace Velmora {

// What the DDE server needs of a DDE management library: one callback for
// every transaction, one registered service name, and the topic and data
// behind the handles that a transaction carries. The handles are valid only
// while the callback runs.
class DdeTransport
{
public:
    // Transaction types and the acknowledgement, numbered as DDEML does.
    enum Transaction : quint16 {
        Connect = 0x1062,
        ConnectConfirm = 0x8072,
        Poke = 0x4090,
        Disconnect = 0x80C2,
    };
    static constexpr quint16 Acknowledged = 0x8000;

    using Handle = quintptr;
    // Called on the thread that initialised the transport; its answer goes
    // back to the partner of the conversation.
    using Callback = std::function<quint16(quint16 type, int conversation, Handle topic, Handle data)>;

    DdeTransport() = default;
    DdeTransport(const DdeTransport&) = delete;
    DdeTransport& operator=(const DdeTransport&) = delete;
    virtual ~DdeTransport() = default;

    // False when the library cannot be set up; initialising again replaces
    // the callback.
    virtual bool initialise(Callback callback) = 0;
    // Registers the service (Latin-1 bytes); false when the name is refused.
    virtual bool registerName(const QByteArray& service) = 0;
    // The text of a topic string handle, at most 255 bytes.
    virtual QByteArray topicText(Handle topic) const = 0;
    // The bytes of a poked data handle.
    virtual QByteArray pokeData(Handle data) const = 0;
    // Ends every conversation without further callbacks and frees the name.
    virtual void uninitialise() = 0;
};

} // namespace Velmora

#endif // DDETRANSPORT_H
