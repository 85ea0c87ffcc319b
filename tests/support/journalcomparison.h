#ifndef JOURNALCOMPARISON_H
#define JOURNALCOMPARISON_H

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

#include "databasegateway.h"

// Helpers for tests that edit a calculated journal and compare it with one
// calculated afresh.
namespace JournalComparison {

DatabaseGateway::DealRow dealRow(qint64 number, const QString& account, const QString& strategy, const QString& symbol,
    const QDateTime& dt, int direction, double price, double volume);

// One deal of a test script: number, account, strategy, symbol, minutes
// after a base moment, 'B' or 'S', volume, price.
struct Deal {
    qint64 number;
    const char* account;
    const char* strategy;
    const char* symbol;
    int minute;
    char side;
    double volume;
    double price;
};
QList<DatabaseGateway::DealRow> rowsOf(const QVector<Deal>& deals, const QDateTime& base);

// Waits until `deals` deals are stored and none is left to calculate.
bool waitStored(QSqlDatabase& db, qint64 deals, int timeoutMs = 60000);
// Hands `rows` to the gateway's worker (edit mode off) and waits until
// they are stored and calculated; `db` must hold no other deals.
bool storeThroughWorker(DatabaseGateway& gateway, QSqlDatabase& db, const QList<DatabaseGateway::DealRow>& rows);
// Waits until nothing is left to calculate.
bool waitCalculated(QSqlDatabase& db, int timeoutMs = 60000);

// Every trade as one line, by names and deal numbers, in a fixed order:
// group, opening, closing, prices, volumes, result, whether it is a
// position, and its links (deal number, role, part).
QStringList tradesText(QSqlDatabase& db);
// The ids of the trades of one account, strategy and symbol, by names;
// "*" matches any name.
QList<qint64> tradeIds(QSqlDatabase& db, const QString& account, const QString& strategy, const QString& symbol);
qint64 dealId(QSqlDatabase& db, qint64 dealNum);

// A new journal into which only the valid deals of `db` are inserted (in
// their time order) and calculated; its trades text, or an empty list with
// `error` set.
QStringList freshTradesText(QSqlDatabase& db, QString* error);

} // namespace JournalComparison

#endif // JOURNALCOMPARISON_H
