#ifndef FREEXLWORKBOOK_H
#define FREEXLWORKBOOK_H

#include <QtCore/QString>

class Workbook;

// Excel 97-2003 workbooks (BIFF in an OLE2 compound file) through FreeXL.
class FreeXlWorkbook {
public:
    static bool load(const QString& path, Workbook* workbook);
};

#endif // FREEXLWORKBOOK_H
