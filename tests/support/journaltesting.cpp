#include "journaltesting.h"

#include <QElapsedTimer>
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
