#ifndef POSITIONSVIEW_H
#define POSITIONSVIEW_H

#include <QDateTime>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include "databasegateway.h"
#include "paramsdata.h"

class Logger;
class QAbstractItemModel;

// Price samples by ticker and moment of receipt.
using PriceSamples = QMap<QString, QMap<QDateTime, ParamsData>>;

// Table id 10: one row per open position that passes the request (the date
// and time-of-day fields are not used), in position id order, with the
// quantity closed, the realized result of the closed part and the result of
// the open part at the current price sample ("Missed"), both in money; and,
// when a totals model is given, one row with their sums. The models must be
// TableModel objects. The caller holds the database mutex.
//
// Nothing closed: the average prices handed to get_margin are bound as 0
// (realized is then 0 and not converted). Nothing open: missed is 0. No
// NaN or infinity is ever bound.
bool fill_positions_model(QSqlDatabase& db, QAbstractItemModel* main, QAbstractItemModel* totals,
    const PriceSamples& params, const DatabaseGateway::RequestFilters& request, const Logger& log);

#endif // POSITIONSVIEW_H
