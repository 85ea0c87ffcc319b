#ifndef WORKBOOK_H
#define WORKBOOK_H

#include <QtCore/QString>
#include <QtCore/QVector>

class QDate;
class QDateTime;
class QTime;

// The worksheets of a workbook as a back end read them: the texts of the
// cells that hold a value, by row and column (both from 0), and the rules
// by which a cell's value becomes its text.
class Workbook {
public:
    static constexpr int MaxColumns = 16384;
    static constexpr int MaxRows = 1048576;

    enum ValueKind { Number, Date, Time, DateTime };

    struct Cell {
        int column;
        QString text;
    };
    struct Row {
        int row;
        QVector<Cell> cells;
    };
    struct Sheet {
        // Ascending rows, each with ascending columns.
        QVector<Row> rows;
    };

    QVector<Sheet> sheets;

    static bool withinBounds(qint64 row, qint64 column);

    // Integers without a fraction, other numbers with 15 significant digits.
    static QString numberText(double value);
    static QString dateText(const QDate& date);
    static QString timeText(const QTime& time);
    static QString dateTimeText(const QDateTime& moment);
    // A date "yyyy-MM-dd", a time "hh:mm:ss" or both with a blank between
    // them in our forms; other texts as they are.
    static QString isoText(const QString& text);
    // A serial day number of the 1900 or the 1904 date system as the kind
    // asks; a serial outside the calendar reads as a number.
    static QString serialText(double serial, ValueKind kind, bool from1904);
};

#endif // WORKBOOK_H
