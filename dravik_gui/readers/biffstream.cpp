#include "biffstream.h"

#include "compoundfile.h"

#include "littleendian.h"

#include <QtCore/QtEndian>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

// FreeXL's record buffer.
constexpr int maxRecord = 8224;
// FreeXL gives up on larger string tables.
constexpr quint32 maxSharedStrings = 1024 * 1024;
constexpr int maxDateFormats = 2048;

enum RecordType : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    Continue = 0x003C,
    Sst = 0x00FC,
    CodePage = 0x0042,
    DateMode = 0x0022,
    BoundSheet = 0x0085,
    Dimension = 0x0200,
    Format = 0x041E,
    Xf = 0x00E0,
    Number = 0x0203,
    BoolErr = 0x0205,
    Rk = 0x027E,
    MulRk = 0x00BD,
    Label = 0x0204,
    LabelSst = 0x00FD,
};

using LE = LittleEndian;

double f64(const QByteArray& bytes, qint64 at)
{
    quint64 bits;
    memcpy(&bits, bytes.constData() + at, sizeof bits);
    bits = qFromLittleEndian(bits);
    double v;
    memcpy(&v, &bits, sizeof v);
    return v;
}

quint64 bitsOf(double v)
{
    quint64 bits;
    memcpy(&bits, &v, sizeof bits);
    return bits;
}

// C's conversion as the x86 processors do it: out of range is INT_MIN.
int whole(double v)
{
    return v > -2147483649.0 && v < 2147483648.0 ? int(v) : INT_MIN;
}

// An RK value as FreeXL decodes it: an integer, or a number.
bool rkInteger(quint32 rk, int* value)
{
    if ((rk & 0x03) != 0x02)
        return false;
    *value = static_cast<qint32>(rk) >> 2;
    return true;
}

double rkNumber(quint32 rk)
{
    if ((rk & 0x03) == 0x03)
        return double(static_cast<qint32>(rk) >> 2) / 100.0;
    double v;
    const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
    memcpy(&v, &bits, sizeof v);
    return (rk & 0x01) ? v / 100.0 : v;
}

} // namespace

bool BiffStream::refuse(const QString& problem)
{
    m_problem = problem;
    return false;
}

bool BiffStream::damaged(const QString& what)
{
    return refuse(QStringLiteral("the .xls file is damaged: %1").arg(what));
}

bool BiffStream::has(const Record& r, qint64 from, qint64 count) const
{
    return from >= 0 && count >= 0 && from + count <= r.size;
}

bool BiffStream::textFits(const Record& r, qint64 from, qint64 count) const
{
    if (!has(r, from, 1))
        return false;
    // Rich text runs and phonetic data announce fields of their own.
    const quint8 flags = LE::u8(m_book, r.at + 4 + from);
    const qint64 start = 1 + (flags & 0x08 ? 2 : 0) + (flags & 0x04 ? 4 : 0);
    return has(r, from, start) && has(r, from + start, count * (flags & 0x01 ? 2 : 1));
}

bool BiffStream::check(const QByteArray& file)
{
    CompoundFile compound(file);
    if (!compound.open()
        || (!compound.stream(QStringLiteral("Workbook"), &m_book) && !compound.stream(QStringLiteral("Book"), &m_book)))
        return refuse(compound.problem().isEmpty() ? QStringLiteral("the .xls file is damaged or no workbook")
                                                   : compound.problem());
    for (qint64 at = 0; at + 4 <= m_book.size();) {
        const Record r { at, LE::u16(m_book, at), LE::u16(m_book, at + 2) };
        // FreeXL ends the stream at an empty record or one too long for it,
        // and where the stream ends inside a record.
        if ((r.type == 0 && r.size == 0) || r.size > maxRecord || at + 4 + r.size > m_book.size())
            break;
        if (!record(r))
            return false;
        at += 4 + r.size;
    }
    if (m_version == 0)
        return damaged(QStringLiteral("it starts with no workbook record"));
    // A worksheet without dimensions gets room for its cells later.
    qint64 largest = 0;
    for (const Sheet& s : qAsConst(m_sheets))
        largest = qMax(largest, (s.rows + 1) * (s.columns + 1));
    for (const Sheet& s : qAsConst(m_sheets)) {
        if (!s.dimension)
            m_claimed += largest;
    }
    if (m_claimed > MaxClaimedCells)
        return refuse(QStringLiteral("its worksheets claim more than %1 cells").arg(MaxClaimedCells));
    shiftDates();
    qint64 days = 0;
    for (const DateCell& d : qAsConst(m_dates))
        days += qMax<qint64>(0, qint64(d.day) - qint64(CycleDays) * m_cycles - 1);
    if (days > MaxDateDays)
        return refuse(QStringLiteral("its date cells count more than %1 days in all").arg(MaxDateDays));
    m_prepared = CompoundFile::single(QStringLiteral("Workbook"), m_book);
    if (m_prepared.isEmpty())
        return damaged(QStringLiteral("its workbook stream is too long"));
    return true;
}

bool BiffStream::record(const Record& r)
{
    const qint64 base = m_offset;
    m_offset += quint32(r.size + 4);
    const qint64 at = r.at + 4;
    if (r.type == Continue)
        return m_previous != Sst || sharedStrings(r);
    m_previous = r.type;
    if (m_bof != 1) {
        if (r.type != Bof || !has(r, 0, 4))
            return damaged(QStringLiteral("a worksheet starts with no workbook record"));
        if (m_bof == -1) {
            const quint16 version = LE::u16(m_book, at);
            if (version != 0x0500 && version != 0x0600)
                return damaged(QStringLiteral("it is no Excel 5 or 97 workbook"));
            m_version = version == 0x0600 ? 8 : 5;
        } else {
            m_active = -1;
            for (int i = 0; i < m_sheets.size() && m_active < 0; ++i) {
                if (m_sheets.at(i).offset == base)
                    m_active = i;
            }
        }
        m_bof = 1;
        return true;
    }
    switch (r.type) {
    case Eof:
        m_bof = 0;
        return true;
    case Sst:
        return sharedStrings(r);
    case CodePage:
        return has(r, 0, 2) || damaged(QStringLiteral("a code page record is short"));
    case DateMode:
        m_shiftable = m_shiftable && !m_cellsSeen;
        return has(r, 0, 2) || damaged(QStringLiteral("a date system record is short"));
    case BoundSheet: {
        if (!has(r, 0, 7) || LE::u8(m_book, at + 6) == 0)
            return damaged(QStringLiteral("a sheet has no name"));
        // FreeXL takes any flag but 0 for two-byte characters here.
        const int length = LE::u8(m_book, at + 6);
        const bool fits = m_version == 5 ? has(r, 7, length)
                                         : has(r, 7, 1) && has(r, 8, length * (LE::u8(m_book, at + 7) ? 2 : 1));
        if (!fits)
            return damaged(QStringLiteral("a sheet name runs past its record"));
        m_sheets.append({ LE::u32(m_book, at), false, 0, 0 });
        return true;
    }
    case Dimension: {
        if (!has(r, 0, m_version == 8 ? 12 : 8))
            return damaged(QStringLiteral("a dimension record is short"));
        const qint64 rows = m_version == 8 ? LE::u32(m_book, at + 4) : LE::u16(m_book, at + 2);
        const qint64 columns = m_version == 8 ? LE::u16(m_book, at + 10) : LE::u16(m_book, at + 6);
        m_claimed += rows * columns;
        if (m_active >= 0) {
            Sheet& s = m_sheets[m_active];
            s.dimension = true;
            s.rows = qMax(s.rows, rows);
            s.columns = qMax(s.columns, columns);
        }
        return true;
    }
    case Format: {
        m_shiftable = m_shiftable && !m_cellsSeen;
        if (!has(r, 0, 4))
            return damaged(QStringLiteral("a number format record is short"));
        const quint16 index = LE::u16(m_book, at);
        if (m_version == 5)
            return has(r, 3, LE::u8(m_book, at + 3)) || damaged(QStringLiteral("a number format's text runs past its record"));
        const int length = LE::u16(m_book, at + 2);
        if (length == 0 || !textFits(r, 4, length))
            return damaged(QStringLiteral("a number format's text runs past its record"));
        // FreeXL's test: the letters of years, months, days, hours and
        // seconds, up to the first NUL.
        const quint8 flags = LE::u8(m_book, at + 4);
        const int wide = flags & 0x01 ? 2 : 1;
        const qint64 text = at + 4 + 1 + (flags & 0x08 ? 2 : 0) + (flags & 0x04 ? 4 : 0);
        int y = 0, m = 0, d = 0, h = 0, s = 0;
        for (int i = 0; i < length; ++i) {
            const int c = wide == 2 ? LE::u16(m_book, text + 2 * i) : LE::u8(m_book, text + i);
            if (c == 0)
                break;
            switch (c | 0x20) {
            case 'y': ++y; break;
            case 'm': ++m; break;
            case 'd': ++d; break;
            case 'h': ++h; break;
            case 's': ++s; break;
            default: break;
            }
        }
        DateKind kind = NoDate;
        if (y && m && d && h)
            kind = DateTime;
        else if ((y && m) || (m && d))
            kind = DateOnly;
        else if ((h && m) || (m && s))
            kind = TimeOnly;
        if (kind != NoDate && m_dateFormats.size() < maxDateFormats)
            m_dateFormats.append({ index, kind });
        return true;
    }
    case Xf:
        m_shiftable = m_shiftable && !m_cellsSeen;
        if (!has(r, 0, 4))
            return damaged(QStringLiteral("a cell format record is short"));
        if (m_cellFormats.size() >= MaxCellFormats)
            return refuse(QStringLiteral("it holds more than %1 cell formats").arg(MaxCellFormats));
        m_cellFormats.append(LE::u16(m_book, at + 2));
        return true;
    case Number:
    case BoolErr:
    case Rk:
    case MulRk:
    case Label:
    case LabelSst:
        return cell(r);
    default:
        return true;
    }
}

bool BiffStream::cell(const Record& r)
{
    static const struct {
        quint16 type;
        int size;
    } sizes[] = { { Number, 14 }, { BoolErr, 7 }, { Rk, 10 }, { MulRk, 4 }, { Label, 8 }, { LabelSst, 10 } };
    for (const auto& s : sizes) {
        if (s.type == r.type && !has(r, 0, s.size))
            return damaged(QStringLiteral("a cell record is short"));
    }
    if (r.type == LabelSst && m_version != 8)
        return true;
    m_cellsSeen = true;
    const qint64 at = r.at + 4;
    const quint16 row = LE::u16(m_book, at);
    const quint16 column = LE::u16(m_book, at + 2);
    if (m_active >= 0 && !m_sheets.at(m_active).dimension) {
        Sheet& s = m_sheets[m_active];
        s.rows = qMax<qint64>(s.rows, row);
        s.columns = qMax<qint64>(s.columns, column);
    }
    switch (r.type) {
    case Label:
        if (m_version == 5)
            return has(r, 8, LE::u16(m_book, at + 6)) || damaged(QStringLiteral("a text cell runs past its record"));
        if (LE::u16(m_book, at + 6) == 0 || !textFits(r, 8, LE::u16(m_book, at + 6)))
            return damaged(QStringLiteral("a text cell runs past its record"));
        return true;
    case Number:
        return dateCell(at + 6, false, LE::u16(m_book, at + 4));
    case Rk:
        return dateCell(at + 6, true, LE::u16(m_book, at + 4));
    case MulRk:
        for (qint64 off = 4; off + 6 < r.size; off += 6) {
            if (!dateCell(at + off + 2, true, LE::u16(m_book, at + off)))
                return false;
        }
        return true;
    default:
        return true;
    }
}

BiffStream::DateKind BiffStream::dateKind(quint16 xf) const
{
    if (xf >= m_cellFormats.size())
        return NoDate;
    const quint16 format = m_cellFormats.at(xf);
    if (format >= 14 && format <= 17)
        return DateOnly;
    if ((format >= 18 && format <= 21) || (format >= 45 && format <= 47))
        return TimeOnly;
    if (format == 22)
        return DateTime;
    for (const auto& f : m_dateFormats) {
        if (f.first == format)
            return f.second;
    }
    return NoDate;
}

bool BiffStream::dateCell(qint64 at, bool rk, quint16 xf)
{
    const DateKind kind = dateKind(xf);
    if (kind == NoDate)
        return true;
    int day = 0;
    double value = 0;
    if (rk && rkInteger(LE::u32(m_book, at), &day)) {
        value = day;
    } else {
        value = rk ? rkNumber(LE::u32(m_book, at)) : f64(m_book, at);
        // FreeXL takes the day as an int.
        if (!(value >= double(INT_MIN) && value < 2147483648.0))
            return refuse(QStringLiteral("a date or time cell lies beyond %1 days").arg(INT_MAX));
        day = whole(std::floor(value));
    }
    if (kind != TimeOnly)
        m_dates.append({ at, rk, kind == DateTime, day, value - double(day) });
    return true;
}

void BiffStream::shiftDates()
{
    m_cycles = 0;
    if (!m_shiftable || m_version != 8 || m_dates.isEmpty())
        return;
    int first = INT_MAX;
    for (const DateCell& d : qAsConst(m_dates))
        first = qMin(first, d.day);
    const int cycles = first >= 1 ? (first - 1) / CycleDays : 0;
    if (cycles == 0)
        return;
    // Each value moved back by whole days, exactly, keeping its day's
    // fraction as FreeXL computes it; else none is moved.
    QByteArray shifted = m_book;
    for (const DateCell& d : qAsConst(m_dates)) {
        const int day = d.day - CycleDays * cycles;
        double value = 0;
        if (d.rk) {
            const quint32 rk = LE::u32(m_book, d.at);
            int integer = 0;
            quint32 moved = 0;
            if (rkInteger(rk, &integer)) {
                moved = (quint32(integer - CycleDays * cycles) << 2) | 0x02;
            } else if (!(rk & 0x01)) {
                const quint64 bits = bitsOf(rkNumber(rk) - double(CycleDays) * cycles);
                if (bits & 0x3FFFFFFFFULL)
                    return;
                moved = quint32(bits >> 32);
            } else {
                return;
            }
            value = rkInteger(moved, &integer) ? integer : rkNumber(moved);
            moved = qToLittleEndian(moved);
            memcpy(shifted.data() + d.at, &moved, sizeof moved);
        } else {
            value = f64(m_book, d.at) - double(CycleDays) * cycles;
            const quint64 bits = qToLittleEndian(bitsOf(value));
            memcpy(shifted.data() + d.at, &bits, sizeof bits);
        }
        if (whole(std::floor(value)) != day || (d.withTime && value - double(day) != d.fraction))
            return;
    }
    m_book.swap(shifted);
    m_cycles = cycles;
}

bool BiffStream::sharedStrings(const Record& r)
{
    // FreeXL's reading of the table, step by step; every byte it reads
    // must lie in the record.
    const qint64 rs = r.size;
    const qint64 at = r.at + 4;
    auto fail = [this]() { return damaged(QStringLiteral("a shared text runs past its record")); };
    qint64 p = 0;
    if (!m_sstStarted) {
        if (!has(r, 4, 4))
            return fail();
        m_sstCount = LE::u32(m_book, at + 4);
        if (m_sstCount > maxSharedStrings)
            return refuse(QStringLiteral("it holds more than %1 shared texts").arg(maxSharedStrings));
        m_sstStarted = true;
        p = 8;
    } else if (m_sstLength > 0) {
        // The rest of a text split at the previous record's end.
        if (!has(r, 0, 1))
            return fail();
        const bool wide = LE::u8(m_book, at) & 0x01;
        p = 1;
        const qint64 left = qint64(m_sstLength - m_sstDone) * (wide ? 2 : 1);
        if (!has(r, p, left))
            return fail();
        p += left + m_sstSkip;
        m_sstSkip = p >= rs ? quint32(p - rs) : 0;
        m_sstLength = 0;
        m_sstDone = 0;
        m_sstNextSkip = 0;
        ++m_sstIndex;
    }
    for (quint32 i = m_sstIndex; i < m_sstCount; ++i) {
        if (quint32(p) >= quint32(rs))
            return true;
        p += m_sstNextSkip;
        if (!has(r, p, 3))
            return fail();
        const quint32 length = LE::u16(m_book, at + p);
        p += 2;
        const quint8 flags = LE::u8(m_book, at + p);
        const qint64 start = 1 + (flags & 0x08 ? 2 : 0) + (flags & 0x04 ? 4 : 0);
        if (!has(r, p, start))
            return fail();
        const quint32 runs = flags & 0x08 ? LE::u16(m_book, at + p + 1) : 0;
        const quint32 phonetic = flags & 0x04 ? LE::u32(m_book, at + p + 1 + (flags & 0x08 ? 2 : 0)) : 0;
        p += start;
        m_sstSkip = phonetic + runs * 4;
        m_sstNextSkip = 0;
        m_sstDone = 0;
        m_sstLength = length;
        const quint32 required = flags & 0x01 ? length * 2 : length;
        const quint32 available = quint32(rs - p);
        if (required > available) {
            if (!has(r, p, available))
                return fail();
            m_sstDone = flags & 0x01 ? available / 2 : available;
            return true;
        }
        if (length == 0 || !has(r, p, required))
            return fail();
        p += required + m_sstSkip;
        m_sstNextSkip = p >= rs ? quint32(p - rs) : 0;
        m_sstLength = 0;
        m_sstDone = 0;
        m_sstSkip = 0;
        m_sstIndex = i + 1;
    }
    return true;
}
