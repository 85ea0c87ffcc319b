// The export mode of the real program, run as a user runs it: no display,
// a C locale, answers on standard output and an exit code.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

#include "journaltesting.h"

namespace {

const char* const kUsage =
    "equity [--export] [options...]\n"
    "   * --export, -e : Режим экспорта.\n"
    " Options:\n"
    "   * --trades-from <filename>, -T <filename>: Имя БД трейдов, откуда экспортируется.\n"
    "   * --trades-to <filename>, -t <filename>: Имя БД трейдов, куда экспортируется.\n"
    "   * --orders-from <filename>, -O <filename>: Имя БД ордеров, откуда экспортируется.\n"
    "   * --db-version <filename> : Выводится в stdout версия указанной базы.\n"
    "   * --workdb-version : Версия в какую експортёр перегоняет.\n"
    "   * --help, -h: Описание команд.\n";

// A small older journal: names in the orders rows, no platform in symbols.
const char* const kOldJournal = R"(
CREATE TABLE properties (name VARCHAR(64) NOT NULL PRIMARY KEY, value_str VARCHAR(255));
INSERT INTO properties VALUES ('version', '1.0.7');
CREATE TABLE accounts (id BIGINT NOT NULL PRIMARY KEY, name VARCHAR(128));
CREATE TABLE traders (id BIGINT NOT NULL PRIMARY KEY, name VARCHAR(128));
CREATE TABLE symbols (id BIGINT NOT NULL PRIMARY KEY, name VARCHAR(128), step DOUBLE PRECISION);
CREATE TABLE deals (id BIGINT NOT NULL PRIMARY KEY, account_id BIGINT, trader_id BIGINT, symbol_id BIGINT,
  deal_num BIGINT, order_num BIGINT, dt TIMESTAMP, direction INTEGER, price DOUBLE PRECISION,
  volume DOUBLE PRECISION, marker VARCHAR(255), is_valid INTEGER);
CREATE TABLE orders (id BIGINT NOT NULL PRIMARY KEY, order_num BIGINT, account VARCHAR(128), trader VARCHAR(128),
  symbol VARCHAR(128), dt TIMESTAMP, direction INTEGER, price DOUBLE PRECISION, volume INTEGER, rest INTEGER,
  marker VARCHAR(255));
CREATE TABLE diary (d DATE NOT NULL PRIMARY KEY, dicomment VARCHAR(4000));
COMMIT;
INSERT INTO accounts VALUES (1, 'Счёт');
INSERT INTO traders VALUES (1, 'тренд');
INSERT INTO symbols VALUES (1, 'RIM5', 10);
INSERT INTO deals VALUES (1, 1, 1, 1, 71, 81, '2015-04-01 10:00:00', -1, 90000, 1.5, '', 1);
INSERT INTO deals VALUES (2, 1, 1, 1, 72, 82, '2015-04-01 10:30:00', 1, 91000, 1.5, '', 1);
INSERT INTO deals VALUES (3, 1, 1, 1, 73, 83, '2015-04-01 11:00:00', 1, 92000, 2, 'off', 0);
INSERT INTO orders VALUES (1, 81, 'Счёт', 'тренд', 'RIM5', '2015-04-01 10:00:00', -1, 90000, 2, 0, '');
INSERT INTO diary VALUES ('2015-04-01', 'Первый день');
COMMIT;
SET TERM ^ ;
CREATE PROCEDURE initialize (orders_db VARCHAR(1000)) RETURNS (result INTEGER) AS BEGIN result = 1; END^
COMMIT^
SET TERM ; ^
)";

bool createDatabase(const QString& path, const QString& body, QString* log)
{
    return JournalTesting::createDatabase(path, QStringLiteral("UTF8"), body, log);
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Outcome
{
    bool finished = false;
    int code = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

class ExportModeTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> sandbox;

    QString path(const QString& name) const { return sandbox->filePath(name); }
    QString configHome(const QString& user = QStringLiteral("user")) const { return path(user + QStringLiteral("/config")); }
    QString dataFolder(const QString& user = QStringLiteral("user")) const
    {
        return configHome(user) + QStringLiteral("/Orvane/VelmoraTrade");
    }
    QString workDir() const { return path(QStringLiteral("work")); }

    // A terminal without a window system, in the C locale.
    QProcessEnvironment headless(const QString& user = QStringLiteral("user")) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANGUAGE"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome(user));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path(user + QStringLiteral("/data")));
        return env;
    }

    Outcome run(const QStringList& args, const QString& user = QStringLiteral("user"))
    {
        QDir().mkpath(workDir());
        QProcess p;
        p.setProcessEnvironment(headless(user));
        p.setWorkingDirectory(workDir());
        p.start(QStringLiteral(EQUITY_BINARY), args);
        Outcome o;
        o.finished = p.waitForStarted(10000) && p.waitForFinished(120000);
        if (!o.finished) {
            p.kill();
            p.waitForFinished();
        }
        o.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        o.out = p.readAllStandardOutput();
        o.err = p.readAllStandardError();
        return o;
    }

    QString freshJournal(const QString& name) const
    {
        const QString target = path(name);
        QFile::copy(QStringLiteral(EQUITY_CLEAN_BASE), target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    static qint64 count(const QString& file, const QString& sql)
    {
        qint64 n = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("check"));
            db.setDatabaseName(file);
            db.setUserName(QStringLiteral("SYSDBA"));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(sql) && q.next())
                    n = q.value(0).toLongLong();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return n;
    }

private slots:
    void init()
    {
        sandbox.reset(new QTemporaryDir);
        QVERIFY(sandbox->isValid());
    }

    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<int>("code");
        QTest::newRow("--export --help") << QStringList{"--export", "--help"} << QByteArray(kUsage) << 0;
        QTest::newRow("-e -h --workdb-version") << QStringList{"-e", "-h", "--workdb-version"} << QByteArray(kUsage) << 0;
        QTest::newRow("--export --workdb-version") << QStringList{"--export", "--workdb-version"} << QByteArray("1.1.17\n") << 0;
        // The journal of the data folder is copied at start, before the command line is read.
        QTest::newRow("version of the user's journal") << QStringList{"-e", "--db-version", "@journal"} << QByteArray("1.1.17\n") << 0;
        QTest::newRow("version of a missing file") << QStringList{"-e", "--db-version", "@missing"} << QByteArray() << 1;
        QTest::newRow("value missing") << QStringList{"--export", "-T"}
                                       << QByteArray("Error: Invalid param for -T\n    try --help\n") << 1;
        QTest::newRow("unknown option") << QStringList{"--export", "-x"}
                                        << QByteArray("Error: Unrecognized option: -x\n    try --help\n") << 1;
        // A malformed command line ends a normal start too, before any window.
        QTest::newRow("unknown option, normal start") << QStringList{"--Export"}
                                                      << QByteArray("Error: Unrecognized option: --Export\n    try --help\n") << 1;
    }

    void answersWithoutDisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, out);
        QFETCH(int, code);
        for (QString& a : args) {
            if (a == QLatin1String("@journal"))
                a = dataFolder() + QStringLiteral("/equity.fdb");
            else if (a == QLatin1String("@missing"))
                a = path(QStringLiteral("missing.fdb"));
        }
        const Outcome o = run(args);
        QVERIFY(o.finished);
        QCOMPARE(QString::fromUtf8(o.out), QString::fromUtf8(out));
        QCOMPARE(o.out, out);
        QCOMPARE(o.code, code);

        // The start-up up to the command line ran and logged; nothing after it.
        const QByteArray log = readAll(dataFolder() + QStringLiteral("/log.txt"));
        QVERIFY(log.contains("Stylesheet loaded."));
        QVERIFY(log.contains(code == 0 || args.contains(QStringLiteral("--db-version")) ? "Started in export mode."
                                                                                       : "Error while processing args."));
        for (const char* later : {"Args was processed.", "Database version:", "DBG was started.", "MainWindow was showed."})
            QVERIFY2(!log.contains(later), later);
        QVERIFY(!QFile::exists(workDir() + QStringLiteral("/settings.json")));
        QVERIFY(!QFile::exists(path(QStringLiteral("missing.fdb"))));
    }

    void transferThroughTheProgram()
    {
        QString log;
        const QString source = path(QStringLiteral("old journal.fdb"));
        QVERIFY2(createDatabase(source, QString::fromUtf8(kOldJournal), &log), qPrintable(log));
        const QString target = freshJournal(QStringLiteral("new.fdb"));

        const Outcome o = run({QStringLiteral("--export"), QStringLiteral("-T"), source, QStringLiteral("-t"), target});
        QVERIFY(o.finished);
        QCOMPARE(o.code, 0);
        const QStringList lines = QString::fromUtf8(o.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.size() >= 2);
        int previous = -1;
        for (const QString& line : lines) {
            QVERIFY2(line.startsWith(QLatin1String("Progress: ")) && line.endsWith(QLatin1Char('%')), qPrintable(line));
            const int value = line.mid(10, line.size() - 11).toInt();
            QVERIFY(value > previous);
            previous = value;
        }
        QCOMPARE(lines.last(), QStringLiteral("Progress: 100%"));

        QCOMPARE(count(target, QStringLiteral("select count(*) from deals")), qint64(3));
        QCOMPARE(count(target, QStringLiteral("select count(*) from deals where is_valid = 0 and marker = 'off'")), qint64(1));
        QCOMPARE(count(target, QStringLiteral("select count(*) from deals where volume = 1.5")), qint64(2));
        QCOMPARE(count(target, QStringLiteral("select count(*) from orders")), qint64(1));
        QCOMPARE(count(target, QStringLiteral("select count(*) from diary where dicomment = _UTF8 'Первый день'")), qint64(1));
        QCOMPARE(count(target, QStringLiteral("select market_platform from symbols where name = 'RIM5'")), qint64(121));

        // Run again: nothing is doubled.
        QCOMPARE(run({QStringLiteral("-e"), QStringLiteral("-T"), source, QStringLiteral("-t"), target}).code, 0);
        QCOMPARE(count(target, QStringLiteral("select count(*) from deals")), qint64(3));
        QCOMPARE(count(target, QStringLiteral("select count(*) from orders")), qint64(1));
    }

    void failedTransfersSayWhy_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("orders");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("source is no journal") << "notes.txt" << QString() << "new.fdb" << QByteArray("Error: Can't open database\n");
        QTest::newRow("orders file missing") << "old.fdb" << "missing.fdb" << "new.fdb"
                                             << QByteArray("Error: Invalid orders database\n");
        QTest::newRow("target of another version") << "old.fdb" << QString() << "old2.fdb"
                                                   << QByteArray("Error: Invalid target database version: 1.0.7 (expected 1.1.17)\n");
        QTest::newRow("no files named") << QString() << QString() << QString() << QByteArray("Error: Can't open database\n");
    }

    void failedTransfersSayWhy()
    {
        QFETCH(QString, source);
        QFETCH(QString, orders);
        QFETCH(QString, target);
        QFETCH(QByteArray, out);
        QString log;
        QVERIFY2(createDatabase(path(QStringLiteral("old.fdb")), QString::fromUtf8(kOldJournal), &log), qPrintable(log));
        QVERIFY(QFile::copy(path(QStringLiteral("old.fdb")), path(QStringLiteral("old2.fdb"))));
        freshJournal(QStringLiteral("new.fdb"));
        {
            QFile notes(path(QStringLiteral("notes.txt")));
            QVERIFY(notes.open(QIODevice::WriteOnly));
            notes.write("a text file\n");
        }
        QStringList args{QStringLiteral("--export")};
        if (!source.isEmpty())
            args << QStringLiteral("-T") << path(source);
        if (!orders.isEmpty())
            args << QStringLiteral("-O") << path(orders);
        if (!target.isEmpty())
            args << QStringLiteral("-t") << path(target);
        const Outcome o = run(args);
        QVERIFY(o.finished);
        QCOMPARE(QString::fromUtf8(o.out), QString::fromUtf8(out));
        QCOMPARE(o.code, 1);
        QCOMPARE(count(path(QStringLiteral("new.fdb")), QStringLiteral("select count(*) from deals")), qint64(0));
    }

    // A file argument that names a server's file is refused before any
    // attachment: nothing is read or written, and the exporter logs no try.
    void serverFilesAreRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("refused");
        QTest::newRow("-T host:path") << QStringList{"--export", "-T", "localhost:@old", "-t", "@new"} << "localhost:@old";
        QTest::newRow("-t host/port:path") << QStringList{"-e", "-T", "@old", "-t", "localhost/3050:@new"} << "localhost/3050:@new";
        QTest::newRow("-O URL form") << QStringList{"-e", "-T", "@old", "-O", "inet://localhost@old", "-t", "@new"}
                                     << "inet://localhost@old";
        QTest::newRow("--db-version host:path") << QStringList{"-e", "--db-version", "host:/x.fdb"} << "host:/x.fdb";
        QTest::newRow("--db-version of a local file through a server") << QStringList{"-e", "--db-version", "127.0.0.1:@old"}
                                                                       << "127.0.0.1:@old";
        QTest::newRow("local folder with ':'") << QStringList{"-e", "--db-version", "@dir/a:b/old.fdb"} << QString();
    }

    void serverFilesAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, refused);
        QString log;
        const QString old = path(QStringLiteral("old.fdb"));
        QVERIFY2(createDatabase(old, QString::fromUtf8(kOldJournal), &log), qPrintable(log));
        const QString target = freshJournal(QStringLiteral("new.fdb"));
        const QByteArray oldBefore = readAll(old);
        const QByteArray targetBefore = readAll(target);
        auto resolve = [&](QString a) {
            return a.replace(QLatin1String("@old"), old).replace(QLatin1String("@new"), target).replace(QLatin1String("@dir"), sandbox->path());
        };
        for (QString& a : args)
            a = resolve(a);

        const Outcome o = run(args);
        QVERIFY(o.finished);
        QCOMPARE(o.code, 1);
        const QByteArray programLog = readAll(dataFolder() + QStringLiteral("/log.txt"));
        QVERIFY(programLog.contains("Started in export mode."));
        if (refused.isEmpty()) {
            QVERIFY2(!o.out.startsWith("Error: Not a local file"), o.out.constData());
            QVERIFY2(programLog.contains("Export: "), programLog.constData());
            return;
        }
        QCOMPARE(QString::fromUtf8(o.out), QStringLiteral("Error: Not a local file: %1\n").arg(resolve(refused)));
        QVERIFY2(!programLog.contains("Export: "), programLog.constData());
        QCOMPARE(readAll(old), oldBefore);
        QCOMPARE(readAll(target), targetBefore);
    }

    void targetOpenInTheRunningProgram()
    {
        QString log;
        const QString source = path(QStringLiteral("old.fdb"));
        QVERIFY2(createDatabase(source, QString::fromUtf8(kOldJournal), &log), qPrintable(log));

        // The user's program is running on its journal.
        QDir().mkpath(workDir());
        QProcess running;
        QProcessEnvironment env = headless(QStringLiteral("running"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        running.setProcessEnvironment(env);
        running.setWorkingDirectory(workDir());
        running.setProcessChannelMode(QProcess::MergedChannels);
        running.start(QStringLiteral(EQUITY_BINARY), QStringList());
        QVERIFY(running.waitForStarted(10000));
        const QString runningLog = dataFolder(QStringLiteral("running")) + QStringLiteral("/log.txt");
        QElapsedTimer timer;
        timer.start();
        while (!readAll(runningLog).contains("Database init success") && timer.elapsed() < 60000
               && running.state() == QProcess::Running)
            QTest::qWait(100);
        QVERIFY2(readAll(runningLog).contains("Database init success"), readAll(runningLog).constData());

        const QString journal = dataFolder(QStringLiteral("running")) + QStringLiteral("/equity.fdb");
        const Outcome o = run({QStringLiteral("-e"), QStringLiteral("-T"), source, QStringLiteral("-t"), journal});

        ::kill(static_cast<pid_t>(running.processId()), SIGTERM);
        QVERIFY(running.waitForFinished(30000));
        QCOMPARE(running.exitCode(), 0);

        QVERIFY(o.finished);
        QCOMPARE(QString::fromUtf8(o.out),
                 QStringLiteral("Error: Can't open database: \"%1\" is in use by a running program; close equity and try again\n")
                     .arg(journal));
        QCOMPARE(o.code, 1);
        // Once the program has closed, the same transfer goes through.
        QCOMPARE(run({QStringLiteral("-e"), QStringLiteral("-T"), source, QStringLiteral("-t"), journal}).code, 0);
        QCOMPARE(count(journal, QStringLiteral("select count(*) from deals")), qint64(3));
    }
};

QTEST_GUILESS_MAIN(ExportModeTest)
#include "tst_exportmode.moc"
