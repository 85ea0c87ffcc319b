#ifndef DEALDATA_H
#define DEALDATA_H

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One executed trade as a terminal reports it.
struct DealData
{
    QString classCode;
    QString account;
    QString clientCode;
    QString secCode;
    qint64 tradeNum = 0;
    qint64 orderNum = 0;
    QDateTime dateTime;
    bool isSell = false;
    double price = 0.0;
    double qty = 0.0;
    QString comment;
};

Q_DECLARE_METATYPE(DealData)

#endif // DEALDATA_H
