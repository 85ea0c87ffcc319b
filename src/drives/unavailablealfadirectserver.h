#ifndef UNAVAILABLEALFADIRECTSERVER_H
#define UNAVAILABLEALFADIRECTSERVER_H

#include "alfadirectserver.h"

// A terminal that is not running: not available, every call answers an
// empty text with a zero status.
class UnavailableAlfaDirectServer : public AlfaDirectServer
{
public:
    bool isAvailable() override;
    QString GetLocalDBData(const QString& tableName, const QString& fieldNames, const QString& where) override;
    int LastResult() override;
    QString LastResultMsg() override;
};

#endif // UNAVAILABLEALFADIRECTSERVER_H
