#ifndef QSCALPLOGPARSER_H
#define QSCALPLOGPARSER_H

#include <QByteArray>
#include <QChar>
#include <QFile>
#include <QMap>
#include <QObject>
#include <QString>

#include "dealdrivedata.h"

class QTextCodec;

// Follows the QScalp terminal's trade log "TradeLog.csv" as it grows and
// turns every new trade line into a trade. It starts after the serial
// number kept under "QScalp_LastSN"; updateSerialNumber follows each trade
// taken.
class QScalpLogParser : public QObject
{
    Q_OBJECT
public:
    explicit QScalpLogParser(const QString& path, QObject* parent = nullptr);
    ~QScalpLogParser() override;

public slots:
    // One poll of the log.
    void parseDeals();

signals:
    void newDeal(const DealDriveData& deal);
    void updateSerialNumber(qlonglong serialNumber);
    // The first poll tells whether the log opened; a log that was missing
    // and opens later is announced once more.
    void fileLoaded();
    void fileUnLoaded();
    void iWonnaDie();

private:
    enum Role { Account, Ticker, Date, Time, Quantity, Price, SN };
    enum class Announced { Nothing, Loaded, UnLoaded };

    struct RawLine
    {
        QByteArray bytes; // as stored, line end included
        qint64 next = 0; // offset of the following line
        bool terminated = false;
    };

    void readNewLines();
    void resetColumns();
    bool anchorHolds();
    qint64 skipTakenLines();
    qint64 seekLineStart(qint64 position);
    RawLine readLineAt(qint64 position);
    bool serialOf(const RawLine& line, qint64* serial) const;
    qint64 findStartOffset(qint64 lastSerialNumber);
    void takeLine(const QString& line);
    static bool isHeader(const QString& line);
    void readHeader(const QString& line);
    // Fills `deal`; returns false when the line is no new trade, with the
    // reason in `problem` when there is one worth logging.
    bool parseLine(const QString& line, DealDriveData* deal, QString* problem);

    QString m_path;
    QMap<int, int> m_columns;
    QChar m_delimiter;
    QFile m_file;
    QTextCodec* m_codec = nullptr;
    qint64 m_lastSerialNumber = -1;
    Announced m_announced = Announced::Nothing;
    bool m_polling = false;
    // The last line taken, to tell at the next poll that the log is still
    // the same file; -1 when unknown.
    qint64 m_anchorOffset = -1;
    qint64 m_anchorNext = -1;
    QByteArray m_anchorBytes;
};

#endif // QSCALPLOGPARSER_H
