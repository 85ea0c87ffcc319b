// Journal procedures on a fresh journal: storing deals through INSERT_DEAL
// against a plain INSERT of the same rows, calculating them, and storing them
// again as duplicates.
//
// bench_journal [clean_base/equity.fdb] [deal count]
//
// The plain INSERT, an INSERT of the rows by ids into a table with the deals
// table's keys, and INSERT_DEAL each run in one transaction on a connection
// of their own, in alternating slices of 1000 rows, so that a busy machine
// slows all three alike and the ratios stay meaningful.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

#include <cstdio>
#include <functional>
#include <memory>
#include <random>

namespace {

struct Row
{
    qint64 dealNum;
    qint64 orderNum;
    QString account;
    QString trader;
    QString symbol;
    int platform;
    QDateTime dt;
    int direction;
    double price;
    double volume;
    QString marker;
    int accountNo;
    int traderNo;
    int symbolNo;
};

QVector<Row> makeRows(int count)
{
    // 2 accounts x 3 strategies x 20 symbols, random sides and sizes, so the
    // calculation meets adding, partial closes, round trips and reversals.
    std::mt19937 rnd(20240110);
    const QStringList accounts{QStringLiteral("SPBFUT00A1"), QStringLiteral("SPBFUT00B2")};
    const QStringList traders{QStringLiteral("scalp"), QStringLiteral("swing"), QString()};
    QStringList symbols;
    QVector<double> prices;
    const char months[] = "HMUZ";
    for (int i = 0; i < 20; ++i) {
        symbols << QStringLiteral("S%1%2%3").arg(QChar('A' + i)).arg(QChar(months[i % 4])).arg(i % 10);
        prices << 1000.0 + 100.0 * i;
    }
    std::uniform_int_distribution<int> pick(0, 119);
    std::uniform_int_distribution<int> size(1, 5);
    std::uniform_int_distribution<int> side(0, 1);
    std::uniform_int_distribution<int> tick(-3, 3);
    const QDateTime start(QDate(2023, 3, 1), QTime(10, 0));
    QVector<Row> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int g = pick(rnd);
        const int s = g % 20;
        prices[s] += tick(rnd);
        Row r;
        r.dealNum = 1000000 + i;
        r.orderNum = 500000 + i / 2;
        r.account = accounts[g / 60];
        r.trader = traders[(g / 20) % 3];
        r.symbol = symbols[s];
        r.platform = 121;
        r.dt = start.addSecs(i);
        r.direction = side(rnd) ? 1 : -1;
        r.price = prices[s];
        r.volume = (i % 7 == 0) ? 0.5 * size(rnd) : size(rnd);
        r.marker = QStringLiteral("bench/%1").arg(i % 100);
        r.accountNo = 1 + g / 60;
        r.traderNo = 1 + (g / 20) % 3;
        r.symbolNo = 1 + s;
        rows << r;
    }
    return rows;
}

bool fail(const char* what, const QSqlError& e)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(e.text()));
    return false;
}

void bindByNames(QSqlQuery& q, const Row& r)
{
    q.bindValue(0, r.dealNum);
    q.bindValue(1, r.orderNum);
    q.bindValue(2, r.account);
    q.bindValue(3, r.trader);
    q.bindValue(4, r.symbol);
    q.bindValue(5, r.platform);
    q.bindValue(6, r.dt);
    q.bindValue(7, r.direction);
    q.bindValue(8, r.price);
    q.bindValue(9, r.volume);
    q.bindValue(10, r.marker);
    q.bindValue(11, QVariant(QVariant::Double));
}

void bindByIds(QSqlQuery& q, const Row& r)
{
    q.bindValue(0, r.accountNo);
    q.bindValue(1, r.traderNo);
    q.bindValue(2, r.symbolNo);
    q.bindValue(3, r.dealNum);
    q.bindValue(4, r.orderNum);
    q.bindValue(5, r.dt);
    q.bindValue(6, r.dt.time());
    q.bindValue(7, r.direction);
    q.bindValue(8, r.price);
    q.bindValue(9, r.volume);
    q.bindValue(10, r.marker);
}

// One prepared statement in one transaction on its own connection.
struct Writer
{
    const char* name;
    QSqlDatabase db;
    QString sql;
    std::function<void(QSqlQuery&, const Row&)> bind;
    std::unique_ptr<QSqlQuery> query;
    double seconds = 0;

    bool begin()
    {
        QElapsedTimer t;
        t.start();
        if (!db.transaction())
            return fail(name, db.lastError());
        query.reset(new QSqlQuery(db));
        if (!query->prepare(sql))
            return fail(name, query->lastError());
        seconds += t.nsecsElapsed() / 1e9;
        return true;
    }
    bool write(const QVector<Row>& rows, int from, int to)
    {
        QElapsedTimer t;
        t.start();
        for (int i = from; i < to; ++i) {
            bind(*query, rows[i]);
            if (!query->exec())
                return fail(name, query->lastError());
        }
        seconds += t.nsecsElapsed() / 1e9;
        return true;
    }
    bool commit()
    {
        QElapsedTimer t;
        t.start();
        query.reset();
        if (!db.commit())
            return fail(name, db.lastError());
        seconds += t.nsecsElapsed() / 1e9;
        return true;
    }
};

bool runInterleaved(QVector<Writer*> writers, const QVector<Row>& rows)
{
    for (Writer* w : writers)
        if (!w->begin())
            return false;
    const int slice = 1000;
    for (int from = 0; from < rows.size(); from += slice)
        for (Writer* w : writers)
            if (!w->write(rows, from, qMin(rows.size(), from + slice)))
                return false;
    for (Writer* w : writers)
        if (!w->commit())
            return false;
    return true;
}

// As the worker does it: up to 10000 ids per step, one transaction per step.
bool calculateAll(QSqlDatabase& db, qint64* calls, double* seconds, double* readSeconds)
{
    QElapsedTimer timer;
    timer.start();
    *calls = 0;
    *readSeconds = 0;
    for (;;) {
        QElapsedTimer readTimer;
        readTimer.start();
        QVector<qint64> ids;
        {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            if (!q.prepare(QStringLiteral(" select id from get_notcalc_deals (?) ")))
                return fail("prepare get_notcalc_deals", q.lastError());
            q.addBindValue(10000);
            if (!q.exec())
                return fail("get_notcalc_deals", q.lastError());
            while (q.next())
                ids << q.value(0).toLongLong();
        }
        *readSeconds += readTimer.nsecsElapsed() / 1e9;
        if (ids.isEmpty())
            break;
        if (!db.transaction())
            return fail("transaction", db.lastError());
        {
            QSqlQuery q(db);
            if (!q.prepare(QStringLiteral("EXECUTE PROCEDURE CALCULATE_deal (?) ")))
                return fail("prepare CALCULATE_deal", q.lastError());
            for (qint64 id : qAsConst(ids)) {
                q.bindValue(0, id);
                if (!q.exec())
                    return fail("CALCULATE_deal", q.lastError());
            }
        }
        if (!db.commit())
            return fail("commit", db.lastError());
        *calls += ids.size();
        if (ids.size() < 10000)
            break;
    }
    *seconds = timer.nsecsElapsed() / 1e9;
    return true;
}

qint64 scalar(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

QSqlDatabase connect(const QString& name, const QString& path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    db.setDatabaseName(path);
    db.setUserName(QStringLiteral("SYSDBA"));
    if (!db.open())
        std::fprintf(stderr, "open: %s\n", qPrintable(db.lastError().text()));
    return db;
}

int run(const QString& path, int count)
{
    QSqlDatabase db = connect(QStringLiteral("bench"), path);
    QSqlDatabase plainDb = connect(QStringLiteral("bench-plain"), path);
    QSqlDatabase keyedDb = connect(QStringLiteral("bench-keyed"), path);
    if (!db.isOpen() || !plainDb.isOpen() || !keyedDb.isOpen())
        return 2;
    const QStringList scratch{
        QStringLiteral("create table scratch_deals (id bigint generated by default as identity primary key,"
                       " deal_num bigint, order_num bigint, account varchar(128), trader varchar(128),"
                       " symbol varchar(128), platform integer, dt timestamp, direction integer,"
                       " price double precision, volume double precision, marker varchar(255),"
                       " point_value double precision)"),
        QStringLiteral("create table scratch_keyed (id bigint generated by default as identity primary key,"
                       " account_id bigint not null, trader_id bigint not null, symbol_id bigint not null,"
                       " deal_num bigint, order_num bigint, dt timestamp not null, t time,"
                       " direction integer not null, price double precision not null,"
                       " volume double precision not null, marker varchar(255), is_valid integer)"),
        QStringLiteral("create unique index scratch_keyed_number on scratch_keyed computed by"
                       " (deal_num || '/' || account_id || '/' || symbol_id)"),
        QStringLiteral("create index scratch_keyed_group on scratch_keyed (account_id, trader_id, symbol_id, dt, id)")};
    for (const QString& sql : scratch) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            fail("scratch table", q.lastError());
            return 2;
        }
    }

    const QVector<Row> rows = makeRows(count);
    const QString dealSql = QStringLiteral("EXECUTE PROCEDURE INSERT_DEAL (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ");
    Writer plain{"plain INSERT", plainDb,
                 QStringLiteral("insert into scratch_deals (deal_num, order_num, account, trader, symbol, platform,"
                                " dt, direction, price, volume, marker, point_value)"
                                " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 bindByNames, nullptr};
    Writer keyed{"keyed INSERT", keyedDb,
                 QStringLiteral("insert into scratch_keyed (account_id, trader_id, symbol_id, deal_num, order_num,"
                                " dt, t, direction, price, volume, marker, is_valid)"
                                " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                 bindByIds, nullptr};
    Writer deal{"INSERT_DEAL", db, dealSql, bindByNames, nullptr};
    Writer again{"INSERT_DEAL again", db, dealSql, bindByNames, nullptr};
    double calc = 0, read = 0;
    qint64 calls = 0;
    if (!runInterleaved({&plain, &keyed, &deal}, rows) || !calculateAll(db, &calls, &calc, &read)
        || !runInterleaved({&again}, rows))
        return 1;

    const qint64 deals = scalar(db, QStringLiteral("select count(*) from deals"));
    const double plainRate = count / plain.seconds;
    const double keyedRate = count / keyed.seconds;
    const double insertRate = count / deal.seconds;
    const double calcRate = deals / calc;
    const double dupRate = count / again.seconds;
    std::printf("journal procedures, %d deals, fresh journal\n", count);
    std::printf("  plain INSERT (baseline)       %8.0f rows/s  %6.2f s\n", plainRate, plain.seconds);
    std::printf("  INSERT by ids, deals' keys    %8.0f rows/s  %6.2f s  ratio %.2f\n", keyedRate, keyed.seconds,
                keyedRate / plainRate);
    std::printf("  INSERT_DEAL                   %8.0f rows/s  %6.2f s  ratio %.2f (aim >= 0.60),"
                " %.2f of the keyed insert\n",
                insertRate, deal.seconds, insertRate / plainRate, insertRate / keyedRate);
    std::printf("  CALCULATE_deal                %8.0f deals/s %6.2f s  ratio %.2f (aim >= 0.40)"
                "  [%lld calls; get_notcalc_deals %.2f s of it]\n",
                calcRate, calc, calcRate / plainRate, calls, read);
    std::printf("  INSERT_DEAL duplicates        %8.0f rows/s  %6.2f s  ratio %.2f to the first pass\n", dupRate,
                again.seconds, dupRate / insertRate);
    std::printf("  stored deals %lld, trades %lld (open %lld), links %lld, not calculated %lld\n", deals,
                scalar(db, QStringLiteral("select count(*) from trades")),
                scalar(db, QStringLiteral("select count(*) from positions")),
                scalar(db, QStringLiteral("select count(*) from trade_deal_links")),
                scalar(db, QStringLiteral("select count(*) from get_notcalc_deals (null)")));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString source = args.size() > 1
        ? args.at(1)
        : QDir(app.applicationDirPath()).absoluteFilePath(QStringLiteral("../bin/clean_base/equity.fdb"));
    const int count = args.size() > 2 ? args.at(2).toInt() : 100000;
    if (!QFileInfo::exists(source) || count <= 0) {
        std::fprintf(stderr, "usage: bench_journal [clean_base/equity.fdb] [deal count]\n(no journal at %s)\n",
                     qPrintable(source));
        return 2;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("equity.fdb"));
    if (!dir.isValid() || !QFile::copy(source, path)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
        return 2;
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    const int rc = run(path, count);
    for (const QString& name : QSqlDatabase::connectionNames()) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
    return rc;
}
