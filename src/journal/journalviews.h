#ifndef JOURNALVIEWS_H
#define JOURNALVIEWS_H

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>

#include "databasegateway.h"

class Logger;
class QSqlQuery;
class TableModel;

// Filter query ids and the database-side fills of the journal views. The
// caller holds the gateway's database mutex; none of these takes a lock.
// Every value reaches the database as a bound parameter.

// False (with "Bad database connection") when the handle is unusable.
bool connection_usable(QSqlDatabase& db, const Logger& log);
// "[tag] exec failed:" + the driver's text + ", req:" + the statement.
void log_exec_failed(const Logger& log, const QString& tag, const QSqlQuery& query);

// Transactions whose failures are logged as "[tag] can't start transaction",
// "[tag] can't commit transaction" and "[tag] can't rollback transaction". A
// failed commit is rolled back.
bool begin_transaction(QSqlDatabase& db, const Logger& log, const QString& tag);
bool commit_transaction(QSqlDatabase& db, const Logger& log, const QString& tag);
void rollback_transaction(QSqlDatabase& db, const Logger& log, const QString& tag);

// A new filter query id, 0 on failure.
qint64 make_query_id(QSqlDatabase& db, const Logger& log);
// "~" followed by each id and a "~": ~7~12~.
QString filter_list_text(const QVector<qint64>& ids);
// Stores a whole list of one kind under the query id; an empty list stores
// nothing and succeeds.
bool insert_filter_data(QSqlDatabase& db, qint64 queryId, int kind, const QVector<qint64>& ids, const Logger& log);
// The query ids of the request's account, strategy and symbol lists (one
// and the same id; 0 for a kind that is not restricted), stored in one
// checked transaction. Must not be called inside a transaction.
bool make_filter_ids(QSqlDatabase& db, const DatabaseGateway::RequestFilters& request, qint64* accounts,
    qint64* traders, qint64* symbols, const Logger& log);
// The ten filter parameters of the database-side views, in binding order.
QVector<QVariant> filter_parameters(
    const DatabaseGateway::RequestFilters& request, qint64 accounts, qint64 traders, qint64 symbols);
// Stores the request's lists (make_filter_ids) and prepares `statement` on
// the forward-only `q` with the ten filter parameters bound; false when the
// lists could not be stored. The caller executes it.
bool prepare_filtered_query(QSqlDatabase& db, QSqlQuery& q, const QString& statement,
    const DatabaseGateway::RequestFilters& request, const Logger& log);

// One row of the deals view with its sort keys.
struct DealViewRow {
    qint64 moment = 0; // packed wall-clock moment of the deal
    quint64 dealNum = 0;
    QVariantList cells;
};
// Earlier deals first; deals of one moment by their exchange number.
bool deal_row_less(const DealViewRow& a, const DealViewRow& b);

// Table id 6: every deal, filtered in memory by the request, in time order.
bool fill_deals_model(
    QSqlDatabase& db, TableModel* model, const DatabaseGateway::RequestFilters& request, const Logger& log);
// Table id 7: the deals of the request's exchange order numbers, or else of
// its trade ids.
bool fill_deals2_model(
    QSqlDatabase& db, TableModel* model, const DatabaseGateway::RequestFilters& request, const Logger& log);
// Table id 8: the orders that pass the request, by order number.
bool fill_orders_model(
    QSqlDatabase& db, TableModel* model, const DatabaseGateway::RequestFilters& request, const Logger& log);
// Table id 4: every symbol, hidden ones included.
bool fill_symbols_model(QSqlDatabase& db, TableModel* model, const Logger& log);

// TableModel::fillFromQuery that leaves the model as it was when reading
// the rows fails (logged with the tag).
bool fill_from_query(TableModel* model, QSqlQuery& query, const Logger& log, const QString& tag);

// Header texts in the translation context "QObject", disambiguation "model".
struct HeaderText {
    const char* source;
    const char* comment;
};
template <int N> constexpr int header_count(const HeaderText (&)[N])
{
    return N;
}
QVariantList translated_headers(const HeaderText* texts, int count);
// Sets the translated headers on the columns 0.. of a model filled from a query.
void set_model_headers(TableModel* model, const HeaderText* texts, int count);

#endif // JOURNALVIEWS_H
