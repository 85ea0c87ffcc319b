// Without the QIBASE plugin the gateway reports it and keeps running.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "loggermanager.h"

class GatewayNoDriverTest : public QObject
{
    Q_OBJECT

private slots:
    void missingDriverIsLoggedForTheUser()
    {
        QTemporaryDir noPlugins;
        QCoreApplication::setLibraryPaths(QStringList() << noPlugins.path());
        QVERIFY(!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")));

        LoggerManager manager;
        auto* writer = new CapturingWriter;
        manager.registerWriter(2, QStringLiteral("all"), writer);
        {
            DatabaseGateway::ConnectionInfo info;
            info.folder = noPlugins.path() + QLatin1Char('/');
            DatabaseGateway gateway(info);
            QVERIFY(writer->waitFor(QStringLiteral("Driver \"QIBASE\" not available"), 0, 20000, QStringLiteral("user")));
            QVERIFY(writer->contains(QStringLiteral("Driver \"QIBASE\" not available"), QStringLiteral("db"), 5));
            QVERIFY(writer->contains(QStringLiteral("Driver \"QIBASE\" not available"), QStringLiteral("user"), 5));
            QVERIFY(gateway.isRunning());
        }
    }
};

QTEST_GUILESS_MAIN(GatewayNoDriverTest)
#include "tst_gatewaynodriver.moc"
