#ifndef FREEXLWORKBOOK_H
#define FREEXLWORKBOOK_H

#include <QtCore/QString>

class Workbook;

// Excel 97-2003 workbooks (BIFF in an OLE2 compound file) through FreeXL.
class FreeXlWorkbook {
public:
    // Cells the worksheets may claim together: one sheet of the format's
    // full 65,536 rows x 256 columns.
    static constexpr qint64 MaxClaimedCells = qint64(1) << 24;

    static bool load(const QString& path, Workbook* workbook);
};

#endif // FREEXLWORKBOOK_H
