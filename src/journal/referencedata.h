#ifndef REFERENCEDATA_H
#define REFERENCEDATA_H

#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include "databasegateway.h"

class Logger;
class QSqlQuery;

// Reads and writes of the journal's accounts, strategies and symbols, and
// the look-up of new futures and options. The caller holds the gateway's
// database mutex; none of these takes a lock. Every write runs in a
// transaction of its own whose commit is checked, and every statement is
// gone before the function returns.

// The currency as the lists show it: any spelling of "rub" reads "RUR".
QString listed_currency(const QString& currency);
// A symbol from a row of the sixteen get_symbols columns, in their order.
DatabaseGateway::SymbolInfo symbol_from_row(const QSqlQuery& query);

// The lists ordered by name; on failure `out` keeps its content.
bool read_symbol_entries(
    QSqlDatabase& db, QVector<DatabaseGateway::SymbolInfo>* out, bool onlyActive, const Logger& log);
bool read_account_entries(
    QSqlDatabase& db, QVector<DatabaseGateway::AccountInfo>* out, bool onlyActive, const Logger& log);
bool read_trader_entries(
    QSqlDatabase& db, QVector<DatabaseGateway::TraderInfo>* out, bool onlyActive, const Logger& log);

// Shows or hides one row of accounts (2), traders (3) or symbols (4).
bool write_active_state(QSqlDatabase& db, int tableId, qint64 id, bool active, const Logger& log);
// Names and active flags by id, all or nothing.
bool write_accounts(QSqlDatabase& db, const QVector<DatabaseGateway::AccountInfo>& accounts, const Logger& log);
bool write_traders(QSqlDatabase& db, const QVector<DatabaseGateway::TraderInfo>& traders, const Logger& log);
// Every field of each symbol by id as given, all or nothing.
bool store_symbol_rows(QSqlDatabase& db, const QVector<DatabaseGateway::SymbolInfo>& symbols, const Logger& log);
// Each symbol through update_symbol, unknown values as NULL; stops at the
// first failure, keeping the symbols before it.
bool update_symbol_rows(QSqlDatabase& db, const QVector<DatabaseGateway::SymbolInfo>& symbols, const Logger& log);
// The id of the new symbol, 0 when nothing was stored.
qint64 insert_symbol_row(
    QSqlDatabase& db, int marketPlatform, const QString& name, const QString& fullName, const Logger& log);
// Active symbol name -> step type; empty on failure.
QMap<QString, int> read_active_step_types(QSqlDatabase& db, const Logger& log);
// The ids of three names (each created when missing); -1 each when the
// procedure answers no row. The outputs are untouched on failure.
bool read_reference_ids(QSqlDatabase& db, const QString& account, const QString& trader, const QString& symbol,
    qint64* accountId, qint64* traderId, qint64* symbolId, const Logger& log);

// True for a futures code (RIH5) or an options code (RI150000BC5).
bool is_contract_code(const QString& name);
// The stored rows of the names that are contract codes and not `known`, in
// the set's order. `missing` receives the contract codes without a row.
QVector<DatabaseGateway::SymbolInfo> look_up_new_contracts(
    QSqlDatabase& db, const QSet<QString>& names, const QSet<QString>& known, QSet<QString>* missing);

#endif // REFERENCEDATA_H
