#ifndef TRADESVIEW_H
#define TRADESVIEW_H

#include <QMap>

#include "databasegateway.h"

class QAbstractItemModel;

// Table id 9: one row per cached trade that passes the request, in cache
// order, and, when a totals model is given, its one row of totals. Both
// models must be TableModel objects; anything else is left alone. The
// equity chart reads columns 3 (date), 9 (margin) and 13 (commission).
bool fill_trades_model(const QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow>& trades,
    QAbstractItemModel* main, QAbstractItemModel* totals, const DatabaseGateway::RequestFilters& request);

#endif // TRADESVIEW_H
