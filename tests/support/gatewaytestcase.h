#ifndef GATEWAYTESTCASE_H
#define GATEWAYTESTCASE_H

#include <QObject>
#include <QString>

#include <memory>

class CapturingWriter;
class DatabaseGateway;
class JournalFixture;
class LoggerManager;
class QSqlDatabase;

// Base of the test classes that run a gateway on a real journal and read
// what it logs. It adds no slots or signals, so it has no meta-object of
// its own.
class GatewayTestCase : public QObject {
protected:
    // Registers the gateway's signal types and sends every log record to
    // `writer`; false when the QIBASE driver is missing.
    bool captureLog();
    void releaseLog();

    // The index of the next line, once everything logged so far has
    // arrived; -1 when it does not arrive.
    int mark();
    // Whether a "db" line of `level` from `from` on contains `part`, once
    // everything logged so far has arrived.
    bool logged(const QString& part, int from, int level = 5);
    // The same, waiting for such a line to come (from the worker, say).
    bool waitLogged(const QString& part, int from, int level = 5) const;

    // Replaces `journal` by a fresh copy and opens `side`, a connection of
    // the test's own, on it; failures are printed as warnings.
    static bool openJournal(std::unique_ptr<JournalFixture>& journal, QSqlDatabase& side);

    // Waits for a worker to report "Database init success" from line `from` on.
    bool waitStarted(int from) const;
    // Replaces `gateway` by one on the journal in `folder` and waits until
    // its worker has opened it.
    bool startGateway(std::unique_ptr<DatabaseGateway>& gateway, const QString& folder);

    LoggerManager* manager = nullptr;
    CapturingWriter* writer = nullptr;
};

#endif // GATEWAYTESTCASE_H
