#include "ddetable.h"

#include <QtEndian>
#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace Velmora {

namespace {

const int HeaderSize = 8;
const int RecordHeaderSize = 4;
const quint16 FloatRecord = 1;
const quint16 StringRecord = 2;
const quint16 SkipRecord = 7;

quint16 word(const QByteArray& data, int offset)
{
    return qFromLittleEndian<quint16>(data.constData() + offset);
}

} // namespace

DdeTable::DdeTable(const QByteArray& block)
    : m_data(block)
{
    parse();
}

DdeTable::~DdeTable() = default;

void DdeTable::parse()
{
    const int size = m_data.size();
    if (size < HeaderSize) {
        qWarning("[DdeTable] Block of %d bytes ends inside its header: no cells", size);
        return;
    }
    m_rows = qint16(word(m_data, 4));
    m_cols = qint16(word(m_data, 6));
    if (m_rows < 0 || m_cols < 0) {
        qWarning("[DdeTable] Block claims %d rows and %d columns: no cells", m_rows, m_cols);
        return;
    }
    const qint64 target = qint64(m_rows) * m_cols;
    if (target == 0)
        return;

    int offset = HeaderSize;
    const char* problem = nullptr;
    quint16 type = 0;
    while (m_cellCount < target) {
        if (offset == size) {
            problem = "ends";
            break;
        }
        if (size - offset < RecordHeaderSize) {
            problem = "ends inside a record header";
            break;
        }
        type = word(m_data, offset);
        const qint16 count = qint16(word(m_data, offset + 2));
        if (type != FloatRecord && type != StringRecord && type != SkipRecord) {
            problem = "has a record of an unhandled type";
            break;
        }
        if (count < 0) {
            problem = "has a record with a negative byte count";
            break;
        }
        offset += RecordHeaderSize;
        // The record's items must lie within both the record and the data.
        const int end = int(std::min<qint64>(qint64(offset) + count, size));
        const bool cut = qint64(offset) + count > size;
        while (offset < end && m_cellCount < target) {
            if (type == FloatRecord) {
                if (end - offset < 8) {
                    problem = "ends inside a double";
                    break;
                }
                append(Number, 1, offset);
                offset += 8;
            } else if (type == StringRecord) {
                const int length = quint8(m_data.at(offset));
                if (end - offset - 1 < length) {
                    problem = "has a string past its end";
                    break;
                }
                append(Text, 1, offset + 1, quint8(length));
                offset += 1 + length;
            } else {
                if (end - offset < 2) {
                    problem = "ends inside a skip count";
                    break;
                }
                append(0, std::min<qint64>(word(m_data, offset), target - m_cellCount));
                offset += 2;
            }
        }
        if (problem)
            break;
        if (cut && m_cellCount < target) {
            problem = "ends inside a record";
            break;
        }
        // A record that holds more cells than the table stops the walk inside it.
        offset = std::max(offset, end);
    }
    if (problem) {
        qWarning("[DdeTable] Block of %d bytes %s at byte %d (record type %u): %lld of %lld cells read", size,
                 problem, offset, unsigned(type), static_cast<long long>(m_cellCount),
                 static_cast<long long>(target));
    }
}

void DdeTable::append(quint8 type, qint64 count, int offset, quint8 length)
{
    if (count <= 0)
        return;
    if (type == 0 && !m_runs.isEmpty()) {
        Run& last = m_runs.last();
        if (last.type == 0) {
            last.count += count;
            m_cellCount += count;
            return;
        }
    }
    m_runs.append(Run { m_cellCount, count, offset, length, type });
    m_cellCount += count;
}

const DdeTable::Run* DdeTable::runAt(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_cols || row >= m_rows)
        return nullptr;
    const qint64 index = column + qint64(row) * m_cols;
    if (index >= m_cellCount)
        return nullptr;
    auto after = std::upper_bound(m_runs.cbegin(), m_runs.cend(), index,
                                  [](qint64 value, const Run& run) { return value < run.first; });
    return &*(after - 1);
}

int DdeTable::cellType(int column, int row) const
{
    const Run* run = runAt(column, row);
    if (!run)
        return Missing;
    return run->type == 0 ? int(Number) : int(run->type);
}

double DdeTable::number(int column, int row) const
{
    const Run* run = runAt(column, row);
    if (!run || run->type != Number)
        return 0.0;
    const quint64 bits = qFromLittleEndian<quint64>(m_data.constData() + run->offset);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QString DdeTable::text(int column, int row) const
{
    const Run* run = runAt(column, row);
    if (!run || run->type != Text)
        return QString();
    return QString::fromUtf8(m_data.constData() + run->offset, run->length);
}

bool DdeTable::hasRow(int row) const
{
    return row >= 0 && row < m_rows && (qint64(row) + 1) * m_cols <= m_cellCount;
}

void DdeTable::removeRow(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    const qint64 from = qint64(row) * m_cols;
    const qint64 to = std::min(from + m_cols, m_cellCount);
    if (from < to) {
        const qint64 removed = to - from;
        QVector<Run> kept;
        kept.reserve(m_runs.size());
        for (Run run : qAsConst(m_runs)) {
            const qint64 runEnd = run.first + run.count;
            if (runEnd <= from) {
                kept.append(run);
                continue;
            }
            if (run.first >= to) {
                run.first -= removed;
            } else {
                // Only skip runs span several cells; they lose their part in the row.
                const qint64 left = std::max<qint64>(0, from - run.first);
                const qint64 right = std::max<qint64>(0, runEnd - to);
                if (left + right == 0)
                    continue;
                run.first = std::min(run.first, from);
                run.count = left + right;
            }
            if (run.type == 0 && !kept.isEmpty() && kept.last().type == 0
                && kept.last().first + kept.last().count == run.first)
                kept.last().count += run.count;
            else
                kept.append(run);
        }
        m_runs = kept;
        m_cellCount -= removed;
    }
    --m_rows;
    qToLittleEndian<quint16>(quint16(qint16(m_rows)), m_data.data() + 4);
}

} // namespace Velmora
