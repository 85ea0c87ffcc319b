#ifndef BENCHJOURNAL_H
#define BENCHJOURNAL_H

// The journal of a benchmark run: a private copy of the empty journal, and
// the accounts, strategies, symbols and USD rates that the trades refer to.

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace benchjournal {

inline bool run(QSqlDatabase& db, const QString& sql, const QVariantList& values = QVariantList())
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Reads "<name> [clean_base/equity.fdb] [trade count]", copies that journal
// into `dir` and opens the copy as the connection "bench".
inline bool open(int argc, char** argv, const char* name, QTemporaryDir& dir, int* count, QSqlDatabase* db)
{
    const QString source = argc > 1
        ? QString::fromLocal8Bit(argv[1])
        : QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../bin/clean_base/equity.fdb"));
    *count = argc > 2 ? std::max(1, atoi(argv[2])) : 200000;
    const QString path = dir.path() + QStringLiteral("/equity.fdb");
    if (!QFile::exists(source) || !QFile::copy(source, path)) {
        std::fprintf(
            stderr, "usage: %s [clean_base/equity.fdb] [trade count]\n(cannot copy %s)\n", name, qPrintable(source));
        return false;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    *db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bench"));
    db->setDatabaseName(path);
    db->setUserName(QStringLiteral("SYSDBA"));
    if (!db->open()) {
        std::fprintf(stderr, "open: %s\n", qPrintable(db->lastError().text()));
        return false;
    }
    return true;
}

// 2 accounts, 3 strategies, 20 symbols (rouble futures, dollar-priced ones,
// RTS options, every commission type).
inline bool insertNames(QSqlDatabase& db)
{
    for (int i = 1; i <= 2; ++i)
        if (!run(db, QStringLiteral("insert into accounts (id, name) values (?, ?)"),
                { i, QStringLiteral("ACC%1").arg(i) }))
            return false;
    for (int i = 1; i <= 3; ++i)
        if (!run(db, QStringLiteral("insert into traders (id, name) values (?, ?)"),
                { i, QStringLiteral("strategy %1").arg(i) }))
            return false;
    for (int i = 1; i <= 20; ++i) {
        const int platform = i > 18 ? 122 : 121;
        const int stepType = i > 15 && i <= 18 ? 2 : 1;
        if (!run(db,
                QStringLiteral("insert into symbols (id, name, market_platform, steptype_id, commission_type,"
                               " commission, broker_commission, step, step_modifier, risk, params_source)"
                               " values (?, ?, ?, ?, ?, 0.5, 0.1, 10, 12.5, 100, 1)"),
                { i, QStringLiteral("SYM%1").arg(i), platform, stepType, 1 + i % 3 }))
            return false;
    }
    return true;
}

// A USD rate for each of `days` days from `first`, inside the caller's
// transaction.
inline bool insertRates(QSqlDatabase& db, const QDate& first, int days)
{
    QSqlQuery rate(db);
    rate.prepare(QStringLiteral("insert into steps (steptype_id, d, rate, rts_updated) values (2, ?, ?, 1)"));
    for (int d = 0; d < days; ++d) {
        rate.bindValue(0, first.addDays(d));
        rate.bindValue(1, 30.0 + (d % 50) * 0.1);
        if (!rate.exec()) {
            std::fprintf(stderr, "steps: %s\n", qPrintable(rate.lastError().text()));
            return false;
        }
    }
    return true;
}

} // namespace benchjournal

#endif // BENCHJOURNAL_H
