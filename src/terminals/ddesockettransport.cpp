#include "ddesockettransport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QtEndian>

#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Velmora {

namespace {

const int LengthSize = 4;
const int AnswerSize = 2;

QByteArray littleEndian16(quint16 value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The private folder used when the session has no runtime folder.
QString privateFolder(QString* error)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/velmora-") + QString::number(::getuid());
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return QString();
    }
    struct stat info;
    if (::lstat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = QStringLiteral("%1 is not a folder").arg(folder);
        return QString();
    }
    if (info.st_uid != ::getuid()) {
        *error = QStringLiteral("the folder %1 belongs to another user").arg(folder);
        return QString();
    }
    if (info.st_mode & 077) {
        *error = QStringLiteral("others may use the folder %1").arg(folder);
        return QString();
    }
    return folder;
}

} // namespace

DdeSocketTransport::DdeSocketTransport(QObject* parent)
    : QObject(parent)
{
}

DdeSocketTransport::~DdeSocketTransport()
{
    uninitialise();
}

QString DdeSocketTransport::socketPath(const QByteArray& service, QString* error)
{
    QString ignored;
    QString& reason = error ? *error : ignored;
    if (service.isEmpty()) {
        reason = QStringLiteral("the service name is empty");
        return QString();
    }
    if (service.contains('/') || service.contains('\0')) {
        reason = QStringLiteral("the service name holds \"/\" or a zero byte");
        return QString();
    }
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) {
        folder = privateFolder(&reason);
        if (folder.isEmpty())
            return QString();
    }
    const QString path = folder + QStringLiteral("/velmora-dde-") + QString::fromLatin1(service);
    if (size_t(QFile::encodeName(path).size()) >= sizeof(sockaddr_un::sun_path)) {
        reason = QStringLiteral("the socket path %1 is too long").arg(path);
        return QString();
    }
    return path;
}

QByteArray DdeSocketTransport::frame(quint8 kind, const QByteArray& body)
{
    QByteArray bytes(LengthSize, Qt::Uninitialized);
    qToLittleEndian(quint32(body.size() + 1), bytes.data());
    bytes.append(char(kind));
    bytes.append(body);
    return bytes;
}

QByteArray DdeSocketTransport::pokeBody(const QByteArray& block, const QByteArray& item, quint16 format)
{
    return littleEndian16(quint16(item.size())) + item + littleEndian16(format) + block;
}

bool DdeSocketTransport::initialise(Callback callback)
{
    m_callback = std::move(callback);
    return true;
}

bool DdeSocketTransport::registerName(const QByteArray& service)
{
    QString error;
    const QString path = socketPath(service, &error);
    if (path.isEmpty()) {
        qWarning().noquote() << QStringLiteral("[DdeSocketTransport] Service not registered: %1").arg(error);
        return false;
    }
    closeServer();
    if (QFile::exists(path) || QFileInfo(path).isSymLink()) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(1000)) {
            qWarning().noquote() << QStringLiteral("[DdeSocketTransport] Service %1 is held by a running server")
                                        .arg(QString::fromLatin1(service));
            return false;
        }
        QLocalServer::removeServer(path);
    }
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        qWarning().noquote() << QStringLiteral("[DdeSocketTransport] Cannot listen at %1: %2")
                                    .arg(path, server->errorString());
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &DdeSocketTransport::accept);
    m_server = server;
    m_path = path;
    return true;
}

QByteArray DdeSocketTransport::topicText(Handle topic) const
{
    return m_topic && topic == reinterpret_cast<Handle>(m_topic) ? *m_topic : QByteArray();
}

QByteArray DdeSocketTransport::pokeData(Handle data) const
{
    return m_data && data == reinterpret_cast<Handle>(m_data) ? *m_data : QByteArray();
}

void DdeSocketTransport::uninitialise()
{
    m_callback = nullptr;
    closeServer();
}

void DdeSocketTransport::closeServer()
{
    // Sockets and server go later: this may run inside one of their signals.
    for (auto it = m_conversations.cbegin(); it != m_conversations.cend(); ++it) {
        it.value()->ended = true;
        it.key()->disconnect(this);
        it.key()->abort();
        it.key()->deleteLater();
    }
    m_conversations.clear();
    if (m_server) {
        m_server->disconnect(this);
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
    m_path.clear();
}

void DdeSocketTransport::accept()
{
    while (QLocalSocket* socket = m_server ? m_server->nextPendingConnection() : nullptr) {
        ConversationPointer conversation(new Conversation);
        conversation->id = ++m_lastId;
        m_conversations.insert(socket, conversation);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { finish(socket, false); });
        if (socket->bytesAvailable() > 0)
            read(socket);
    }
}

void DdeSocketTransport::read(QLocalSocket* socket)
{
    const ConversationPointer conversation = m_conversations.value(socket);
    if (!conversation)
        return;
    conversation->buffer.append(socket->readAll());
    QByteArray& buffer = conversation->buffer;
    while (!conversation->ended && buffer.size() >= LengthSize) {
        const quint32 length = qFromLittleEndian<quint32>(buffer.constData());
        if (length == 0 || length > MaxFrameLength) {
            finish(socket, false);
            return;
        }
        if (quint32(buffer.size() - LengthSize) < length)
            return;
        const quint8 kind = quint8(buffer.at(LengthSize));
        const QByteArray body = buffer.mid(LengthSize + 1, int(length) - 1);
        buffer.remove(0, LengthSize + int(length));
        bool close = false;
        const quint16 reply = answer(conversation, kind, body, &close);
        if (conversation->ended)
            return;
        socket->write(littleEndian16(reply));
        if (close) {
            finish(socket, true);
            return;
        }
    }
}

quint16 DdeSocketTransport::answer(const ConversationPointer& conversation, quint8 kind, const QByteArray& body,
                                   bool* close)
{
    switch (kind) {
    case ConnectFrame: {
        if (conversation->connected)
            return 0;
        conversation->topic = body.left(MaxTopicLength);
        const quint16 accepted = call(Connect, conversation);
        if (accepted == 0 || conversation->ended)
            return 0;
        conversation->connected = true;
        call(ConnectConfirm, conversation);
        return accepted;
    }
    case PokeFrame: {
        if (!conversation->connected || body.size() < 2)
            return 0;
        const int itemLength = qFromLittleEndian<quint16>(body.constData());
        if (body.size() < 2 + itemLength + 2)
            return 0;
        const QByteArray block = body.mid(2 + itemLength + 2);
        return call(Poke, conversation, &block);
    }
    case DisconnectFrame:
        *close = true;
        if (!conversation->connected)
            return 0;
        conversation->connected = false;
        return call(Disconnect, conversation);
    default:
        return 0;
    }
}

quint16 DdeSocketTransport::call(quint16 type, const ConversationPointer& conversation, const QByteArray* data)
{
    if (!m_callback)
        return 0;
    // The callback may end this transport's conversations; keep what it reads.
    const Callback callback = m_callback;
    const QByteArray topic = conversation->topic;
    const QByteArray* previousTopic = m_topic;
    const QByteArray* previousData = m_data;
    m_topic = &topic;
    m_data = data;
    const quint16 reply = callback(type, conversation->id, reinterpret_cast<Handle>(&topic),
                                   reinterpret_cast<Handle>(data));
    m_topic = previousTopic;
    m_data = previousData;
    return reply;
}

void DdeSocketTransport::finish(QLocalSocket* socket, bool graceful)
{
    const ConversationPointer conversation = m_conversations.take(socket);
    if (!conversation)
        return;
    conversation->ended = true;
    socket->disconnect(this);
    if (conversation->connected) {
        conversation->connected = false;
        call(Disconnect, conversation);
    }
    if (graceful && socket->state() == QLocalSocket::ConnectedState) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromServer();
    } else {
        socket->abort();
        socket->deleteLater();
    }
}

} // namespace Velmora
