#include "cellnumber.h"

#include <QString>

double CellNumber::read(const QString& text)
{
    bool ok = false;
    double value = text.toDouble(&ok);
    if (ok)
        return value;
    value = QString(text).replace(QLatin1Char('.'), QLatin1Char(',')).toDouble(&ok);
    if (ok)
        return value;
    value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? value : 0.0;
}
