#ifndef CONTESTDATA_H
#define CONTESTDATA_H

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include "databasegateway.h"
#include "l4iwidget.h"

class Logger;
class TableModel;

// USD rates and contest data in the journal. The caller holds the gateway's
// database mutex; none of these takes a lock. Every value is bound.

// The days whose USD rate did not come from the exchange, ascending. On a
// failed select `days` is left as it was.
bool read_fake_usd_days(QSqlDatabase& db, const Logger& log, QVector<QDate>* days);
// Each rate above 1 in its own statement (no transaction): the day's USD row
// gets it, marked as the exchange's. Stops at the first failure.
bool store_usd_rates(QSqlDatabase& db, const Logger& log, const QList<DatabaseGateway::UsdRate>& rates);
// The rate of the latest day that has one, 1.0 when none.
double latest_usd_rate(QSqlDatabase& db, const Logger& log);

// False, with "Invalid market: " and the market, unless it is 1 or 2.
bool l4i_valid_market(int market, const Logger& log);
// The section code of a market type name: 1, 2, 3, or 0 for anything else.
int l4i_market_type_code(const QString& name);

bool l4i_add_day(QSqlDatabase& db, const Logger& log, int market, const QDate& day);
bool l4i_read_days(QSqlDatabase& db, const Logger& log, int market, int year, QList<QDate>* days);
// All rows in one transaction; the market must be 1 or 2.
bool l4i_store_statistics(
    QSqlDatabase& db, const Logger& log, int market, const QDate& day, const QList<DatabaseGateway::L4IStatRow>& rows);
bool l4i_fill_statistics(QSqlDatabase& db, const Logger& log, int market, const QDate& day, TableModel* model);
bool l4i_read_downloads(QSqlDatabase& db, const Logger& log, int market, const QDate& from, const QDate& to,
    QList<L4IWidget::DealsRequest>* downloads);

#endif // CONTESTDATA_H
