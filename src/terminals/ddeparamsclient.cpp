#include "ddeparamsclient.h"

#include "ddetable.h"

namespace Velmora {

DdeParamsClient::DdeParamsClient(QObject* parent)
    : DdeClient(parent)
{
}

int DdeParamsClient::type() const
{
    return 2;
}

bool DdeParamsClient::hasMissingColumns() const
{
    static const QStringList required
        = { QStringLiteral("SHORTNAME"), QStringLiteral("offer"), QStringLiteral("bid") };
    return lacksAny(required);
}

QString DdeParamsClient::formatError() const
{
    return tr("Wrong params table format");
}

void DdeParamsClient::readRow(const DdeTable& table, int row)
{
    ParamsData params;
    params.time = QDateTime::currentDateTime();
    params.shortName = textAt(table, QStringLiteral("SHORTNAME"), row);
    params.offer = numberAt(table, QStringLiteral("offer"), row);
    params.bid = numberAt(table, QStringLiteral("bid"), row);
    emit updated(params);
}

} // namespace Velmora
