#ifndef TOTALSTATISTICS_H
#define TOTALSTATISTICS_H

#include <QList>

#include "databasegateway.h"

// The statistics of the Total page: trades are added in close-moment order
// and the three blocks (all, longs, shorts) are read at the end.
class TotalStatistics
{
public:
    TotalStatistics();

    // Adds a trade to `all`, and to `longs` (direction below 0) or `shorts`
    // (direction above 0).
    void add(const DatabaseGateway::TradeRow& trade);
    // The blocks with their derived fields; no division yields NaN or inf.
    DatabaseGateway::TotalData result() const;

    static DatabaseGateway::TotalData compute(const QList<DatabaseGateway::TradeRow>& trades);

private:
    struct Block
    {
        DatabaseGateway::TotalData::Data data;
        double volume = 0;
        double interval = 0;
        double plusVolume = 0;
        double plusInterval = 0;
        double minusVolume = 0;
        double minusInterval = 0;
        double peak = 0;
        int plusSeries = 0;
        int minusSeries = 0;
        QDateTime dayMarker;
        double dayProfit = 0;
        double dayPeak = 0;
        double dayFall = 0;

        void add(const DatabaseGateway::TradeRow& t, double move);
        DatabaseGateway::TotalData::Data finish() const;
    };

    Block m_all;
    Block m_longs;
    Block m_shorts;
};

#endif // TOTALSTATISTICS_H
