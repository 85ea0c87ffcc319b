#include "timestamptext.h"

#include <QDateTime>

namespace {

// Reads `count` digits at `pos`; -1 when one of them is no digit.
int digits(const QChar* s, int size, int pos, int count)
{
    if (pos + count > size)
        return -1;
    int value = 0;
    for (int i = pos; i < pos + count; ++i) {
        const ushort c = s[i].unicode();
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// hh:mm:ss[.fraction] at `pos`, then only blanks.
bool readTime(const QChar* s, int size, int pos, QTime* time)
{
    const int h = digits(s, size, pos, 2);
    const int m = digits(s, size, pos + 3, 2);
    const int sec = digits(s, size, pos + 6, 2);
    if (h < 0 || m < 0 || sec < 0 || s[pos + 2] != QLatin1Char(':') || s[pos + 5] != QLatin1Char(':'))
        return false;
    int ms = 0;
    int i = pos + 8;
    if (i < size && (s[i] == QLatin1Char('.') || s[i] == QLatin1Char(','))) {
        ++i;
        int scale = 100;
        const int start = i;
        while (i < size && s[i].unicode() >= '0' && s[i].unicode() <= '9') {
            ms += (s[i].unicode() - '0') * scale;
            scale /= 10;
            ++i;
        }
        if (i == start)
            return false;
    }
    while (i < size && s[i] == QLatin1Char(' '))
        ++i;
    if (i != size)
        return false;
    const QTime t(h, m, sec, ms);
    if (!t.isValid())
        return false;
    *time = t;
    return true;
}

} // namespace

bool parse_timestamp_text(const QString& text, QDate* date, QTime* time)
{
    const QChar* s = text.constData();
    const int size = text.size();
    const int y = digits(s, size, 0, 4);
    const int mo = digits(s, size, 5, 2);
    const int d = digits(s, size, 8, 2);
    if (y >= 0 && mo >= 0 && d >= 0 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-') && size >= 19
        && (s[10] == QLatin1Char(' ') || s[10] == QLatin1Char('T'))) {
        const QDate day(y, mo, d);
        QTime t;
        if (day.isValid() && readTime(s, size, 11, &t)) {
            *date = day;
            *time = t;
            return true;
        }
    }
    // Any other ISO 8601 form.
    const QDateTime dt = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!dt.isValid())
        return false;
    *date = dt.date();
    *time = dt.time();
    return true;
}

bool parse_time_text(const QString& text, QTime* time)
{
    if (readTime(text.constData(), text.size(), 0, time))
        return true;
    const QTime t = QTime::fromString(text.trimmed(), Qt::ISODate);
    if (!t.isValid())
        return false;
    *time = t;
    return true;
}

qint64 pack_moment(const QDate& date, const QTime& time)
{
    const qint64 day = qint64(date.year()) * 10000 + date.month() * 100 + date.day();
    const qint64 clock = (qint64(time.hour()) * 100 + time.minute()) * 100 + time.second();
    return (day << 32) + clock * 1000 + time.msec();
}
