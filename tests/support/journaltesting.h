#ifndef JOURNALTESTING_H
#define JOURNALTESTING_H

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#include "databasegateway.h"

namespace JournalTesting {

// A connection record for the embedded journal in `folder` (ending with a separator).
DatabaseGateway::ConnectionInfo connectionTo(const QString& folder);
// The first column of the first row, or -1 when the select fails.
qint64 scalar(QSqlDatabase& db, const QString& sql);
// Prepares `sql`, binds `values` in order and executes it; `first` takes
// the first column of the first row. Failures are printed as warnings.
bool run(QSqlDatabase& db, const QString& sql, const QVariantList& values = QVariantList(), QVariant* first = nullptr);
// The first column of the first row as text; empty when the select fails.
QString text(QSqlDatabase& db, const QString& sql, const QVariantList& values = QVariantList());
// Every row of a select as "column|column|...", dates as yyyy-MM-dd; one
// line "prepare failed" or "select failed" (with a warning) when it fails.
QStringList rows(QSqlDatabase& db, const QString& sql, const QVariantList& values = QVariantList());
// An account "ACC", a strategy "tr" and a symbol "SYM" (commission 0.5, step
// 1), and on them a closed long for each of `closes`: volume 2 from 100 to
// 104, held for the hour before, margin 8, two deals. `ids` takes the
// trades' ids in that order.
bool insertClosedLongs(QSqlDatabase& db, const QList<QDateTime>& closes, QList<qint64>* ids = nullptr);
// Calculates every deal left to calculate, in the order the worker does.
bool calculateAll(QSqlDatabase& db);
// Creates the database `path` with isql-fb (embedded, no server) and runs
// `body` in it; `log` takes what isql printed.
bool createDatabase(const QString& path, const QString& charset, const QString& body, QString* log);
// A whole number of the INI file as it lies on disk (not as a settings
// object in this process caches it); -1 when the key is absent.
qint64 iniNumber(const QString& iniPath, const QString& key);
// Processes events until `condition` holds; false after `timeoutMs`.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 60000);

} // namespace JournalTesting

#endif // JOURNALTESTING_H
