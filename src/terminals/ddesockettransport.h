#ifndef DDESOCKETTRANSPORT_H
#define DDESOCKETTRANSPORT_H

#include <QHash>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "ddetransport.h"

class QLocalServer;
class QLocalSocket;

namespace Velmora {

// DDE over a Unix-domain socket that only its owner may use, named after the
// service in the user's runtime folder. Every accepted socket is one
// conversation, numbered from 1. A client sends frames (u32 LE length of what
// follows, u8 kind, body) and gets a u16 LE answer for each: CONNECT carries
// the topic, POKE a u16 LE item length, the item, a u16 LE clipboard format
// and the block, DISCONNECT nothing (the socket is closed after its answer).
// A frame that is out of place or shorter than it says gets 0 and changes
// nothing; a length of 0 or over MaxFrameLength closes the socket.
class DdeSocketTransport : public QObject, public DdeTransport
{
    Q_OBJECT
public:
    enum FrameKind : quint8 { ConnectFrame = 1, PokeFrame = 2, DisconnectFrame = 3 };
    static constexpr quint32 MaxFrameLength = 16 * 1024 * 1024;
    static constexpr int MaxTopicLength = 255;

    explicit DdeSocketTransport(QObject* parent = nullptr);
    ~DdeSocketTransport() override;

    // Where the service's socket lives; empty, with the reason, for a name or
    // folder that cannot be used. Without XDG_RUNTIME_DIR the folder is a
    // private "velmora-<uid>" in the temporary folder, made when missing.
    static QString socketPath(const QByteArray& service, QString* error = nullptr);
    static QByteArray frame(quint8 kind, const QByteArray& body = QByteArray());
    static QByteArray pokeBody(const QByteArray& block, const QByteArray& item = QByteArray(), quint16 format = 0);

    bool initialise(Callback callback) override;
    // Refuses a name that a live server holds; a socket file left behind by
    // a server gone is replaced.
    bool registerName(const QByteArray& service) override;
    QByteArray topicText(Handle topic) const override;
    QByteArray pokeData(Handle data) const override;
    void uninitialise() override;

    // The socket's path while a name is registered.
    QString path() const { return m_path; }

private:
    struct Conversation
    {
        int id = 0;
        bool connected = false;
        bool ended = false;
        QByteArray topic;
        QByteArray buffer;
    };
    using ConversationPointer = QSharedPointer<Conversation>;

    void accept();
    void read(QLocalSocket* socket);
    quint16 answer(const ConversationPointer& conversation, quint8 kind, const QByteArray& body, bool* close);
    quint16 call(quint16 type, const ConversationPointer& conversation, const QByteArray* data = nullptr);
    // Ends the conversation (with its disconnect callback when it was open)
    // and lets the socket go.
    void finish(QLocalSocket* socket, bool graceful);
    void closeServer();

    Callback m_callback;
    QLocalServer* m_server = nullptr;
    QString m_path;
    QHash<QLocalSocket*, ConversationPointer> m_conversations;
    int m_lastId = 0;
    // What the handles of the running callback refer to.
    const QByteArray* m_topic = nullptr;
    const QByteArray* m_data = nullptr;
};

} // namespace Velmora

#endif // DDESOCKETTRANSPORT_H
