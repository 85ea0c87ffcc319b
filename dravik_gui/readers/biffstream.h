#ifndef BIFFSTREAM_H
#define BIFFSTREAM_H

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVector>

// The workbook stream of an Excel 97-2003 file, checked record by record
// the way FreeXL reads it, before FreeXL sees a byte of it. FreeXL copies
// texts as far as their counts claim, sets memory aside for every cell a
// worksheet claims and counts a date's days one by one from 1900, so a
// small hostile file could make it read past its buffers, take gigabytes
// or run for hours. A stream that passes is handed on in a compound file
// of our own making, with its date cells moved back by whole four-year
// cycles of FreeXL's calendar, which the reader adds back to the years.
class BiffStream {
public:
    // Cells the worksheets may claim together: one sheet of the format's
    // full 65,536 rows x 256 columns.
    static constexpr qint64 MaxClaimedCells = qint64(1) << 24;
    // Cell formats FreeXL keeps.
    static constexpr int MaxCellFormats = 8192;
    // Days FreeXL may count for the date cells together.
    static constexpr qint64 MaxDateDays = qint64(1) << 30;
    // Days in four years of FreeXL's calendar, where every fourth year is
    // a leap year.
    static constexpr int CycleDays = 1461;

    // False, with the problem, when the file must not reach FreeXL.
    bool check(const QByteArray& file);
    QString problem() const { return m_problem; }
    // The compound file for FreeXL to open.
    QByteArray prepared() const { return m_prepared; }
    // Years to add to the dates FreeXL gives.
    int yearShift() const { return 4 * m_cycles; }

private:
    struct Record {
        qint64 at;
        quint16 type;
        int size;
    };
    struct Sheet {
        quint32 offset;
        bool dimension;
        qint64 rows;
        qint64 columns;
    };
    // A number cell of a date format: where its value lies in the stream.
    struct DateCell {
        qint64 at;
        bool rk;
        bool withTime;
        int day;
        double fraction;
    };
    enum DateKind { NoDate, DateOnly, DateTime, TimeOnly };

    bool refuse(const QString& problem);
    bool damaged(const QString& what);
    bool has(const Record& r, qint64 from, qint64 count) const;
    // A text of count characters whose option flags lie at from: false
    // when any byte FreeXL reads of it lies past the record.
    bool textFits(const Record& r, qint64 from, qint64 count) const;
    bool record(const Record& r);
    bool sharedStrings(const Record& r);
    bool cell(const Record& r);
    DateKind dateKind(quint16 xf) const;
    bool dateCell(qint64 at, bool rk, quint16 xf);
    void shiftDates();

    QByteArray m_book;
    QString m_problem;
    QByteArray m_prepared;
    int m_cycles = 0;

    int m_bof = -1;
    int m_version = 0;
    quint32 m_offset = 0;
    quint16 m_previous = 0;
    int m_active = -1;
    QVector<Sheet> m_sheets;
    qint64 m_claimed = 0;
    QVector<quint16> m_cellFormats;
    QVector<QPair<quint16, DateKind>> m_dateFormats;
    bool m_cellsSeen = false;
    bool m_shiftable = true;
    QVector<DateCell> m_dates;

    // Where FreeXL's reading of the shared strings stands.
    bool m_sstStarted = false;
    quint32 m_sstCount = 0;
    quint32 m_sstIndex = 0;
    quint32 m_sstLength = 0;
    quint32 m_sstDone = 0;
    quint32 m_sstSkip = 0;
    quint32 m_sstNextSkip = 0;
};

#endif // BIFFSTREAM_H
