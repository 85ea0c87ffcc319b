#include "tableexport.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTableWidget>
#include <QTextStream>
#include <QTime>

#include <cmath>

namespace {

// The nearest whole number, a half rounded upward, as decimal text of any size.
QString roundedText(double value)
{
    if (!std::isfinite(value))
        return QString();
    const double down = std::floor(value);
    double whole = value - down >= 0.5 ? down + 1.0 : down;
    whole += 0.0; // no "-0"
    return QString::number(whole, 'f', 0);
}

QString plainText(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

// A file opened for writing without text-mode translation, written line by line.
class LineWriter
{
public:
    explicit LineWriter(const QString& path)
        : file(path)
    {
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.setDevice(&file);
    }

    bool isOpen() const { return file.isOpen(); }

    void write(const QStringList& cells)
    {
        out << cells.join(QLatin1Char('\t')) << "\r\n";
    }

private:
    QFile file;
    QTextStream out;
};

} // namespace

QString TableExport::cellText(const QVariant& value)
{
    const int type = value.userType();
    QString text = type == QMetaType::Double || type == QMetaType::Float
        ? roundedText(value.toDouble())
        : plainText(value).trimmed();
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return text;
}

bool TableExport::writeModel(const QAbstractItemModel& model, const QString& path)
{
    LineWriter writer(path);
    if (!writer.isOpen())
        return false;
    const int columns = model.columnCount();
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << cellText(model.headerData(c, Qt::Horizontal, Qt::DisplayRole));
    writer.write(cells);
    for (int r = 0; r < model.rowCount(); ++r) {
        cells.clear();
        for (int c = 0; c < columns; ++c)
            cells << cellText(model.index(r, c).data(Qt::DisplayRole));
        writer.write(cells);
    }
    return true;
}

bool TableExport::writeTotalTable(const QTableWidget& table, const QString& path)
{
    LineWriter writer(path);
    if (!writer.isOpen())
        return false;
    writer.write({QString(), QStringLiteral("All"), QStringLiteral("Long"), QStringLiteral("Short")});
    QStringList cells;
    for (int r = 0; r < table.rowCount(); ++r) {
        cells.clear();
        for (int c = 0; c < table.columnCount(); ++c) {
            const QTableWidgetItem* item = table.item(r, c);
            cells << (item ? cellText(item->data(Qt::DisplayRole)) : QString());
        }
        writer.write(cells);
    }
    return true;
}
