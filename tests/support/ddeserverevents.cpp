#include "ddeserverevents.h"

#include "ddeserver.h"
#include "ddetable.h"
#include "ddetopic.h"
#include "xltableblock.h"

using Velmora::DdeServer;
using Velmora::DdeTable;
using Velmora::DdeTopic;

DdeServerEvents::DdeServerEvents(DdeServer* server, QObject* parent)
    : QObject(parent)
{
    connect(server, &DdeServer::clientConnected, this, [this](int id, DdeTopic* topic) {
        events << QStringLiteral("connected %1 [%2] [%3]").arg(id).arg(topic->name(), topic->rest());
        delete topic;
    });
    connect(server, &DdeServer::clientDataReceived, this, [this](int id, DdeTable* table) {
        events << QStringLiteral("table %1 %2x%3 %4")
                      .arg(id)
                      .arg(table->rows())
                      .arg(table->cols())
                      .arg(XlTableBlock::describe(*table));
        delete table;
    });
    connect(server, &DdeServer::clientDisconnected, this,
            [this](int id) { events << QStringLiteral("disconnected %1").arg(id); });
}
