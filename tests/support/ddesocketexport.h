#ifndef DDESOCKETEXPORT_H
#define DDESOCKETEXPORT_H

#include <QByteArray>
#include <QList>
#include <QString>

// A terminal's table export talking to a DDE service's socket: one
// conversation per call, its frames answered in order. Waits process
// events, so a service in this process is served meanwhile.
class DdeSocketExport
{
public:
    explicit DdeSocketExport(const QByteArray& service);

    // Opens a conversation on `topic`, pokes `blocks`, waits for every
    // answer and leaves; the answers in frame order (the connect first),
    // fewer when the service stopped answering.
    QList<quint16> send(const QByteArray& topic, const QList<QByteArray>& blocks, int timeoutMs = 10000);

private:
    QString path;
};

#endif // DDESOCKETEXPORT_H
