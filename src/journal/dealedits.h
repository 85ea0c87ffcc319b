#ifndef DEALEDITS_H
#define DEALEDITS_H

#include <QDate>
#include <QDateTime>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include "databasegateway.h"
#include "dealdata.h"

class Logger;

// The statements of the deal edits and deletions. The caller holds the
// gateway's database mutex; each function ends every transaction it begins
// and destroys its queries before it returns. Failures are logged on `log`.

// Sets the valid flag of the deals (with `valid`, the ids in `skipIds` are
// left alone) and resets the calculations of every group concerned from its
// earliest changed deal, all in one transaction. `disabledBefore` gets the
// ids that were not valid before the call. True when committed.
bool update_deals_validity(QSqlDatabase& db, const QVector<quint64>& ids, bool valid, const QVector<quint64>& skipIds,
    QVector<quint64>* disabledBefore, const Logger& log);

bool update_deal_comment(QSqlDatabase& db, qint64 id, const QString& comment, const Logger& log);

// New data for each deal id, in one transaction: all or nothing.
bool update_deals_data(QSqlDatabase& db, const QVector<QPair<qint64, DealData>>& rows, const Logger& log);

// Where the deals of a strategy move come from.
enum class DealSource { Deals, Trades, Positions };

// Moves the deals (given directly, or those of trades or positions) to the
// strategy of that name, which is created or made active.
bool move_deals_to_strategy(
    QSqlDatabase& db, DealSource source, const QVector<quint64>& ids, const QString& strategy, const Logger& log);

// The ids of the deals of trades or positions, each once, in no order.
QVector<quint64> deal_ids_of(QSqlDatabase& db, DealSource source, const QVector<quint64>& ids, const Logger& log);

bool update_diary_comment(QSqlDatabase& db, const QDate& day, const QString& comment, const Logger& log);

// Deals per account and ticker from midnight of `since`'s day on, most first;
// false (and an empty list) when the read failed.
bool deal_counts_since(
    QSqlDatabase& db, const QDateTime& since, QVector<DatabaseGateway::DealCount>* counts, const Logger& log);

bool delete_deals(QSqlDatabase& db, const QVector<quint64>& ids, const Logger& log);
bool delete_disabled_deals(QSqlDatabase& db, const QVector<quint64>& ids, const Logger& log);
bool delete_orders_until(QSqlDatabase& db, const QDateTime& until, const Logger& log);

// "~12~40~" for the ids 12 and 40; a null text for an empty list.
QString calculation_list_text(const QVector<qint64>& ids);
// Removes the calculations of the listed accounts, strategies and symbols
// (an empty list: all) from `from` on (null: from the first deal).
bool delete_calculations(QSqlDatabase& db, const QVector<qint64>& accounts, const QVector<qint64>& strategies,
    const QVector<qint64>& symbols, const QDateTime& from, const Logger& log);

#endif // DEALEDITS_H
