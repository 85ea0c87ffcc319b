// The contest path's "is this deal number stored" check on a journal of
// 100,000 deals, with the deal-number index and (baseline, same run) with it
// switched off; and the cost of storing deals of a dollar-stepped symbol
// (the provisional USD rows) next to a rouble one.
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <cstdio>

namespace {

const int kDeals = 100000;
const int kChecks = 2000;

QString cleanBase(const char* argv0, int argc, char** argv)
{
    if (argc > 1)
        return QString::fromLocal8Bit(argv[1]);
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath() + QStringLiteral("/../bin/clean_base/equity.fdb");
}

bool exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Deals of one symbol, one per minute from 2013-01-01 on; ms per deal.
double storeDeals(QSqlDatabase& db, qint64 symbolId, qint64 firstNumber, int count)
{
    QElapsedTimer clock;
    clock.start();
    if (!db.transaction())
        return -1;
    QSqlQuery q(db);
    q.prepare(
        QStringLiteral("insert into deals (account_id, trader_id, symbol_id, deal_num, order_num, dt, t,"
                       " direction, price, volume, marker, is_valid) values (1, 1, ?, ?, ?, ?, ?, ?, ?, 1, '', 1)"));
    const QDateTime start(QDate(2013, 1, 1), QTime(10, 0));
    for (int i = 0; i < count; ++i) {
        const QDateTime dt = start.addSecs(60LL * 20 * i);
        q.bindValue(0, symbolId);
        q.bindValue(1, firstNumber + i);
        q.bindValue(2, firstNumber + i);
        q.bindValue(3, dt);
        q.bindValue(4, dt.time());
        q.bindValue(5, i % 2 ? 1 : -1);
        q.bindValue(6, 100.0 + i % 7);
        if (!q.exec()) {
            std::fprintf(stderr, "insert: %s\n", qPrintable(q.lastError().text()));
            db.rollback();
            return -1;
        }
    }
    if (!db.commit())
        return -1;
    return double(clock.elapsed()) / count;
}

// Microseconds per check, half of them for stored numbers.
double checks(QSqlDatabase& db)
{
    QElapsedTimer clock;
    clock.start();
    if (!db.transaction())
        return -1;
    QSqlQuery q(db);
    q.prepare(QStringLiteral(" select count(*) from deals where deal_num = ? "));
    qint64 found = 0;
    for (int i = 0; i < kChecks; ++i) {
        q.bindValue(0, qint64(i % 2 ? i * 37 % kDeals + 1 : kDeals * 10 + i));
        if (!q.exec() || !q.next()) {
            std::fprintf(stderr, "check: %s\n", qPrintable(q.lastError().text()));
            db.rollback();
            return -1;
        }
        found += q.value(0).toLongLong();
    }
    db.commit();
    if (found != kChecks / 2)
        std::fprintf(stderr, "unexpected count of stored numbers: %lld\n", found);
    return double(clock.nsecsElapsed()) / 1000.0 / kChecks;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/equity.fdb");
    if (!QFile::copy(cleanBase(argv[0], argc, argv), path)) {
        std::fprintf(stderr, "cannot copy the clean journal\n");
        return 1;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        if (!db.open()) {
            std::fprintf(stderr, "cannot open: %s\n", qPrintable(db.lastError().text()));
            return 1;
        }
        if (!exec(db, QStringLiteral("insert into accounts (name) values ('ACC')"))
            || !exec(db, QStringLiteral("insert into traders (name) values ('bench')"))
            || !exec(db, QStringLiteral("insert into symbols (name, steptype_id) values ('SBER', 1)"))
            || !exec(db, QStringLiteral("insert into symbols (name, steptype_id) values ('SiM3', 2)")))
            return 1;
        // Alternating halves, so that neither side gets the emptier table.
        const int part = kDeals / 4;
        const double rouble1 = storeDeals(db, 1, 1, part);
        const double dollar1 = storeDeals(db, 2, part + 1, part);
        const double dollar2 = storeDeals(db, 2, 2 * part + 1, part);
        const double rouble2 = storeDeals(db, 1, 3 * part + 1, part);
        std::printf("store, rouble symbol (baseline): %.4f ms/deal\n", (rouble1 + rouble2) / 2);
        std::printf("store, dollar symbol (provisional USD rows): %.4f ms/deal\n", (dollar1 + dollar2) / 2);

        const double indexed = checks(db);
        if (!exec(db, QStringLiteral("alter index deals_by_deal_num inactive")))
            return 1;
        const double scanned = checks(db);
        std::printf("deal number check, %d deals, indexed: %.1f us\n", kDeals, indexed);
        std::printf("deal number check, %d deals, without the index (baseline): %.1f us\n", kDeals, scanned);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return 0;
}
