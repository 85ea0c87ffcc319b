#include "unavailablealfadirectserver.h"

bool UnavailableAlfaDirectServer::isAvailable()
{
    return false;
}

QString UnavailableAlfaDirectServer::GetLocalDBData(const QString&, const QString&, const QString&)
{
    return QString();
}

int UnavailableAlfaDirectServer::LastResult()
{
    return 0;
}

QString UnavailableAlfaDirectServer::LastResultMsg()
{
    return QString();
}
