#ifndef XLTABLEBLOCK_H
#define XLTABLEBLOCK_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include <initializer_list>

namespace Velmora {
class DdeTable;
}

// Builds XlTable blocks as a terminal pokes them: the table record with the
// row and column counts, then data records in the order they are added.
class XlTableBlock
{
public:
    enum RecordType : quint16 { Float = 1, String = 2, Error = 4, Skip = 7 };

    XlTableBlock(int rows, int cols);

    // One float record of these doubles.
    XlTableBlock& numbers(std::initializer_list<double> values);
    // One string record; texts are written as UTF-8, each cut to 255 bytes.
    XlTableBlock& texts(const QStringList& values);
    // One skip record of these counts.
    XlTableBlock& skips(std::initializer_list<quint16> counts);
    // Any record; a byteCount of -1 is the data's size.
    XlTableBlock& record(quint16 type, const QByteArray& data, int byteCount = -1);
    // Raw bytes after the records so far.
    XlTableBlock& raw(const QByteArray& bytes);

    QByteArray bytes() const { return m_bytes; }
    operator QByteArray() const { return m_bytes; }

    // A whole table of rows: doubles become float cells, texts string cells
    // and null variants skips; rows shorter than the longest are filled with
    // skips. Runs of one kind share a record.
    static QByteArray table(const QList<QVariantList>& rows);
    // A 16-bit word and a double as a block holds them (little-endian).
    static QByteArray word(quint16 value);
    static QByteArray doubleBytes(double value);
    // The bytes of a text of hex digits with any blanks between them.
    static QByteArray fromHex(const char* hex);

    // The table's cells in row-major order, at most `limit`, joined by "|":
    // "n" and the number of a number cell, "t" and the text of a text cell,
    // "-" for a cell the block did not supply, "!" for a cell whose
    // accessors disagree (a text cell with a number, say).
    static QString describe(const Velmora::DdeTable& table, int limit = 64);

private:
    QByteArray m_bytes;
};

#endif // XLTABLEBLOCK_H
