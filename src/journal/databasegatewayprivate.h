#ifndef DATABASEGATEWAYPRIVATE_H
#define DATABASEGATEWAYPRIVATE_H

#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <QWaitCondition>

#include <atomic>

#include "databasegateway.h"

// The gateway's private data; the flags and versions are shared with the worker.
class DatabaseGatewayPrivate
{
public:
    DatabaseGateway::ConnectionInfo info;
    std::atomic<bool> calcEnabled{false};
    std::atomic<bool> dirty{true};
    QMutex dbMutex;
    QSqlDatabase db;
    QMutex queueMutex;
    QList<QList<DatabaseGateway::DealRow>> dealQueue;
    QList<QList<DatabaseGateway::OrderRow>> orderQueue;
    QList<DatabaseGateway::L4IPackage> l4iQueue;
    QMutex requestMutex;
    QWaitCondition requestCond;
    QList<DatabaseGateway::Request> requestQueue;
    std::atomic<int> dealsVersion{1};
    std::atomic<int> ordersVersion{1};
    QSet<QString> knownSymbols;
    QMap<QString, QMap<QDateTime, ParamsData>> params;
    std::atomic<bool> stop{false};
    std::atomic<bool> cancel{false};
    // The last calculation step took a full 10000 deals and finished them.
    bool calculationAtLimit = false;
    int cacheDealsVersion = -1;
    int countersOrdersVersion = -1;
    QVector<DatabaseGateway::OrderCounter> orderCounters;
    QMap<QDate, QString> diary;
    // The trades cache: every closed trade, in close-moment order.
    QMap<DatabaseGateway::TradeKey, DatabaseGateway::TradeRow> trades;
    // The worker logs a missing connection once per outage.
    bool badConnectionLogged = false;
    // Write bookkeeping under queueMutex: the rows the worker has taken out
    // of the queues, and the outcome of its tries, for waitForWrites.
    int rowsInFlight = 0;
    int writeAttempts = 0;
    bool lastWriteKept = false;
    QWaitCondition writtenCond;
    // Statements failing in a row, by log tag: logged once per outage.
    QMap<QString, int> statementFailures;
    // The last answer of dealCountsSince.
    QVector<DatabaseGateway::DealCount> dealCounts;
};

#endif // DATABASEGATEWAYPRIVATE_H
