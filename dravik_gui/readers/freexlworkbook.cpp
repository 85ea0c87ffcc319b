#include "freexlworkbook.h"

#include "biffcellcount.h"
#include "readerlimits.h"
#include "workbook.h"

#include <QtCore/QFile>

#include <freexl.h>

#include <memory>

namespace {

const char readerName[] = "XlsReader";

struct Closer {
    void operator()(const void* handle) const { freexl_close(handle); }
};
using Handle = std::unique_ptr<const void, Closer>;

bool refuse(const QString& problem)
{
    ReaderLimits::warn(readerName, problem);
    return false;
}

QString cellText(const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return Workbook::numberText(value.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? Workbook::isoText(QString::fromLatin1(value.value.text_value)) : QString();
    default:
        return QString();
    }
}

} // namespace

bool FreeXlWorkbook::load(const QString& path, Workbook* workbook)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("the file cannot be opened"));
    const qint64 claimed = BiffCellCount::of(file.read(ReaderLimits::MaxFileBytes));
    file.close();
    if (claimed < 0)
        return refuse(QStringLiteral("the .xls file is damaged or no workbook"));
    if (claimed > MaxClaimedCells)
        return refuse(QStringLiteral("its worksheets claim more than %1 cells").arg(MaxClaimedCells));

    const void* raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &raw);
    const Handle handle(raw);
    if (opened != FREEXL_OK)
        return refuse(QStringLiteral("the .xls file is damaged or no workbook (FreeXL error %1)").arg(opened));
    unsigned int info = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return refuse(QStringLiteral("the workbook is protected by a password"));
    unsigned int sheets = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return refuse(QStringLiteral("the .xls file is damaged"));

    for (unsigned int index = 0; index < sheets; ++index) {
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(raw, static_cast<unsigned short>(index)) != FREEXL_OK
            || freexl_worksheet_dimensions(raw, &rows, &columns) != FREEXL_OK)
            return refuse(QStringLiteral("a worksheet of the .xls file is damaged"));
        if (rows > 0 && columns > 0 && !Workbook::withinBounds(qint64(rows) - 1, qint64(columns) - 1))
            return refuse(QStringLiteral("a cell lies beyond %1 columns x %2 rows")
                              .arg(Workbook::MaxColumns)
                              .arg(Workbook::MaxRows));
        Workbook::Sheet sheet;
        for (unsigned int r = 0; r < rows; ++r) {
            Workbook::Row row { int(r), {} };
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(raw, r, c, &value) != FREEXL_OK)
                    return refuse(QStringLiteral("a cell of the .xls file is damaged"));
                QString text = cellText(value);
                if (!text.isEmpty())
                    row.cells.append({ int(c), std::move(text) });
            }
            if (!row.cells.isEmpty())
                sheet.rows.append(std::move(row));
        }
        workbook->sheets.append(std::move(sheet));
    }
    return true;
}
