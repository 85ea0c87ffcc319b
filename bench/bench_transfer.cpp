// The old-journal transfer on a large older journal: deals per second of
// Exporter::start against storing the same deals straight through
// insert_deal in one transaction (the procedure's own limit), and the same
// transfer through the program's export mode.
//
// bench_transfer [deal count] [order count]
//
// The older journal is made with isql-fb; the targets are copies of the
// generated empty journal next to the program.

#include "exporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariant>
#include <QVector>

#include <cstdio>

namespace {

const char* const kSchema = R"(
CREATE TABLE properties (name VARCHAR(64) NOT NULL PRIMARY KEY, value_str VARCHAR(255));
INSERT INTO properties VALUES ('version', '1.1.9');
CREATE TABLE accounts (id BIGINT NOT NULL PRIMARY KEY, name VARCHAR(128), is_active INTEGER);
CREATE TABLE traders (id BIGINT NOT NULL PRIMARY KEY, name VARCHAR(128), is_active INTEGER);
CREATE TABLE symbols (id BIGINT NOT NULL PRIMARY KEY, market_platform INTEGER, name VARCHAR(128),
  step DOUBLE PRECISION, step_modifier DOUBLE PRECISION, is_active INTEGER);
CREATE TABLE deals (id BIGINT NOT NULL PRIMARY KEY, account_id BIGINT, trader_id BIGINT, symbol_id BIGINT,
  deal_num BIGINT, order_num BIGINT, dt TIMESTAMP, direction INTEGER, price DOUBLE PRECISION,
  volume DOUBLE PRECISION, marker VARCHAR(255), is_valid INTEGER);
CREATE TABLE orders (id BIGINT NOT NULL PRIMARY KEY, order_num BIGINT, account VARCHAR(128), trader VARCHAR(128),
  symbol VARCHAR(128), market_platform INTEGER, dt TIMESTAMP, direction INTEGER, price DOUBLE PRECISION,
  volume INTEGER, rest INTEGER, marker VARCHAR(255));
CREATE TABLE diary (d DATE NOT NULL PRIMARY KEY, dicomment VARCHAR(4000));
CREATE TABLE steps (steptype_id INTEGER, d DATE, rate DOUBLE PRECISION, rts_updated INTEGER);
COMMIT;
INSERT INTO accounts VALUES (1, 'SPBFUT00A1', 1);
INSERT INTO accounts VALUES (2, 'Счёт 2', 1);
INSERT INTO traders VALUES (1, 'скальпинг', 1);
INSERT INTO traders VALUES (2, '', 1);
INSERT INTO traders VALUES (3, 'swing', 1);
COMMIT;
SET TERM ^ ;
CREATE PROCEDURE initialize (orders_db VARCHAR(1000)) RETURNS (result INTEGER) AS BEGIN result = 1; END^
EXECUTE BLOCK AS
DECLARE i INTEGER = 0;
BEGIN
  WHILE (i < 20) DO BEGIN
    INSERT INTO symbols VALUES (:i + 1, 121, 'S' || ASCII_CHAR(65 + :i) || 'H5', 10, 1, 1);
    i = i + 1;
  END
  i = 0;
  WHILE (i < %1) DO BEGIN
    INSERT INTO deals VALUES (:i + 1, 1 + MOD(:i, 2), 1 + MOD(:i / 2, 3), 1 + MOD(:i * 7, 20),
      IIF(MOD(:i, 97) = 5, NULL, 1000000 + :i), 500000 + :i / 2,
      DATEADD(:i SECOND TO TIMESTAMP '2014-03-03 10:00:00'), IIF(MOD(:i * 13, 5) < 2, 1, -1),
      1000 + MOD(:i * 31, 200), IIF(MOD(:i, 7) = 0, 0.5, 1 + MOD(:i, 5)), 'bench/' || MOD(:i, 100),
      IIF(MOD(:i, 101) = 7, 0, 1));
    i = i + 1;
  END
  i = 0;
  WHILE (i < %2) DO BEGIN
    INSERT INTO orders VALUES (:i + 1, IIF(MOD(:i, 89) = 3, NULL, 500000 + :i), 'SPBFUT00A1', 'swing',
      'S' || ASCII_CHAR(65 + MOD(:i, 20)) || 'H5', 121, DATEADD(:i SECOND TO TIMESTAMP '2014-03-03 10:00:00'),
      IIF(MOD(:i, 2) = 0, -1, 1), 1000 + MOD(:i, 50), 1 + MOD(:i, 4), MOD(:i, 2), '');
    i = i + 1;
  END
  i = 0;
  WHILE (i < 300) DO BEGIN
    INSERT INTO diary VALUES (DATEADD(:i DAY TO DATE '2014-01-01'), 'day ' || :i);
    INSERT INTO steps VALUES (2, DATEADD(:i DAY TO DATE '2014-01-01'), 33 + :i / 100.0, 1);
    i = i + 1;
  END
END^
COMMIT^
SET TERM ; ^
)";

bool makeOldJournal(const QString& path, int deals, int orders)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) {
        std::fprintf(stderr, "isql-fb not found\n");
        return false;
    }
    const QString scriptPath = path + QStringLiteral(".sql");
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write(QStringLiteral("SET SQL DIALECT 3;\nSET NAMES UTF8;\nCREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192;\n")
                     .arg(path)
                     .toUtf8());
    script.write(QString::fromUtf8(kSchema).arg(deals).arg(orders).toUtf8());
    script.close();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-m"), QStringLiteral("-i"), scriptPath});
    p.waitForFinished(-1);
    const QByteArray log = p.readAll();
    if (p.exitCode() != 0 || log.contains("Statement failed")) {
        std::fprintf(stderr, "isql-fb: %s\n", log.constData());
        return false;
    }
    return true;
}

bool copyJournal(const QString& cleanBase, const QString& to)
{
    if (!QFile::copy(cleanBase, to))
        return false;
    return QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

qint64 scalar(const QString& file, const QString& sql)
{
    qint64 n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bench_check"));
        db.setDatabaseName(file);
        db.setUserName(QStringLiteral("SYSDBA"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql) && q.next())
                n = q.value(0).toLongLong();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_check"));
    return n;
}

// The deals of the older journal stored straight through insert_deal: one
// prepared statement in one transaction, the rows read beforehand.
double baselineSeconds(const QString& source, const QString& target, int* stored)
{
    struct Row
    {
        QVariantList values;
    };
    QVector<Row> rows;
    double seconds = -1;
    {
        QSqlDatabase from = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bench_from"));
        from.setDatabaseName(source);
        from.setUserName(QStringLiteral("SYSDBA"));
        QSqlDatabase to = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bench_to"));
        to.setDatabaseName(target);
        to.setUserName(QStringLiteral("SYSDBA"));
        if (from.open() && to.open()) {
            QSqlQuery q(from);
            q.setForwardOnly(true);
            q.exec(QStringLiteral(
                "select d.deal_num, d.order_num, a.name, t.name, s.name, s.market_platform, d.dt, iif(d.direction >= 0, 1, -1),"
                " d.price, d.volume, d.marker from deals d join accounts a on a.id = d.account_id"
                " join traders t on t.id = d.trader_id join symbols s on s.id = d.symbol_id order by d.id"));
            while (q.next()) {
                Row r;
                for (int i = 0; i < 11; ++i)
                    r.values << q.value(i);
                rows << r;
            }
            QElapsedTimer timer;
            timer.start();
            if (to.transaction()) {
                {
                    QSqlQuery w(to);
                    w.prepare(QStringLiteral(" execute procedure insert_deal (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "));
                    for (const Row& r : qAsConst(rows)) {
                        for (int i = 0; i < 11; ++i)
                            w.bindValue(i, r.values[i]);
                        w.bindValue(11, QVariant(QVariant::Double));
                        if (w.exec())
                            ++*stored;
                    }
                }
                to.commit();
                seconds = timer.nsecsElapsed() / 1e9;
            }
        }
        from.close();
        to.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_from"));
    QSqlDatabase::removeDatabase(QStringLiteral("bench_to"));
    return seconds;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The transfer's debug messages would drown the figures.
    qInstallMessageHandler(quiet);
    const QStringList args = app.arguments();
    const int deals = args.size() > 1 ? args[1].toInt() : 50000;
    const int orders = args.size() > 2 ? args[2].toInt() : 20000;
    const QString binDir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../bin"));
    const QString cleanBase = binDir + QStringLiteral("/clean_base/equity.fdb");
    if (!QFileInfo::exists(cleanBase)) {
        std::fprintf(stderr, "no empty journal at %s\n", qPrintable(cleanBase));
        return 1;
    }

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("old.fdb"));
    std::printf("older journal: %d deals, %d orders, 300 diary days and USD rates\n", deals, orders);
    QElapsedTimer timer;
    timer.start();
    if (!makeOldJournal(source, deals, orders))
        return 1;
    std::printf("  made with isql-fb in %.2f s\n", timer.nsecsElapsed() / 1e9);

    // Baseline: the procedure alone.
    const QString baseTarget = dir.filePath(QStringLiteral("baseline.fdb"));
    int stored = 0;
    copyJournal(cleanBase, baseTarget);
    const double baseline = baselineSeconds(source, baseTarget, &stored);
    std::printf("baseline  insert_deal, one transaction:   %8.2f s  %9.0f deals/s  (%d stored)\n", baseline,
                deals / baseline, stored);

    // The transfer.
    const QString target = dir.filePath(QStringLiteral("target.fdb"));
    copyJournal(cleanBase, target);
    Exporter exporter(nullptr);
    double lastDeals = 0;
    double lastOverall = 0;
    double dealsDone = 0;
    bool finished = false;
    QString error;
    QObject::connect(&exporter, &Exporter::dealsProgress, [&](double, double overall) {
        lastOverall = overall;
        lastDeals = timer.nsecsElapsed() / 1e9;
    });
    QObject::connect(&exporter, &Exporter::ordersProgress, [&](double, double overall) { lastOverall = overall; });
    QObject::connect(&exporter, &Exporter::finished, [&] { finished = true; });
    QObject::connect(&exporter, &Exporter::error, [&](const QString& e) { error = e; });
    timer.restart();
    const bool ok = exporter.start(source, QString(), target);
    const double total = timer.nsecsElapsed() / 1e9;
    dealsDone = lastDeals;
    std::printf("transfer  Exporter::start, %d-row batches: %8.2f s  %9.0f deals/s  (deals done after %.2f s)\n",
                deals + orders <= 5000 ? 200 : deals + orders <= 10000 ? 500 : 1000, total, deals / total, dealsDone);
    std::printf("  result %s, finished %s, last progress %.1f%s\n", ok ? "true" : "false", finished ? "yes" : "no", lastOverall,
                error.isEmpty() ? "" : qPrintable(QStringLiteral(", error: ") + error));
    const qint64 targetDeals = scalar(target, QStringLiteral("select count(*) from deals"));
    const qint64 targetOrders = scalar(target, QStringLiteral("select count(*) from orders"));
    const qint64 sourceDeals = scalar(source, QStringLiteral("select count(*) from deals"));
    const qint64 sourceOrders = scalar(source, QStringLiteral("select count(*) from orders"));
    std::printf("  target holds %lld of %lld deals, %lld of %lld orders\n", targetDeals, sourceDeals, targetOrders, sourceOrders);
    std::printf("  ratio to the baseline: %.2f\n", baseline / total);

    // The same through the program, as a user runs it.
    const QString program = binDir + QStringLiteral("/equity");
    if (QFileInfo(program).isExecutable()) {
        const QString target2 = dir.filePath(QStringLiteral("target2.fdb"));
        copyJournal(cleanBase, target2);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        timer.restart();
        p.start(program, {QStringLiteral("--export"), QStringLiteral("-T"), source, QStringLiteral("-t"), target2});
        p.waitForFinished(-1);
        const double seconds = timer.nsecsElapsed() / 1e9;
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        std::printf("program   equity --export -T -t:           %8.2f s  %9.0f deals/s  exit %d, last line \"%s\"\n", seconds,
                    deals / seconds, p.exitCode(), lines.isEmpty() ? "" : qPrintable(lines.last()));
        std::printf("  target holds %lld deals, %lld orders\n", scalar(target2, QStringLiteral("select count(*) from deals")),
                    scalar(target2, QStringLiteral("select count(*) from orders")));
    }
    return ok && targetDeals == sourceDeals && targetOrders == sourceOrders ? 0 : 1;
}
