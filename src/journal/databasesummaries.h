#ifndef DATABASESUMMARIES_H
#define DATABASESUMMARIES_H

#include <QSqlDatabase>
#include <QString>

#include "databasegateway.h"

class Logger;
class TableModel;

// The summaries and the Total statistics that the database computes. The
// caller holds the gateway's database mutex; none of these takes a lock.

// The select that reads a computed summary (bound ":qid") grouped as the
// request's join flags say: one totals row when all three are set, one row
// per summary row when none is, else the sums per kind that is not joined.
QString make_summary_query(const DatabaseGateway::RequestFilters& request);

// Table id 11 of fillModel: the summary of the trades and orders that pass
// the request.
bool fill_summary_model(
    QSqlDatabase& db, TableModel* model, const DatabaseGateway::RequestFilters& request, const Logger& log);
// Table id 12: the summary of the whole journal (only the join flags of the
// request count), with its one-row totals when `totals` is given.
bool fill_simulated_summary_model(QSqlDatabase& db, TableModel* model, TableModel* totals,
    const DatabaseGateway::RequestFilters& request, const Logger& log);
// The Total statistics of the request as the database computes them. On
// failure `out` is left as it was.
bool fill_total_model(QSqlDatabase& db, DatabaseGateway::TotalData& out, const DatabaseGateway::RequestFilters& request,
    const Logger& log);

#endif // DATABASESUMMARIES_H
