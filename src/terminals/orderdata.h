#ifndef ORDERDATA_H
#define ORDERDATA_H

#include <QDateTime>
#include <QMetaType>
#include <QString>

// One order as the QUIK terminal reports it.
struct OrderData
{
    QString classCode;
    QString account;
    QString clientCode;
    QString secCode;
    qint64 orderNum = 0;
    QDateTime dateTime;
    bool isSell = false;
    double price = 0.0;
    int qty = 0;
    int balance = 0;
    int status = 0; // 1 active, 2 killed, anything else neither
    QString comment;
};

Q_DECLARE_METATYPE(OrderData)

#endif // ORDERDATA_H
