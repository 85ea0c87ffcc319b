#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

#include "capturingwriter.h"
#include "databasegateway.h"
#include "databasegatewayprivate.h"
#include "gatewaytestcase.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "loggermanager.h"

class DatabaseGatewayTest : public GatewayTestCase
{
    Q_OBJECT

    static DatabaseGateway::ConnectionInfo connectionTo(const QString& folder)
    {
        DatabaseGateway::ConnectionInfo info = JournalTesting::connectionTo(folder);
        info.password = QStringLiteral("not-logged-secret");
        return info;
    }

    static DatabaseGatewayPrivate* privateOf(DatabaseGateway& gateway) { return gateway.d; }

    // Another thread holds the database mutex until a caller asks for it;
    // `take` must set the cancel flag and then get the mutex.
    void lockAsksTheHolder(const std::function<void(DatabaseGateway&)>& take)
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const int from = writer->count();
        DatabaseGateway gateway(connectionTo(journal.folder()));
        QVERIFY(writer->waitFor(QStringLiteral("Database init success"), from));
        DatabaseGatewayPrivate* d = privateOf(gateway);
        d->cancel = false;

        // Free mutex: taken at once, the flag stays off.
        take(gateway);
        QVERIFY(!d->cancel);
        gateway.unlockDatabase();

        std::atomic<bool> held{false};
        std::atomic<bool> sawCancel{false};
        std::thread worker([&] {
            d->dbMutex.lock();
            held = true;
            for (int i = 0; i < 400 && !d->cancel; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            sawCancel = d->cancel.load();
            d->dbMutex.unlock();
        });
        while (!held)
            std::this_thread::yield();
        take(gateway);
        QVERIFY(sawCancel);
        gateway.unlockDatabase();
        worker.join();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(captureLog(), "the QIBASE driver is missing");
    }

    void cleanupTestCase()
    {
        releaseLog();
    }

    void opensTheJournal()
    {
        JournalFixture journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        const int from = writer->count();
        {
            DatabaseGateway gateway(connectionTo(journal.folder()));
            QCOMPARE(gateway.connectionInfo().folder, journal.folder());
            QCOMPARE(gateway.dealsVersion(), 1);
            QVERIFY(!gateway.isCalculationEnabled());
            gateway.setEdit(false);
            QVERIFY(gateway.isCalculationEnabled());
            QVERIFY(writer->waitFor(QStringLiteral("Database init success"), from));
            QVERIFY(writer->contains(QStringLiteral("Database connected: ") + journal.path(), QStringLiteral("db"), 2, from));
        }
        // The password never reaches the log.
        QVERIFY(!writer->contains(QStringLiteral("not-logged-secret")));
    }

    void missingJournalFile()
    {
        QTemporaryDir empty;
        const QString folder = empty.path() + QLatin1Char('/');
        const int from = writer->count();
        DatabaseGateway gateway(connectionTo(folder));
        const QString text = QStringLiteral("Wrong database folder (\"%1\"), can't locate files (equity.fdb)").arg(folder);
        QVERIFY(writer->waitFor(text, from, 20000, QStringLiteral("user")));
        QVERIFY(writer->contains(text, QStringLiteral("db"), 5));
        QVERIFY(writer->contains(text, QStringLiteral("user"), 5));
        QVERIFY(!QFile::exists(folder + QStringLiteral("equity.fdb")));
    }

    void fileThatIsNotAJournal_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("text") << QByteArray("certainly not a database\n");
        QTest::newRow("zeros") << QByteArray(64 * 1024, '\0');
    }

    void fileThatIsNotAJournal()
    {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        {
            QFile f(folder + QStringLiteral("equity.fdb"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        const int before = writer->count();
        {
            DatabaseGateway gateway(connectionTo(folder));
            QVERIFY(writer->waitFor(QStringLiteral("Database initialization error."), before));
        }
        bool openLogged = false;
        const QList<CapturingWriter::Line> lines = writer->lines();
        for (int i = before; i < lines.size(); ++i)
            openLogged |= lines[i].text.startsWith(QStringLiteral("Can't open database: ")) && lines[i].level == 5;
        QVERIFY(openLogged);
        QFile f(folder + QStringLiteral("equity.fdb"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), contents);
    }

    void pollingLockSetsCancelAndGetsTheMutex()
    {
        lockAsksTheHolder([](DatabaseGateway& g) { g.lockPolling(); });
    }

    void interruptingLockSetsCancelAndWaits()
    {
        lockAsksTheHolder([](DatabaseGateway& g) { g.lockInterrupting(); });
    }

    void destructionEndsTheWorkerPromptly()
    {
        JournalFixture journal;
        QVERIFY(journal.isValid());
        const int from = writer->count();
        auto* gateway = new DatabaseGateway(connectionTo(journal.folder()));
        QVERIFY(writer->waitFor(QStringLiteral("Database init success"), from));
        QVERIFY(gateway->isRunning());
        delete gateway;
        // The journal can be opened again by the next gateway of the process.
        const int second = writer->count();
        DatabaseGateway again(connectionTo(journal.folder()));
        QVERIFY(writer->waitFor(QStringLiteral("Database init success"), second));
    }
};

QTEST_GUILESS_MAIN(DatabaseGatewayTest)
#include "tst_databasegateway.moc"
