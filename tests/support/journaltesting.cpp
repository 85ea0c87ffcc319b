#include "journaltesting.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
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
