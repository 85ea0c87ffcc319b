#include "workbook.h"

#include <QtCore/QDateTime>

#include <cmath>

bool Workbook::withinBounds(qint64 row, qint64 column)
{
    return row >= 0 && row < MaxRows && column >= 0 && column < MaxColumns;
}

QString Workbook::numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

QString Workbook::dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString Workbook::timeText(const QTime& time)
{
    return time.toString(QStringLiteral("hh:mm:ss"));
}

QString Workbook::dateTimeText(const QDateTime& moment)
{
    return dateText(moment.date()) + QLatin1Char(' ') + timeText(moment.time());
}

QString Workbook::serialText(double serial, ValueKind kind, bool from1904)
{
    // Day 0 of the 1900 system is 30 December 1899 for every serial past
    // the 1900 leap day that never was.
    constexpr double lastSerial = 2958466.0; // 31 December 9999
    if (kind == Number || !std::isfinite(serial) || serial < 0 || serial >= lastSerial)
        return numberText(serial);
    const QDate epoch = from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    qint64 seconds = std::llround(serial * 86400.0);
    const QDate date = epoch.addDays(seconds / 86400);
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(seconds % 86400));
    switch (kind) {
    case Date:
        return dateText(date);
    case Time:
        return timeText(time);
    default:
        return dateTimeText(QDateTime(date, time));
    }
}
