#include "displayprecision.h"

#include <QLocale>
#include <QtGlobal>

#include <cmath>

namespace {
int g_precision = 1;

const int kLowestPrecision = -6;
const int kHighestPrecision = 6;
// Beyond this many days the milliseconds no longer fit a 64-bit integer
// comfortably; no journal holds such a length.
const double kLongestDays = 1e9;

QString withLeadingZero(qint64 n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}
} // namespace

int displayPrecision()
{
    return g_precision;
}

void setDisplayPrecision(int precision)
{
    g_precision = precision;
}

int clampDisplayPrecision()
{
    g_precision = qBound(kLowestPrecision, g_precision, kHighestPrecision);
    return g_precision;
}

QString fixedText(double value, int decimals, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', decimals);
}

QString precisionText(double value, int precision, const QLocale& locale)
{
    if (precision == 0)
        return QString::number(value, 'f', 0);
    if (precision < 0)
        return fixedText(value, -precision, locale);
    QString text = fixedText(value, precision, locale);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(locale.decimalPoint()))
        text.chop(1);
    return text;
}

QString groupDigits(QString text, double value, QChar separator)
{
    int pos = text.indexOf(separator);
    if (pos < 0)
        pos = text.length();
    const int first = value < -0.001 ? 5 : 4;
    while (pos >= first) {
        pos -= 3;
        text.insert(pos, QLatin1Char(' '));
    }
    return text;
}

QString durationText(double days, bool* ok)
{
    const bool finite = std::isfinite(days) && std::fabs(days) <= kLongestDays;
    if (ok)
        *ok = finite;
    if (!finite)
        return QString();
    const qint64 ms = qRound64(days * 86400000.0);
    // Seconds rounded up (towards larger values), the sign written in front.
    qint64 seconds = ms >= 0 ? (ms + 999) / 1000 : -((-ms) / 1000);
    QString sign;
    if (seconds < 0) {
        sign = QStringLiteral("-");
        seconds = -seconds;
    }
    return sign + QString::number(seconds / 3600) + QLatin1Char(':') + withLeadingZero((seconds / 60) % 60)
        + QLatin1Char(':') + withLeadingZero(seconds % 60);
}
