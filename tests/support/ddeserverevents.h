#ifndef DDESERVEREVENTS_H
#define DDESERVEREVENTS_H

#include <QObject>
#include <QStringList>

namespace Velmora {
class DdeServer;
}

// What a DDE server's receiver saw, one line per signal: "connected ID [NAME]
// [REST]", "table ID ROWSxCOLS CELLS" (cells as XlTableBlock::describe gives
// them), "disconnected ID". It deletes the records it is handed, as their owner.
class DdeServerEvents : public QObject
{
public:
    explicit DdeServerEvents(Velmora::DdeServer* server, QObject* parent = nullptr);

    QStringList events;
};

#endif // DDESERVEREVENTS_H
