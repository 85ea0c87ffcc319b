#ifndef BIFFCELLCOUNT_H
#define BIFFCELLCOUNT_H

#include <QtCore/QByteArray>

// The number of cells the worksheets of an Excel 97-2003 workbook claim
// in their dimension records. FreeXL sets memory aside for every one of
// them before it reads a cell, so a small hostile file can claim gigabytes;
// this reads the claims from the compound file first, every offset checked.
class BiffCellCount {
public:
    // -1 when the file is no compound file with a workbook stream, or a
    // record's text runs past the record's end (FreeXL would read on).
    static qint64 of(const QByteArray& file);
};

#endif // BIFFCELLCOUNT_H
