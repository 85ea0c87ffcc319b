#include "xltableblock.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#include "ddetable.h"

namespace {

const int MaxRecordData = 32767;

QByteArray stringBytes(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    if (utf8.size() > 255) {
        int end = 255;
        // Not inside a character.
        while (end > 0 && (quint8(utf8.at(end)) & 0xC0) == 0x80)
            --end;
        utf8.truncate(end);
    }
    return char(quint8(utf8.size())) + utf8;
}

} // namespace

QByteArray XlTableBlock::word(quint16 value)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray XlTableBlock::doubleBytes(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian(bits, bytes.data());
    return bytes;
}

XlTableBlock::XlTableBlock(int rows, int cols)
    : m_bytes(word(0x10) + word(4) + word(quint16(rows)) + word(quint16(cols)))
{
}

XlTableBlock& XlTableBlock::numbers(std::initializer_list<double> values)
{
    QByteArray data;
    for (double value : values)
        data += doubleBytes(value);
    return record(Float, data);
}

XlTableBlock& XlTableBlock::texts(const QStringList& values)
{
    QByteArray data;
    for (const QString& value : values)
        data += stringBytes(value);
    return record(String, data);
}

XlTableBlock& XlTableBlock::skips(std::initializer_list<quint16> counts)
{
    QByteArray data;
    for (quint16 count : counts)
        data += word(count);
    return record(Skip, data);
}

XlTableBlock& XlTableBlock::record(quint16 type, const QByteArray& data, int byteCount)
{
    m_bytes += word(type) + word(quint16(byteCount < 0 ? data.size() : byteCount)) + data;
    return *this;
}

XlTableBlock& XlTableBlock::raw(const QByteArray& bytes)
{
    m_bytes += bytes;
    return *this;
}

QByteArray XlTableBlock::table(const QList<QVariantList>& rows)
{
    int cols = 0;
    for (const QVariantList& row : rows)
        cols = std::max(cols, int(row.size()));
    XlTableBlock block(rows.size(), cols);
    quint16 type = 0;
    QByteArray data;
    auto flush = [&] {
        if (!data.isEmpty())
            block.record(type, data);
        data.clear();
    };
    for (const QVariantList& row : rows) {
        for (int column = 0; column < cols; ++column) {
            const QVariant cell = column < row.size() ? row.at(column) : QVariant();
            quint16 cellType = Skip;
            QByteArray bytes = word(1);
            if (cell.type() == QVariant::Double) {
                cellType = Float;
                bytes = doubleBytes(cell.toDouble());
            } else if (!cell.isNull()) {
                cellType = String;
                bytes = stringBytes(cell.toString());
            }
            if (cellType != type || data.size() + bytes.size() > MaxRecordData) {
                flush();
                type = cellType;
            }
            data += bytes;
        }
    }
    flush();
    return block.bytes();
}

QByteArray XlTableBlock::fromHex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', QByteArray()));
}

QString XlTableBlock::describe(const Velmora::DdeTable& table, int limit)
{
    QStringList cells;
    for (int row = 0; row < table.rows() && cells.size() < limit; ++row) {
        for (int column = 0; column < table.cols() && cells.size() < limit; ++column) {
            const int type = table.cellType(column, row);
            const double number = table.number(column, row);
            const QString text = table.text(column, row);
            if (type == Velmora::DdeTable::Number && text.isEmpty())
                cells << QStringLiteral("n") + QString::number(number, 'g', 17);
            else if (type == Velmora::DdeTable::Text && number == 0.0)
                cells << QStringLiteral("t") + text;
            else if (type == Velmora::DdeTable::Missing && number == 0.0 && text.isEmpty())
                cells << QStringLiteral("-");
            else
                cells << QStringLiteral("!");
        }
    }
    return cells.join(QLatin1Char('|'));
}
