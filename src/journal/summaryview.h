#ifndef SUMMARYVIEW_H
#define SUMMARYVIEW_H

#include <QMap>
#include <QString>
#include <QVector>

#include "databasegateway.h"

class QAbstractItemModel;

// Winners and losers as whole percentages of total, "p/q"; "0/0" when there
// is nothing to share. A pair that rounds just short of 100 is raised to 100
// on the side with the larger fraction.
QString percent_pair_text(int a, int b, int total);

// Table id 11 from the cache: one row per account, strategy and ticker (a
// joined kind falls into one group per row) with the trades and order
// counters that pass the request, and one totals row. Both models must be
// TableModel objects; anything else is left alone.
bool fill_summary_model_cached(const QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow>& trades,
    const QVector<DatabaseGateway::OrderCounter>& orderCounters, QAbstractItemModel* main, QAbstractItemModel* totals,
    const DatabaseGateway::RequestFilters& request);

#endif // SUMMARYVIEW_H
