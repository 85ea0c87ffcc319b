#include "gatewaytestcase.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QStringList>
#include <QVector>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"

bool GatewayTestCase::captureLog()
{
    if (!JournalFixture::driverAvailable())
        return false;
    qRegisterMetaType<QVector<DatabaseGateway::SymbolInfo>>("QVector<DatabaseGateway::SymbolInfo>");
    manager = new LoggerManager;
    writer = new CapturingWriter;
    manager->registerWriter(1, QStringLiteral("all"), writer);
    return true;
}

void GatewayTestCase::releaseLog()
{
    delete manager;
    manager = nullptr;
    writer = nullptr;
}

int GatewayTestCase::mark()
{
    const QString marker = QStringLiteral("flush %1").arg(writer->count());
    LoggerManager::log(2, QStringList() << QStringLiteral("db"), marker);
    if (!writer->waitFor(marker)) {
        qWarning("the log did not arrive");
        return -1;
    }
    return writer->count();
}

bool GatewayTestCase::logged(const QString& part, int from, int level)
{
    mark();
    return writer->contains(part, QStringLiteral("db"), level, from);
}

bool GatewayTestCase::waitLogged(const QString& part, int from, int level) const
{
    return writer->waitFor(part, from, 10000, QStringLiteral("db"))
        && writer->contains(part, QStringLiteral("db"), level, from);
}

bool GatewayTestCase::openJournal(std::unique_ptr<JournalFixture>& journal, QSqlDatabase& side)
{
    side = QSqlDatabase();
    journal.reset(new JournalFixture);
    if (!journal->isValid()) {
        qWarning() << journal->errorString();
        return false;
    }
    side = journal->open(QStringLiteral("side"));
    if (!side.isOpen()) {
        qWarning("the side connection did not open");
        return false;
    }
    return true;
}

bool GatewayTestCase::waitStarted(int from) const
{
    return writer->waitFor(QStringLiteral("Database init success"), from);
}

bool GatewayTestCase::startGateway(std::unique_ptr<DatabaseGateway>& gateway, const QString& folder)
{
    gateway.reset();
    const int from = writer->count();
    gateway.reset(new DatabaseGateway(JournalTesting::connectionTo(folder)));
    return waitStarted(from);
}
