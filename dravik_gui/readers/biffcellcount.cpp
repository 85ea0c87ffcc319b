#include "biffcellcount.h"

#include <QtCore/QString>
#include <QtCore/QtEndian>
#include <QtCore/QVector>

#include <cstring>

namespace {

constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr int headerDifatEntries = 109;
constexpr int miniShift = 6;

quint32 u32(const QByteArray& bytes, qint64 at)
{
    quint32 v;
    memcpy(&v, bytes.constData() + at, sizeof v);
    return qFromLittleEndian(v);
}

quint16 u16(const QByteArray& bytes, qint64 at)
{
    quint16 v;
    memcpy(&v, bytes.constData() + at, sizeof v);
    return qFromLittleEndian(v);
}

class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }

    bool open()
    {
        if (m_bytes.size() < 512)
            return false;
        const int shift = u16(m_bytes, 30);
        if ((shift != 9 && shift != 12) || u16(m_bytes, 32) != miniShift)
            return false;
        m_sector = 1 << shift;
        m_sectors = (m_bytes.size() - m_sector) / m_sector;
        // The FAT sectors: 109 in the header, the rest in the DIFAT chain.
        QVector<quint32> fatSectors;
        const quint32 fatCount = u32(m_bytes, 44);
        for (int i = 0; i < headerDifatEntries && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors << u32(m_bytes, 76 + 4 * i);
        quint32 difat = u32(m_bytes, 68);
        for (qint64 hops = 0; quint32(fatSectors.size()) < fatCount && difat < m_sectors; ++hops) {
            if (hops > m_sectors)
                return false;
            const qint64 at = offsetOf(difat);
            const int perSector = m_sector / 4 - 1;
            for (int i = 0; i < perSector && quint32(fatSectors.size()) < fatCount; ++i)
                fatSectors << u32(m_bytes, at + 4 * i);
            difat = u32(m_bytes, at + 4 * perSector);
        }
        if (quint32(fatSectors.size()) < fatCount)
            return false;
        m_fat.reserve(int(qMin<qint64>(qint64(fatCount) * (m_sector / 4), m_sectors + 1)));
        for (quint32 s : qAsConst(fatSectors)) {
            if (s >= m_sectors)
                return false;
            const qint64 at = offsetOf(s);
            for (int i = 0; i < m_sector / 4 && m_fat.size() < m_sectors; ++i)
                m_fat << u32(m_bytes, at + 4 * i);
        }
        return true;
    }

    // The stream that starts at the sector, cut to size; false on a broken
    // or looping chain.
    bool read(quint32 start, qint64 size, QByteArray* out) const
    {
        return readChain(m_fat, start, size, m_sector, [this](quint32 s) { return m_bytes.mid(offsetOf(s), m_sector); },
            out);
    }

    // The named stream of the directory.
    bool stream(const QString& name, QByteArray* out) const
    {
        QByteArray directory;
        if (!read(u32(m_bytes, 48), -1, &directory))
            return false;
        QByteArray miniStream;
        QVector<quint32> miniFat;
        for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
            const int nameBytes = qMin<int>(u16(directory, at + 64), 64);
            const QString entry = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
                qMax(0, nameBytes / 2 - 1));
            const int type = static_cast<unsigned char>(directory.at(int(at + 66)));
            const quint32 start = u32(directory, at + 116);
            const qint64 size = u32(directory, at + 120);
            if (type == 5 && !read(start, size, &miniStream))
                return false;
            if (type != 2 || entry.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (size >= u32(m_bytes, 56))
                return read(start, size, out);
            QByteArray miniFatBytes;
            if (!read(u32(m_bytes, 60), -1, &miniFatBytes))
                return false;
            for (qint64 i = 0; i + 4 <= miniFatBytes.size(); i += 4)
                miniFat << u32(miniFatBytes, i);
            const int mini = 1 << miniShift;
            return readChain(miniFat, start, size, mini,
                [&miniStream, mini](quint32 s) { return miniStream.mid(qint64(s) * mini, mini); }, out);
        }
        return false;
    }

private:
    qint64 offsetOf(quint32 sector) const { return qint64(sector + 1) * m_sector; }

    template <typename SectorAt>
    static bool readChain(const QVector<quint32>& fat, quint32 start, qint64 size, int unit, SectorAt sectorAt,
        QByteArray* out)
    {
        out->clear();
        for (quint32 s = start; s != endOfChain && (size < 0 || out->size() < size);) {
            if (s >= quint32(fat.size()) || out->size() > qint64(fat.size()) * unit)
                return false;
            const QByteArray piece = sectorAt(s);
            if (piece.size() != unit)
                return false;
            out->append(piece);
            s = fat.at(int(s));
        }
        if (size >= 0) {
            if (out->size() < size)
                return false;
            out->truncate(int(size));
        }
        return true;
    }

    const QByteArray& m_bytes;
    int m_sector = 512;
    qint64 m_sectors = 0;
    QVector<quint32> m_fat;
};

// Whether the text of a record fits in it: its character count at offset,
// one or two bytes wide (the width count bytes on). FreeXL copies such texts
// without looking at the record's length.
bool textFits(const QByteArray& book, qint64 record, int size, int offset, int countBytes)
{
    if (offset + countBytes + 1 > size)
        return false;
    const qint64 at = record + 4 + offset;
    const int count = countBytes == 2 ? u16(book, at) : static_cast<unsigned char>(book.at(int(at)));
    const int width = book.at(int(at + countBytes)) & 0x01 ? 2 : 1;
    return offset + countBytes + 1 + qint64(count) * width <= size;
}

bool recordFits(const QByteArray& book, qint64 at, quint16 type, int size)
{
    switch (type) {
    case 0x0031: // FONT
        return textFits(book, at, size, 14, 1);
    case 0x041E: // FORMAT
        return textFits(book, at, size, 2, 2);
    case 0x0085: // BOUNDSHEET
        return textFits(book, at, size, 6, 1);
    case 0x0204: // LABEL
        return textFits(book, at, size, 6, 2);
    default:
        return true;
    }
}

} // namespace

qint64 BiffCellCount::of(const QByteArray& file)
{
    CompoundFile compound(file);
    QByteArray book;
    if (!compound.open()
        || (!compound.stream(QStringLiteral("Workbook"), &book) && !compound.stream(QStringLiteral("Book"), &book)))
        return -1;
    qint64 cells = 0;
    for (qint64 at = 0; at + 4 <= book.size();) {
        const quint16 type = u16(book, at);
        const quint16 size = u16(book, at + 2);
        if (at + 4 + size > book.size())
            break;
        if (!recordFits(book, at, type, size))
            return -1;
        if (type == 0x0200 && size >= 14)
            cells += qint64(u32(book, at + 8)) * u16(book, at + 14);
        else if (type == 0x0200 && size >= 10)
            cells += qint64(u16(book, at + 6)) * u16(book, at + 10);
        at += 4 + size;
    }
    return cells;
}
