#include "ddeclient.h"

#include <QRegularExpression>

#include <cmath>

#include "ddetable.h"

namespace Velmora {

namespace {

const QString DateSeparators = QStringLiteral(".-/");

// One or two digits, a separator, one or two digits, a separator, two to four
// digits at the end of the text.
const QRegularExpression& datePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("[0-9]{1,2}[\\.\\-\\/]{1,1}[0-9]{1,2}[\\.\\-\\/]{1,1}[0-9]{2,4}$"));
    return pattern;
}

// The date format of a matched date text: 23.05.2013 gives dd.MM.yyyy.
QString dateFormat(QString text)
{
    static const QRegularExpression steps[] = {
        QRegularExpression(QStringLiteral("(^[0-9]{2,2})")), QRegularExpression(QStringLiteral("(^[0-9]{1,2})")),
        QRegularExpression(QStringLiteral("([0-9]{4,4}$)")), QRegularExpression(QStringLiteral("([0-9]{2,2}$)")),
        QRegularExpression(QStringLiteral("([0-9]{2,2})")), QRegularExpression(QStringLiteral("([0-9]{1,2})")),
    };
    static const QString fields[] = {
        QStringLiteral("dd"), QStringLiteral("d"), QStringLiteral("yyyy"),
        QStringLiteral("yy"), QStringLiteral("MM"), QStringLiteral("M"),
    };
    for (int i = 0; i < 6; ++i)
        text.replace(steps[i], fields[i]);
    return text;
}

} // namespace

DdeClient::DdeClient(QObject* parent)
    : QObject(parent)
{
}

void DdeClient::process(DdeTable* table)
{
    if (columns.isEmpty()) {
        // A block without a whole first row names no columns yet.
        if (!table->hasRow(0))
            return;
        readHeader(table);
    }
    if (hasMissingColumns()) {
        emit parseError(tr("Error"), formatError());
        return;
    }
    // Only rows the block supplied whole are read.
    for (int row = 0; table->hasRow(row); ++row)
        readRow(*table, row);
}

void DdeClient::readHeader(DdeTable* table)
{
    for (int column = 0; column < table->cols(); ++column)
        columns.insert(table->text(column, 0), column);
    table->removeRow(0);
}

bool DdeClient::lacksAny(const QStringList& required, const QString& dateTitle) const
{
    if (!dateTitle.isEmpty() && !hasColumn(dateTitle) && !hasColumn(QStringLiteral("SESSION_DATE")))
        return true;
    for (const QString& title : required) {
        if (!hasColumn(title))
            return true;
    }
    return false;
}

QString DdeClient::dateColumn(const QString& dateTitle) const
{
    return hasColumn(dateTitle) ? dateTitle : QStringLiteral("SESSION_DATE");
}

QString DdeClient::textAt(const DdeTable& table, const QString& title, int row) const
{
    const int column = columns.value(title, -1);
    return column < 0 ? QString() : table.text(column, row);
}

double DdeClient::numberAt(const DdeTable& table, const QString& title, int row) const
{
    const int column = columns.value(title, -1);
    if (column < 0)
        return 0.0;
    const double value = table.number(column, row);
    return std::isfinite(value) ? value : 0.0;
}

bool DdeClient::dateTimeAt(const DdeTable& table, const QString& dateTitle, const QString& timeTitle, int row,
                           QDateTime* result)
{
    const QString dateText = datePattern().match(textAt(table, dateTitle, row)).captured(0);
    int separators = 0;
    for (const QChar c : dateText)
        separators += DateSeparators.contains(c) ? 1 : 0;
    if (separators != 2) {
        emit parseError(tr("Error"), tr("Couldn't determine date format"));
        return false;
    }
    const QString format = dateFormat(dateText);
    QDate date = QDate::fromString(dateText, format);
    // Two-digit years are read as 19yy; the terminal means 20yy.
    if (!format.contains(QLatin1String("yyyy")))
        date = date.addYears(100);
    const QTime time = QTime::fromString(textAt(table, timeTitle, row), QStringLiteral("hh:mm:ss"));
    *result = QDateTime(date, time, Qt::LocalTime);
    return true;
}

qint64 DdeClient::toInt64(double value)
{
    // 2^63 is exact in a double; the range is [-2^63, 2^63).
    const double limit = 9223372036854775808.0;
    return value >= -limit && value < limit ? qint64(value) : 0;
}

int DdeClient::toInt32(double value)
{
    return value > -2147483649.0 && value < 2147483648.0 ? int(value) : 0;
}

void DdeClient::splitBrokerReference(const QString& reference, QString* clientCode, QString* comment)
{
    const int slash = reference.indexOf(QLatin1Char('/'));
    if (slash < 1) {
        *clientCode = QStringLiteral("UNKNOWN");
        *comment = QStringLiteral("NULL");
        return;
    }
    *clientCode = reference.left(slash);
    *comment = reference.mid(slash + 1);
}

} // namespace Velmora
