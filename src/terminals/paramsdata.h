#ifndef PARAMSDATA_H
#define PARAMSDATA_H

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One current-price sample of an instrument.
struct ParamsData
{
    QDateTime time;
    QString shortName;
    double offer = 0.0;
    double bid = 0.0;
};

Q_DECLARE_METATYPE(ParamsData)

#endif // PARAMSDATA_H
