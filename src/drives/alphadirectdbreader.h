#ifndef ALPHADIRECTDBREADER_H
#define ALPHADIRECTDBREADER_H

#include <QObject>
#include <QString>

#include <memory>

#include "dealdrivedata.h"

class AlfaDirectServer;

// Takes the executed trades from the local trade table of a running
// Alfa-Direct terminal, asking at every poll only for trades numbered above
// the last one taken. The number is kept under "AlfaDirectDB_LastSN".
class AlphaDirectDBReader : public QObject
{
    Q_OBJECT
public:
    // Uses the terminal server of this platform.
    explicit AlphaDirectDBReader(QObject* parent = nullptr);
    AlphaDirectDBReader(std::unique_ptr<AlfaDirectServer> server, QObject* parent);
    ~AlphaDirectDBReader() override;

public slots:
    // One poll of the terminal.
    void parseDeals();

signals:
    void updateSerialNumber(qlonglong serialNumber);
    void newDeal(const DealDriveData& deal);
    void iWonnaDie();

private:
    // Fills `deal` from one reply row; returns an empty text when the row
    // is a trade, else why it is not. `hasSerial` tells whether trd_no read.
    QString parseRow(const QString& row, DealDriveData* deal, bool* hasSerial) const;

    std::unique_ptr<AlfaDirectServer> m_server;
    qint64 m_lastSerialNumber = -1;
};

#endif // ALPHADIRECTDBREADER_H
