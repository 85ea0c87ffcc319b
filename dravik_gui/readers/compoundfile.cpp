#include "compoundfile.h"

#include "littleendian.h"

#include <cstring>

namespace {

constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 freeSector = 0xFFFFFFFF;
constexpr quint32 fatSector = 0xFFFFFFFD;
constexpr int headerDifatEntries = 109;
constexpr int miniShift = 6;
constexpr int entryBytes = 128;

using LE = LittleEndian;

// A directory entry: name, type, first sector and size; no siblings.
QByteArray entry(const QString& name, int type, quint32 start, quint32 size, quint32 child)
{
    char e[entryBytes] = {};
    const QString named = name.left(CompoundFile::MaxNameBytes / 2 - 1);
    memcpy(e, named.utf16(), size_t(named.size()) * 2);
    LE::put16(e + 64, quint16(named.isEmpty() ? 0 : (named.size() + 1) * 2));
    e[66] = char(type);
    e[67] = 1;
    LE::put32(e + 68, freeSector);
    LE::put32(e + 72, freeSector);
    LE::put32(e + 76, child);
    LE::put32(e + 116, start);
    LE::put32(e + 120, size);
    return QByteArray(e, entryBytes);
}

} // namespace

CompoundFile::CompoundFile(const QByteArray& bytes)
    : m_bytes(bytes)
{
}

bool CompoundFile::open()
{
    if (m_bytes.size() < 512)
        return false;
    const int shift = LE::u16(m_bytes, 30);
    if ((shift != 9 && shift != 12) || LE::u16(m_bytes, 32) != miniShift)
        return false;
    m_sector = 1 << shift;
    m_sectors = (m_bytes.size() - m_sector) / m_sector;
    // The FAT sectors: 109 in the header, the rest in the DIFAT chain.
    QVector<quint32> fatSectors;
    const quint32 fatCount = LE::u32(m_bytes, 44);
    for (int i = 0; i < headerDifatEntries && quint32(fatSectors.size()) < fatCount; ++i)
        fatSectors << LE::u32(m_bytes, 76 + 4 * i);
    quint32 difat = LE::u32(m_bytes, 68);
    for (qint64 hops = 0; quint32(fatSectors.size()) < fatCount && difat < m_sectors; ++hops) {
        if (hops > m_sectors)
            return false;
        const qint64 at = offsetOf(difat);
        const int perSector = m_sector / 4 - 1;
        for (int i = 0; i < perSector && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors << LE::u32(m_bytes, at + 4 * i);
        difat = LE::u32(m_bytes, at + 4 * perSector);
    }
    if (quint32(fatSectors.size()) < fatCount)
        return false;
    m_fat.reserve(int(qMin<qint64>(qint64(fatCount) * (m_sector / 4), m_sectors + 1)));
    for (quint32 s : qAsConst(fatSectors)) {
        if (s >= m_sectors)
            return false;
        const qint64 at = offsetOf(s);
        for (int i = 0; i < m_sector / 4 && m_fat.size() < m_sectors; ++i)
            m_fat << LE::u32(m_bytes, at + 4 * i);
    }
    return true;
}

bool CompoundFile::read(quint32 start, qint64 size, QByteArray* out) const
{
    return readChain(m_fat, start, size, m_sector, [this](quint32 s) { return m_bytes.mid(offsetOf(s), m_sector); },
        out);
}

bool CompoundFile::stream(const QString& name, QByteArray* out)
{
    QByteArray directory;
    if (!read(LE::u32(m_bytes, 48), -1, &directory))
        return false;
    // Every name must lie within its entry: FreeXL converts as many bytes
    // as the length claims.
    for (qint64 at = 0; at + entryBytes <= directory.size(); at += entryBytes) {
        if (LE::u16(directory, at + 64) > MaxNameBytes) {
            m_problem = QStringLiteral("a directory entry's name runs past its %1 bytes").arg(MaxNameBytes);
            return false;
        }
    }
    QByteArray miniStream;
    QVector<quint32> miniFat;
    for (qint64 at = 0; at + entryBytes <= directory.size(); at += entryBytes) {
        const int nameBytes = LE::u16(directory, at + 64);
        const QString entryName = QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at),
            qMax(0, nameBytes / 2 - 1));
        const int type = static_cast<unsigned char>(directory.at(int(at + 66)));
        const quint32 start = LE::u32(directory, at + 116);
        const qint64 size = LE::u32(directory, at + 120);
        if (type == 5 && !read(start, size, &miniStream))
            return false;
        if (type != 2 || entryName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (size >= LE::u32(m_bytes, 56))
            return read(start, size, out);
        QByteArray miniFatBytes;
        if (!read(LE::u32(m_bytes, 60), -1, &miniFatBytes))
            return false;
        for (qint64 i = 0; i + 4 <= miniFatBytes.size(); i += 4)
            miniFat << LE::u32(miniFatBytes, i);
        const int mini = 1 << miniShift;
        return readChain(miniFat, start, size, mini,
            [&miniStream, mini](quint32 s) { return miniStream.mid(qint64(s) * mini, mini); }, out);
    }
    return false;
}

template <typename SectorAt>
bool CompoundFile::readChain(const QVector<quint32>& fat, quint32 start, qint64 size, int unit, SectorAt sectorAt,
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

QByteArray CompoundFile::single(const QString& name, const QByteArray& stream)
{
    constexpr int sector = 4096;
    constexpr int perFat = sector / 4;
    const quint32 data = quint32((stream.size() + sector - 1) / sector);
    const quint32 directory = data;
    // FAT sectors enough for the data, the directory and themselves.
    quint32 fats = 1;
    while (qint64(fats) * perFat < qint64(data) + 1 + fats)
        ++fats;
    if (fats > quint32(headerDifatEntries))
        return QByteArray();

    char header[512] = {};
    memcpy(header, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    LE::put16(header + 24, 0x003E);
    LE::put16(header + 26, 4);
    LE::put16(header + 28, 0xFFFE);
    LE::put16(header + 30, 12);
    LE::put16(header + 32, miniShift);
    LE::put32(header + 40, 1);
    LE::put32(header + 44, fats);
    LE::put32(header + 48, directory);
    LE::put32(header + 56, 4096);
    LE::put32(header + 60, endOfChain);
    LE::put32(header + 68, endOfChain);
    for (int i = 0; i < headerDifatEntries; ++i)
        LE::put32(header + (76 + 4 * i), quint32(i) < fats ? directory + 1 + quint32(i) : freeSector);

    QByteArray file(header, sizeof header);
    file.append(QByteArray(sector - int(sizeof header), '\0'));
    file.append(stream);
    file.append(QByteArray(int(qint64(data) * sector - stream.size()), '\0'));
    QByteArray entries = entry(QStringLiteral("Root Entry"), 5, endOfChain, 0, 1)
        + entry(name, 2, stream.isEmpty() ? endOfChain : 0, quint32(stream.size()), freeSector);
    entries.append(QByteArray(sector - entries.size(), '\0'));
    file.append(entries);

    QByteArray fat(int(fats) * sector, '\0');
    char* table = fat.data();
    for (quint32 s = 0; s < quint32(fats) * perFat; ++s) {
        quint32 next = freeSector;
        if (s < data)
            next = s + 1 < data ? s + 1 : endOfChain;
        else if (s == directory)
            next = endOfChain;
        else if (s <= directory + fats)
            next = fatSector;
        LE::put32(table + qint64(s) * 4, next);
    }
    file.append(fat);
    return file;
}
