#ifndef DDECLIENT_H
#define DDECLIENT_H

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Velmora {

class DdeTable;

// Reads the blocks of one exported terminal table. Row 0 of the first block
// that has one names the columns; every row after it is read by those titles.
// A table missing a required title is refused at every block.
class DdeClient : public QObject
{
    Q_OBJECT
public:
    explicit DdeClient(QObject* parent = nullptr);

public slots:
    // Reads one block, emitting a record per whole row in row order. The
    // table stays the caller's; its title row is removed.
    virtual void process(Velmora::DdeTable* table);
    // 0 orders, 1 deals, 2 parameters.
    virtual int type() const = 0;

signals:
    void parseError(QString title, QString message);

protected:
    // Stores the titles of row 0 with their columns and removes the row.
    void readHeader(DdeTable* table);
    virtual bool hasMissingColumns() const = 0;
    // The message of a refused table.
    virtual QString formatError() const = 0;
    virtual void readRow(const DdeTable& table, int row) = 0;

    bool hasColumn(const QString& title) const { return columns.contains(title); }
    // True when a title of `required` is missing, or both `dateTitle` and
    // "SESSION_DATE" are.
    bool lacksAny(const QStringList& required, const QString& dateTitle = QString()) const;
    // `dateTitle` when the table has it, else "SESSION_DATE".
    QString dateColumn(const QString& dateTitle) const;
    // The fields that orders and trades share: date and time, class,
    // account, broker reference, security, order number and price. False
    // (reported) when the row's date cannot be read.
    template <class Record>
    bool readCommonFields(const DdeTable& table, const QString& dateTitle, const QString& timeTitle, int row,
                          Record* record)
    {
        if (!dateTimeAt(table, dateColumn(dateTitle), timeTitle, row, &record->dateTime))
            return false;
        record->classCode = textAt(table, QStringLiteral("CLASSCODE"), row);
        record->account = textAt(table, QStringLiteral("ACCOUNT"), row);
        splitBrokerReference(textAt(table, QStringLiteral("BROKERREF"), row), &record->clientCode,
                             &record->comment);
        record->secCode = textAt(table, QStringLiteral("SECCODE"), row);
        record->orderNum = toInt64(numberAt(table, QStringLiteral("ORDERNUM"), row));
        record->price = numberAt(table, QStringLiteral("PRICE"), row);
        return true;
    }
    // The text of a text cell under the title, else empty.
    QString textAt(const DdeTable& table, const QString& title, int row) const;
    // The number of a finite number cell under the title, else 0.0.
    double numberAt(const DdeTable& table, const QString& title, int row) const;
    // The row's date and time in local time; false (reported) when the date
    // text holds no date.
    bool dateTimeAt(const DdeTable& table, const QString& dateTitle, const QString& timeTitle, int row,
                    QDateTime* result);

    // Truncated toward zero; 0 for NaN or a value outside the type.
    static qint64 toInt64(double value);
    static int toInt32(double value);
    // "ABC/xyz" gives ABC and xyz; no "/", or one at the start, gives
    // UNKNOWN and NULL.
    static void splitBrokerReference(const QString& reference, QString* clientCode, QString* comment);

    // Column of each title, filled from the first title row.
    QHash<QString, int> columns;
};

} // namespace Velmora

#endif // DDECLIENT_H
