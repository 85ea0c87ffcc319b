#ifndef NODE_H
#define NODE_H

#include <QDate>
#include <QMetaType>

// One trade as the Chart page sums it up.
struct Node
{
    double gross = 0;      // the trade's result
    double commission = 0; // its commission
    QDate date;            // its date
};

Q_DECLARE_METATYPE(Node)

#endif // NODE_H
