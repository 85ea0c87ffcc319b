#include "journaltesting.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QVariant>

namespace JournalTesting {

DatabaseGateway::ConnectionInfo connectionTo(const QString& folder)
{
    DatabaseGateway::ConnectionInfo info;
    info.folder = folder;
    info.user = QStringLiteral("SYSDBA");
    return info;
}

qint64 scalar(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

bool run(QSqlDatabase& db, const QString& sql, const QVariantList& values, QVariant* first)
{
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning() << sql << q.lastError().text();
        return false;
    }
    if (first && q.next())
        *first = q.value(0);
    return true;
}

QString text(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QVariant v;
    run(db, sql, values, &v);
    return v.toString();
}

QStringList rows(QSqlDatabase& db, const QString& sql, const QVariantList& values)
{
    QStringList out;
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        qWarning() << q.lastError().text();
        return { QStringLiteral("prepare failed") };
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        qWarning() << q.lastError().text();
        return { QStringLiteral("select failed") };
    }
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c) {
            const QVariant v = q.value(c);
            cells << (v.type() == QVariant::Date ? v.toDate().toString(Qt::ISODate) : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

bool insertClosedLongs(QSqlDatabase& db, const QList<QDateTime>& closes, QList<qint64>* ids)
{
    QVariant account, trader, symbol;
    if (!run(db, QStringLiteral("insert into accounts (name) values ('ACC') returning id"), {}, &account)
        || !run(db, QStringLiteral("insert into traders (name) values ('tr') returning id"), {}, &trader)
        || !run(db,
            QStringLiteral("insert into symbols (name, market_platform, steptype_id, commission_type, commission,"
                           " broker_commission, use_lot, lot_volume, step, step_modifier, risk, params_source)"
                           " values ('SYM', 1, 1, 1, 0.5, 0, 0, 1, 1, 1, 0, 1) returning id"),
            {}, &symbol))
        return false;
    QString insert
        = QStringLiteral("insert into trades (account_id, trader_id, symbol_id, open_dt, open_t, close_dt,"
                         " close_t, direction, open_price, close_price, volume, point_margin, deals, open_sum,"
                         " close_sum, open_volume, close_volume, last_dt, last_deal_id)"
                         " values (?, ?, ?, ?, ?, ?, ?, -1, 100, 104, 2, 8, 2, 0, 0, 0, 0, ?, 0)");
    if (ids)
        insert += QLatin1String(" returning id");
    for (const QDateTime& close : closes) {
        const QDateTime open = close.addSecs(-3600);
        QVariant id;
        if (!run(db, insert, { account, trader, symbol, open, open.time(), close, close.time(), close }, &id))
            return false;
        if (ids)
            *ids << id.toLongLong();
    }
    return true;
}

bool calculateAll(QSqlDatabase& db)
{
    QList<qint64> ids;
    {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select id from get_notcalc_deals (100000)")))
            return false;
        while (q.next())
            ids << q.value(0).toLongLong();
    }
    for (qint64 id : ids) {
        if (!run(db, QStringLiteral("execute procedure calculate_deal (?)"), { id }))
            return false;
    }
    return true;
}

bool createDatabase(const QString& path, const QString& charset, const QString& body, QString* log)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) {
        *log = QStringLiteral("isql-fb not found");
        return false;
    }
    QFile::remove(path);
    const QString scriptPath = path + QStringLiteral(".sql");
    {
        QFile script(scriptPath);
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QString quoted = QLatin1Char('\'') + QString(path).replace(QLatin1Char('\''), QStringLiteral("''"))
            + QLatin1Char('\'');
        script.write(QStringLiteral("SET SQL DIALECT 3;\nSET NAMES UTF8;\n"
                                    "CREATE DATABASE %1 USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET %2;\n")
                         .arg(quoted, charset)
                         .toUtf8());
        script.write(body.toUtf8());
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(isql, {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-m"), QStringLiteral("-i"), scriptPath});
    const bool done = p.waitForFinished(120000);
    *log = QString::fromUtf8(p.readAll());
    QFile::remove(scriptPath);
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
        && !log->contains(QLatin1String("Statement failed")) && QFile::exists(path);
}

qint64 iniNumber(const QString& iniPath, const QString& key)
{
    QFile f(iniPath);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1=(\\d+)\\s*$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(f.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace JournalTesting
