#ifndef DDETABLE_H
#define DDETABLE_H

#include <QByteArray>
#include <QString>
#include <QVector>

namespace Velmora {

// One poked block in the XlTable format, kept as its own copy of the bytes
// and read into cells in row-major order (column c of row r is cell
// c + r * cols). Float, string and skip records are read; the parse ends at
// the end of the data, at the cell count the header gives, or at the first
// malformed or unknown record (with one warning), keeping the cells read.
// A cell the block did not supply, or one outside the table, reads as type
// 0, the number 0.0 and an empty text; a skipped cell reads as the number 0.0.
class DdeTable
{
public:
    enum CellType { Missing = 0, Number = 1, Text = 2 };

    explicit DdeTable(const QByteArray& block);
    DdeTable(const DdeTable&) = delete;
    DdeTable& operator=(const DdeTable&) = delete;
    ~DdeTable();

    int cellType(int column, int row) const;
    double number(int column, int row) const;
    // The characters of a text cell, decoded as UTF-8.
    QString text(int column, int row) const;

    // Drops the row's cells; the later rows move up and the row count in the
    // copy of the header goes down by one.
    void removeRow(int row);

    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    // Cells the block supplied, skipped ones included; never more than
    // rows * cols.
    qint64 cellCount() const { return m_cellCount; }
    // True when the block supplied every cell of the row.
    bool hasRow(int row) const;
    const QByteArray& data() const { return m_data; }

private:
    // A run of cells: one number or text cell in the data, or `count`
    // skipped cells.
    struct Run
    {
        qint64 first; // index of the run's first cell
        qint64 count;
        int offset; // of the double, or of a text's characters
        quint8 length; // of a text
        quint8 type; // 0 skipped, else Number or Text
    };

    void parse();
    void append(quint8 type, qint64 count, int offset = 0, quint8 length = 0);
    const Run* runAt(int column, int row) const;

    QByteArray m_data;
    int m_rows = 0;
    int m_cols = 0;
    qint64 m_cellCount = 0;
    QVector<Run> m_runs;
};

} // namespace Velmora

#endif // DDETABLE_H
