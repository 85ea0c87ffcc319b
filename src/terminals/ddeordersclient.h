#ifndef DDEORDERSCLIENT_H
#define DDEORDERSCLIENT_H

#include "ddeclient.h"
#include "orderdata.h"

namespace Velmora {

// Turns the rows of the terminal's orders table into records.
class DdeOrdersClient : public DdeClient
{
    Q_OBJECT
public:
    explicit DdeOrdersClient(QObject* parent = nullptr);

    int type() const override;

signals:
    void updated(OrderData order);

protected:
    bool hasMissingColumns() const override;
    QString formatError() const override;
    void readRow(const DdeTable& table, int row) override;
};

} // namespace Velmora

#endif // DDEORDERSCLIENT_H
