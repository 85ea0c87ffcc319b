#ifndef LITTLEENDIAN_H
#define LITTLEENDIAN_H

#include <QtCore/QByteArray>
#include <QtCore/QtEndian>

#include <cstring>

// Little-endian integers at byte offsets of a buffer the caller has
// checked to hold them.
class LittleEndian {
public:
    static quint32 u32(const QByteArray& bytes, qint64 at) { return get<quint32>(bytes, at); }
    static quint16 u16(const QByteArray& bytes, qint64 at) { return get<quint16>(bytes, at); }
    static quint8 u8(const QByteArray& bytes, qint64 at) { return static_cast<quint8>(bytes.at(int(at))); }
    static void put32(char* at, quint32 value) { qToLittleEndian(value, at); }
    static void put16(char* at, quint16 value) { qToLittleEndian(value, at); }

private:
    template <typename T> static T get(const QByteArray& bytes, qint64 at)
    {
        T v;
        memcpy(&v, bytes.constData() + at, sizeof v);
        return qFromLittleEndian(v);
    }
};

#endif // LITTLEENDIAN_H
