#ifndef TRADESCACHE_H
#define TRADESCACHE_H

#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

#include "databasegateway.h"

class Logger;

// Loading the trades cache and the order counters, and the program-side
// money rules of a trade. The caller holds the database mutex.

// The trades select: every closed trade with its names, its money result
// and its commission by the symbol's commission type.
QString trades_select_text();
// Replaces both maps with the journal's closed trades and diary comments;
// on any failure (logged) both keep their content and the result is false.
bool load_all_trades(QSqlDatabase& db, QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow>& trades,
    QMap<QDate, QString>& diary, const Logger& log);
// Replaces the counters; on failure (logged) they keep their content.
bool load_order_counters(QSqlDatabase& db, QVector<DatabaseGateway::OrderCounter>& counters, const Logger& log);

// True when a trade of a futures or options market pays its commission
// twice: it crosses the evening boundary at 19:00 on one day, or it runs
// into the next day without being an evening-to-morning trade.
bool crosses_evening_boundary(const QDateTime& open, const QDateTime& close);
// The commission after the rules for the market platform: RTS options pay
// a tenth of the option's closing value in money (at least 0.01, at most the
// fixed rate when the symbol has one); futures and options markets double it
// when the trade crosses the evening boundary.
double market_commission(double commission, int marketPlatform, double closePrice, double step, double stepModifier,
    bool hasFixRate, double fixRate, const QDateTime& open, const QDateTime& close);
// profit, lotProfit and r from margin, commission, volume and risk.
void complete_trade_money(DatabaseGateway::TradeRow& row);
DatabaseGateway::TradeKey trade_key(const DatabaseGateway::TradeRow& row);

#endif // TRADESCACHE_H
