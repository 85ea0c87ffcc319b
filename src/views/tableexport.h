#ifndef TABLEEXPORT_H
#define TABLEEXPORT_H

#include <QString>
#include <QVariant>

class QAbstractItemModel;
class QTableWidget;

// Writes a journal table as tab-separated text in the locale's 8-bit code
// page: a header line, then one line per row, every line ending in "\r\n".
class TableExport
{
public:
    // One cell as written: floating-point values rounded half up to a whole
    // number (non-finite ones empty), everything else as plain text; trimmed,
    // with every tab, carriage return and line feed turned into a blank.
    static QString cellText(const QVariant& value);

    // Every column and row of the model in model order, headers first.
    // Returns false when the file cannot be opened.
    static bool writeModel(const QAbstractItemModel& model, const QString& path);
    // Every row and column of the statistics table under the fixed header
    // of the three trade blocks.
    static bool writeTotalTable(const QTableWidget& table, const QString& path);
};

#endif // TABLEEXPORT_H
