#ifndef DATEINTERVALORDERS_H
#define DATEINTERVALORDERS_H

#include <QDateTime>
#include <QMetaType>

// The moment up to which stored orders are deleted.
class DateIntervalOrders
{
public:
    // Today at 19:00:00, local time.
    DateIntervalOrders();
    explicit DateIntervalOrders(const QDateTime& dt);
    DateIntervalOrders(const DateIntervalOrders& other) = default;
    DateIntervalOrders& operator=(const DateIntervalOrders& other) = default;

    QDateTime dateTime;
};

Q_DECLARE_METATYPE(DateIntervalOrders)

#endif // DATEINTERVALORDERS_H
