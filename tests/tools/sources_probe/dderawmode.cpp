#include "dderawmode.h"

#include "ddeserver.h"
#include "ddetable.h"
#include "ddetopic.h"
#include "probeoutput.h"

DdeRawMode::DdeRawMode(ProbeOutput* output, QObject* parent)
    : ProbeMode(output, parent)
{
}

bool DdeRawMode::start(const QStringList& arguments)
{
    if (arguments.size() != 1) {
        out->error(QStringLiteral("dde-raw: SERVICE"));
        return false;
    }
    Velmora::DdeServer* server = Velmora::DdeServer::instance();
    connect(server, &Velmora::DdeServer::clientConnected, this, &DdeRawMode::connected);
    connect(server, &Velmora::DdeServer::clientDataReceived, this, &DdeRawMode::received);
    connect(server, &Velmora::DdeServer::clientDisconnected, this, &DdeRawMode::disconnected);
    server->setServiceName(arguments.at(0));
    if (!server->start()) {
        out->error(QStringLiteral("dde-raw: the service %1 cannot be started").arg(arguments.at(0)));
        return false;
    }
    return true;
}

QString DdeRawMode::cells(const Velmora::DdeTable& table)
{
    QStringList all;
    for (int row = 0; row < table.rows(); ++row) {
        for (int column = 0; column < table.cols(); ++column) {
            switch (table.cellType(column, row)) {
            case Velmora::DdeTable::Number:
                all << ProbeOutput::field(table.number(column, row));
                break;
            case Velmora::DdeTable::Text:
                all << table.text(column, row);
                break;
            default:
                all << QString();
            }
        }
    }
    return all.join(QLatin1Char('|'));
}

void DdeRawMode::connected(int id, Velmora::DdeTopic* topic)
{
    out->line(QStringLiteral("connected"), {ProbeOutput::field(id), topic->name(), topic->rest()});
    delete topic;
}

void DdeRawMode::received(int id, Velmora::DdeTable* table)
{
    out->line(QStringLiteral("table"), {ProbeOutput::field(id), ProbeOutput::field(table->rows()),
                                        ProbeOutput::field(table->cols()), cells(*table)});
    delete table;
}

void DdeRawMode::disconnected(int id)
{
    out->line(QStringLiteral("disconnected"), {ProbeOutput::field(id)});
}
