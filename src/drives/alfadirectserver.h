#ifndef ALFADIRECTSERVER_H
#define ALFADIRECTSERVER_H

#include <QString>

#include <memory>

// The Alfa-Direct terminal's automation server, as far as the local-database
// reader uses it.
class AlfaDirectServer
{
public:
    virtual ~AlfaDirectServer();

    // Whether the terminal's server could be reached.
    virtual bool isAvailable() = 0;
    // Rows of a local table whose rows match `where`: rows separated by "\n",
    // fields by "|", in the order of the comma-separated `fieldNames`.
    virtual QString GetLocalDBData(const QString& tableName, const QString& fieldNames, const QString& where) = 0;
    // Status of the last call, 0 when it succeeded.
    virtual int LastResult() = 0;
    // Error text of the last call.
    virtual QString LastResultMsg() = 0;

    // The server of this platform.
    static std::unique_ptr<AlfaDirectServer> create();
};

#endif // ALFADIRECTSERVER_H
