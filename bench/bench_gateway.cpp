// From insertDeals of 100,000 rows to onCalculated through the gateway's
// worker, next to the raw INSERT_DEAL + CALCULATE_deal loop in the same run.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariant>

#include <cstdio>

#include "databasegateway.h"

namespace {

QString cleanBase(const char* argv0, int argc, char** argv)
{
    if (argc > 1)
        return QString::fromLocal8Bit(argv[1]);
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath() + QStringLiteral("/../bin/clean_base/equity.fdb");
}

QList<DatabaseGateway::DealRow> makeDeals(int count)
{
    QList<DatabaseGateway::DealRow> rows;
    rows.reserve(count);
    const QDateTime start(QDate(2013, 5, 6), QTime(10, 0, 0));
    const QStringList symbols = {QStringLiteral("RIM3"), QStringLiteral("SiM3"), QStringLiteral("GZM3"), QStringLiteral("SRM3")};
    for (int i = 0; i < count; ++i) {
        DatabaseGateway::DealRow row;
        row.marketPlatform = 121;
        row.dealNum = i + 1;
        row.orderNum = i + 1;
        row.account = QStringLiteral("ACC");
        row.trader = QStringLiteral("bench");
        row.symbol = symbols.at(i % symbols.size());
        row.dateTime = start.addSecs(i);
        row.direction = (i / symbols.size()) % 2 ? 1 : -1;
        row.price = 1000 + (i % 97);
        row.volume = 1;
        rows << row;
    }
    return rows;
}

double rawLoop(const QString& path, const QList<DatabaseGateway::DealRow>& rows)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("raw"));
    db.setDatabaseName(path);
    db.setUserName(QStringLiteral("SYSDBA"));
    if (!db.open()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(db.lastError().text()));
        return -1;
    }
    QElapsedTimer clock;
    clock.start();
    db.transaction();
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("EXECUTE PROCEDURE INSERT_DEAL (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const auto& r : rows) {
            q.bindValue(0, r.dealNum);
            q.bindValue(1, r.orderNum);
            q.bindValue(2, r.account);
            q.bindValue(3, r.trader);
            q.bindValue(4, r.symbol);
            q.bindValue(5, r.marketPlatform);
            q.bindValue(6, r.dateTime);
            q.bindValue(7, r.direction);
            q.bindValue(8, r.price);
            q.bindValue(9, r.volume);
            q.bindValue(10, r.marker);
            q.bindValue(11, QVariant(QVariant::Double));
            q.exec();
        }
    }
    db.commit();
    for (;;) {
        QList<qint64> ids;
        {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select id from get_notcalc_deals (10000)"));
            while (q.next())
                ids << q.value(0).toLongLong();
        }
        if (ids.isEmpty())
            break;
        db.transaction();
        {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("EXECUTE PROCEDURE CALCULATE_deal (?)"));
            for (qint64 id : ids) {
                q.bindValue(0, id);
                q.exec();
            }
        }
        db.commit();
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    return seconds;
}

double workerPath(const QString& folder, const QList<DatabaseGateway::DealRow>& rows)
{
    DatabaseGateway::ConnectionInfo info;
    info.folder = folder;
    info.user = QStringLiteral("SYSDBA");
    DatabaseGateway gateway(info);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&gateway, &DatabaseGateway::onCalculated, &loop, [&] {
        done = true;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    gateway.setEdit(false);
    gateway.insertDeals(rows);
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    // The whole list is one batch, written before any calculation, so the
    // first announcement means every deal is calculated.
    loop.exec();
    if (!done)
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString source = cleanBase(argv[0], argc, argv);
    const int count = 100000;
    const QList<DatabaseGateway::DealRow> rows = makeDeals(count);

    QTemporaryDir rawDir, gatewayDir;
    if (!QFile::copy(source, rawDir.filePath(QStringLiteral("equity.fdb")))
        || !QFile::copy(source, gatewayDir.filePath(QStringLiteral("equity.fdb")))) {
        std::fprintf(stderr, "cannot copy the empty journal %s\n", qPrintable(source));
        return 1;
    }
    QFile::setPermissions(rawDir.filePath(QStringLiteral("equity.fdb")), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(gatewayDir.filePath(QStringLiteral("equity.fdb")), QFile::ReadOwner | QFile::WriteOwner);

    const double raw = rawLoop(rawDir.filePath(QStringLiteral("equity.fdb")), rows);
    const double worker = workerPath(gatewayDir.path() + QLatin1Char('/'), rows);
    if (raw <= 0 || worker <= 0)
        return 1;
    std::printf("deals: %d\n", count);
    std::printf("raw INSERT_DEAL + CALCULATE_deal loop: %8.0f deals/s (%.2f s)\n", count / raw, raw);
    std::printf("gateway worker, insertDeals to onCalculated: %8.0f deals/s (%.2f s)\n", count / worker, worker);
    std::printf("ratio worker / raw: %.2f\n", raw / worker);
    return 0;
}
