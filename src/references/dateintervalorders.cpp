#include "dateintervalorders.h"

DateIntervalOrders::DateIntervalOrders()
    : dateTime(QDate::currentDate(), QTime(19, 0, 0))
{
}

DateIntervalOrders::DateIntervalOrders(const QDateTime& dt)
    : dateTime(dt)
{
}
