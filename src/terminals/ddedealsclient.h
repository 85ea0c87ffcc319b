#ifndef DDEDEALSCLIENT_H
#define DDEDEALSCLIENT_H

#include "ddeclient.h"
#include "dealdata.h"

namespace Velmora {

// Turns the rows of the terminal's trades table into records.
class DdeDealsClient : public DdeClient
{
    Q_OBJECT
public:
    explicit DdeDealsClient(QObject* parent = nullptr);

    int type() const override;

signals:
    void updated(DealData deal);

protected:
    bool hasMissingColumns() const override;
    QString formatError() const override;
    void readRow(const DdeTable& table, int row) override;
};

} // namespace Velmora

#endif // DDEDEALSCLIENT_H
