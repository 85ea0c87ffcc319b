#include "chartpng.h"

#include <QImage>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cstring>

namespace {
// CRC-32 as PNG takes it, sixteen bytes a step.
class Crc32 {
public:
    Crc32()
    {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            m_table[0][i] = c;
        }
        for (int t = 1; t < Step; ++t) {
            for (int i = 0; i < 256; ++i)
                m_table[t][i] = (m_table[t - 1][i] >> 8) ^ m_table[0][m_table[t - 1][i] & 0xFF];
        }
    }

    quint32 of(const uchar* data, qsizetype length) const
    {
        quint32 c = 0xFFFFFFFFu;
        for (; length >= Step; data += Step, length -= Step) {
            const quint32 first
                = c ^ (quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24);
            c = m_table[Step - 1][first & 0xFF] ^ m_table[Step - 2][(first >> 8) & 0xFF]
                ^ m_table[Step - 3][(first >> 16) & 0xFF] ^ m_table[Step - 4][first >> 24];
            for (int k = 4; k < Step; ++k)
                c ^= m_table[Step - 1 - k][data[k]];
        }
        for (; length > 0; ++data, --length)
            c = m_table[0][(c ^ *data) & 0xFF] ^ (c >> 8);
        return c ^ 0xFFFFFFFFu;
    }

private:
    static constexpr int Step = 16;
    std::array<std::array<quint32, 256>, Step> m_table;
};

// Adler-32 as zlib ends its streams with, taken up piece by piece.
class Adler32 {
public:
    void add(const uchar* data, qsizetype length)
    {
        while (length > 0) {
            const qsizetype n = std::min<qsizetype>(length, MostBeforeModulo);
            const qsizetype blocks = n / Lanes;
            // Per lane the bytes, and the bytes of the blocks before each
            // block: the sums of b without one step per byte.
            quint32 bytes[Lanes] = {};
            quint32 before[Lanes] = {};
            for (qsizetype block = 0; block < blocks; ++block) {
                const uchar* at = data + block * Lanes;
                for (int k = 0; k < Lanes; ++k) {
                    before[k] += bytes[k];
                    bytes[k] += at[k];
                }
            }
            quint64 a = m_a;
            quint64 b = m_b + quint64(blocks * Lanes) * m_a;
            for (int k = 0; k < Lanes; ++k) {
                a += bytes[k];
                b += quint64(Lanes) * before[k] + quint64(Lanes - k) * bytes[k];
            }
            for (qsizetype i = blocks * Lanes; i < n; ++i) {
                a += data[i];
                b += a;
            }
            m_a = quint32(a % Base);
            m_b = quint32(b % Base);
            data += n;
            length -= n;
        }
    }

    quint32 value() const { return m_b << 16 | m_a; }

private:
    static constexpr quint32 Base = 65521;
    static constexpr int Lanes = 16;
    // Keeps the per-lane sums within 32 bits.
    static constexpr qsizetype MostBeforeModulo = 347 * Lanes;
    quint32 m_a = 1;
    quint32 m_b = 0;
};

// Writes a zlib stream of stored deflate blocks into memory sized for it.
class StoredStream {
public:
    static qsizetype size(qsizetype bytes) { return 2 + blocks(bytes) * 5 + bytes + 4; }

    StoredStream(uchar* out, qsizetype bytes)
        : m_out(out)
        , m_left(bytes)
    {
        *m_out++ = 0x78; // deflate, 32K window
        *m_out++ = 0x01; // no dictionary; checks the header
        if (bytes == 0)
            startBlock();
    }

    void add(const uchar* data, qsizetype length)
    {
        m_adler.add(data, length);
        while (length > 0) {
            if (m_inBlock == 0)
                startBlock();
            const qsizetype n = std::min(length, m_inBlock);
            std::memcpy(m_out, data, size_t(n));
            m_out += n;
            data += n;
            length -= n;
            m_inBlock -= n;
        }
    }

    // Call after all bytes are added.
    void finish() { putBigEndian(m_out, m_adler.value()); }

private:
    static constexpr qsizetype Block = 65535; // the most bytes of a stored block

    static qsizetype blocks(qsizetype bytes) { return std::max<qsizetype>(1, (bytes + Block - 1) / Block); }

    void startBlock()
    {
        const auto length = quint16(std::min(m_left, Block));
        m_left -= length;
        *m_out++ = m_left == 0 ? 1 : 0; // the last block; stored
        *m_out++ = uchar(length);
        *m_out++ = uchar(length >> 8);
        *m_out++ = uchar(~length);
        *m_out++ = uchar(quint16(~length) >> 8);
        m_inBlock = length;
    }

    static void putBigEndian(uchar* out, quint32 value)
    {
        out[0] = uchar(value >> 24);
        out[1] = uchar(value >> 16);
        out[2] = uchar(value >> 8);
        out[3] = uchar(value);
    }

    uchar* m_out;
    qsizetype m_left; // bytes not yet in a block
    qsizetype m_inBlock = 0; // room left in the open block
    Adler32 m_adler;
};

uchar* putBigEndian(uchar* out, quint32 value)
{
    out[0] = uchar(value >> 24);
    out[1] = uchar(value >> 16);
    out[2] = uchar(value >> 8);
    out[3] = uchar(value);
    return out + 4;
}

// Writes a chunk whose data `fill` puts into the `length` bytes it is
// given; returns the chunk's end.
template <typename Fill> uchar* putChunk(uchar* chunk, const char* type, qsizetype length, Fill fill)
{
    static const Crc32 crc;
    putBigEndian(chunk, quint32(length));
    std::memcpy(chunk + 4, type, 4);
    fill(chunk + 8);
    return putBigEndian(chunk + 8 + length, crc.of(chunk + 4, 4 + length));
}
qsizetype rawBytes(const QImage& image)
{
    // Rows of filter type 0 (none) and RGB bytes.
    return (1 + qsizetype(image.width()) * 3) * image.height();
}

qsizetype fileBytes(const QImage& image)
{
    return 8 + (12 + 13) + (12 + StoredStream::size(rawBytes(image))) + 12;
}

// Writes the file of an RGB32 image into fileBytes(image) bytes at `out`;
// apart from where they are allocated, which misleads the compiler's
// bounds checks.
Q_NEVER_INLINE void write(const QImage& image, uchar* out)
{
    const int width = image.width();
    const int height = image.height();
    std::memcpy(out, "\x89PNG\r\n\x1a\n", 8);
    out = putChunk(out + 8, "IHDR", 13, [&](uchar* data) {
        data = putBigEndian(data, quint32(width));
        data = putBigEndian(data, quint32(height));
        const uchar rest[] = { 8, 2, 0, 0, 0 }; // 8 bits, RGB, deflate, no filter choice, no interlace
        std::memcpy(data, rest, sizeof rest);
    });
    const qsizetype raw = rawBytes(image);
    out = putChunk(out, "IDAT", StoredStream::size(raw), [&](uchar* data) {
        StoredStream stream(data, raw);
        const qsizetype rowBytes = raw / std::max(height, 1);
        QVarLengthArray<uchar, 4096> row(rowBytes);
        row[0] = 0;
        for (int y = 0; y < height; ++y) {
            const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            uchar* rgb = row.data() + 1;
            for (int x = 0; x < width; ++x, rgb += 3) {
                rgb[0] = uchar(qRed(pixel[x]));
                rgb[1] = uchar(qGreen(pixel[x]));
                rgb[2] = uchar(qBlue(pixel[x]));
            }
            stream.add(row.constData(), rowBytes);
        }
        stream.finish();
    });
    putChunk(out, "IEND", 0, [](uchar*) {});
}
} // namespace

QByteArray ChartPng::encode(const QImage& source, QByteArray into)
{
    if (source.isNull())
        return QByteArray();
    const QImage image
        = source.format() == QImage::Format_RGB32 ? source : source.convertToFormat(QImage::Format_RGB32);
    into.resize(int(fileBytes(image)));
    write(image, reinterpret_cast<uchar*>(into.data()));
    return into;
}
