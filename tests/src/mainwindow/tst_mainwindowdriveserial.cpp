// The trade-log reader's stored serial number follows what the journal
// holds: a real journal, a real growing log and the main window between them.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>

#include <memory>

#include "appsettings.h"
#include "capturingwriter.h"
#include "databasegateway.h"
#include "gatewaytestcase.h"
#include "journalfixture.h"
#include "journaltesting.h"
#include "mainwindowrun.h"

using namespace JournalTesting;

namespace {

const QByteArray kHeader("SN;OrderId;Account;Client;Ticker;Operation;Comment;Date;Time;Quantity;Price\r\n");

QByteArray tradeLine(qint64 serial, const QString& account = QStringLiteral("Счёт-1"))
{
    const double quantity = serial % 3 == 0 ? -1 : 2;
    return QTextCodec::codecForName("Windows-1251")
        ->fromUnicode(QStringLiteral("%1;%2;%3;;RIH3;B;;01.02.2013;10:%4:%5.250;%6;%7\r\n")
                          .arg(serial)
                          .arg(4700 + serial)
                          .arg(account)
                          .arg(serial / 60 % 60, 2, 10, QLatin1Char('0'))
                          .arg(serial % 60, 2, 10, QLatin1Char('0'))
                          .arg(quantity)
                          .arg(150000 + 10 * serial));
}

void append(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// "QScalp_LastSN" as the settings file on disk holds it; -1 when absent.
qint64 serialOnDisk()
{
    return iniNumber(AppSettings().fileName(), QStringLiteral("QScalp_LastSN"));
}

// A database that is not a journal.
bool createForeignDatabase(const QString& path)
{
    QString log;
    return createDatabase(path, QStringLiteral("UTF8"),
                          QStringLiteral("CREATE TABLE notes (id INTEGER, text VARCHAR(40));\nCOMMIT;\n"), &log);
}

} // namespace

class MainWindowDriveSerialTest : public GatewayTestCase
{
    Q_OBJECT

    static std::unique_ptr<MainWindowRun> start(const QString& folder, const QString& drive)
    {
        return MainWindowRun::start(folder, 1, drive);
    }
    static void stop(std::unique_ptr<MainWindowRun>& run) { MainWindowRun::stop(run); }

    int countLines(const QString& part, int from) const
    {
        int n = 0;
        const QList<CapturingWriter::Line> lines = writer->lines();
        for (int i = from; i < lines.size(); ++i)
            n += lines[i].text.contains(part);
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(captureLog(), "the QIBASE driver is missing");
        qRegisterMetaType<DealDriveData>("DealDriveData");
    }

    void cleanupTestCase() { releaseLog(); }

    void init() { QFile::remove(AppSettings().fileName()); }

    // Trades arrive in bursts; at every moment the number on disk is at or
    // behind the journal: each trade up to it is stored, or was set aside.
    void theNumberNeverPassesTheJournal_data()
    {
        QTest::addColumn<qint64>("badSerial"); // a trade the journal refuses; 0: none
        QTest::addColumn<bool>("closeForAWhile");
        QTest::newRow("plain") << qint64(0) << false;
        QTest::newRow("a row set aside") << qint64(47) << false;
        QTest::newRow("journal refusing for a while") << qint64(0) << true;
    }

    void theNumberNeverPassesTheJournal()
    {
        QFETCH(qint64, badSerial);
        QFETCH(bool, closeForAWhile);
        const qint64 total = 300;

        JournalFixture journal;
        QVERIFY2(journal.isValid(), qPrintable(journal.errorString()));
        QSqlDatabase side = journal.open(QStringLiteral("side"));
        // While the gate is closed no other connection can start a transaction.
        QVERIFY(run(side, QStringLiteral("CREATE TABLE test_gate (closed INTEGER, owner BIGINT)")));
        QVERIFY(run(side, QStringLiteral("INSERT INTO test_gate VALUES (0, 0)")));
        QVERIFY(run(side, QStringLiteral("CREATE EXCEPTION test_gate_closed 'the journal is closed'")));
        QVERIFY(run(side, QStringLiteral("CREATE TRIGGER test_gate_check ACTIVE ON TRANSACTION START AS BEGIN "
                                         "IF (EXISTS (SELECT 1 FROM test_gate WHERE closed = 1 "
                                         "AND owner <> CURRENT_CONNECTION)) THEN EXCEPTION test_gate_closed; END")));

        QTemporaryDir drive;
        const QString log = drive.filePath(QStringLiteral("TradeLog.csv"));
        append(log, kHeader);
        const auto lineOf = [&](qint64 serial) {
            // An account far beyond its column makes the journal refuse the row.
            return serial == badSerial ? tradeLine(serial, QString(40000, QLatin1Char('A'))) : tradeLine(serial);
        };
        const auto storable = [&](qint64 upTo) { return upTo - (badSerial > 0 && badSerial <= upTo ? 1 : 0); };

        const int from = writer->count();
        auto session = start(journal.folder(), drive.path());
        int checks = 0;
        qint64 highest = -1;
        bool moved = true;
        const auto check = [&] {
            const qint64 stored = serialOnDisk();
            if (stored < 0)
                return true;
            ++checks;
            moved = moved || stored != highest;
            if (stored < highest)
                return false;
            highest = stored;
            return scalar(side, QStringLiteral("select count(*) from deals where deal_num <= %1").arg(stored))
                == storable(stored);
        };
        // Each burst is watched for its time and, on a slow machine, until
        // the number on disk has been compared at least twice.
        const auto runFor = [&](int ms) {
            QElapsedTimer timer;
            timer.start();
            const int before = checks;
            while (timer.elapsed() < ms || (checks - before < 2 && timer.elapsed() < 30000)) {
                QVERIFY2(check(), qPrintable(QStringLiteral("stored %1 is ahead of the journal").arg(serialOnDisk())));
                QTest::qWait(20);
            }
        };

        qint64 written = 0;
        for (int burst = 0; burst < 6; ++burst) {
            if (closeForAWhile && burst == 3) {
                QVERIFY(waitUntil([&] { return serialOnDisk() == written; }));
                QVERIFY(run(side, QStringLiteral("UPDATE test_gate SET closed = 1, owner = CURRENT_CONNECTION")));
                highest = written;
                moved = false;
            }
            QByteArray bytes;
            for (int i = 0; i < 50; ++i)
                bytes += lineOf(++written);
            append(log, bytes);
            runFor(closeForAWhile && burst >= 3 ? 1500 : 700);
        }
        if (closeForAWhile) {
            // Nothing moved while the journal refused its transactions, and
            // the refusal was told once, not at every try.
            QCOMPARE(serialOnDisk(), qint64(150));
            QVERIFY(!moved);
            QCOMPARE(countLines(QStringLiteral("[insert_deals_by_tr] can't start transaction"), from), 1);
            QVERIFY(run(side, QStringLiteral("UPDATE test_gate SET closed = 0")));
        }
        QVERIFY(waitUntil([&] {
            return check() && serialOnDisk() == total;
        }));
        if (closeForAWhile)
            QVERIFY(waitLogged(QStringLiteral("[insert_deals_by_tr] works again after"), from, 2));
        if (badSerial > 0)
            QVERIFY(waitLogged(QStringLiteral("deal set aside: deal %1,").arg(badSerial), from));
        stop(session);

        QVERIFY(checks > 10);
        QCOMPARE(serialOnDisk(), total);
        QCOMPARE(scalar(side, QStringLiteral("select count(*) from deals")), storable(total));
        QCOMPARE(scalar(side, QStringLiteral("select count(distinct deal_num) from deals")), storable(total));
    }

    // A journal that cannot be written keeps the number where it is, so the
    // next start with a good journal stores every trade of the log.
    void anUnusableJournalLosesNoTrade_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("zero bytes") << "empty";
        QTest::newRow("random bytes") << "random";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("a folder in its place") << "folder";
        QTest::newRow("another database") << "foreign";
    }

    void anUnusableJournalLosesNoTrade()
    {
        QFETCH(QString, kind);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("equity.fdb"));
        QFile clean(QStringLiteral(EQUITY_CLEAN_BASE));
        QVERIFY(clean.open(QIODevice::ReadOnly));
        const QByteArray cleanBytes = clean.readAll();
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("foreign")) {
            QVERIFY(createForeignDatabase(path));
        } else {
            QByteArray bytes;
            if (kind == QLatin1String("random")) {
                for (int i = 0; i < 64 * 1024; ++i)
                    bytes += char((i * 7919 + 13) % 251);
            } else if (kind == QLatin1String("truncated")) {
                bytes = cleanBytes.left(cleanBytes.size() / 3);
            }
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }

        QTemporaryDir drive;
        const QString log = drive.filePath(QStringLiteral("TradeLog.csv"));
        QByteArray bytes = kHeader;
        for (qint64 serial = 1; serial <= 40; ++serial)
            bytes += tradeLine(serial);
        append(log, bytes);

        const int from = writer->count();
        auto session = start(folder.path() + QLatin1Char('/'), drive.path());
        QTest::qWait(3500);
        QCOMPARE(session->window->pendingDealRows().size(), 0);
        QCOMPARE(serialOnDisk(), qint64(-1));
        stop(session);
        QCOMPARE(serialOnDisk(), qint64(-1));
        QVERIFY(logged(QStringLiteral("Shut-down left 40 deals and 0 orders unwritten"), from));
        // Each failing statement is told once for the whole outage.
        for (const char* part : {"Bad database connection", "[insert_deals_by_tr] exec failed",
                                 "[fill_notcalc_deals_ids] exec failed", "[calculate_deals_by_tr] exec failed"})
            QVERIFY2(countLines(QLatin1String(part), from) <= 1, part);
        QVERIFY(countLines(QStringLiteral("Bad database connection"), from)
                    + countLines(QStringLiteral("[insert_deals_by_tr]"), from)
                >= 1);

        // A good journal in its place takes every trade at the next start.
        QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
        QVERIFY(QFile::copy(QStringLiteral(EQUITY_CLEAN_BASE), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        auto good = start(folder.path() + QLatin1Char('/'), drive.path());
        QVERIFY(waitUntil([&] { return serialOnDisk() == 40; }));
        stop(good);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("after"));
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        QVERIFY(db.open());
        QCOMPARE(scalar(db, QStringLiteral("select count(distinct deal_num) from deals")), qint64(40));
        QCOMPARE(scalar(db, QStringLiteral("select count(*) from deals")), qint64(40));
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("after"));
    }
};

QTEST_MAIN(MainWindowDriveSerialTest)
#include "tst_mainwindowdriveserial.moc"
