#include "ddesocketexport.h"

#include <QLocalSocket>
#include <QtEndian>

#include "ddesockettransport.h"
#include "journaltesting.h"

using Velmora::DdeSocketTransport;

DdeSocketExport::DdeSocketExport(const QByteArray& service)
    : path(DdeSocketTransport::socketPath(service))
{
}

QList<quint16> DdeSocketExport::send(const QByteArray& topic, const QList<QByteArray>& blocks, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!JournalTesting::waitUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }, timeoutMs))
        return {};
    QByteArray frames = DdeSocketTransport::frame(DdeSocketTransport::ConnectFrame, topic);
    for (const QByteArray& block : blocks)
        frames += DdeSocketTransport::frame(DdeSocketTransport::PokeFrame, DdeSocketTransport::pokeBody(block));
    socket.write(frames);
    const int expected = 2 * (blocks.size() + 1);
    QByteArray replies;
    JournalTesting::waitUntil([&] {
        replies += socket.readAll();
        return replies.size() >= expected;
    }, timeoutMs);
    QList<quint16> answers;
    for (int i = 0; i + 1 < replies.size(); i += 2)
        answers << qFromLittleEndian<quint16>(replies.constData() + i);
    socket.disconnectFromServer();
    return answers;
}
