#ifndef INCOMINGROWS_H
#define INCOMINGROWS_H

#include <QString>

#include "databasegateway.h"
#include "dealdata.h"
#include "dealdrivedata.h"
#include "orderdata.h"

// Turns the records of the trade sources into rows for the gateway's queues.
class IncomingRows
{
public:
    // Rows whose volume is below this are dropped.
    static constexpr double kMinVolume = 1e-7;

    // "SPBFUT"/"FUTEVN" 121, "SPBOPT"/"OPTEVN" 122, "RTSST" 101, "EQ..." 1, else -1.
    static int marketPlatform(const QString& classCode);
    static DatabaseGateway::DealRow dealRow(const DealData& deal);
    // An order number of -1 makes the serial number both deal and order number.
    static DatabaseGateway::DealRow dealRow(const DealDriveData& deal);
    static DatabaseGateway::OrderRow orderRow(const OrderData& order);
};

#endif // INCOMINGROWS_H
