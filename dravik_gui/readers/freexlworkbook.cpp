#include "freexlworkbook.h"

#include "biffstream.h"
#include "readerlimits.h"
#include "workbook.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryFile>

#include <freexl.h>

#include <memory>

#include <sys/mman.h>
#include <unistd.h>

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

// FreeXL's date "yyyy-MM-dd", with or without a time, years later.
QString laterDate(const char* text, int years)
{
    const QString date = QString::fromLatin1(text);
    if (years == 0)
        return date;
    const int dash = date.indexOf(QLatin1Char('-'), 1);
    bool ok = false;
    const int year = date.leftRef(dash).toInt(&ok);
    if (dash < 0 || !ok)
        return date;
    return QStringLiteral("%1").arg(year + years, 4, 10, QLatin1Char('0')) + date.midRef(dash);
}

QString cellText(const FreeXL_CellValue& value, int years)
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
        return value.value.text_value ? Workbook::isoText(laterDate(value.value.text_value, years)) : QString();
    case FREEXL_CELL_TIME:
        return value.value.text_value ? Workbook::isoText(QString::fromLatin1(value.value.text_value)) : QString();
    default:
        return QString();
    }
}

// The prepared workbook where FreeXL can open it by name: a file in
// memory, else a temporary file.
class PreparedFile {
public:
    bool write(const QByteArray& bytes)
    {
        m_fd = memfd_create("dravik-xls", 0);
        if (m_fd >= 0) {
            qint64 done = 0;
            while (done < bytes.size()) {
                const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
                if (n <= 0)
                    return false;
                done += n;
            }
            m_path = QStringLiteral("/proc/self/fd/%1").arg(m_fd);
            return true;
        }
        if (!m_temporary.open() || m_temporary.write(bytes) != bytes.size() || !m_temporary.flush())
            return false;
        m_path = m_temporary.fileName();
        return true;
    }
    QString path() const { return m_path; }
    ~PreparedFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd = -1;
    QTemporaryFile m_temporary;
    QString m_path;
};

} // namespace

bool FreeXlWorkbook::load(const QString& path, Workbook* workbook)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("the file cannot be opened"));
    BiffStream stream;
    const bool checked = stream.check(file.read(ReaderLimits::MaxFileBytes));
    file.close();
    if (!checked)
        return refuse(stream.problem());
    PreparedFile prepared;
    if (!prepared.write(stream.prepared()))
        return refuse(QStringLiteral("the workbook cannot be handed to FreeXL"));
    const int years = stream.yearShift();

    const void* raw = nullptr;
    const int opened = freexl_open(QFile::encodeName(prepared.path()).constData(), &raw);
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
                QString text = cellText(value, years);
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
