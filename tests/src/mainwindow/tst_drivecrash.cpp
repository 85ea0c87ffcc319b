// The real program follows a growing trade log while it is killed and
// started again: the journal ends with every trade of the log exactly once.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

#include "journaltesting.h"

using namespace JournalTesting;

namespace {

// A longer run by hand: DRIVE_CRASH_TRADES=20000 DRIVE_CRASH_KILLS=20.
const qint64 kTrades = qEnvironmentVariableIntValue("DRIVE_CRASH_TRADES") > 0
    ? qEnvironmentVariableIntValue("DRIVE_CRASH_TRADES")
    : 3000;
const int kKills = qEnvironmentVariableIntValue("DRIVE_CRASH_KILLS") > 0 ? qEnvironmentVariableIntValue("DRIVE_CRASH_KILLS")
                                                                          : 6;

// Opens, closes, turns and adds, so that the calculation has work to do.
QByteArray tradeLine(qint64 serial)
{
    static const int pattern[] = { 2, -1, -1, 3, -4, 1, -1, 1 };
    const int quantity = pattern[serial % 8];
    return QStringLiteral("%1;%2;SPBFUT00K7Q;;RIH3_SPBFUT;%3;;01.02.2013;%4:%5:%6.250;%7;%8\r\n")
        .arg(serial)
        .arg(9000 + serial)
        .arg(quantity < 0 ? QStringLiteral("S") : QStringLiteral("B"))
        .arg(10 + serial / 3600, 2, 10, QLatin1Char('0'))
        .arg(serial / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(serial % 60, 2, 10, QLatin1Char('0'))
        .arg(quantity)
        .arg(150000 + 10 * (serial % 37))
        .toLatin1();
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One sandbox: a data folder with the settings that point the program at
// a trade log of its own.
struct Home
{
    QTemporaryDir dir;
    QString config() const { return dir.path() + QStringLiteral("/config"); }
    QString data() const { return config() + QStringLiteral("/Orvane/VelmoraTrade"); }
    QString drive() const { return dir.path() + QStringLiteral("/drive"); }
    QString log() const { return drive() + QStringLiteral("/TradeLog.csv"); }
    QString journal() const { return data() + QStringLiteral("/equity.fdb"); }

    bool prepare() const
    {
        if (!QDir().mkpath(data()) || !QDir().mkpath(drive()) || !QDir().mkpath(dir.path() + QStringLiteral("/work")))
            return false;
        QFile ini(data() + QStringLiteral("/settings.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write(QStringLiteral("[General]\nDriveTemplate=1\nDrivePath=%1\n").arg(drive()).toUtf8());
        QFile trades(log());
        return trades.open(QIODevice::WriteOnly)
            && trades.write("SN;OrderId;Account;Client;Ticker;Operation;Comment;Date;Time;Quantity;Price\r\n") > 0;
    }

    void append(const QByteArray& bytes) const
    {
        QFile f(log());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }

    // "QScalp_LastSN" as the settings file on disk holds it; -1 when absent.
    qint64 storedSerial() const
    {
        return iniNumber(data() + QStringLiteral("/settings.ini"), QStringLiteral("QScalp_LastSN"));
    }

    int windowsShown() const { return readAll(data() + QStringLiteral("/log.txt")).count("MainWindow was showed."); }

    void startProgram(QProcess& process) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/share"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path() + QStringLiteral("/work"));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral(EQUITY_BINARY), QStringList());
    }
};

// The trades of a journal, calculated to the end, as comparable text.
QStringList calculatedTrades(const QString& path, const QString& name, qint64* deals, qint64* distinct)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        if (!db.open()) {
            qWarning("the journal did not open");
            return rows;
        }
        *deals = scalar(db, QStringLiteral("select count(*) from deals"));
        *distinct = scalar(db, QStringLiteral("select count(distinct deal_num) from deals where deal_num between 1 and %1")
                                   .arg(kTrades));
        if (!calculateAll(db)) {
            qWarning("the calculation failed");
            return rows;
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("select open_dt, close_dt, direction, open_price, close_price, volume, point_margin, "
                                  "deals from trades order by open_dt, close_dt, direction"))) {
            while (q.next()) {
                QStringList fields;
                for (int i = 0; i < 8; ++i)
                    fields << q.value(i).toString();
                rows << fields.join(QLatin1Char(';'));
            }
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

} // namespace

class DriveCrashTest : public QObject
{
    Q_OBJECT

    // Starts the program and waits for its window; false when it did not come.
    static bool startAndWait(const Home& home, QProcess& process)
    {
        const int before = home.windowsShown();
        home.startProgram(process);
        if (!process.waitForStarted(10000))
            return false;
        return waitUntil([&] { return process.state() != QProcess::Running || home.windowsShown() > before; }, 60000)
            && process.state() == QProcess::Running;
    }

    static bool terminate(QProcess& process)
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        if (!process.waitForFinished(60000))
            return false;
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

private slots:
    void killedAndRestartedLosesNoTrade()
    {
        const quint32 seed = QRandomGenerator::global()->generate();
        qInfo("seed %u", seed);
        QRandomGenerator random(seed);

        QByteArray all;
        for (qint64 serial = 1; serial <= kTrades; ++serial)
            all += tradeLine(serial);

        Home crashed;
        QVERIFY(crashed.prepare());
        int written = 0;
        // The terminal writes in pieces of any size, so a kill often finds
        // a line cut in half at the end of the log.
        const auto writeSome = [&] {
            const int size = qMin(all.size() - written, int(random.bounded(200, 6000)));
            crashed.append(all.mid(written, size));
            written += size;
        };

        for (int kill = 0; kill < kKills; ++kill) {
            QProcess process;
            QVERIFY2(startAndWait(crashed, process), "the program did not start");
            QElapsedTimer alive;
            alive.start();
            const qint64 lifetime = random.bounded(300, 2500);
            const int chunks = 1 + int(all.size() / (60000 * kKills));
            while (alive.elapsed() < lifetime) {
                for (int i = 0; i < chunks && written < all.size(); ++i)
                    writeSome();
                QTest::qWait(int(random.bounded(20, 120)));
            }
            // The number on disk never passes the log.
            QVERIFY(crashed.storedSerial() <= kTrades);
            ::kill(pid_t(process.processId()), SIGKILL);
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        }
        while (written < all.size())
            writeSome();

        QProcess last;
        QVERIFY2(startAndWait(crashed, last), "the program did not start");
        QVERIFY2(waitUntil([&] { return crashed.storedSerial() == kTrades; }, 120000),
                 qPrintable(QString::number(crashed.storedSerial())));
        QVERIFY(terminate(last));

        // The same log read once, without kills.
        Home fresh;
        QVERIFY(fresh.prepare());
        fresh.append(all);
        QProcess once;
        QVERIFY2(startAndWait(fresh, once), "the program did not start");
        QVERIFY(waitUntil([&] { return fresh.storedSerial() == kTrades; }, 120000));
        QVERIFY(terminate(once));

        qint64 deals = 0;
        qint64 distinct = 0;
        const QStringList crashedTrades = calculatedTrades(crashed.journal(), QStringLiteral("crashed"), &deals, &distinct);
        QCOMPARE(deals, kTrades);
        QCOMPARE(distinct, kTrades);
        const QStringList freshTrades = calculatedTrades(fresh.journal(), QStringLiteral("fresh"), &deals, &distinct);
        QCOMPARE(deals, kTrades);
        QVERIFY(freshTrades.size() > 100);
        QCOMPARE(crashedTrades, freshTrades);
    }
};

QTEST_GUILESS_MAIN(DriveCrashTest)
#include "tst_drivecrash.moc"
