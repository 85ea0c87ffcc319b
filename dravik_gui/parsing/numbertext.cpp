#include "numbertext.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isBlank(QChar c)
{
    return c.isSpace();
}

bool isSign(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('+') || c == QChar(0x2212);
}

bool isUnitChar(QChar c)
{
    return c.isLetter() || c == QLatin1Char('.') || isBlank(c) || c.category() == QChar::Symbol_Currency;
}

} // namespace

bool NumberText::read(const QString& text, double* value)
{
    const QString s = text.trimmed();
    const int n = s.size();
    int i = 0;
    bool negative = false;
    if (i < n && isSign(s.at(i))) {
        negative = s.at(i) != QLatin1Char('+');
        ++i;
        while (i < n && isBlank(s.at(i)))
            ++i;
    }

    const int bodyStart = i;
    while (i < n) {
        const QChar c = s.at(i);
        if (isDigit(c) || c == QLatin1Char(',') || c == QLatin1Char('.') || isBlank(c))
            ++i;
        else
            break;
    }
    int bodyEnd = i;
    while (bodyEnd > bodyStart && isBlank(s.at(bodyEnd - 1)))
        --bodyEnd;

    // Whatever follows the number must be a unit word.
    if (i < n && !s.at(i).isLetter() && s.at(i).category() != QChar::Symbol_Currency)
        return false;
    for (int j = i; j < n; ++j) {
        if (!isUnitChar(s.at(j)))
            return false;
    }

    int commas = 0;
    int dots = 0;
    int lastComma = -1;
    int lastDot = -1;
    for (int j = bodyStart; j < bodyEnd; ++j) {
        if (s.at(j) == QLatin1Char(',')) {
            ++commas;
            lastComma = j;
        } else if (s.at(j) == QLatin1Char('.')) {
            ++dots;
            lastDot = j;
        }
    }
    QChar decimal;
    QChar group;
    if (commas > 0 && dots > 0) {
        decimal = lastComma > lastDot ? QLatin1Char(',') : QLatin1Char('.');
        group = lastComma > lastDot ? QLatin1Char('.') : QLatin1Char(',');
        if ((decimal == QLatin1Char(',') ? commas : dots) != 1)
            return false;
    } else if (commas + dots == 1) {
        decimal = commas ? QLatin1Char(',') : QLatin1Char('.');
    } else if (commas > 1) {
        group = QLatin1Char(',');
    } else if (dots > 1) {
        group = QLatin1Char('.');
    }

    // The number in C form; std::from_chars ignores the C library's locale.
    char small[64];
    std::vector<char> large;
    char* digits = small;
    if (bodyEnd - bodyStart + 3 > int(sizeof small)) {
        large.resize(size_t(bodyEnd - bodyStart + 3));
        digits = large.data();
    }
    int used = 0;
    if (negative)
        digits[used++] = '-';
    bool inFraction = false;
    bool sawDigit = false;
    bool previousDigit = false;
    int groupLength = -1; // digits since the last group separator; -1 in the first group
    for (int j = bodyStart; j < bodyEnd; ++j) {
        const QChar c = s.at(j);
        if (isDigit(c)) {
            digits[used++] = static_cast<char>(c.unicode());
            sawDigit = true;
            previousDigit = true;
            if (!inFraction && groupLength >= 0)
                ++groupLength;
            continue;
        }
        if (!decimal.isNull() && c == decimal) {
            if (groupLength >= 0 && groupLength != 3)
                return false;
            inFraction = true;
            groupLength = -1;
            if (!sawDigit)
                digits[used++] = '0';
            digits[used++] = '.';
        } else {
            // A group separator: only between digits of the whole part.
            if (!(isBlank(c) || (!group.isNull() && c == group)))
                return false;
            if (inFraction || !previousDigit)
                return false;
            if (groupLength >= 0 && groupLength != 3)
                return false;
            groupLength = 0;
        }
        previousDigit = false;
    }
    if (!sawDigit)
        return false;
    if (!inFraction && groupLength >= 0 && groupLength != 3)
        return false;

    if (digits[used - 1] == '.')
        --used;

    double result = 0.0;
    const std::from_chars_result parsed = std::from_chars(digits, digits + used, result);
    if (parsed.ec != std::errc() || parsed.ptr != digits + used || !std::isfinite(result))
        return false;
    *value = result;
    return true;
}
