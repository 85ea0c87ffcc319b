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

namespace {

// Two digits at out; QDate::toString goes through the locale, too slow for
// a workbook's every date.
void putTwo(QChar* out, int value)
{
    out[0] = QLatin1Char(char('0' + value / 10 % 10));
    out[1] = QLatin1Char(char('0' + value % 10));
}

QString dateOf(int year, int month, int day)
{
    QString text(10, QLatin1Char('.'));
    QChar* out = text.data();
    putTwo(out, day);
    putTwo(out + 3, month);
    putTwo(out + 6, year / 100);
    putTwo(out + 8, year % 100);
    return text;
}

QString timeOf(int hour, int minute, int second)
{
    QString text(8, QLatin1Char(':'));
    QChar* out = text.data();
    putTwo(out, hour);
    putTwo(out + 3, minute);
    putTwo(out + 6, second);
    return text;
}

// The number of the digits at text[from, from + count), or -1.
int digits(const QString& text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

QString Workbook::dateText(const QDate& date)
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return QString();
    int year, month, day;
    date.getDate(&year, &month, &day);
    return dateOf(year, month, day);
}

QString Workbook::timeText(const QTime& time)
{
    return time.isValid() ? timeOf(time.hour(), time.minute(), time.second()) : QString();
}

QString Workbook::dateTimeText(const QDateTime& moment)
{
    return dateText(moment.date()) + QLatin1Char(' ') + timeText(moment.time());
}

QString Workbook::isoText(const QString& text)
{
    auto isoDate = [&text](int from) {
        const int year = digits(text, from, 4);
        const int month = digits(text, from + 5, 2);
        const int day = digits(text, from + 8, 2);
        return year < 0 || month < 0 || day < 0 || text.at(from + 4) != QLatin1Char('-')
                || text.at(from + 7) != QLatin1Char('-')
            ? QString()
            : dateOf(year, month, day);
    };
    auto isoTime = [&text](int from) {
        const int hour = digits(text, from, 2);
        const int minute = digits(text, from + 3, 2);
        const int second = digits(text, from + 6, 2);
        return hour < 0 || minute < 0 || second < 0 || text.at(from + 2) != QLatin1Char(':')
                || text.at(from + 5) != QLatin1Char(':')
            ? QString()
            : timeOf(hour, minute, second);
    };
    QString ours;
    if (text.size() == 10)
        ours = isoDate(0);
    else if (text.size() == 8)
        ours = isoTime(0);
    else if (text.size() == 19 && text.at(10) == QLatin1Char(' '))
        ours = isoDate(0) + QLatin1Char(' ') + isoTime(11);
    return ours.size() == text.size() ? ours : text;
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
    const int second = static_cast<int>(seconds % 86400);
    switch (kind) {
    case Date:
        return dateText(date);
    case Time:
        return timeOf(second / 3600, second / 60 % 60, second % 60);
    default:
        return dateText(date) + QLatin1Char(' ') + timeOf(second / 3600, second / 60 % 60, second % 60);
    }
}
