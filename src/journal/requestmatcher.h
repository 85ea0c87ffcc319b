#ifndef REQUESTMATCHER_H
#define REQUESTMATCHER_H

#include "databasegateway.h"

// The in-memory test of one request, shared by the deals view and the views
// of the trades cache. Built once per fill; the volume bound texts are read
// once (a text that is no number counts as 0).
class RequestMatcher {
public:
    explicit RequestMatcher(const DatabaseGateway::RequestFilters& request);

    // moment: the packed wall-clock moment (pack_moment); msecsOfDay: the
    // time of day of the row in milliseconds.
    bool passes(int direction, qint64 moment, int msecsOfDay, qint64 accountId, qint64 traderId, qint64 symbolId,
        double volume) const;
    // A cached trade, judged by its close.
    bool passes(const DatabaseGateway::TradeKey& key, const DatabaseGateway::TradeRow& row) const;
    bool passes(const DatabaseGateway::TradeRow& row) const;

    // The value of a bound text as the filters use it.
    static double boundValue(const QString& text);

private:
    static bool listed(const QVector<qint64>& ids, qint64 id);

    int m_direction;
    bool m_hasBegin;
    qint64 m_begin = 0;
    bool m_hasEnd;
    qint64 m_end = 0;
    int m_timeFrom; // -1: open
    int m_timeTo;
    bool m_useAccounts;
    bool m_useTraders;
    bool m_useSymbols;
    QVector<qint64> m_accountIds;
    QVector<qint64> m_traderIds;
    QVector<qint64> m_symbolIds;
    bool m_hasLow;
    double m_low = 0;
    bool m_hasHigh;
    double m_high = 0;
};

#endif // REQUESTMATCHER_H
