#include "xlsreader.h"

#include "readerbackends.h"
#include "readerlimits.h"
#include "reportcells.h"
#include "workbook.h"

#include <QtCore/QFile>

#include <algorithm>

namespace {

const char readerName[] = "XlsReader";

// A sheet ends where ten of the next eleven rows are empty.
constexpr int endWindow = 11;
constexpr int endEmptyRows = 10;

// Rows, and cells within a row, in ascending order; of two with the same
// place the later one counts.
template <typename T, typename Key>
void sortUnique(QVector<T>* items, Key key)
{
    bool sorted = true;
    for (int i = 1; i < items->size() && sorted; ++i)
        sorted = key(items->at(i - 1)) < key(items->at(i));
    if (sorted)
        return;
    std::stable_sort(items->begin(), items->end(), [key](const T& a, const T& b) { return key(a) < key(b); });
    QVector<T> unique;
    unique.reserve(items->size());
    for (const T& item : qAsConst(*items)) {
        if (!unique.isEmpty() && key(unique.constLast()) == key(item))
            unique.last() = item;
        else
            unique.append(item);
    }
    items->swap(unique);
}

void normalise(Workbook::Sheet* sheet)
{
    sortUnique(&sheet->rows, [](const Workbook::Row& row) { return row.row; });
    for (Workbook::Row& row : sheet->rows)
        sortUnique(&row.cells, [](const Workbook::Cell& cell) { return cell.column; });
}

} // namespace

XlsReader::XlsReader(QObject* parent)
    : QObject(parent)
    , m_sheet(0)
    , m_row(0)
    , m_next(0)
    , m_open(false)
{
}

XlsReader::~XlsReader() = default;

bool XlsReader::open(QString path)
{
    close();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() > ReaderLimits::MaxFileBytes) {
        ReaderLimits::warn(readerName,
            QStringLiteral("the file is larger than %1 MiB").arg(ReaderLimits::MaxFileBytes >> 20));
        return false;
    }
    const QByteArray head = file.read(8);
    file.close();
    ReaderBackEnds::WorkbookLoader load = nullptr;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        load = ReaderBackEnds::compoundLoader();
    else if (head.startsWith(QByteArray("PK\x03\x04", 4)))
        load = ReaderBackEnds::zippedLoader();
    if (!load)
        return false;

    Workbook book;
    if (!load(path, &book))
        return false;
    if (book.sheets.isEmpty()) {
        ReaderLimits::warn(readerName, QStringLiteral("the workbook has no worksheets"));
        return false;
    }

    m_sheets.reserve(book.sheets.size());
    for (Workbook::Sheet& source : book.sheets) {
        normalise(&source);
        // Every line starts at the sheet's first used column.
        int firstColumn = Workbook::MaxColumns;
        for (Workbook::Row& row : source.rows) {
            for (Workbook::Cell& cell : row.cells) {
                cell.text = ReportCells::cell(cell.text);
                if (cell.column < firstColumn && !cell.text.isEmpty())
                    firstColumn = cell.column;
            }
        }
        Sheet sheet;
        sheet.reserve(source.rows.size());
        for (const Workbook::Row& row : qAsConst(source.rows)) {
            // The cells are clean: the line is theirs joined, an empty one
            // inside it "-".
            int filled = 0;
            int next = firstColumn;
            QString line;
            for (const Workbook::Cell& cell : row.cells) {
                if (cell.column < firstColumn || cell.text.isEmpty())
                    continue;
                if (filled > 0)
                    line += QLatin1Char(';');
                for (; next < cell.column; ++next)
                    line += QLatin1String("-;");
                line += cell.text;
                next = cell.column + 1;
                ++filled;
            }
            if (filled > 0)
                sheet.append({ row.row, filled, filled >= 2 ? line : QString() });
        }
        source.rows.clear();
        m_sheets.append(sheet);
    }
    m_open = true;
    return true;
}

const XlsReader::SheetRow* XlsReader::rowAt(int row) const
{
    const Sheet& sheet = m_sheets.at(m_sheet);
    for (int i = m_next; i < sheet.size() && sheet.at(i).row <= row; ++i) {
        if (sheet.at(i).row == row)
            return &sheet.at(i);
    }
    return nullptr;
}

bool XlsReader::sheetEnded() const
{
    // A deal row among the next rows keeps the sheet going, unless ten empty
    // rows come before it.
    int empty = 0;
    for (int row = m_row; row < m_row + endWindow; ++row) {
        const SheetRow* found = rowAt(row);
        if (found && found->filled >= 2)
            return false;
        if (!found && ++empty == endEmptyRows)
            return true;
    }
    return false;
}

bool XlsReader::atEnd()
{
    while (m_open) {
        if (!sheetEnded())
            return false;
        if (m_sheet + 1 >= m_sheets.size())
            return true;
        ++m_sheet;
        m_row = 0;
        m_next = 0;
    }
    return true;
}

QString XlsReader::readLine()
{
    while (m_open) {
        const Sheet& sheet = m_sheets.at(m_sheet);
        while (m_next < sheet.size()) {
            const SheetRow& row = sheet.at(m_next++);
            m_row = row.row + 1;
            if (row.filled >= 2)
                return row.line;
        }
        if (m_sheet + 1 >= m_sheets.size())
            break;
        ++m_sheet;
        m_row = 0;
        m_next = 0;
    }
    return QStringLiteral("THE END");
}

void XlsReader::close()
{
    m_sheets.clear();
    m_sheet = 0;
    m_row = 0;
    m_next = 0;
    m_open = false;
}
