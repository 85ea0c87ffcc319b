#ifndef DEALDRIVEDATA_H
#define DEALDRIVEDATA_H

#include <QMetaType>

#include "dealdata.h"

// A trade read from a terminal's trade log or local trade database: the
// fields of a trade, then the source's serial number. An orderNum of -1 means
// the serial number serves as deal and order number.
struct DealDriveData : DealData
{
    qint64 serialNumber = 0;
};

Q_DECLARE_METATYPE(DealDriveData)

#endif // DEALDRIVEDATA_H
