#ifndef DDEPARAMSCLIENT_H
#define DDEPARAMSCLIENT_H

#include "ddeclient.h"
#include "paramsdata.h"

namespace Velmora {

// Turns the rows of the terminal's current parameters table into records.
class DdeParamsClient : public DdeClient
{
    Q_OBJECT
public:
    explicit DdeParamsClient(QObject* parent = nullptr);

    int type() const override;

signals:
    void updated(ParamsData params);

protected:
    bool hasMissingColumns() const override;
    QString formatError() const override;
    void readRow(const DdeTable& table, int row) override;
};

} // namespace Velmora

#endif // DDEPARAMSCLIENT_H
