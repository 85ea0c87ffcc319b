#ifndef REPORTCELLS_H
#define REPORTCELLS_H

#include "dravik_global.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// The text line of one table row of a report. A cell's white space, no-break
// spaces included, becomes one blank and is trimmed; an empty cell inside the
// row reads "-", empty cells at its end are dropped. A row with fewer than
// two non-empty cells is no deal row and gives no line.
class DRAVIK_EXPORT ReportCells {
public:
    static QString cell(const QString& text);
    // The cleaned cells joined by the delimiter, or a null text when the row
    // is no deal row.
    static QString row(const QStringList& cells, QChar delimiter = QLatin1Char(';'));
};

#endif // REPORTCELLS_H
