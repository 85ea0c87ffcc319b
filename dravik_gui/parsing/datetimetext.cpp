#include "datetimetext.h"

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool hasLetter(const QString& text)
{
    for (const QChar c : text) {
        if (c.isLetter())
            return true;
    }
    return false;
}

// One bit for each kind of field.
int kindBit(char kind)
{
    switch (kind) {
    case 'd':
        return 1;
    case 'M':
        return 2;
    case 'y':
        return 4;
    case 'h':
        return 8;
    case 'm':
        return 16;
    case 's':
        return 32;
    default:
        return 64; // 'z'
    }
}

} // namespace

DateTimeText::DateTimeText(const QString& format)
{
    setFormat(format);
}

void DateTimeText::setFormat(const QString& format)
{
    if (m_compiled && format == m_format)
        return;
    m_compiled = true;
    m_format = format;
    m_fields.clear();
    m_length = 0;
    m_direct = false;
    m_numeric = m_anyDateField = m_anyTimeField = false;
    m_hasDate = m_hasTime = m_onlyDate = m_onlyTime = false;
    if (format.isEmpty())
        return;

    bool direct = true;
    int seen = 0;
    m_fields.reserve(format.size());
    for (int i = 0; i < format.size() && direct;) {
        const QChar c = format.at(i);
        int run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        const char letter = c.toLatin1();
        char kind = 0;
        int width = 0;
        switch (letter) {
        case 'd':
            kind = 'd';
            width = run == 2 ? 2 : 0;
            break;
        case 'M':
            kind = 'M';
            width = run == 2 ? 2 : 0;
            break;
        case 'y':
            kind = 'y';
            width = run == 2 || run == 4 ? run : 0;
            break;
        case 'h':
        case 'H':
            kind = 'h';
            width = run == 2 ? 2 : 0;
            break;
        case 'm':
            kind = 'm';
            width = run == 2 ? 2 : 0;
            break;
        case 's':
            kind = 's';
            width = run == 2 ? 2 : 0;
            break;
        case 'z':
            kind = 'z';
            width = run == 3 ? 3 : 0;
            break;
        default:
            break;
        }
        if (kind) {
            if (width == 0 || (seen & kindBit(kind))) {
                direct = false;
                break;
            }
            seen |= kindBit(kind);
            m_fields.append(Field { kind, width, QChar() });
            m_length += width;
            i += run;
            continue;
        }
        // Any other letter, and quoting, has a meaning of its own to Qt.
        if (c.isLetter() || c == QLatin1Char('\'')) {
            direct = false;
            break;
        }
        m_fields.append(Field { 0, 1, c });
        ++m_length;
        ++i;
    }
    if (!direct) {
        m_fields.clear();
        m_length = 0;
        return;
    }
    m_numeric = true;
    const int dateBits = kindBit('d') | kindBit('M') | kindBit('y');
    const int timeBits = kindBit('h') | kindBit('m');
    const bool date = (seen & dateBits) == dateBits;
    const bool anyDate = (seen & dateBits) != 0;
    const bool time = (seen & timeBits) == timeBits;
    const bool anyTime = (seen & (timeBits | kindBit('s') | kindBit('z'))) != 0;
    m_hasDate = date;
    m_hasTime = time;
    m_anyDateField = anyDate;
    m_anyTimeField = anyTime;
    m_onlyDate = date && !anyTime;
    m_onlyTime = time && !anyDate;
    m_direct = m_onlyDate || m_onlyTime || (date && time);
}

bool DateTimeText::match(const QString& text, Values* v) const
{
    if (!m_direct || text.size() != m_length)
        return false;
    const QChar* p = text.constData();
    for (const Field& f : m_fields) {
        if (!f.kind) {
            if (*p != f.literal)
                return false;
            ++p;
            continue;
        }
        int n = 0;
        for (int k = 0; k < f.width; ++k, ++p) {
            if (!isAsciiDigit(*p))
                return false;
            n = n * 10 + (p->unicode() - '0');
        }
        switch (f.kind) {
        case 'd':
            v->day = n;
            break;
        case 'M':
            v->month = n;
            break;
        case 'y':
            v->year = f.width == 2 ? 1900 + n : n;
            break;
        case 'h':
            v->hour = n;
            break;
        case 'm':
            v->minute = n;
            break;
        case 's':
            v->second = n;
            break;
        case 'z':
            v->msec = n;
            break;
        }
    }
    return true;
}

QDate DateTimeText::toDate(const QString& text) const
{
    if (m_format.isEmpty())
        return QDate();
    Values v;
    if (m_onlyDate && match(text, &v))
        return QDate(v.year, v.month, v.day);
    // Reading a date, Qt takes time fields for text to match as written.
    if (m_numeric && !m_anyTimeField && hasLetter(text))
        return QDate();
    return QDate::fromString(text, m_format);
}

QTime DateTimeText::toTime(const QString& text) const
{
    if (m_format.isEmpty())
        return QTime();
    Values v;
    if (m_onlyTime && match(text, &v))
        return QTime(v.hour, v.minute, v.second, v.msec);
    // Reading a time, Qt takes date fields for text to match as written.
    if (m_numeric && !m_anyDateField && hasLetter(text))
        return QTime();
    return QTime::fromString(text, m_format);
}

bool DateTimeText::toDateAndTime(const QString& text, QDate* date, QTime* time) const
{
    if (m_format.isEmpty())
        return false;
    Values v;
    if (m_hasDate && m_hasTime && match(text, &v)) {
        const QDate d(v.year, v.month, v.day);
        const QTime t(v.hour, v.minute, v.second, v.msec);
        if (!d.isValid() || !t.isValid())
            return false;
        *date = d;
        *time = t;
        return true;
    }
    if (m_numeric && hasLetter(text))
        return false;
    const QDateTime moment = QDateTime::fromString(text, m_format);
    if (!moment.isValid())
        return false;
    *date = moment.date();
    *time = moment.time();
    return true;
}

QString DateTimeText::fromTwelveHour(const QString& moment, bool pm)
{
    static const DateTimeText reader(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    QDate date;
    QTime time;
    if (!reader.toDateAndTime(moment, &date, &time))
        return QString();
    int hour = time.hour();
    if (!pm && hour == 12)
        hour = 0;
    else if (pm && hour != 12)
        hour += 12;
    const QTime shifted(hour, time.minute(), time.second());
    if (!shifted.isValid())
        return QString();
    return date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ')
        + shifted.toString(QStringLiteral("hh:mm:ss"));
}
