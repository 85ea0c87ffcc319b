#ifndef OOXMLWORKBOOK_H
#define OOXMLWORKBOOK_H

#include <QtCore/QString>

class Workbook;

// Excel 2007 workbooks (.xlsx, a ZIP package of XML parts) through QuaZip
// and QXmlStreamReader.
class OoxmlWorkbook {
public:
    // Inflated bytes of one part, and of all parts read together.
    static constexpr qint64 MaxPartBytes = qint64(128) << 20;
    static constexpr qint64 MaxPackageBytes = 4 * MaxPartBytes;

    static bool load(const QString& path, Workbook* workbook);
};

#endif // OOXMLWORKBOOK_H
